/*
 * Turns mouse gestures on the ruler into a cycle range, play position requests or processing
 * region edits, and paints the result. Hovering classifies what lies under the pointer, the press
 * freezes that choice, dragging moves a provisional range, and the release either copies this
 * range into the cycle or puts the old one back. Painting uses the provisional range, so an
 * unfinished drag shows at once. Listeners read the members when the change message arrives, so
 * the members must be set before it is sent. Times are seconds, and x is the time multiplied by
 * the panel's pixels per second.
 */
#include "view/TimeBar.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "model/ProcessingRegions.h"
#include "view/MainComponent.h"
#include "view/RulerMath.h"
#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    juce::Font makeFont (const char* name, float height, float kerning)
    {
        return juce::Font (name, height, juce::Font::plain).withExtraKerningFactor (kerning);
    }

    /** The grid time nearest to t: the first before the grid, the last after it; -1 for an
        empty grid. */
    int findNearestLine (const std::vector<float>& lines, float t)
    {
        if (lines.empty())
            return -1;

        const auto above = std::lower_bound (lines.begin(), lines.end(), t);
        if (above == lines.begin())
            return 0;
        if (above == lines.end())
            return (int) lines.size() - 1;

        const auto index = (int) (above - lines.begin());
        // Both neighbours exist here, since the two ends have returned already. A tie goes to the
        // earlier line: 0.25 between lines at 0 and 0.5 gives the line at 0.
        return t - lines[(size_t) index - 1] <= *above - t ? index - 1 : index;
    }
}

TimeBar::TimeBar (MainComponent* owner, TrackPanel* panel, juce::Viewport* trackViewport)
    : document (owner), trackPanel (panel), viewport (trackViewport),
      cycleStart (vc::noCycle), cycleEnd (vc::noCycle), dragStart (vc::noCycle), dragEnd (vc::noCycle),
      barFont (makeFont ("Arial", vc::timeBarBarFontHeight, vc::timeBarFontKerning)),
      beatFont (makeFont ("Arial", vc::timeBarBeatFontHeight, vc::timeBarFontKerning)),
      timeFont (juce::Font ("Helvetica", vc::timeBarTimeFontHeight, juce::Font::plain))
{
    // The panel is used here and again in the destructor, so it must not be null and must outlive
    // the bar.
    trackPanel->transportRequestBroadcaster.addChangeListener (this);
}

TimeBar::~TimeBar()
{
    trackPanel->transportRequestBroadcaster.removeChangeListener (this);
}

//==============================================================================
bool TimeBar::editsCycle() const
{
    // This and editsProcessingRegions are never true together. With the cycle button off both can
    // be false, and then only the marker half reacts.
    return (document->standalone || document->hasAraTrack()) && document->cycleButtonEnabled;
}

bool TimeBar::editsProcessingRegions() const
{
    return ! document->standalone && ! document->hasAraTrack();
}

bool TimeBar::isCycleAbove() const
{
    return document->cycleAboveTimeRuler;
}

bool TimeBar::isInCycleHalf (int y) const
{
    const auto h = getHeight();
    // In a bar 34 pixels high the upper cycle half covers y 0 to 17 and the lower one starts at
    // 17, so row 17 belongs to the cycle in either layout.
    return isCycleAbove() ? y < h / 2 + 1 : y >= h / 2;
}

bool TimeBar::isSnapping (const juce::MouseEvent& e) const
{
    // Shift inverts the panel's setting: it turns snapping off where it is on, and on where it is
    // off. It is read from each event, so it can change during a drag.
    return trackPanel->snapCycle != e.mods.isShiftDown();
}

float TimeBar::snapIf (bool snapping, float seconds) const
{
    return snapping ? snapToGrid (seconds) : seconds;
}

double TimeBar::getPixelsPerSecond() const
{
    return trackPanel->pixelsPerSecond;
}

float TimeBar::snapToGrid (float seconds) const
{
    if (! trackPanel->showTempoGrid)
        return std::round (seconds);

    const auto grid = trackPanel->buildTimeGrid();
    const auto line = findNearestLine (grid.gridTimes, seconds);
    return line < 0 ? 0.0f : grid.gridTimes[(size_t) line];
}

