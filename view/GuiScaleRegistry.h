#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace kaloret
{

class BaseScaleComponent;

/** The process-wide interface scale: the scale the user chose ("UIScale", in percent,
    75 to 200) and the scalable containers it is applied to. Message thread only. */
class GuiScaleRegistry
{
public:
    /** Creates the registry, when there is none, reading "UIScale" from the settings. */
    static void createInstance (juce::PropertiesFile* settings);

    /** The registry, or null outside the shared objects' life. */
    static GuiScaleRegistry* getInstance() noexcept;

    /** Deletes the registry; the components are not owned. */
    static void deleteInstance();

    /** A stored percent as a scale: limited to 75 .. 200, then divided by 100. */
    static float scaleFromPercent (double percent) noexcept;

    //==============================================================================
    /** The scale now in force, 1.0 at 100 %. */
    float getScale() const noexcept                     { return scale; }

    /** Makes s the scale and lays every scalable container out at it. */
    void applyScale (float s);

    /** Applies a scale given in percent (limited to 75 .. 200) to every container and stores
        the percent as given under "UIScale". */
    void setUIScale (double percent);

    /** Adds or removes a container that follows the scale. */
    void addScaleComponent (BaseScaleComponent* component)      { scaleComponents.insert (component); }
    void removeScaleComponent (BaseScaleComponent* component)   { scaleComponents.erase (component); }
    const std::set<BaseScaleComponent*>& getScaleComponents() const noexcept { return scaleComponents; }

    /** Adds or removes an open scale control, which closes when a container is resized. */
    void addRefreshComponent (juce::Component* component)       { refreshComponents.insert (component); }
    void removeRefreshComponent (juce::Component* component)    { refreshComponents.erase (component); }

    const std::set<juce::Component*>& getRefreshComponents() const noexcept { return refreshComponents; }

    /** Tells the open scale controls that a container was resized: each is sent the close
        command (closeAllGuiScalePopups). */
    void refreshAllScaleComponents();

private:
    explicit GuiScaleRegistry (juce::PropertiesFile* settings);

    juce::PropertiesFile* settings = nullptr;
    float scale = 1.0f;
    std::set<BaseScaleComponent*> scaleComponents;
    std::set<juce::Component*> refreshComponents;

    JUCE_DECLARE_NON_COPYABLE (GuiScaleRegistry)
};

/** GuiScaleRegistry::setUIScale on the process's registry; nothing without one. */
void setUIScale (double percent);

/** Inserts a container into the registry's scalable set; nothing without a registry. */
void registerComponentInScaleRegistry (BaseScaleComponent* component);

/** Removes a container from the registry's scalable set; nothing without a registry. */
void removeComponentFromScaleRegistry (BaseScaleComponent* component);

/** Posts the close command to one open "UI Scale" pop-up; it is delivered only while the
    pop-up still exists, so the pop-up never closes inside its own callback. */
void postGuiScaleClose (juce::Component& popup);

/** Posts the close command to every open "UI Scale" pop-up; nothing without a registry. */
void closeAllGuiScalePopups();

} // namespace kaloret
