#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** What a track chooser asks of the plug-in editor it is shown in: where it lies over the
    editor, which document the editor shows, the switch to a chosen document, and whether
    the switcher key is held. The plug-in editor implements it beside ManagedEditor.
*/
class TrackChooserEditor
{
public:
    virtual ~TrackChooserEditor() = default;

    /** The component the chooser and its shadow become children of. */
    virtual juce::Component& getChooserParent() = 0;

    /** The document the editor shows, or null. */
    virtual MainComponent* getShownDocument() const = 0;

    /** Shows the document, the user's own switch (the editor takes the keyboard focus). */
    virtual void showChosenDocument (MainComponent& document) = 0;

    /** True while the "Track Switcher" key and its modifiers are held. */
    virtual bool isSwitcherKeyHeld() const = 0;
};

} // namespace kaloret
