#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

//==============================================================================
/** Where the canvas puts the controls that stay fixed in its visible area, in the canvas's
    own coordinates: with the canvas at (x, y) in its parent (zero or negative while
    scrolled) and the parent at (px, py) sized (pw, ph), the visible area runs from
    L = -x, T = -y to R = L + pw + px, B = T + ph + py.
*/
class TrackPanelOverlayLayout
{
public:
    /** What the places depend on. */
    struct Input
    {
        juce::Point<int> panelPosition;
        juce::Rectangle<int> parentBounds;
        int editMode = 0;
        /** Either auto-correction button shows (they share one place). */
        bool correctionButtonVisible = false;
        /** The document plays a background track, which the cross-fader mixes in. */
        bool hasBackgroundTrack = false;
        /** The size of the auto-correction panel that shows; empty when none does. */
        juce::Point<int> correctionPanelSize;
    };

    /** The places for the input. */
    static TrackPanelOverlayLayout compute (const Input& input);

    /** The two auto-correction buttons and the magnitude switch. */
    juce::Rectangle<int> correctionButton;
    juce::Rectangle<int> horizontalZoom, verticalZoom, amplitudeZoom, overtoneMag, verticalAutoZoom,
        crossFader, clipOrder, overviewButton, trackChooser, correctionPanel;
    /** The bar of the drawing or timing mode, and the harmony bar. */
    juce::Rectangle<int> editBar, harmonyBar;

    /** The vertical sliders show only where their top lies at or below the visible top, or
        below the auto-correction button while one shows, so that a short visible area hides
        them rather than letting them overlap the button. */
    bool verticalZoomVisible = false, amplitudeZoomVisible = false;
    bool crossFaderVisible = false;
    bool editBarVisible = false, harmonyBarVisible = false;
};

} // namespace kaloret
