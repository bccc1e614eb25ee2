#pragma once

#include "look/buttons/TrackChooserButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class MainComponent;
class PluginEditor;

//==============================================================================
/** The layout-sized content of the plug-in's editor: the document it shows, or, once
    another editor took the document, the message that says so, with the "Track Switcher"
    button while the project lists tracks to switch to. */
class PluginScaleComponent : public juce::Component
{
public:
    explicit PluginScaleComponent (PluginEditor& owner);

    /** Shows the document (null: none), replacing the one shown before. */
    void setDocument (MainComponent* document);

    /** Takes the document out when it is the one shown; the message shows instead. */
    void removeDocument (MainComponent* document);

    /** The document shown, or null. */
    MainComponent* getDocument() const noexcept   { return document; }

    /** Shows the "Track Switcher" button only while no document is shown and the editor's
        project has chooser rows (a shown document's canvas has a button of its own). */
    void updateSwitcherButton();

    /** Opens the editor's track switcher, marked as opened by the button. */
    TrackChooserButton switcherButton;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The message shown without a document. */
    static constexpr const char* movedMessage = "Track moved to other window";

private:
    PluginEditor& editor;
    MainComponent* document = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginScaleComponent)
};

} // namespace kaloret