//==============================================================================
void TimeBar::setPanelHighlight (float start, float end)
{
    // The panel gets either a highlighted range or a single hover time; setting one puts the other
    // to -1.
    trackPanel->hoverRange = { start, end };
    trackPanel->hoverTime = -1.0f;
    trackPanel->repaint();
}

void TimeBar::clearPanelHover()
{
    trackPanel->hoverRange = { -1.0f, -1.0f };
    trackPanel->hoverTime = -1.0f;
    trackPanel->repaint();
}

//==============================================================================
void TimeBar::setCycle (float start, float end, bool on)
{
    if (! (start == cycleStart && end == cycleEnd && on == cycleOn) && start >= 0.0f)
    {
        // The drag range must follow, because paint draws from it and a release without movement
        // copies it back into the cycle.
        cycleStart = dragStart = start;
        cycleEnd = dragEnd = end;
        cycleOn = on;
        sendChangeMessage();
    }

    repaint();
}

void TimeBar::keepMarkerInCycle (float start, float end)
{
    if (editsProcessingRegions())
        return;

    // The standalone program reads the document's cursor directly; otherwise the last position
    // written into playPosition counts.
    const float position = document->standalone ? document->cursorPosition.load() : playPosition;
    if (position >= start && position <= end)
        return;

    // Playing at 10 s towards a cycle at 15 s needs no request, as playback gets there by itself.
    // At 25 s the start lies behind, the difference is negative, and the position jumps back to 15
    // s.
    const bool playsTowardsCycle = document->playing.load() != 0 && start - position >= 0.0f
                                && start - position <= vc::cycleLookAhead
                                && document->hostKind != HostKind::digitalPerformer;
    // Only the request is stored. The callers send the change message afterwards, so that cycle
    // and position arrive together.
    if (! playsTowardsCycle)
        requestedMarker = start;
}

void TimeBar::snapCycleToGrid()
{
    if (! editsCycle() || ! (cycleStart > 0.0f))
        return;

    float b = 0.0f, c = 0.0f;
    if (trackPanel->showTempoGrid)
    {
        const auto lines = trackPanel->buildTimeGrid().gridTimes;
        const auto i = findNearestLine (lines, cycleStart);
        const auto k = findNearestLine (lines, cycleEnd);
        if (i < 0 || k < 0)
            return;

        b = lines[(size_t) i];
        c = lines[(size_t) k];
        if (c - b < vc::shortestKeptCycle)
        {
            if (std::abs (b - cycleStart) > std::abs (c - cycleEnd))
                b = lines[(size_t) std::max (0, i - 1)];
            else
                c = lines[(size_t) std::min ((int) lines.size() - 1, k + 1)];
        }
    }
    else
    {
        b = std::round (cycleStart);
        c = std::round (cycleEnd);
        if (c - b < vc::shortestKeptCycle)
        {
            // The same choice in whole seconds; a start already at 0 cannot move back, so the end
            // moves instead.
            if (std::abs (b - cycleStart) > std::abs (c - cycleEnd) && b > 0.0f)
                b -= 1.0f;
            else
                c += 1.0f;
        }
    }

    // At the first or last grid line the limited index can leave both ends on one line. The cycle
    // then stays as it was.
    if (c - b < vc::shortestKeptCycle)
        return;

    cycleStart = dragStart = b;
    cycleEnd = dragEnd = c;
    keepMarkerInCycle (b, c);
    sendChangeMessage();
    repaint();
}

