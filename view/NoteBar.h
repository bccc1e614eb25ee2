#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class TrackPanel;

//==============================================================================
/** The pitch ruler left of the canvas: one row per semitone with its name, lined up with
    the canvas's rows; the row of a dragged note is marked and, with a highlighted scale, the
    names outside it are grey. Always 36 pixels wide; follows the canvas's y and height and
    repaints after every note edit. Message thread only.
*/
class NoteBar : public juce::Component,
                public juce::ComponentListener,
                public juce::ChangeListener
{
public:
    /** A ruler for the canvas, whose wheel goes to the track viewport. The document registers
        the listeners. */
    NoteBar (TrackPanel* trackPanel, juce::Viewport* viewport);
    ~NoteBar() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    TrackPanel* trackPanel = nullptr;
    juce::Viewport* viewport = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteBar)
};

} // namespace kaloret
