/*
 * Works out where the floating controls go and which of them show, from the input alone and
 * without keeping state. The edges of the visible area are found first, and most controls are then
 * placed at fixed distances from them. Visibility comes after the places, because the vertical
 * sliders are tested against the correction button's rectangle. A control without a place in the
 * current state keeps an empty rectangle.
 */
#include "view/TrackPanelOverlayLayout.h"

#include "view/ViewConstants.h"

namespace kaloret
{

namespace vc = viewconstants;

TrackPanelOverlayLayout TrackPanelOverlayLayout::compute (const Input& in)
{
    const int x = in.panelPosition.x, y = in.panelPosition.y;
    // With the canvas at (-300, -40) and its parent at (0, 0) sized 800 by 600, left is 300, top
    // 40, right 1100 and bottom 640.
    const int left = -x, top = -y;
    const int right = left + in.parentBounds.getWidth() + in.parentBounds.getX();
    const int bottom = top + in.parentBounds.getHeight() + in.parentBounds.getY();

    TrackPanelOverlayLayout layout;
    layout.correctionButton = { right - vc::correctionButtonFromRight, top + vc::correctionButtonTop,
                                vc::correctionButtonSize, vc::correctionButtonSize };
    layout.horizontalZoom = { right - vc::horizontalZoomFromRight, bottom - vc::horizontalZoomFromBottom,
                              vc::horizontalZoomWidth, vc::horizontalZoomHeight };
    layout.verticalZoom = { right - vc::verticalZoomFromRight, bottom - vc::verticalZoomFromBottom,
                            vc::verticalZoomWidth, vc::verticalZoomHeight };
    layout.amplitudeZoom = { right - vc::amplitudeZoomFromRight, bottom - vc::amplitudeZoomFromBottom,
                             vc::amplitudeZoomWidth, vc::amplitudeZoomHeight };
    layout.overtoneMag = { left + vc::overtoneMagLeft, top + vc::overtoneMagTop, vc::overtoneMagWidth, vc::overtoneMagHeight };
    layout.verticalAutoZoom = { right - vc::verticalAutoZoomFromRight, bottom - vc::verticalAutoZoomFromBottom,
                                vc::verticalAutoZoomWidth, vc::verticalAutoZoomHeight };
    // Centred between the visible edges: in the example above the middle is (1100 + 300) / 2 =
    // 700.
    layout.clipOrder = { (right + left) / 2 - vc::clipOrderHalfWidth, bottom - vc::clipOrderFromBottom,
                         vc::clipOrderWidth, vc::clipOrderHeight };
    layout.overviewButton = { right - vc::overviewButtonFromRight, bottom - vc::overviewButtonFromBottom,
                              vc::overviewButtonWidth, vc::overviewButtonHeight };
    layout.trackChooser = { left + vc::trackChooserLeft,
                            top + (in.editMode == vc::harmonyEditMode ? vc::trackChooserTopHarmonyMode : vc::trackChooserTop),
                            vc::trackChooserSize, vc::trackChooserSize };

    // Must follow the placing of correctionButton, whose bottom is the limit while the button
    // shows. Without the button the limit is the visible top.
    const int sliderLimit = in.correctionButtonVisible ? layout.correctionButton.getBottom() : top;
    layout.verticalZoomVisible = layout.verticalZoom.getY() >= sliderLimit;
    layout.amplitudeZoomVisible = layout.amplitudeZoom.getY() >= sliderLimit;

    layout.crossFaderVisible = in.hasBackgroundTrack;
    if (in.hasBackgroundTrack)
        layout.crossFader = { right - (in.editMode == 0 ? vc::crossFaderFromRightPitchMode : vc::crossFaderFromRight),
                              top + (in.editMode == vc::harmonyEditMode ? vc::crossFaderTopHarmonyMode : vc::crossFaderTop),
                              vc::crossFaderWidth, vc::crossFaderHeight };

    // Both dimensions must be positive, otherwise the panel counts as absent. It is placed by its
    // right edge, so a wider panel grows to the left.
    if (in.correctionPanelSize.x > 0 && in.correctionPanelSize.y > 0)
        layout.correctionPanel = { right - in.correctionPanelSize.x - vc::correctionPanelMargin, top + vc::correctionPanelMargin,
                                   in.correctionPanelSize.x, in.correctionPanelSize.y };

    // The mode bars are centred on the parent's width and then moved by the scroll: 800 / 2 + 300
    // = 700 with the numbers above.
    const int halfParent = in.parentBounds.getWidth() / 2;
    if (in.editMode == 2)
        layout.editBar = { halfParent - x - vc::drawingBarHalfWidth, vc::modeBarTop - y, vc::drawingBarWidth, vc::drawingBarHeight };
    else if (in.editMode == 1)
        layout.editBar = { halfParent - x - vc::timingBarHalfWidth, vc::modeBarTop - y, vc::timingBarWidth, vc::timingBarHeight };
    layout.editBarVisible = in.editMode == 1 || in.editMode == 2;

    layout.harmonyBarVisible = in.editMode == vc::harmonyEditMode;
    // The harmony bar gets its place in each mode; harmonyBarVisible alone says whether it shows.
    layout.harmonyBar = { halfParent - x - vc::harmonyBarOffset, vc::harmonyBarTop - y, vc::harmonyBarWidth, vc::harmonyBarHeight };

    return layout;
}

} // namespace kaloret
