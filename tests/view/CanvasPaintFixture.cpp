/*
 * Builds a document whose clips, placements and note boxes are filled in by hand, without
 * analysing audio, and paints its canvas into an image or a recording context. A clip has to be
 * added before it is placed, and placed before one of its notes gets a box, because each step
 * looks up the one before it with at(). Tests either add boxes one by one or let the panel rebuild
 * them from the model.
 */
#include "CanvasPaintFixture.h"

#include <cmath>
#include <limits>

namespace kaloret::viewtest
{

PaintCanvas::PaintCanvas (bool standalone)
    : document (makeDocument (standalone, nullptr)), panel (document->trackPanel)
{
    runMessageLoop (20);
    panel.pixelsPerSecond = 100.0f;
    panel.pixelsPerSemitone = 10.0f;
    panel.noteAmplitudeScale = 40.0f;
    panel.amplitudeCurveScale = 50.0f;
    // A time that is not a number keeps the play cursor out of the paintings unless a test sets
    // one.
    panel.playCursorTime = std::numeric_limits<float>::quiet_NaN();
    panel.setSize (1000, 600);
}

// Fills the per-frame arrays to the same length with constant values, and sets the analysed and
// committed copies equal to the current ones, so the clip starts out unedited. Tests make edits
// through the returned reference.
NoteModel& PaintCanvas::addClip (int clipId, int frames, float pitch, float loudness,
                                 const std::vector<std::pair<int, int>>& notes)
{
    auto& model = document->editModel;
    auto clip = std::make_unique<NoteModel> (&model, clipId);
    const auto count = (size_t) frames;
    clip->pitch.assign (count, pitch);
    clip->committedPitch = clip->analysedPitch = clip->pitch;
    clip->loudness.assign (count, loudness);
    clip->analysedLoudness = clip->loudness;
    // Loudness is amplitude to the power of 0.75, so this is the inverse: a loudness of 0.3 gives
    // an amplitude of about 0.2.
    clip->amplitude.assign (count, std::pow (loudness, 1.0f / 0.75f));
    clip->analysedAmplitude = clip->committedAmplitude = clip->amplitude;
    clip->muteGain.assign (count, 1.0f);
    clip->formantShift.assign (count, 0.0f);
    clip->committedFormantShift = clip->formantShift;
    clip->fundamentalBins.assign (count, 20.0f);
    clip->voicedFlags.assign (count, true);
    clip->silentFlags.assign (count, false);
    clip->pitchColour.assign (count, 0.0f);
    clip->frameTimes.resize (count);
    for (size_t i = 0; i < count; ++i)
        clip->frameTimes[i] = (float) i * 256.0f / 44100.0f;
    clip->committedFrameTimes = clip->frameTimes;
    clip->frameSteps.assign (count, 256);
    clip->committedFrameSteps = clip->frameSteps;
    for (const auto& [start, end] : notes)
    {
        Note note;
        note.start = start;
        note.end = end;
        note.pitch = pitch;
        clip->notes.push_back (note);
    }
    clip->analysedNotes = clip->notes;
    // Moving the pointer into the model leaves the clip at its address, so the reference stays
    // valid until the clip is replaced or removed.
    auto& result = *clip;
    model.noteModels[clipId] = std::move (clip);
    return result;
}

ClipPlacement& PaintCanvas::place (int placementId, int clipId, double start)
{
    auto& model = document->editModel;
    // The placement covers the whole clip at its original speed: 200 frames last about 1.16 s.
    const double length = model.noteModels.at (clipId)->getFrameCount() * 256.0 / 44100.0;
    model.placements[placementId] = std::make_unique<ClipPlacement> (&model, clipId, start, start + length, 0.0, length, 1.0,
                                                                     "Clip " + juce::String (placementId + 1));
    return *model.placements[placementId];
}

int PaintCanvas::addBox (int placementId, int noteIndex, bool covered)
{
    auto& model = document->editModel;
    const auto& placement = *model.placements.at (placementId);
    const auto& note = model.noteModels.at (placement.clipId)->notes.at ((size_t) noteIndex);
    // A note that reaches beyond the placement is cut to the frames the placement shows.
    const std::pair<int, int> frames { std::max (note.start, placement.startFrame), std::min (note.end, placement.endFrame) };

    // These lists run in parallel, one entry per box, so each has to grow here or the indices
    // would no longer match.
    panel.noteBoxes.push_back (panel.getNoteBox (placementId, note, nullptr, frames));
    panel.boxClipIds.push_back (placement.clipId);
    panel.boxNoteIndices.push_back (noteIndex);
    panel.boxPlacementIds.push_back (placementId);
    panel.boxFrameRanges.push_back (frames);
    panel.boxHiddenBits.push_back (covered);
    panel.placementBoxIndices[placementId].push_back ((int) panel.noteBoxes.size() - 1);
    return (int) panel.noteBoxes.size() - 1;
}

juce::Image PaintCanvas::paint (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& f)
{
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    // Shifts the canvas so that the area's corner falls on pixel (0, 0). For an area starting at y
    // = 200, canvas row 200 becomes image row 0, while f keeps drawing in canvas coordinates.
    g.setOrigin (-area.getPosition());
    g.reduceClipRegion (area);
    if (f)
        f (g);
    else
        panel.paint (g);
    return image;
}

std::unique_ptr<gui::RecordingGraphicsContext> PaintCanvas::record (juce::Rectangle<int> area,
                                                                    const std::function<void (juce::Graphics&)>& f)
{
    auto context = std::make_unique<gui::RecordingGraphicsContext> (juce::Rectangle<int> (area.getWidth(), area.getHeight()));
    juce::Graphics g (*context);
    g.setOrigin (-area.getPosition());
    g.reduceClipRegion (area);
    // Without a function the whole panel is painted, as in paint().
    if (f)
        f (g);
    else
        panel.paint (g);
    return context;
}

} // namespace kaloret::viewtest
