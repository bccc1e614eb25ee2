/*
 * Pure arithmetic that turns a document's size and its visibility flags into rectangles; it
 * touches no component and keeps nothing between calls. compute places the document's own parts
 * and picks the overview height, the value layOutUpperArea expects as its second argument.
 * layOutUpperArea and layOutLowerArea start again at 0, 0, because their results are relative to
 * the area they divide.
 */
#include "view/DocumentLayout.h"

#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    // Clamps only the size: box (60, 0, -20, 50) keeps x at 60 and gets width 0, so a document too
    // small for a part yields an empty rectangle there.
    juce::Rectangle<int> box (int x, int y, int w, int h)
    {
        return { x, y, std::max (0, w), std::max (0, h) };
    }
}

DocumentLayout DocumentLayout::compute (const Input& in)
{
    DocumentLayout layout;
    layout.controlBar = box (0, 0, in.width, vc::controlBarHeight);

    layout.sideBarVisible = in.showSidebar;
    if (in.showSidebar)
    {
        layout.sideBarWidth = vc::sideBarWidth;
        // At least as tall as the viewport; in a short document the minimum wins and the content
        // overhangs the viewport.
        layout.sideBarContent = box (0, 0, vc::sideBarWidth, std::max (in.height - vc::sideBarTop, in.sideBarMinimumHeight));
        layout.sideBarViewport = box (in.width - vc::sideBarWidth, vc::sideBarTop, vc::sideBarWidth, in.height - vc::sideBarTop);
    }

    // sideBarWidth is still 0 while the side bar is hidden, so one formula serves both cases.
    layout.areas = box (0, vc::areasTop, in.width - layout.sideBarWidth, in.height - vc::areasTop);
    layout.timeBarViewport = box (vc::rulerWidth, vc::timeBarTop, in.width - layout.sideBarWidth - vc::timeBarRightMargin,
                                  vc::timeBarHeight);
    layout.overviewHeight = in.showOverview ? overviewHeightFor (in.height) : 0;
    return layout;
}

DocumentLayout::UpperArea DocumentLayout::layOutUpperArea (juce::Point<int> size, int overviewHeight)
{
    UpperArea area;
    const int canvasHeight = size.y - overviewHeight;
    area.trackViewport = box (vc::rulerWidth, 0, size.x - vc::rulerWidth, canvasHeight);
    // Without the overview the pitch ruler ends where the canvas's horizontal scroll bar starts.
    area.noteBarViewport = box (0, 0, vc::rulerWidth, canvasHeight - (overviewHeight > 0 ? 0 : vc::scrollBarThickness));
    area.overview = box (vc::overviewInset, canvasHeight + vc::overviewInset, size.x - vc::overviewWidthReduction,
                         overviewHeight - vc::overviewHeightReduction);
    return area;
}

DocumentLayout::LowerArea DocumentLayout::layOutLowerArea (juce::Point<int> size)
{
    LowerArea area;
    area.overtoneViewport = box (vc::rulerWidth, 0, size.x - vc::rulerWidth, size.y);
    area.frequencyBarViewport = box (0, 0, vc::rulerWidth, size.y);
    area.harmonizerViewport = box (0, 0, size.x, size.y);
    return area;
}

int DocumentLayout::overviewHeightFor (int documentHeight)
{
    // A height of 1000 gives 130; 600 gives 78, raised to 90; 1300 gives 169, cut to 160.
    const auto share = (int) std::lround (documentHeight * vc::overviewHeightShare);
    return std::clamp (share, vc::overviewMinimumHeight, vc::overviewMaximumHeight);
}

} // namespace kaloret
