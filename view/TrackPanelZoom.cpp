/*
 * Turns the zoom sliders into pixel scales and a panel size, and scrolls by moving the panel
 * inside its viewport, where x -300 shows the canvas from pixel 300 on. applyZoom ties the steps
 * together: it renews the smallest scales, maps the sliders, resizes the panel, rebuilds the note
 * boxes and then places the panel. Functions that fit a range or a pitch set a slider first and
 * position afterwards, because the position depends on the new scale. The smallest time scale
 * depends on the timeline length, so a changed length must be known before sizing. Cursor moves
 * reuse the same positions and repaint as little as they can.
 */
#include "view/TrackPanel.h"

#include "engine/document/ManagedEditor.h"
#include "engine/document/TrackChooserRegistry.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/CanvasCoordinates.h"
#include "view/MainComponent.h"
#include "view/MouseHold.h"
#include "view/ZoomMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The canvas's zoom, scrolling and cursors.

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    /** The active placement whose time span holds a time: the front one of the priority
        order, else the one with the lowest id. */
    const ClipPlacement* findPlacementAt (const EditModel& model, double seconds)
    {
        // Both ends are included, so a placement ending at 2.0 and one starting at 2.0 both hold
        // 2.0, and the search order decides between them. A null placement holds nothing.
        const auto holds = [seconds] (const ClipPlacement* placement)
        {
            return placement != nullptr && placement->start <= seconds && seconds <= placement->end;
        };

        for (const int id : model.placementOrder)
            if (const auto* placement = model.findPlacement (id); holds (placement))
                return placement;

        // Reached only when none of the ordered placements holds the time; it also covers
        // placements that the order does not list.
        for (const auto& [id, placement] : model.placements)
            if (holds (placement.get()))
                return placement.get();

        return nullptr;
    }

    /** The document's project's track chooser while it is on screen; none in the standalone. */
    const TrackChooserView* findShownTrackChooser (const MainComponent& document)
    {
        if (document.standalone)
            return nullptr;
        const auto* chooser = TrackChooserRegistry::find (document.getProjectIdentifier());
        const auto* view = chooser != nullptr ? chooser->getView() : nullptr;
        // A chooser counts as shown only while its view has an editor.
        return view != nullptr && view->getEditor() != nullptr ? view : nullptr;
    }

    /** A button is held on the shown chooser (the chooser on screen is a component). */
    bool isMouseButtonHeldOverTrackChooser (const MainComponent& document)
    {
        // A dynamic_cast of a null pointer gives null, so a chooser that is not shown needs no
        // test of its own.
        const auto* component = dynamic_cast<const juce::Component*> (findShownTrackChooser (document));
        return component != nullptr && isMouseButtonHeldOver (*component);
    }

    /** The shown chooser lies over the editor that holds the document: the canvas under it
        repaints whole, as the chooser previews it. */
    bool isTrackChooserShowing (const MainComponent& document)
    {
        const auto* view = findShownTrackChooser (document);
        const auto* editor = view != nullptr ? dynamic_cast<const juce::Component*> (view->getEditor()) : nullptr;
        return editor != nullptr && editor->isParentOf (&document);
    }
}

//==============================================================================
int TrackPanel::getVisibleWidth() const
{
    // This is the width of the visible area, which can be less than the viewport's own width that
    // updateMinimumScales uses.
    return viewport->getViewWidth();
}

int TrackPanel::getVisibleHeight() const
{
    return viewport->getViewHeight();
}

std::pair<double, double> TrackPanel::getVisibleTimeRange() const
{
    const auto span = CanvasCoordinates::visibleTimeRange (getX(), getVisibleWidth(), pixelsPerSecond);
    return { span.start, span.end };
}

double TrackPanel::millisecondsSinceMove() const
{
    // The cursor setters use this age to decide between a partial and a whole repaint.
    return (double) clock->getMilliseconds() - lastMoveTimeMs;
}

