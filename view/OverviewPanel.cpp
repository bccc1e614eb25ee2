/*
 * Draws the whole timeline in miniature and lets the mouse scroll and zoom the canvas through a
 * frame laid over it. renderOverview builds a picture at twice the component's size, which paint
 * then stretches between the frame's fill and its outline. refresh derives the frame from the
 * canvas's position, while the mouse handlers move the canvas and let the component listener bring
 * the new position back to refresh. Changes arrive in changeListenerCallback, which decides
 * whether the picture is rendered again or only the play head moves. A row in a chooser shares
 * this code but takes its scales and colour flags from chooserDisplay when that is set.
 */
#include "view/OverviewPanel.h"

#include "engine/dsp/SincLowPass.h"
#include "look/BrightnessManager.h"
#include "view/MainComponent.h"
#include "view/RulerMath.h"
#include "view/ViewConstants.h"

#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
/** The closed outline of an envelope drawn both ways from the centre line c. */
juce::Path mirroredOutline (const std::vector<float>& xs, const std::vector<float>& levels, float c)
{
    // Runs along c + level from left to right and back along c - level, so one path encloses both
    // halves. xs must not be empty, and levels needs at least as many entries as xs.
    juce::Path outline;
    outline.startNewSubPath (xs.front(), c);
    for (size_t i = 0; i < xs.size(); ++i)
        outline.lineTo (xs[i], c + levels[i]);
    // The index is compared before it is decremented, so the loop covers size - 1 down to 0
    // although size_t cannot go negative.
    for (size_t i = xs.size(); i-- > 0;)
        outline.lineTo (xs[i], c - levels[i]);
    outline.closeSubPath();
    return outline;
}

    // Arguments for isAutoZoomOptionOn; mouseDrag picks one of them by inChooser.
    constexpr int overviewOption = 0, trackSwitcherOption = 1;
}

// A non-null track makes this a chooser row. The canvas and the viewport must outlive the panel,
// because the destructor calls both to unregister.
OverviewPanel::OverviewPanel (MainComponent* owner, TrackPanel* panel, juce::Viewport* trackViewport, const void* track)
    : document (owner), trackPanel (panel), viewport (trackViewport), chooserTrack (track), inChooser (track != nullptr)
{
    addAndMakeVisible (playHead);
    trackPanel->addComponentListener (this);
    viewport->addComponentListener (this);
    trackPanel->viewChangedBroadcaster.addChangeListener (this);

    if (! inChooser)
        if ((brightnessSource = BrightnessManager::getInstance()) != nullptr)
            brightnessSource->addChangeListener (this);
}

OverviewPanel::~OverviewPanel()
{
    // Unregisters only while the stored source is still the current instance, so a pointer to an
    // earlier one is never followed.
    if (brightnessSource != nullptr && brightnessSource == BrightnessManager::getInstance())
        brightnessSource->removeChangeListener (this);

    trackPanel->viewChangedBroadcaster.removeChangeListener (this);
    viewport->removeComponentListener (this);
    trackPanel->removeComponentListener (this);
    removeChildComponent (&playHead);
    image = {};
}