//==============================================================================
void TimeBar::updateHover (const juce::MouseEvent& e)
{
    const auto pps = getPixelsPerSecond();
    const auto x = (float) e.x;

    if (editsProcessingRegions())
    {
        // The index stays fixed from the press on: mouseDrag and mouseUp hand it to
        // editProcessingRegion without searching again, so the drag keeps its edge when it passes
        // another one.
        hoveredRegion = -1;
        const auto regions = document->getWorkingProcessingRegions();
        for (size_t i = 0; i < regions.size(); ++i)
        {
            // The first match wins. Where one region ends and the next in the list begins, the end
            // of the earlier entry is taken.
            if (std::abs (x - pps * regions[i].first) < vc::cycleEdgeGrab)
            {
                hoveredRegion = (int) i;
                hoveredRegionStartEdge = true;
                break;
            }
            if (std::abs (x - pps * regions[i].second) < vc::cycleEdgeGrab)
            {
                hoveredRegion = (int) i;
                hoveredRegionStartEdge = false;
                break;
            }
        }

        setMouseCursor (hoveredRegion >= 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
        return;
    }

    inCycleZone = isInCycleHalf (e.y);
    if (inCycleZone && editsCycle())
    {
        const auto a = pps * cycleStart, b = pps * cycleEnd;
        // The start edge is tested first, so it wins when a narrow cycle puts both edges within
        // reach.
        if (std::abs (x - a) < vc::cycleEdgeGrab)
            hoverPart = 3;
        else if (std::abs (x - b) < vc::cycleEdgeGrab)
            hoverPart = 4;
        else
            hoverPart = x > b || x < a ? 1 : 2;

        setMouseCursor (hoverPart >= 3 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
        // Only outside the cycle does the panel show the pointer's time; the other parts leave its
        // hover values as they are.
        if (hoverPart == 1)
        {
            trackPanel->hoverRange = { -1.0f, -1.0f };
            trackPanel->hoverTime = (float) (x / pps);
            trackPanel->repaint();
        }
        setTooltip (vc::cycleAreaTooltip);
        return;
    }

    // Part 0 matches no case in mouseDrag, so a press here drags no cycle.
    hoverPart = 0;
    clearPanelHover();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    setTooltip (vc::timeBarTooltip);
}

void TimeBar::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e);
}

void TimeBar::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    clearPanelHover();
}

void TimeBar::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    // Brings hoverPart up to date for this position before it is copied. pressedPart then holds
    // until mouseUp, so a drag keeps its kind when the pointer crosses another part.
    updateHover (e);
    pressedPart = hoverPart;
    pressedInCycleHalf = isInCycleHalf (e.y);

    if (! pressedInCycleHalf)
    {
        // Not snapped: x 250 at 100 pixels per second asks for 2.5 s.
        requestedMarker = (float) (e.x / getPixelsPerSecond());
        sendChangeMessage();
    }

    mouseDownX = e.x;
}

void TimeBar::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    const auto pps = getPixelsPerSecond();
    // Repeats the drag event while the pointer stands still, so scrolling goes on when it is held
    // beyond the visible area.
    beginDragAutoRepeat (vc::timeBarDragRepeatMs);
    // autoScroll expects viewport coordinates. With the bar at x -300, pointer x 320 is 20 there.
    // The middle height keeps the view from scrolling vertically.
    viewport->autoScroll (getX() + e.x, viewport->getHeight() / 2, 0, vc::timeBarAutoScrollStep);

    if (editsProcessingRegions() && hoveredRegion >= 0)
        editProcessingRegion (*document, document->editModel, hoveredRegion, hoveredRegionStartEdge, (float) (e.x / pps), false);

    // The half of the press counts, not the current y, so the pointer may leave the cycle half
    // during the drag.
    if (pressedInCycleHalf && editsCycle())
    {
        const auto t = (float) (e.x / pps);
        const bool snapping = isSnapping (e);
        const auto m = mouseDownX;

        switch (pressedPart)
        {
            case 1:
                // The range runs from the press to the pointer in either direction: pressed at 300
                // and dragged to 100, at 100 pixels per second, it is 1 .. 3 before snapping. Only
                // the leftward branch can fall below 0 and needs the limit.
                if (e.x > m)
                {
                    dragStart = snapIf (snapping, (float) (m / pps));
                    dragEnd = snapIf (snapping, t);
                }
                else
                {
                    dragStart = snapIf (snapping, std::max (0.0f, t));
                    dragEnd = snapIf (snapping, (float) (m / pps));
                }
                break;

            case 3:
            {
                const auto v = snapIf (snapping, std::max (0.0f, t));
                // A start too close to the end is ignored, so dragStart keeps the last accepted
                // value.
                if (v < cycleEnd - vc::shortestCycle)
                    dragStart = v;
                break;
            }

            case 4:
            {
                // The limit is the bar's right end in seconds, 20 for 2000 pixels at 100 per
                // second. It comes after snapping because the nearest line may lie beyond it.
                const auto v = std::min ((float) (getWidth() / pps), snapIf (snapping, t));
                if (v > cycleStart + vc::shortestCycle)
                    dragEnd = v;
                break;
            }

            case 2:
            {
                // Distance moved to the left. A cycle 2 .. 4 pressed at 300 and dragged to 350, at
                // 100 pixels per second, has o = -50 and goes to 2.5 .. 4.5. Starting from the
                // unchanged cycle each time keeps rounding from adding up.
                const auto o = (double) (m - e.x);
                if (pps * cycleStart - o >= 0.0 && getWidth() > pps * cycleEnd - o)
                {
                    // The ends snap separately, so on an uneven grid the length can change. A move
                    // past either end of the bar leaves the last range in place.
                    dragStart = snapIf (snapping, (float) (cycleStart - o / pps));
                    dragEnd = snapIf (snapping, (float) (cycleEnd - o / pps));
                }
                break;
            }

            default:
                break;
        }

        setPanelHighlight (dragStart, dragEnd);
    }

    repaint();
}

