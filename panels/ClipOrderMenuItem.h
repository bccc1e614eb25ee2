#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class TrackPanel;

//==============================================================================
/** One row of the canvas's clip order menu: a clip's name. While the row is highlighted (by
    the pointer or the arrow keys) its clip is shown in front of the others; leaving the row
    rebuilds the canvas's clips in their order in force, unless another row of the menu has
    taken the highlight.

    The framework's highlight is not observable when it changes, so the item looks at it on a
    timer while it sits in an open menu. The canvas is held by a safe pointer: a menu still
    open when its document closes acts on nothing. Message thread only.
*/
class ClipOrderMenuItem : public juce::PopupMenu::CustomComponent,
                          private juce::Timer
{
public:
    /** A row for clipId of the canvas, showing text. */
    ClipOrderMenuItem (TrackPanel* trackPanel, int clipId, const juce::String& text);
    ~ClipOrderMenuItem() override;

    /** The size of a normal menu item with the text, at the standard item height. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** The name, centred; the highlighted row on a light fill. */
    void paint (juce::Graphics& g) override;

    /** A click chooses the row: the menu closes with clipId + 1. */
    void mouseUp (const juce::MouseEvent& event) override;

    /** Compares the framework's highlight with the last one seen: coming on brings the clip
        to the front, going off rebuilds the canvas's clips (not while another row is
        highlighted). True when it changed. */
    bool followHighlight();

    int getClipId() const noexcept                  { return clipId; }
    const juce::String& getText() const noexcept    { return text; }

private:
    void parentHierarchyChanged() override;
    void timerCallback() override   { followHighlight(); }

    juce::Component::SafePointer<TrackPanel> trackPanel;
    const int clipId;
    const juce::String text;
    bool highlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipOrderMenuItem)
};

} // namespace kaloret