//==============================================================================
void OverviewPanel::renderOverview()
{
    const auto w = getWidth(), h = getHeight();
    // Everything below is in picture pixels, two for each component pixel in both directions.
    const auto W = 2 * w, H = 2 * h;
    const auto T = (double) trackPanel->timelineLength;
    // Written as a negation so that a NaN length is turned away too. Returning here leaves the
    // previous picture in place.
    if (W <= 0 || H <= 0 || ! (T > 0.0))
        return;

    const auto k = BrightnessManager::getMultiplier();
    const auto envelopeBrightness = RulerMath::overviewEnvelopeBrightness (k);
    const auto noteBrightness = RulerMath::overviewNoteBrightness (k);
    const auto step = RulerMath::overviewFrameStep (T, w);

    const auto& model = *trackPanel->editModel;
    // A chooser row draws with the flags and the scale its chooser shares among the rows.
    const auto* shared = inChooser ? chooserDisplay : nullptr;
    const bool monochrome = shared != nullptr ? shared->lineMode || shared->monochrome
                                              : trackPanel->lineMode || (trackPanel->editMode == 1 && trackPanel->timingModeNoNoteColors);
    const bool scaleColouring = ! monochrome && (shared != nullptr ? shared->scaleHighlightOn : trackPanel->scaleHighlightOn);
    const auto highlighted = shared != nullptr ? shared->scaleHighlightNotes : trackPanel->scaleHighlightNotes;
    const auto M = shared != nullptr ? shared->maxAmplitude : model.maxAmplitude;
    const auto [lowestPitch, highestPitch] = shared != nullptr ? std::pair<float, float> (shared->lowestPitch, shared->highestPitch)
                                                               : trackPanel->getNotePitchRange();

    juce::Image picture (juce::Image::ARGB, W, H, true);
    juce::Graphics g (picture);
    // Picture pixels per second: a panel 500 wide over 200 s gives 1000 / 200 = 5, so a note at 10
    // s starts at x = 50.
    const auto o = (float) (W / T);
    const auto c = (float) H * 0.5f;
    // Scales note thickness to the loudest amplitude: M = 0.3 gives 2. At 0.05 or below the factor
    // stays 0.6, so nearly silent material isn't blown up and M = 0 isn't divided by.
    const auto a = M > 0.05f ? 0.6f / M : 0.6f;

    const auto findModel = [&model] (int clipId) -> const NoteModel*
    {
        const auto found = model.noteModels.find (clipId);
        return found == model.noteModels.end() ? nullptr : found->second.get();
    };
    // Frames past the end of amplitude count as silent, while frames past the end of muteGain keep
    // full gain. Negative frames are not checked, so callers clamp to 0 first.
    const auto levelAt = [] (const NoteModel& clip, int frame)
    {
        const auto amplitude = frame < (int) clip.amplitude.size() ? clip.amplitude[(size_t) frame] : 0.0f;
        const auto gain = frame < (int) clip.muteGain.size() ? clip.muteGain[(size_t) frame] : 1.0f;
        return amplitude * gain;
    };

    // Envelopes, smoothed over the sampled frames.
    const auto kernel = makeWindowedSincLowPass (vc::overviewKernelSize, vc::overviewKernelCutoff);
    g.setColour (BrightnessManager::adjustWith (juce::Colour (vc::overviewEnvelopeColour), envelopeBrightness));
    for (const auto& [id, placement] : model.placements)
    {
        const auto* clip = placement != nullptr ? findModel (placement->clipId) : nullptr;
        if (clip == nullptr)
            continue;

        std::vector<float> xs, vs;
        // endFrame is inclusive, and the model's amplitude count limits it further. Sampling every
        // step frames ties the work to the panel's width rather than to the clip's length.
        for (int f = std::max (0, placement->startFrame); f <= placement->endFrame && f < (int) clip->amplitude.size(); f += step)
        {
            xs.push_back (placement->frameToTime (f) * o);
            vs.push_back (c * levelAt (*clip, f));
        }
        if (xs.empty())
            continue;

        auto smoothed = convolveSame (vs, kernel, false);
        // Forces one level per x, because mirroredOutline indexes the levels by the positions in
        // xs; missing ones repeat the last level.
        smoothed.resize (vs.size(), smoothed.empty() ? 0.0f : smoothed.back());

        const auto outline = mirroredOutline (xs, smoothed, c);
        g.fillPath (outline);
    }

    // The current harmony voice's ranges.
    if (! inChooser && trackPanel->editMode == vc::harmonyEditMode && trackPanel->harmonyRow != -1
        && trackPanel->harmonyRow >= 0 && trackPanel->harmonyRow < (int) model.harmonyRows.size())
    {
        g.setColour (trackPanel->harmonyColour.withAlpha (0.4f));
        // start and end are times, so o turns them into x. The bar covers y 4 to 12 in the
        // picture, which is 2 to 6 on screen.
        for (const auto& [start, end] : model.harmonyRows[(size_t) trackPanel->harmonyRow])
            g.fillRect (o * start, 4.0f, o * (end - start), 8.0f);
    }

    // Notes, at their relative pitch.
    const auto& boxes = trackPanel->boxClipIds;
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        // The box lists run in parallel, with i naming the same box in each. Once i passes the end
        // of a list, later boxes have no entry there either, so the loop ends.
        if (i >= trackPanel->boxNoteIndices.size() || i >= trackPanel->boxPlacementIds.size())
            break;

        const auto placement = model.placements.find (trackPanel->boxPlacementIds[i]);
        const auto* clip = findModel (boxes[i]);
        const auto noteIndex = trackPanel->boxNoteIndices[i];
        // A box may name a placement, model or note that can't be found; it is skipped before
        // anything is dereferenced.
        if (placement == model.placements.end() || placement->second == nullptr || clip == nullptr
            || noteIndex < 0 || noteIndex >= (int) clip->notes.size())
            continue;

        const auto& note = clip->notes[(size_t) noteIndex];
        // A box's own frame range takes precedence; the note's full range serves when the list is
        // too short.
        auto [first, last] = i < trackPanel->boxFrameRanges.size() ? trackPanel->boxFrameRanges[i]
                                                                   : std::pair<int, int> (note.start, note.end);
        first = std::max (0, first);
        last = std::min (last, (int) clip->amplitude.size() - 1);
        if (last < first)
            continue;

        const bool hidden = i < trackPanel->boxHiddenBits.size() && trackPanel->boxHiddenBits[i];
        const auto p = note.pitch;
        // Puts the lowest pitch 18 pixels above the bottom and the highest 18 below the top. With
        // H = 100 and a range of 50 to 70, pitch 60 gives 100 - (0.5 * 64 + 18) = 50. A range of
        // almost no height would divide by nearly zero, so its notes go on the centre line.
        const auto Y = highestPitch - lowestPitch > 0.01f
                           ? (float) H - ((p - lowestPitch) / (highestPitch - lowestPitch) * ((float) H - 36.0f) + 18.0f)
                           : c;

        float sum = 0.0f;
        int count = 0;
        for (int f = first; f <= last; f += step, ++count)
            sum += levelAt (*clip, f);
        // The check for last < first above means at least one frame was counted, so this doesn't
        // divide by zero.
        const auto level = sum / (float) count;

        // A note an open correction leaves alone is dimmed; a chooser row has no correction.
        const bool masked = ! inChooser && trackPanel->correctionMask.count ((int) i) != 0;
        juce::Colour colour;
        if (monochrome)
        {
            colour = juce::Colour (hidden ? vc::overviewHiddenMonochromeNoteColour : vc::overviewMonochromeNoteColour);
            if (masked)
                colour = colour.withMultipliedBrightness (vc::overviewMaskedMonochromeNoteBrightness);
        }
        else
        {
            // Hiding acts on opacity and masking on brightness, so a note that is both shows both.
            colour = RulerMath::overviewNoteColour (RulerMath::noteDeviation (p, scaleColouring, highlighted), noteBrightness);
            if (hidden)
                colour = colour.withMultipliedAlpha (0.3f);
            if (masked)
                colour = colour.withMultipliedBrightness (vc::overviewMaskedNoteBrightness);
        }
        g.setColour (colour);

        // Half the thickness, from the note's mean level: level 0.3 with H = 100 and a = 2 gives
        // 6, a bar 12 pixels high. One value serves all runs of the note.
        const auto r = level * (float) H / 10.0f * a;
        const auto& placed = *placement->second;
        int runStart = -1, runEnd = -1;
        // Draws the run from runStart to runEnd and resets both. With no run open it does nothing,
        // so the loop may call it at every silent or unvoiced frame. The corner radius grows with
        // the width, 0.15 * 20 + 4 = 7 for 20 pixels, but never exceeds r or 12.
        const auto closeRun = [&]
        {
            if (runStart < 0)
                return;
            const auto x0 = placed.frameToTime (runStart) * o, x1 = placed.frameToTime (runEnd) * o;
            const auto width = x1 - x0;
            g.fillRoundedRectangle (x0, Y - r, width, 2.0f * r, std::min (r, std::min (12.0f, 0.15f * width + 4.0f)));
            runStart = runEnd = -1;
        };

        for (int f = first; f <= last; f += step)
        {
            const bool voiced = f < (int) clip->voicedFlags.size() && clip->voicedFlags[(size_t) f];
            if (voiced && levelAt (*clip, f) != 0.0f)
            {
                if (runStart < 0)
                    runStart = f;
                runEnd = f;
            }
            else
            {
                closeRun();
            }
        }
        // A run that reaches the last sampled frame meets no silent frame to close it, so it is
        // drawn here.
        closeRun();
    }

    // The live level envelope of a host recording, with the levels published so far; while
    // it runs, the last level reaches the play cursor.
    const auto& levels = trackPanel->recordingLevels;
    if (levels.values != nullptr && levels.publishedCount > 0 && levels.sampleRate > 0.0)
    {
        // Samples between two levels. If the hop is 512 at 96000 Hz, level 375 lies 375 * 512 /
        // 96000 = 2 s after the start offset.
        const double hop = levels.sampleRate > vc::overviewHighRecordingRate ? 512.0 : 256.0;
        std::vector<float> xs, vs;
        for (int i = 0; i < levels.publishedCount; i += step)
        {
            xs.push_back ((float) ((levels.startOffset + i * hop) / levels.sampleRate * o));
            vs.push_back (c * levels.values[i]);
        }
        // publishedCount is above 0 here, so the loop has pushed at least level 0 and vs.back()
        // exists.
        if (levels.running)
        {
            xs.push_back (std::floor (o * trackPanel->playCursorTime));
            vs.push_back (vs.back());
        }

        const auto outline = mirroredOutline (xs, vs, c);
        g.setColour (BrightnessManager::adjustWith (
            juce::Colour (inChooser ? vc::overviewChooserRecordingColour : vc::overviewRecordingColour), envelopeBrightness));
        g.fillPath (outline);
    }

    // The old picture is replaced only when the new one is complete. Nothing here repaints, so
    // callers do that themselves.
    image = picture;
}