//==============================================================================
void TrackPanel::applyZoom (bool keepPosition, bool useMouse)
{
    // The sliders map onto the scales' current limits, even when the time line or the
    // document changed since the canvas was last sized.
    updateMinimumScales();
    pixelsPerSemitone = ZoomMath::pixelsPerSemitoneFor (verticalZoomSlider.getValue(), minPixelsPerSemitone, maxPixelsPerSemitone);
    // The amplitude scale is derived from the pitch scale, so pixelsPerSemitone must be set on the
    // line before.
    noteAmplitudeScale = ZoomMath::noteAmplitudeScaleFor (amplitudeZoomSlider.getValue(), pixelsPerSemitone);
    pixelsPerSecond = ZoomMath::pixelsPerSecondFor (horizontalZoomSlider.getValue(), minPixelsPerSecond, maxPixelsPerSecond);

    const int visibleWidth = getVisibleWidth(), visibleHeight = getVisibleHeight();
    float fx = 1.0f, fy = 1.0f;
    if (useMouse)
    {
        // The anchor is worked out from the panel's position before the resize. Once updateSize
        // has run, the mouse position would no longer match the old layout.
        fx = ZoomMath::anchorFraction (getX(), lastMousePosition.x, visibleWidth);
        fy = ZoomMath::anchorFraction (getY(), lastMousePosition.y, visibleHeight);
    }

    // Anchoring needs the size before and after the change, so the old bounds are kept before
    // updateSize replaces them.
    const auto oldBounds = getBounds();
    updateSize();
    rebuildNoteBoxes();

    // A caller that has already placed the panel passes keepPosition, as refreshAfterModelChange
    // does.
    if (! keepPosition)
        setTopLeftPosition (ZoomMath::anchoredPosition (oldBounds.getX(), oldBounds.getWidth(), getWidth(), visibleWidth, fx),
                            ZoomMath::anchoredPosition (oldBounds.getY(), oldBounds.getHeight(), getHeight(), visibleHeight, fy));

    if (editMode == 2)
        layoutDrawingPoints();
    updateModeOverlayButton();
    repaint();
}

void TrackPanel::updateMinimumScales()
{
    // The time limit follows the viewport's width and the timeline length, the pitch limit the
    // document's height. Both must be renewed whenever one of these changes, since the sliders are
    // mapped between the limits.
    minPixelsPerSecond = ZoomMath::minimumPixelsPerSecond (viewport->getWidth(), timelineLength);
    minPixelsPerSemitone = ZoomMath::minimumPixelsPerSemitone (document->getHeight());
}

void TrackPanel::updateSize()
{
    updateMinimumScales();
    // A shorter timeline can raise the minimum above the current scale: at 15 pixels per second
    // with a new minimum of 20, the scale becomes 20. The pitch scale is not raised here;
    // applyZoom maps it from its slider.
    pixelsPerSecond = std::max (pixelsPerSecond, minPixelsPerSecond);

    const float loudest = editModel->maxAmplitude;
    amplitudeCurveScale = ZoomMath::amplitudeCurveScaleFor (getVisibleHeight(), loudest);
    // Views are told only when the loudest amplitude differs from the one seen last, so repeated
    // resizing sends no needless messages for it.
    if (loudest != lastMaxAmplitude)
        sendViewChanged();
    lastMaxAmplitude = loudest;

    const auto size = ZoomMath::panelSizeFor (timelineLength, pixelsPerSecond, pixelsPerSemitone);
    setSize (size.x, size.y);
}

void TrackPanel::updateTimelineLength()
{
    // The longest of all tracks sets the length, not only this document's. The panel is not
    // resized here, so callers go on to updateSize or applyZoom.
    double latest = document->getProjectLength();
    for (const auto* other : document->collectTrackItems())
        latest = std::max (latest, (double) other->getProjectLength());

    timelineLength = ZoomMath::timelineLengthFor (latest);
    sendViewChanged();
}

//==============================================================================
void TrackPanel::zoomToTimeRange (double start, double end)
{
    // The end is cut at the end of the timeline. A start at or beyond it returns, which also keeps
    // the division below from a zero or negative length.
    const double last = std::min ((double) timelineLength, end);
    if (start >= last)
        return;

    // The scale needed is the visible width divided by the time: 800 pixels for 4 seconds ask for
    // 200 pixels per second, which is then turned into a slider value.
    const double slider = ZoomMath::horizontalSliderFor (getVisibleWidth() / (last - start), minPixelsPerSecond, maxPixelsPerSecond);
    // A NaN would pass through std::clamp unchanged and reach the slider, so it is stopped here.
    if (std::isnan (slider))
        return;

    // The notification is synchronous so that the slider's listeners have run before the next line
    // reads pixelsPerSecond. At 200 pixels per second, a start of 3 seconds then puts the panel at
    // -600.
    horizontalZoomSlider.setValue (std::clamp (slider, 0.0, vc::zoomSliderMaximum), juce::sendNotificationSync);
    setTopLeftPosition (-(int) std::lround (start * pixelsPerSecond), getY());
}

