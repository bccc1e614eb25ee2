#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace kaloret
{

//==============================================================================
/** The process-wide brightness of the user interface.

    Holds the factor (0.5 to 1.5, 1.0 when created) that the "UI Brightness" setting gives,
    and the top-level components that are repainted when it changes. Painting code turns
    every colour literal it draws adjusted into the colour on screen with adjust, at every
    paint; only listeners that cache pictures of adjusted colours (they attach through the
    ChangeBroadcaster calls) are told about a change.

    Created by createInstance with the shared objects and deleted by deleteInstance; every
    static call treats the absence of the object as the default brightness, so painting
    before creation or after deletion draws with the multiplier 1.25. Message thread only.
*/
class BrightnessManager : public juce::ChangeBroadcaster
{
public:
    /** Creates the manager (factor 1.0, nothing registered) when there is none. */
    static void createInstance();

    /** The manager, or null before createInstance and after deleteInstance. */
    static BrightnessManager* getInstance() noexcept;

    /** Deletes the manager; its components are forgotten and its listeners no longer called. */
    static void deleteInstance();

    //==============================================================================
    /** The factor plus 0.25, or 1.25 without a manager: what adjust multiplies brightness by. */
    static float getMultiplier() noexcept;

    /** The colour as drawn adjusted: its HSB brightness multiplied by getMultiplier and capped
        at 1, with hue, saturation and alpha kept. */
    static juce::Colour adjust (juce::Colour colour) noexcept;

    /** The colour with its HSB brightness multiplied by the given multiplier instead (capped
        at 1, hue, saturation and alpha kept), for the colours that follow a variant of the rule. */
    static juce::Colour adjustWith (juce::Colour colour, float multiplier) noexcept;

    /** The multiplier of a pressed or switched-on toggle's plate: 1 up to factor 1 (and without
        a manager), 1 + (factor - 1)^2.5 above it. */
    static float getTogglePlateMultiplier() noexcept;

    /** The multiplier of a canvas layer that brightens more slowly: getMultiplier to the given
        power when that multiplier exceeds 1, else 1. */
    static float getCanvasLayerMultiplier (float exponent) noexcept;

    //==============================================================================
    /** Adds a top-level component to those refreshAll repaints; it must unregister before it
        is destroyed. Does nothing without a manager. */
    static void registerComponent (juce::Component* component);

    /** Removes a component added by registerComponent. Does nothing without a manager. */
    static void unregisterComponent (juce::Component* component);

    /** Repaints every registered component over its whole area, then calls every change
        listener at once, the last added first. Does nothing without a manager. */
    static void refreshAll();

    //==============================================================================
    /** The brightness factor, 0.5 to 1.5. */
    float getFactor() const noexcept { return factor; }

    /** Sets the factor, limited to 0.5 to 1.5 (a value that is not a number leaves it as it
        is). Repaints nothing: refreshAll does that. */
    void setFactor (float newFactor) noexcept;

    /** The components refreshAll repaints. */
    const std::set<juce::Component*>& getRegisteredComponents() const noexcept { return components; }

    ~BrightnessManager() override;

private:
    BrightnessManager();

    float factor;
    std::set<juce::Component*> components;

    JUCE_DECLARE_NON_COPYABLE (BrightnessManager)
};

} // namespace kaloret