void OverviewPanel::refresh()
{
    const auto w = (float) getWidth();
    const auto panelWidth = (float) trackPanel->getWidth();
    if (panelWidth > 0.0f)
    {
        const auto panelX = (float) trackPanel->getX();
        // The canvas's x is negative once scrolled. With x = -1000, a canvas 4000 wide, a view of
        // 800 and a panel of 400, the frame runs from 100 to (800 + 1000) / 4000 * 400 = 180.
        frameLeft = -panelX / panelWidth * w;
        frameRight = ((float) viewport->getViewWidth() - panelX) / panelWidth * w;
    }
    repaint();
}

void OverviewPanel::placePlayHead()
{
    const auto cursor = trackPanel->playCursorTime;
    // NaN stands for no cursor position and hides the head.
    if (std::isnan (cursor))
    {
        playHead.setVisible (false);
        return;
    }

    const auto w = getWidth(), h = getHeight();
    const auto T = trackPanel->timelineLength;
    const auto x = T > 0.0f ? RulerMath::nearest (cursor / T * (float) w) : 0;
    if (inChooser && x == 0)
        playHead.setBounds (0, 4, vc::playHeadWidth, h - 8);
    else
        playHead.setBounds (x, 1, vc::playHeadWidth, h - 2);
    playHead.setVisible (true);
}