void TrackPanel::zoomToNotes (bool allOfClips, bool horizontal, bool vertical, const std::set<int>& ids)
{
    // With allOfClips the ids select boxes by their placement id. Otherwise the selected notes are
    // used and the ids are ignored.
    std::vector<int> boxes;
    if (allOfClips)
    {
        for (int box = 0; box < (int) boxPlacementIds.size(); ++box)
            if (ids.count (boxPlacementIds[(size_t) box]) != 0)
                boxes.push_back (box);
    }
    else
    {
        for (const int box : selectedNotes)
            boxes.push_back (box);
    }

    // The limits start reversed. If no box qualifies they stay so, both tests at the end fail, and
    // the view does not change.
    double earliest = std::numeric_limits<double>::max(), latest = std::numeric_limits<double>::lowest();
    float highest = std::numeric_limits<float>::lowest(), lowest = std::numeric_limits<float>::max();

    for (const int box : boxes)
    {
        // The selection may hold indices from before a rebuild, so each is checked against all
        // four arrays that are read below.
        if (box < 0 || box >= (int) boxPlacementIds.size() || box >= (int) boxFrameRanges.size()
            || box >= (int) boxClipIds.size() || box >= (int) boxNoteIndices.size())
            continue;

        const auto* placement = editModel->findPlacement (boxPlacementIds[(size_t) box]);
        const auto* model = editModel->findNoteModel (boxClipIds[(size_t) box]);
        const int noteIndex = boxNoteIndices[(size_t) box];
        if (placement == nullptr || model == nullptr || noteIndex < 0 || noteIndex >= (int) model->notes.size())
            continue;

        const auto [first, last] = boxFrameRanges[(size_t) box];
        earliest = std::min (earliest, (double) placement->frameToTime (first));
        latest = std::max (latest, (double) placement->frameToTime (last));

        // The note's own pitch counts as well, so a note without voiced frames still takes part in
        // the vertical fit.
        const float notePitch = model->notes[(size_t) noteIndex].pitch;
        highest = std::max (highest, notePitch);
        lowest = std::min (lowest, notePitch);
        // Only voiced frames widen the range, as the pitch of an unvoiced frame says nothing about
        // where the curve is seen. The loop also stops at the end of the pitch data.
        for (int frame = std::max (0, first); frame <= last && frame < (int) model->pitch.size(); ++frame)
            if (frame < (int) model->voicedFlags.size() && model->voicedFlags[(size_t) frame])
            {
                highest = std::max (highest, model->pitch[(size_t) frame]);
                lowest = std::min (lowest, model->pitch[(size_t) frame]);
            }
    }

    if (horizontal && earliest < latest)
    {
        // The margin is a share of the span, so long and short selections get the same proportion
        // of free space. On the left it ends at time zero.
        const double margin = (latest - earliest) * vc::noteZoomTimeMargin;
        const double from = std::max (0.0, earliest - margin), to = latest + margin;
        zoomToTimeRange (from, to);
        // The slider may be limited and show more time than was asked for, so the middle of the
        // range is centred again: for 2 to 4 seconds that is 3.
        setTopLeftPosition (ZoomMath::positionShowingTime ((from + to) / 2.0, pixelsPerSecond, getVisibleWidth(), true), getY());
    }

    // If all pitches are equal there is no range to fit, and the vertical zoom stays as it is.
    if (vertical && highest > lowest)
    {
        const double top = highest + vc::noteZoomPitchMargin;
        const double bottom = std::max (0.0, (double) lowest - vc::noteZoomPitchMargin);
        // The slider notifies synchronously, so that the position below is worked out with the new
        // pixelsPerSemitone.
        verticalZoomSlider.setValue (ZoomMath::verticalSliderToFit (getVisibleHeight(), top, bottom, minPixelsPerSemitone,
                                                                    maxPixelsPerSemitone),
                                     juce::sendNotificationSync);
        // The middle pitch's row centre in the middle of the view.
        setTopLeftPosition (getX(), ZoomMath::positionCentringPitch ((top + bottom) / 2.0 + 0.5, pixelsPerSemitone,
                                                                     getVisibleHeight()));
    }
}

