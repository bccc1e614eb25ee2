// The Harmony tool: a horizontal drag adds its time range to the canvas's harmony row, or
// cuts it out while the harmony bar's subtract button is on.

#include "view/TrackPanel.h"

#include "model/EditModel.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    void editHarmonyRow (TrackPanel& panel, float start, float end, bool commit)
    {
        if (panel.harmonyControlBar.isAddOn())
            panel.editModel->editHarmonyTimeline (panel.harmonyRow, start, end, commit);
        else
            panel.editModel->removeHarmonyRange (panel.harmonyRow, start, end, commit);
    }
} // namespace

void TrackPanel::dragInHarmonyMode (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;

    autoScrollViewport (getX() + event.x, -1);
    const float start = std::min (pressPosition.x, event.position.x) / pixelsPerSecond;
    const float end = std::max (pressPosition.x, event.position.x) / pixelsPerSecond;
    editHarmonyRow (*this, start, end, false);
    hoverRange = { start, end };
    hoverTime = -1.0f;
    repaint();
}

void TrackPanel::mouseUpInHarmonyMode (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || hoverRange.first < 0.0f)
        return;

    editHarmonyRow (*this, hoverRange.first, hoverRange.second, true);
    hoverRange = { -1.0f, -1.0f };
    hoverTime = -1.0f;
    repaint();
    sendViewChanged();
}

} // namespace kaloret