void TimeBar::releaseCycle (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // A right click in the cycle half removes the cycle; mouseUp sends the message.
        dragStart = dragEnd = cycleStart = cycleEnd = vc::noCycle;
        cycleOn = false;
        return;
    }

    // A click without a drag draws no cycle.
    if (pressedPart == 1 && ! e.mouseWasDraggedSinceMouseDown())
    {
        dragStart = cycleStart;
        dragEnd = cycleEnd;
        return;
    }

    // Without snapping, a range that is too short grows around its middle. The end is derived from
    // the limited start, so near 0 it becomes 0 .. shortestCycle and keeps its full length.
    if (dragEnd - dragStart < vc::shortestCycle && ! isSnapping (e))
    {
        const auto middle = (dragStart + dragEnd) * 0.5f;
        dragStart = std::max (0.0f, middle - vc::shortestCycle * 0.5f);
        dragEnd = dragStart + vc::shortestCycle;
    }

    // This catches snapped drags whose ends met on one line; the previous cycle comes back.
    if (dragEnd - dragStart < vc::shortestKeptCycle)
    {
        dragStart = cycleStart;
        dragEnd = cycleEnd;
        return;
    }

    cycleStart = dragStart;
    cycleEnd = dragEnd;
    // A newly drawn cycle is switched on and requests its start at once. A moved or resized one
    // keeps its on state and asks for a new position only when the current one falls outside.
    if (pressedPart == 1)
    {
        requestedMarker = cycleStart;
        cycleOn = true;
    }
    else
    {
        keepMarkerInCycle (cycleStart, cycleEnd);
    }
}

void TimeBar::mouseUp (const juce::MouseEvent& e)
{
    const auto pps = getPixelsPerSecond();
    const bool rightButton = e.mods.isRightButtonDown();
    // mouseDown skips the right button, so pressedInCycleHalf belongs to an earlier press then and
    // the event's own y is tested.
    const bool inCycleHalf = rightButton ? isInCycleHalf (e.y) : pressedInCycleHalf;

    if (editsProcessingRegions())
    {
        const auto t = (float) (e.x / pps);
        if (rightButton)
        {
            // The range begins 0.05 s before the pointer and is shortestCycle long; a click at
            // 0.02 s gives a start of 0.
            const auto s = std::max (0.0f, t - 0.05f);
            document->subtractProcessingRange (s, s + vc::shortestCycle, true);
        }
        else if (hoveredRegion >= 0)
        {
            // The same call as in mouseDrag, but with true as the last argument to mark the
            // release.
            editProcessingRegion (*document, document->editModel, hoveredRegion, hoveredRegionStartEdge, t, true);
        }
    }
    else if (inCycleHalf && editsCycle())
    {
        releaseCycle (e);
        // Sent for each outcome of releaseCycle, also when the old range was put back.
        sendChangeMessage();
        hoverPart = 0;
        clearPanelHover();
    }
    else if (! inCycleHalf && ! rightButton && e.getNumberOfClicks() > 1)
    {
        // The presses of this double click have already requested the position under the pointer.
        document->startPlayback();
    }

    pressedPart = 0;
    repaint();
}