std::pair<float, float> TrackPanel::getVisiblePitchRange() const
{
    const auto visible = getVisibleTimeRange();
    const double left = visible.first, right = visible.second;
    // When no voiced frame is in view the pair comes back reversed, with the lowest above the
    // highest. Callers must test for this, as autoZoomVertically does.
    float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();

    const auto scan = [&] (const EditModel& model)
    {
        for (const auto& [id, placement] : model.placements)
        {
            if (placement == nullptr)
                continue;
            const auto* notes = model.findNoteModel (placement->clipId);
            if (notes == nullptr)
                continue;

            // The pitch data may end before the placement does, so the last frame is the smaller
            // of the two. With no pitch data it is -1 and the loop does not run.
            const int last = std::min (placement->getEndFrame(), (int) notes->pitch.size() - 1);
            for (int frame = std::max (0, placement->startFrame); frame <= last; ++frame)
            {
                if (frame >= (int) notes->voicedFlags.size() || ! notes->voicedFlags[(size_t) frame])
                    continue;
                const double time = placement->frameToTime (frame);
                // A placement can reach beyond the view, so each frame's time is checked and only
                // what is on screen counts.
                if (time < left || time > right)
                    continue;
                lowest = std::min (lowest, notes->pitch[(size_t) frame]);
                highest = std::max (highest, notes->pitch[(size_t) frame]);
            }
        }
    };

    // Other tracks are scanned in the same way, so that the automatic zoom keeps their visible
    // notes in range too.
    scan (*editModel);
    for (const auto* other : document->collectTrackItems())
        scan (other->editModel);

    return { lowest, highest };
}

void TrackPanel::autoZoomVertically()
{
    // The view must not change its scale under a pointer that is dragging something.
    if (isMouseButtonHeldOver (*this))
        return;

    auto [lowest, highest] = getVisiblePitchRange();
    // Covers both the reversed range of an empty view and a single flat pitch, neither of which
    // has a height to fit.
    if (highest <= lowest)
        return;

    const double top = highest + vc::autoZoomTopMargin, bottom = lowest - vc::autoZoomBottomMargin;
    verticalZoomSlider.setValue (ZoomMath::verticalSliderToFit (getVisibleHeight(), top, bottom, minPixelsPerSemitone,
                                                                maxPixelsPerSemitone),
                                 juce::sendNotificationSync);
    // The position follows the synchronous slider change, as it is worked out from the new pitch
    // scale.
    setTopLeftPosition (getX(), ZoomMath::positionCentringPitch ((top + bottom) / 2.0, pixelsPerSemitone, getVisibleHeight()));
}

void TrackPanel::autoZoomIfToggled (int option)
{
    if (isAutoZoomOptionOn (option))
        autoZoomVertically();
}

//==============================================================================
void TrackPanel::scrollToTime (double seconds, bool centre, bool centreOnPitch)
{
    const int x = ZoomMath::positionShowingTime (seconds, pixelsPerSecond, getVisibleWidth(), centre);
    int y = getY();

    if (centreOnPitch)
    {
        // The height is the plain mean of all note pitches in the document, with each note
        // counting once whatever its length: 60, 62 and 67 give 63. Without any notes the vertical
        // position is kept.
        double sum = 0.0;
        int count = 0;
        for (const auto& [id, model] : editModel->noteModels)
            if (model != nullptr)
                for (const auto& note : model->notes)
                {
                    sum += note.pitch;
                    ++count;
                }

        if (count > 0)
            y = ZoomMath::positionCentringPitch (sum / count, pixelsPerSemitone, getVisibleHeight());
    }

    setTopLeftPosition (x, y);
}

