#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class TrackPanel;

//==============================================================================
/** The options popup of the canvas's vertical auto-zoom button: the canvas's label and
    those of its eight option toggles that apply to its document, in one custom item. A
    plug-in lists "TrackSwitcher"; only an AAX plug-in's host track lists "Follow Host Zoom".
    The canvas owns the content and stores the toggles' states when they are clicked.
*/
class VerticalZoomOptions
{
public:
    /** Lays the canvas's option content out afresh and wraps it as the menu's only item,
        195 wide and 36 + 20 per listed option high. */
    static juce::PopupMenu build (TrackPanel& trackPanel);

    /** Shows the menu at the canvas's vertical auto-zoom button, without a result handler. */
    static void show (TrackPanel& trackPanel);
};

} // namespace kaloret
