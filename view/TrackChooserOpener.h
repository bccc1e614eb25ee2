#pragma once

namespace kaloret
{

//==============================================================================
/** What the "Track Switcher" button of a canvas asks of the window that holds the canvas: the
    plug-in editor implements it and opens the chooser of the project's tracks. The canvas
    reaches the nearest one among its parents; without one the click does nothing.
*/
class TrackChooserOpener
{
public:
    virtual ~TrackChooserOpener() = default;

    /** The button was clicked: open the track chooser, marked as opened by the button. */
    virtual void openTrackChooserFromButton() = 0;
};

} // namespace kaloret