void TrackPanel::scrollToShowRange (const UndoRange& range)
{
    const double pps = pixelsPerSecond;
    // At x -400, 100 pixels per second and a parent 800 pixels wide, the view runs from 4 to 12
    // seconds.
    const double left = -getX() / pps, right = (getParentWidth() - getX()) / pps;
    const double middle = (range.startTime + range.endTime) / 2.0;

    int x = getX();
    bool moved = false;
    // A range that is partly visible causes no horizontal move. One that only touches an edge
    // counts as outside: 12 to 13 seconds in a view that ends at 12 is centred on 12.5, which
    // gives x 400 - 1250 = -850.
    if (! (range.startTime < right) || ! (range.endTime > left))
    {
        x = getVisibleWidth() / 2 - (int) std::lround (middle * pps);
        moved = true;
    }

    if (range.showPitch)
        if (const auto* placement = findPlacementAt (*editModel, middle))
            if (const auto* model = editModel->findNoteModel (placement->clipId); model != nullptr && ! model->pitch.empty())
            {
                const auto pitches = CanvasCoordinates::visiblePitchRange (getY(), getVisibleHeight(), pixelsPerSemitone);
                const double top = pitches.start, bottom = pitches.end;
                // Only the part of the range inside the view as it is now is examined. For a range
                // of 20 to 21 seconds in a view from 4 to 12, from is 20 and to is 12, so the
                // search is skipped and the pitch is centred below.
                const double from = std::max ((double) range.startTime, left);
                const double to = std::min ((double) range.endTime, right);

                if (from <= to)
                {
                    const int first = placement->timeToNearestFrame ((float) from);
                    const int last = placement->timeToNearestFrame ((float) to);
                    for (int frame = std::max (0, first); frame <= last && frame < (int) model->pitch.size(); ++frame)
                    {
                        // One frame with its pitch in view is enough to leave the position alone.
                        // At the top a whole semitone is kept free, so that a row cut off by the
                        // edge does not count as visible.
                        const float pitch = model->pitch[(size_t) frame];
                        if (pitch > bottom && pitch < top - 1.0)
                            return;
                    }
                }

                // The middle may lie outside the clip's data, so the frame is limited to it. The
                // pitch list is known not to be empty here, which keeps the upper bound from
                // falling below zero.
                const int middleFrame = std::clamp (placement->timeToNearestFrame ((float) middle), 0, (int) model->pitch.size() - 1);
                setTopLeftPosition (x, ZoomMath::positionCentringPitch (model->pitch[(size_t) middleFrame], pixelsPerSemitone,
                                                                        getVisibleHeight()));
                return;
            }

    // Reached when no pitch was asked for or no pitch data was found at the middle. The move is
    // then horizontal only.
    if (moved)
        setTopLeftPosition (x, getY());
}

//==============================================================================
void TrackPanel::followPlayCursor (float previous, float seconds)
{
    if (! followCursor)
        return;

    const double left = -getX() / (double) pixelsPerSecond;
    const double right = (getParentWidth() - getX()) / (double) pixelsPerSecond;
    // Following waits while a gesture runs anywhere in the document or on its chooser.
    if (ZoomMath::shouldFollowCursor (previous, seconds, left, right, followCursorForwardOnly)
        && ! isMouseButtonHeldOver (*document) && ! isMouseButtonHeldOverTrackChooser (*document))
    {
        // The cursor's time is shown without centring, and the automatic pitch zoom comes
        // afterwards, as it looks at the notes in the new view.
        setTopLeftPosition (ZoomMath::positionShowingTime (seconds, pixelsPerSecond, getVisibleWidth(), false), getY());
        autoZoomIfToggled (vc::followCursorOption);
    }
}

void TrackPanel::followPlayCursorAgain()
{
    // The cursor has not moved, so the same time is given as the previous and the current one, and
    // the check depends on the view alone.
    followPlayCursor (playCursorTime, playCursorTime);
}

void TrackPanel::setPlayCursor (float seconds)
{
    // A NaN is refused, since it would be unequal to every later value and unusable as a position.
    if (std::isnan (seconds) || seconds == playCursorTime)
        return;

    // Scrolling comes before the repaint, so that the strip is worked out for the panel's new
    // position.
    followPlayCursor (playCursorTime, seconds);

    // Soon after a move, or with the chooser over the canvas, everything is repainted. Otherwise a
    // strip that covers the old and the new cursor is enough.
    if (millisecondsSinceMove() < vc::wholeRepaintAfterMoveMs || isTrackChooserShowing (*document))
        repaint();
    else
        repaint (ZoomMath::playCursorStrip (playCursorTime, seconds, pixelsPerSecond, -getY(), getVisibleHeight()));

    // Stored only now, because both the follow check and the repaint strip need the old time.
    playCursorTime = seconds;
    // The overview only moves its play head for this: viewChanged stays as it is.
    viewChangedBroadcaster.sendChangeMessage();
}

