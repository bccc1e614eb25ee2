// The overlays of a bypassed canvas: what the unedited voice would show, drawn over the
// edited notes so that the two can be compared while the bypass is heard.

#include "view/TrackPanel.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/CanvasCoordinates.h"
#include "view/CanvasPaintConstants.h"
#include "view/GuiScaleRegistry.h"
#include "view/MainComponent.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace pc = paintconstants;

namespace
{
    // The result is null both when the clip id is missing from the model and when its entry holds
    // no model, so callers need a single test for either case.
    const NoteModel* clipOf (const EditModel& model, const ClipPlacement& placement)
    {
        const auto found = model.noteModels.find (placement.clipId);
        return found != model.noteModels.end() ? found->second.get() : nullptr;
    }

    // Frames before 0 or past the end of the flags count as unvoiced. The pitch overlay relies on
    // this when it asks about i - 1 and i + 1 at the edges of a clip.
    bool isVoiced (const NoteModel& model, int frame)
    {
        return frame >= 0 && (size_t) frame < model.voicedFlags.size() && model.voicedFlags[(size_t) frame];
    }

    /** The last frame a placement shows: in a host-track document the frame of its host end. */
    int lastShownFrame (const ClipPlacement& placement, bool hostTrack)
    {
        return hostTrack ? placement.timeToFrameIndex ((float) placement.hostEnd) : placement.endFrame;
    }
}

// Line mode wins over everything, then timing mode (editMode 1), and only the remaining modes look
// at the overlay setting. For example, editMode 1 with timingModeNoNoteColors set gives green, and
// without it white.
juce::Colour TrackPanel::getBypassOverlayColour() const
{
    const bool timingWithoutColours = editMode == 1 && timingModeNoNoteColors;
    if (lineMode || timingWithoutColours)
        return juce::Colour (pc::bypassGreenColour);
    if (editMode == 1)
        return juce::Colour (pc::bypassWhiteColour);

    // Of the setting's values, 2 and 3 select pale green and all others fall back to white.
    const int overlay = document->bypassSettings.pitchModesOverlay;
    return juce::Colour (overlay == 2 || overlay == 3 ? pc::bypassPaleGreenColour : pc::bypassWhiteColour);
}

//==============================================================================
void TrackPanel::paintBypassNotes (juce::Graphics& g)
{
    // The canvas is moved under its parent to scroll, so its negated position is the top left of
    // the visible part in its own coordinates. At x = -300 the visible part starts at 300.
    const juce::Rectangle<int> visible (-getX(), -getY(), getVisibleWidth(), getVisibleHeight());
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // One style serves all notes of this paint; only frames, box and range change from note to
    // note.
    NoteRenderer::Style style;
    style.bypassOverlay = true;
    style.grey = lineMode;
    style.overlayColour = getBypassOverlayColour();
    // The setting counts in hundredths and is used directly as opacity: 40 gives 0.4, and a larger
    // value draws a stronger overlay.
    style.overlayOpacity = (float) (document->bypassSettings.overlayTransparency / 100.0);

    for (const auto& [placementId, placement] : editModel->placements)
    {
        const auto* clip = placement != nullptr ? clipOf (*editModel, *placement) : nullptr;
        if (clip == nullptr)
            continue;

        const auto range = getVisibleRange (placementId, g);
        const int firstShown = placement->startFrame, lastShown = placement->getEndFrame();
        for (const auto& note : clip->analysedNotes)
        {
            // The note is cut to the frames its placement shows, both ends inclusive. A note
            // 10..40 in a placement 20..100 becomes 20..40. A note 5..15 becomes 20..15, whose
            // reversed order marks it as outside.
            const std::pair<int, int> frames { std::max (note.start, firstShown), std::min (note.end, lastShown) };
            if (frames.second < frames.first)
                continue;

            // The box of the whole note, asked for with frames -1, -1, only decides whether
            // anything is in view. Testing it first spares the costly picture for notes scrolled
            // away.
            const auto whole = getNoteBox (placementId, note, nullptr, { -1, -1 }, true);
            const auto shown = whole.getIntersection (visible);
            if (shown.getWidth() <= 0 || shown.getHeight() <= 0)
                continue;

            // Box and picture are made from the same cut frames; if they differed, the picture
            // would be stretched or shifted against the note.
            const auto box = getNoteBox (placementId, note, nullptr, frames, true);
            const auto image = renderNoteImage (placementId, note, frames, box, style, range, nullptr, scale);
            NoteRenderer::drawNoteImage (g, image, box);
        }
    }
}