void TimeBar::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || ! isInCycleHalf (e.y) || ! editsCycle())
        return;

    const auto pps = getPixelsPerSecond();
    // Both edges are excluded: a cycle 2 .. 4 at 100 pixels per second toggles for x 201 to 399.
    if (pps * cycleStart < e.x && e.x < pps * cycleEnd)
    {
        cycleOn = ! cycleOn;
        sendChangeMessage();
        repaint();
    }
}

void TimeBar::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto sideways = wheel;
    // Both wheel directions add up to horizontal movement, so an ordinary vertical wheel scrolls
    // along the time line and never moves the view up or down.
    sideways.deltaX = wheel.deltaX + wheel.deltaY;
    sideways.deltaY = 0.0f;
    viewport->mouseWheelMove (e.getEventRelativeTo (viewport), sideways);
}

//==============================================================================
void TimeBar::componentMovedOrResized (juce::Component& panel, bool, bool)
{
    // Sharing the panel's x and width makes one x mean the same time in both. The fixed y of 0
    // keeps the bar in place when the panel scrolls vertically.
    setBounds (panel.getX(), 0, panel.getWidth(), vc::timeBarHeight);
    repaint();
}

void TimeBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The binding copies the pair, so start survives the reset on the next line. A reference would
    // read -1 there.
    const auto [start, end] = trackPanel->hoverRange;
    trackPanel->hoverRange.first = -1.0f;
    // Called before setCycle so that its message covers the position request too. When no range is
    // waiting, start is -1: the request becomes -1, which means none, and setCycle refuses the
    // negative start.
    keepMarkerInCycle (start, end);
    setCycle (start, end, true);

    // Taking the time and resetting it in one step makes each request count once.
    const auto marker = std::exchange (trackPanel->markerRequestTime, -1.0f);
    if (marker >= 0.0f)
    {
        requestedMarker = marker;
        sendChangeMessage();
    }
}

//==============================================================================
void TimeBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const bool above = isCycleAbove();
    const auto pps = (float) getPixelsPerSecond();
    const auto line = BrightnessManager::adjust (juce::Colour (vc::rulerLineColour));
    const auto adjusted = [] (unsigned int argb) { return BrightnessManager::adjust (juce::Colour (argb)); };

    // 1. Background bands and frame.
    g.setGradientFill ({ adjusted (vc::timeBarUpperBandTop), 0.0f, 0.0f,
                         adjusted (vc::timeBarUpperBandBottom), 0.0f, vc::timeBarGradientLength, false });
    g.fillRect (0.0f, 0.0f, w, vc::timeBarBandSplit);
    g.setGradientFill ({ adjusted (vc::timeBarLowerBandTop), 0.0f, vc::timeBarBandSplit,
                         adjusted (vc::timeBarLowerBandBottom), 0.0f, vc::timeBarBandSplit + vc::timeBarGradientLength, false });
    g.fillRect (0.0f, vc::timeBarBandSplit, w, vc::timeBarBandSplit);

    g.setColour (line);
    g.drawLine (0.0f, 0.0f, w, 0.0f, vc::rulerEdgeLineWidth);
    g.drawLine (0.0f, h, w, h, vc::rulerEdgeLineWidth);
    g.drawLine (0.0f, 0.0f, 0.0f, h, vc::rulerEdgeLineWidth);
    g.drawLine (w, 0.0f, w, h, vc::rulerEdgeLineWidth);
    const auto split = above ? 16.5f : 17.5f;
    g.drawLine (0.0f, split, w, split, 1.4f);

    const auto clip = g.getClipBounds();
    // Labels are limited to the area being redrawn. The tempo grid gets 30 pixels more on each
    // side, so a label whose line lies just left of the area still shows its visible part.
    const auto x0 = (float) clip.getX(), x1 = (float) clip.getRight();

    // 2. and 3. Labels.
    if (trackPanel->showTempoGrid)
        paintTempoGrid (g, x0 - 30.0f, x1 + 30.0f);
    else
        paintTimeLabels (g, x0, x1);

    // 4. The cycle.
    if (dragStart > -0.5f)
    {
        const auto top = above ? vc::cycleTopAbove : vc::cycleTopBelow;
        g.setGradientFill ({ juce::Colour (vc::cycleFillTop), 0.0f, top,
                             juce::Colour (vc::cycleFillBottom), 0.0f, top + vc::timeBarGradientLength, false });
        // Whether the cycle is on shows only in the height. The width is held at 0 or more in case
        // the drag range is reversed.
        g.fillRect (pps * dragStart, top, std::max (0.0f, (dragEnd - dragStart) * pps),
                    cycleOn ? vc::cycleHeightOn : vc::cycleHeightOff);
    }

    // 5. Processing regions.
    if (editsProcessingRegions())
        paintProcessingRegions (g);

    // 6. The edges of the visible area.
    g.setColour (line);
    // The bar scrolls with the panel, so at x -300 the visible area begins at 300 in its own
    // coordinates.
    const auto left = (float) -getX();
    const auto right = left + (float) viewport->getViewWidth();
    g.drawLine (left, 0.0f, left, h, vc::rulerEdgeLineWidth);
    g.drawLine (right, 0.0f, right, h, vc::rulerEdgeLineWidth);
}