void TrackPanel::setPreviewCursor (float seconds)
{
    if (std::isnan (seconds) || seconds == previewCursorTime)
        return;

    // The old position is taken before the time is replaced, as the cursor must be erased there
    // too.
    const auto oldX = (int) std::lround (previewCursorTime * pixelsPerSecond);
    const auto newX = (int) std::lround (seconds * pixelsPerSecond);
    previewCursorTime = seconds;

    if (millisecondsSinceMove() > vc::wholeRepaintAfterMoveMs && previewFirstBox != -1 && ! isTrackChooserShowing (*document))
    {
        juce::Rectangle<int> touched;
        // Collects each box that the old or new cursor line crosses into one rectangle. Boxes that
        // neither line touches add nothing to the repaint.
        const auto touch = [&touched, oldX, newX] (const juce::Rectangle<int>& area)
        {
            const auto holds = [&area] (int x) { return area.getX() <= x && x <= area.getRight(); };
            if (holds (oldX) || holds (newX))
                touched = touched.isEmpty() ? area : touched.getUnion (area);
        };

        // The preview's box numbers are limited to the boxes that exist now. If there are none,
        // last is -1 and no loop runs.
        const int last = std::min (previewLastBox, (int) noteBoxes.size() - 1);
        const int first = std::max (0, previewFirstBox);
        if (! bypassDisplay)
        {
            for (int box = first; box <= last; ++box)
                touch (noteBoxes[(size_t) box]);
        }
        else if (first <= last && (size_t) last < boxFrameRanges.size())
        {
            // A bypassed canvas shows the unedited notes, where the cursor runs.
            const auto* placement = editModel->findPlacement (previewPlacementId);
            if (const auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr)
            {
                // The boxes show edited notes, so their frames serve as the link to the analysed
                // notes of the same stretch.
                const int firstFrame = boxFrameRanges[(size_t) first].first, lastFrame = boxFrameRanges[(size_t) last].second;
                // Takes the analysed notes that meet the previewed frames. For frames 100 to 200,
                // a note from 50 to 100 is left out because its end is exclusive, while one that
                // starts at 200 is included.
                for (const auto& note : clip->analysedNotes)
                    if (note.start <= lastFrame && firstFrame < note.end)
                        touch (getNoteBox (previewPlacementId, note, nullptr, { -1, -1 }, true));
            }
        }

        if (! touched.isEmpty())
        {
            repaint (touched.expanded (vc::previewRepaintGrowth));
            return;
        }
    }

    // The fallback repaints everything. It also serves a cursor that lies outside all the
    // previewed boxes, where no rectangle was collected.
    repaint();
}

//==============================================================================
void TrackPanel::refreshAfterModelChange (bool keepHorizontalZoom, bool fitAmplitude, bool keepSelection)
{
    // A pending drawing or temporary note belongs to clips that may have changed or gone.
    refreshEditState();
    // Position and scale are saved before the new timeline length can change them.
    const int oldX = getX();
    const float oldPixelsPerSecond = pixelsPerSecond;
    tempo = editModel->tempo;
    updateTimelineLength();
    document->refreshAllEditors();

    // The slider's value is a place between the limits, so the same scale has another value once
    // the minimum changes. The minimum is therefore renewed before the old scale is turned back
    // into a slider value.
    minPixelsPerSecond = ZoomMath::minimumPixelsPerSecond (viewport->getWidth(), timelineLength);
    pixelsPerSecond = std::max (pixelsPerSecond, minPixelsPerSecond);

    if (keepHorizontalZoom)
    {
        const double slider = ZoomMath::horizontalSliderFor (oldPixelsPerSecond, minPixelsPerSecond, maxPixelsPerSecond);
        // An old scale that no longer fits the slider's range is not applied, and the slider keeps
        // its value. The silent update suffices, as applyZoom follows directly.
        if (slider >= 0.0 && slider <= vc::zoomSliderMaximum)
            horizontalZoomSlider.setValue (slider, juce::dontSendNotification);
        setTopLeftPosition (oldX, getY());
    }

    applyZoom (true, false);

    // The amplitude is fitted once, then amplitudeFitted blocks further attempts. It needs the
    // boxes that applyZoom has just rebuilt.
    if (fitAmplitude && ! amplitudeFitted && ! noteBoxes.empty())
    {
        double sum = 0.0;
        int count = 0;
        // Very low boxes are left out, so that near-silent notes do not pull the mean down and
        // blow up the rest.
        for (const auto& box : noteBoxes)
            if (box.getHeight() >= vc::amplitudeFitMinimumBoxHeight)
            {
                sum += box.getHeight();
                ++count;
            }

        if (count > 0)
        {
            const double mean = sum / count;
            // The slider is multiplied by the wanted height over the mean height: if 12 pixels are
            // wanted and the mean is 24, its value is halved. The second applyZoom then puts this
            // into effect.
            amplitudeZoomSlider.setValue (amplitudeZoomSlider.getValue() * (pixelsPerSemitone * vc::amplitudeFitRowShare / mean),
                                          juce::dontSendNotification);
            applyZoom (false, false);
            amplitudeFitted = true;
        }
    }

    // The boxes have been rebuilt, so the old indices may now name other notes.
    hoveredNote = hoveredColumnBoxIndex = previewStartBox = -1;
    if (! keepSelection)
        selectedNotes.deselectAll();
    validateCurrentClip();
    clipOrderButton.setVisible (! editModel->overlapRanges.empty());
    repaint();
}