void TrackPanel::paintBypassPitch (juce::Graphics& g)
{
    // Outside line mode the track fades as the view zooms out. Below the fade start the quotient
    // is negative and is held at 0, and the method then returns before any clip is walked.
    float alpha = 1.0f;
    if (pixelsPerSecond < pc::bypassPitchOpaqueFrom && ! lineMode)
        alpha = std::max (0.0f, (pixelsPerSecond - pc::bypassPitchFadeStart) / pc::bypassPitchFadeLength);
    if (alpha <= 0.0f)
        return;

    // The pitch track's width at this zoom and GUI scale.
    const auto* registry = GuiScaleRegistry::getInstance();
    const float guiScale = registry != nullptr ? registry->getScale() : 1.0f;
    // GUI scales below 1 would thin the line, so the width grows by the inverse: 0.5 gives 2. The
    // test for a positive scale keeps the division from meeting zero.
    const float widening = guiScale > 0.0f && guiScale < 1.0f ? 1.0f / guiScale : 1.0f;
    const auto zoom = (float) horizontalZoomSlider.getValue();
    // The smaller of two zoom measures sets the width. At half the maximum pixels per second and a
    // slider value of 100 they are 0.65 and 0.3, so f is 0.3 and the width (0.3 + 0.65) * 1.6 =
    // 1.52. The limit applies before the widening, so a small GUI scale may exceed it.
    const float f = std::min (pixelsPerSecond / maxPixelsPerSecond + 0.15f, zoom / 1000.0f + 0.2f);
    const float width = std::min (pc::pitchTrackWidthLimit, (f + 0.65f) * 1.6f) * widening;

    const auto height = (float) getHeight();
    const juce::PathStrokeType stroke (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (juce::Colour (pc::bypassPitchColour).withAlpha (alpha));

    for (const auto& [placementId, placement] : editModel->placements)
    {
        const auto* clip = placement != nullptr ? clipOf (*editModel, *placement) : nullptr;
        if (clip == nullptr || clip->analysedPitch.empty())
            continue;

        const auto& pitch = clip->analysedPitch;
        const int count = (int) pitch.size();
        const auto range = getVisibleRange (placementId, g, nullptr, true);
        // The step is a divisor in the test below, so it must not be 0.
        const int step = std::max (1, range.frameStep);
        const int first = std::max (range.firstFrame, placement->startFrame);
        // The last frame is inclusive, and count - 1 keeps the pitch lookups inside the vector. A
        // negative first frame would only be skipped, since isVoiced refuses it before the pitch
        // is read.
        const int last = std::min ({ range.lastFrame, lastShownFrame (*placement, document->hasAraTrack()), count - 1 });

        // One point per step, plus the peaks and the ends of every voiced run.
        const auto kept = [&] (int i)
        {
            // With step 4 and first frame 10, the frames 10, 14, 18 and so on are kept. A frame
            // with an unvoiced neighbour is kept too, so that a run does not end short of its real
            // edge.
            if (step == 1 || (i - first) % step == 0 || ! isVoiced (*clip, i - 1) || ! isVoiced (*clip, i + 1))
                return true;
            if (i >= 1 && i < count - 1)
            {
                // The comparisons admit equality, so frames on a flat stretch are kept as well as
                // true peaks and dips.
                const float a = pitch[(size_t) (i - 1)], b = pitch[(size_t) i], c = pitch[(size_t) (i + 1)];
                return (a <= b && b >= c) || (a >= b && b <= c);
            }
            return false;
        };

        juce::Path run;
        bool open = false;
        // Strokes the pending run and resets the state. Calling it with nothing open draws
        // nothing, so a long unvoiced stretch may call it at each frame.
        const auto finishRun = [&]
        {
            if (open)
                g.strokePath (run, stroke);
            run.clear();
            open = false;
        };

        for (int i = first; i <= last; ++i)
        {
            if (! isVoiced (*clip, i))
            {
                finishRun();
                continue;
            }
            if (! kept (i))
                continue;

            const auto x = (float) (placement->frameGridTime (i) * pixelsPerSecond);
            const auto y = (float) CanvasCoordinates::pitchToY (pitch[(size_t) i], pixelsPerSemitone, height);
            if (open)
                run.lineTo (x, y);
            else
                run.startNewSubPath (x, y);
            open = true;
        }
        // A run that reaches the last frame meets no unvoiced frame to close it and would be lost
        // without this call.
        finishRun();
    }
}

void TrackPanel::paintBypassTiming (juce::Graphics& g)
{
    const auto height = (float) getHeight();
    // Unlike the note overlay's colour, this choice does not look at the edit mode.
    g.setColour (juce::Colour (lineMode || timingModeNoNoteColors ? pc::bypassGreenColour : pc::bypassWhiteColour));

    for (const auto& [placementId, placement] : editModel->placements)
    {
        const auto* clip = placement != nullptr ? clipOf (*editModel, *placement) : nullptr;
        if (clip == nullptr || clip->analysedNotes.empty())
            continue;

        const int first = placement->startFrame;
        const int last = lastShownFrame (*placement, document->hasAraTrack());
        const auto* shown = placement.get();   // a structured binding cannot be captured
        // Draws a full-height line at a frame of the current placement.
        const auto lineAt = [&, shown] (int frame, float width)
        {
            const auto x = (float) (shown->frameGridTime (frame) * pixelsPerSecond);
            g.drawLine (x, 0.0f, x, height, width);
        };

        // Only starts are drawn, so a gap between two notes shows no line at the end of the
        // earlier one. Starts on the first or last shown frame count as inside.
        for (const auto& note : clip->analysedNotes)
            if (first <= note.start && note.start <= last)
                lineAt (note.start, pc::bypassNoteStartWidth);

        // The last note has no successor whose start could mark its end, so it gets a line of its
        // own. Reading back() relies on the emptiness test above.
        const int end = clip->analysedNotes.back().end;
        if (first <= end && end <= last)
            lineAt (end, pc::bypassLastNoteEndWidth);
    }
}

} // namespace kaloret