void OverviewPanel::handleVisibilityChange()
{
    // Skipping while hidden loses nothing: becoming visible leads here again and renders the
    // current state.
    if (inChooser || ! isShowing())
        return;

    renderOverview();
    repaint();
}

//==============================================================================
int OverviewPanel::findFrameEdge (float x) const
{
    // Inside the frame the grab zone takes at most a quarter of the width, so the middle half of a
    // narrow frame can still be dragged. A frame 8 wide yields 2 at most on each side; outside it
    // the full reach applies.
    const auto grab = std::min (vc::overviewEdgeGrab, (frameRight - frameLeft) / 4.0f);
    if (frameLeft - vc::overviewEdgeGrab < x && x < frameLeft + grab)
        return -1;
    if (frameRight - grab < x && x < frameRight + vc::overviewEdgeGrab)
        return 1;
    return 0;
}

void OverviewPanel::mouseMove (const juce::MouseEvent& e)
{
    if (! showFrame)
        return;

    setMouseCursor (findFrameEdge (e.position.x) != 0 ? juce::MouseCursor::LeftRightResizeCursor
                                                      : juce::MouseCursor::NormalCursor);
}

void OverviewPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! showFrame)
        return;

    dragEdge = findFrameEdge (e.position.x);
    // The drag is measured from these saved values because refresh changes the live frame while
    // the canvas moves.
    dragStartPanelX = trackPanel->getX();
    dragStartLeft = frameLeft;
    dragStartRight = frameRight;
    mouseDownX = e.position.x;
    pressedInsideFrame = frameLeft <= e.position.x && e.position.x <= frameRight;
    // A press acts at once: outside the frame and its edges, it centres the frame there without
    // any movement.
    mouseDrag (e);
}

void OverviewPanel::scrollPanelTo (int panelX)
{
    // A view position is the negative of the content's x; the vertical position is kept.
    viewport->setViewPosition (-panelX, viewport->getViewPositionY());
}

void OverviewPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (! showFrame)
        return;

    const auto w = (float) getWidth();
    if (w <= 0.0f)
        return;

    const auto T = trackPanel->timelineLength;
    const auto x = juce::jlimit (0.0f, w, e.position.x);
    const auto t = x / w * T;

    if (dragEdge == -1)
    {
        // The opposite edge comes from the start of the drag, so it stays fixed while this one
        // follows the mouse.
        trackPanel->zoomToTimeRange (t, dragStartRight / w * T);
    }
    else if (dragEdge == 1)
    {
        trackPanel->zoomToTimeRange (dragStartLeft / w * T, t);
    }
    else
    {
        const auto panelWidth = (float) trackPanel->getWidth();
        if (pressedInsideFrame)
        {
            // Moving the frame right moves the canvas left, scaled up: 10 pixels on a 400 panel
            // over a 4000 canvas is 100. Starting from the saved x keeps truncation from adding up
            // over the drag.
            scrollPanelTo (dragStartPanelX - (int) std::trunc ((x - mouseDownX) / w * panelWidth));
        }
        else
        {
            // Centres the frame on the mouse: x = 200 with a frame 80 wide puts its left edge at
            // 160, which on the same sizes is canvas x = -1600.
            scrollPanelTo ((int) (-((x - (frameRight - frameLeft) / 2.0f) / w) * panelWidth));
            dragStartPanelX = trackPanel->getX();
        }
    }

    if (trackPanel->isAutoZoomOptionOn (inChooser ? trackSwitcherOption : overviewOption))
        trackPanel->autoZoomVertically();
}

void OverviewPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (inChooser)
        return;

    auto sideways = wheel;
    // Vertical wheel movement is added to the horizontal, so an ordinary wheel scrolls through
    // time.
    sideways.deltaX = wheel.deltaX + wheel.deltaY;
    sideways.deltaY = 0.0f;
    viewport->mouseWheelMove (e.getEventRelativeTo (viewport), sideways);

    if (trackPanel->isAutoZoomOptionOn (overviewOption))
        trackPanel->autoZoomVertically();
}

//==============================================================================
void OverviewPanel::visibilityChanged()
{
    handleVisibilityChange();
}

void OverviewPanel::parentHierarchyChanged()
{
    handleVisibilityChange();
}

void OverviewPanel::resized()
{
    handleVisibilityChange();
    refresh();
    placePlayHead();
}

void OverviewPanel::componentMovedOrResized (juce::Component&, bool, bool)
{
    refresh();
}

void OverviewPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // viewChanged is left set while hidden; only the play head is kept up to date.
    if (! isShowing())
    {
        placePlayHead();
        return;
    }

    // A chooser row follows only a host recording's live levels; the chooser renders it
    // again for everything else.
    if (inChooser)
    {
        const auto& levels = trackPanel->recordingLevels;
        if (levels.values != nullptr && levels.publishedCount > 0)
        {
            renderOverview();
            repaint();
        }
        placePlayHead();
        return;
    }

    // Reads and clears the flag in one step, so a change is rendered once even when the brightness
    // source made the call.
    const bool changed = std::exchange (trackPanel->viewChanged, false);
    // The null test keeps a call without a source from matching a brightnessSource that is itself
    // null.
    if (changed || (source != nullptr && source == brightnessSource))
    {
        renderOverview();
        repaint();
    }
    placePlayHead();
}

//==============================================================================
void OverviewPanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto margin = inChooser ? 0.5f : vc::overviewFrameMargin;
    const auto corner = inChooser ? vc::overviewCornerSize : vc::overviewFrameCornerSize;
    const juce::Rectangle<float> frame (frameLeft + 0.5f, margin, frameRight - frameLeft - 1.0f, h - 2.0f * margin);

    if (! inChooser)
    {
        g.setColour (BrightnessManager::adjust (juce::Colour (vc::overviewBackgroundColour)));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, vc::overviewCornerSize);
        g.setColour (BrightnessManager::adjust (juce::Colour (vc::overviewOutlineColour)));
        g.drawRoundedRectangle (0.0f, 0.0f, w, h, vc::overviewCornerSize, vc::overviewOutlineWidth);
    }

    if (showFrame)
    {
        g.setGradientFill ({ BrightnessManager::adjust (juce::Colour (vc::overviewFrameTopColour)), 0.0f, 0.0f,
                             BrightnessManager::adjust (juce::Colour (vc::overviewFrameBottomColour)), 0.0f, h, false });
        g.fillRoundedRectangle (frame, corner);
    }

    // Shrinks the double-size picture into the bounds, over the frame's fill but under its
    // outline.
    if (image.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImage (image, juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::RectanglePlacement::stretchToFit);

    if (showFrame)
    {
        g.setColour (BrightnessManager::adjust (juce::Colour (vc::overviewFrameOutlineColour)));
        g.drawRoundedRectangle (frame, corner, vc::overviewFrameOutlineWidth);
    }
}

} // namespace kaloret