void TimeBar::paintTempoGrid (juce::Graphics& g, float x0, float x1)
{
    const auto pps = (float) getPixelsPerSecond();
    const auto h = getHeight();
    const bool above = isCycleAbove();
    const auto labelRow = above ? h / 2 - 1 : 1;
    const auto line = BrightnessManager::adjust (juce::Colour (vc::rulerLineColour));
    const auto grid = trackPanel->buildTimeGrid();

    // Grid lines across the cycle half, where they lie far enough apart.
    g.setColour (line);
    const auto top = above ? 3.0f : 18.0f, bottom = above ? 17.0f : 31.0f;
    float distance = 0.0f;
    for (size_t i = 0; i < grid.gridTimes.size(); ++i)
    {
        // The gap to the next line decides whether a line is drawn: 0.125 s is 5 pixels at 40 per
        // second and shows, but 3.75 at 30 and does not. The last line reuses the gap before it.
        if (i + 1 < grid.gridTimes.size())
            distance = (grid.gridTimes[i + 1] - grid.gridTimes[i]) * pps;

        const auto x = grid.gridTimes[i] * pps;
        if (x < x0 || x > x1 || distance <= 4.0f)
            continue;

        g.fillRect ((float) RulerMath::nearest (x), top, 1.0f, bottom - top);
    }

    // Beat numbers, bar starts excepted.
    if (! grid.isTriplet)
    {
        g.setFont (beatFont);
        g.setColour (juce::Colour (vc::timeBarBeatLabelColour));
        // Counting runs over all beats, also those outside the drawn area, or the numbers would
        // depend on the scroll position.
        int bar = 0, beat = 0;
        for (size_t i = 0; i < grid.beatTimes.size(); ++i)
        {
            const bool barStart = i < grid.barStartFlags.size() && grid.barStartFlags[i];
            if (barStart)
            {
                ++bar;
                beat = 1;
                continue;
            }

            ++beat;
            const auto x = grid.beatTimes[i] * pps;
            // Beats of 0.5 s get labels at 100 pixels per second, 50 apart, but not at 60, where
            // they are 30 apart. The last beat has no successor, counts as 0 and stays unlabelled.
            const auto next = i + 1 < grid.beatTimes.size() ? (grid.beatTimes[i + 1] - grid.beatTimes[i]) * pps : 0.0f;
            if (next <= 34.0f || x < x0 || x > x1)
                continue;

            g.drawText (juce::String::formatted ("%i.%i", bar, beat),
                        juce::Rectangle<int> (RulerMath::nearest (x) + 3, labelRow, 40, 18),
                        juce::Justification::centredLeft, true);
        }
    }

    // Bar numbers, thinned out where bars lie close.
    const auto& bars = grid.barTimes;
    const auto barPixels = bars.size() >= 2 ? (bars[1] - bars[0]) * pps : 0.0f;
    // The width of the first bar sets the interval for the whole grid. The result must be at least
    // 1, or the loop below would not advance.
    const auto every = RulerMath::barLabelInterval (barPixels, (int) bars.size());
    g.setFont (barFont.boldened());
    for (size_t i = 0; i < bars.size(); i += (size_t) every)
    {
        const auto x = bars[i] * pps;
        if (x < x0 || x > x1)
            continue;

        g.setColour (line);
        g.drawLine (x, 2.0f, x, (float) h - 2.0f, 2.0f);
        g.setColour (juce::Colour (vc::timeBarBeatLabelColour));
        // The number comes from the index, so thinned labels stay true: an interval of 4 gives
        // 1.1, 5.1, 9.1.
        g.drawText (juce::String::formatted ("%i.1", (int) i + 1),
                    juce::Rectangle<int> (RulerMath::nearest (x) + 4, labelRow, 40, 18),
                    juce::Justification::centredLeft, true);
    }
}