//==============================================================================
void TrackPanel::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Alt and Ctrl may be held together, and then both scales change in a single step.
    const bool zoomPitch = event.mods.isAltDown(), zoomTime = event.mods.isCtrlDown();

    if (zoomPitch || zoomTime)
    {
        if (zoomPitch)
            verticalZoomSlider.setValue (verticalZoomSlider.getValue() + wheel.deltaY * vc::wheelPitchZoomStep,
                                         juce::dontSendNotification);
        if (zoomTime)
            horizontalZoomSlider.setValue (horizontalZoomSlider.getValue() + wheel.deltaY * vc::wheelTimeZoomStep,
                                           juce::dontSendNotification);
        // The sliders were set silently, so this one call applies both changes and can keep the
        // point under the mouse in place.
        applyZoom (false, zoomToMousePosition);
        return;
    }

    const auto inViewport = event.getEventRelativeTo (viewport);
    if (event.mods.isShiftDown())
    {
        auto sideways = wheel;
        // Both wheel axes are added, so either one scrolls sideways: deltas of 0.1 and 0.5 become
        // 0.6 across and 0 down.
        sideways.deltaX = wheel.deltaX + wheel.deltaY;
        sideways.deltaY = 0.0f;
        viewport->mouseWheelMove (inViewport, sideways);
        autoZoomIfToggled (vc::shiftScrollOption);
        return;
    }

    viewport->mouseWheelMove (inViewport, wheel);
}

void TrackPanel::mouseMagnify (const juce::MouseEvent&, float scaleFactor)
{
    // A pinch multiplies both slider values: at a factor of 1.25, 40 becomes 50. A slider at zero
    // stays there, as the factor has nothing to act on.
    horizontalZoomSlider.setValue (horizontalZoomSlider.getValue() * scaleFactor, juce::dontSendNotification);
    verticalZoomSlider.setValue (verticalZoomSlider.getValue() * scaleFactor, juce::dontSendNotification);
    applyZoom (false, zoomToMousePosition);
}

void TrackPanel::startZoomAnimation (bool zoomIn, bool zoomTime, bool zoomPitch)
{
    // Starting again during a running animation resets the ticks and the direction, so repeated
    // presses do not queue up.
    zoomAnimationTicks = vc::zoomAnimationSteps;
    zoomAnimationIn = zoomIn;
    zoomAnimateTime = zoomTime;
    zoomAnimatePitch = zoomPitch;
    startTimer (vc::zoomAnimationTimerId, vc::zoomAnimationIntervalMs);
}

void TrackPanel::timerCallback (int timerId)
{
    // Gesture timers share this callback and are asked first; what they handle goes no further.
    if (handleGestureTimer (timerId))
        return;
    if (timerId != vc::zoomAnimationTimerId)
        return;

    // Each tick multiplies the slider, so the steps compound: a factor of 1.1 over three ticks
    // gives about 1.33. The notification is asynchronous, so the zoom itself is applied after this
    // callback has returned.
    if (zoomAnimateTime)
        horizontalZoomSlider.setValue (horizontalZoomSlider.getValue() * (zoomAnimationIn ? vc::timeZoomInFactor : vc::timeZoomOutFactor),
                                       juce::sendNotificationAsync);
    if (zoomAnimatePitch)
        verticalZoomSlider.setValue (verticalZoomSlider.getValue() * (zoomAnimationIn ? vc::pitchZoomInFactor : vc::pitchZoomOutFactor),
                                     juce::sendNotificationAsync);

    // The count is lowered once per tick, whether one or both scales are animated, and the timer
    // stops itself at zero.
    if (--zoomAnimationTicks <= 0)
        stopTimer (timerId);
}

} // namespace kaloret