void TimeBar::paintTimeLabels (juce::Graphics& g, float x0, float x1)
{
    const auto pps = getPixelsPerSecond();
    const auto h = getHeight();
    const bool above = isCycleAbove();
    const auto labelRow = above ? h / 2 - 1 : 1;
    const auto line = BrightnessManager::adjust (juce::Colour (vc::rulerLineColour));
    const auto step = RulerMath::timeLabelStep (pps);

    g.setFont (timeFont);
    // Rounds down to a whole step: x 730 at 100 pixels per second with step 5 starts at 5 s.
    // Starting left of the area keeps a label that reaches into it.
    const auto first = (int) std::floor (x0 / pps / step) * step;
    for (auto seconds = std::max (0, first); seconds * pps <= x1; seconds += step)
    {
        const auto x = seconds * pps;
        g.setColour (juce::Colour (vc::timeBarTimeLabelColour));
        g.drawText (RulerMath::timeLabel (seconds), juce::Rectangle<int> (RulerMath::nearest (x) + 4, labelRow, 40, 18),
                    juce::Justification::centredLeft, true);
        g.setColour (line);
        // With the cycle half on top the tick starts beneath it; otherwise it crosses the whole
        // height.
        g.drawLine ((float) x, above ? 20.0f : 2.0f, (float) x, (float) h - 2.0f, vc::rulerEdgeLineWidth);
    }
}

void TimeBar::paintProcessingRegions (juce::Graphics& g)
{
    auto regions = document->getWorkingProcessingRegions();
    // Without regions nothing is shaded, instead of the whole time line counting as a gap.
    if (regions.empty())
        return;

    // The gap search runs from left to right and needs ascending starts. Only this local copy is
    // sorted, so hoveredRegion keeps referring to the document's order.
    std::sort (regions.begin(), regions.end());
    const auto pps = (float) getPixelsPerSecond();
    const auto h = (float) getHeight();

    g.setColour (BrightnessManager::adjust (juce::Colour (vc::processingGapColour).withAlpha ((juce::uint8) vc::processingGapAlpha)));
    float gapStart = 0.0f;
    for (const auto& [start, end] : regions)
    {
        if (start > gapStart)
            g.fillRect (gapStart * pps, 1.0f, (start - gapStart) * pps, h - 2.0f);
        // The maximum handles overlaps: regions 1 .. 3 and 2 .. 5 in 8 s leave the gaps 0 .. 1 and
        // 5 .. 8.
        gapStart = std::max (gapStart, end);
    }
    if (trackPanel->timelineLength > gapStart)
        g.fillRect (gapStart * pps, 1.0f, (trackPanel->timelineLength - gapStart) * pps, h - 2.0f);

    g.setColour (juce::Colour (vc::processingEdgeColour));
    for (const auto& [start, end] : regions)
    {
        // The half pixel puts a line of width 1 onto one pixel column. A region starting at 0
        // would land at -0.5, outside the bar, so it is moved to 0.5.
        const auto a = std::max (0.5f, (float) RulerMath::nearest (start * pps) - 0.5f);
        const auto b = (float) RulerMath::nearest (end * pps) - 0.5f;
        g.drawLine (a, 1.0f, a, h - 2.0f, 1.0f);
        g.drawLine (b, 1.0f, b, h - 2.0f, 1.0f);
    }
}

} // namespace kaloret
