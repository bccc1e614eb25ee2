// The canvas's paint at its usual size: one visible area of a minute-long take with a note
// every half second, painted whole (background, grid, envelope, notes, pitch track), and the
// same with two reference tracks whose pictures are kept between paints.

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/MainComponent.h"
#include "view/ReferenceTrackSource.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

using namespace kaloret;

constexpr int frames = 10000;         // about 58 s
constexpr int framesPerNote = 86;     // about half a second

// The take is filled in by hand, without running the analysis, so each paint sees the same
// content. Every per-frame vector gets the same length, and the clip's id 1 is also its key in the
// model and the id its placement refers to.
std::unique_ptr<MainComponent> makeTake()
{
    MainComponent::Setup setup;
    setup.standalone = false;
    auto document = std::make_unique<MainComponent> (setup);
    auto& model = document->editModel;

    auto clip = std::make_unique<NoteModel> (&model, 1);
    const auto count = (size_t) frames;
    clip->pitch.resize (count);
    clip->loudness.resize (count);
    clip->amplitude.resize (count);
    clip->frameTimes.resize (count);
    for (size_t i = 0; i < count; ++i)
    {
        // Each 86-frame stretch sits one semitone above the last and falls back after twelve:
        // frame 1032 starts note 12, which is at 55 again. The sine adds a swing of 0.3 semitones
        // either way.
        const int note = (int) i / framesPerNote;
        clip->pitch[i] = 55.0f + (float) (note % 12) + 0.3f * std::sin ((float) i * 0.2f);
        clip->loudness[i] = 0.2f + 0.1f * std::sin ((float) i * 0.03f);
        // The inverse of loudness = amplitude to the power 0.75, which keeps the two curves
        // consistent.
        clip->amplitude[i] = std::pow (clip->loudness[i], 1.0f / 0.75f);
        clip->frameTimes[i] = (float) i * 256.0f / 44100.0f;
    }
    clip->committedPitch = clip->analysedPitch = clip->pitch;
    clip->analysedLoudness = clip->loudness;
    clip->muteGain.assign (count, 1.0f);
    clip->formantShift.assign (count, 0.0f);
    clip->fundamentalBins.assign (count, 20.0f);
    clip->voicedFlags.assign (count, true);
    clip->pitchColour.assign (count, 0.3f);
    // Only whole notes fit: 116 of them cover 9976 frames, and the last 24 frames have pitch but
    // no note. Trimming 4 frames at both ends leaves 8 between neighbours, for example 82 to 90.
    for (int start = 0; start + framesPerNote <= frames; start += framesPerNote)
    {
        Note note;
        note.start = start + 4;
        note.end = start + framesPerNote - 4;
        note.pitch = clip->pitch[(size_t) start + 10];
        clip->notes.push_back (note);
    }
    model.noteModels[1] = std::move (clip);
    const double length = frames * 256.0 / 44100.0;
    model.placements[0] = std::make_unique<ClipPlacement> (&model, 1, 0.0, length, 0.0, length, 1.0, "Clip 1");

    auto& panel = document->trackPanel;
    panel.pixelsPerSecond = 120.0f;
    panel.pixelsPerSemitone = 30.0f;
    panel.setSize ((int) (length * 120.0), 1800);
    panel.rebuildNoteBoxes();
    return document;
}

struct TwoTracks : ReferenceTrackSource
{
    Listing listReferenceDocuments (const MainComponent&) override   { return listing; }
    juce::Colour getHostTrackColour (const MainComponent&) override   { return {}; }
    Listing listing;
};

void paintVisibleArea (TrackPanel& panel, juce::Image& image)
{
    juce::Graphics g (image);
    // Panel point (2400, 600) lands on the image's top left corner. At 120 pixels per second, a
    // 1000 pixel wide image shows about 20 s to 28.3 s of the take. The clip region is set after
    // the shift, so it is given in panel coordinates.
    g.setOrigin ({ -2400, -600 });
    g.reduceClipRegion (2400, 600, image.getWidth(), image.getHeight());
    panel.paint (g);
}

void BM_CanvasPaintOfTheVisibleArea (benchmark::State& state)
{
    // Declared first so that it outlives the document and its components.
    juce::ScopedJuceInitialiser_GUI juce;
    auto document = makeTake();
    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    for (auto _ : state)
        paintVisibleArea (document->trackPanel, image);
}
BENCHMARK (BM_CanvasPaintOfTheVisibleArea)->Unit (benchmark::kMillisecond);

void BM_CanvasPaintWithTwoKeptReferenceTracks (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto document = makeTake();
    auto first = makeTake(), second = makeTake();
    TwoTracks tracks;
    // The listing holds plain pointers; first and second keep ownership and have to live through
    // the paints.
    tracks.listing.documents = { first.get(), second.get() };
    document->trackPanel.referenceTracks.source = &tracks;

    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    // This untimed paint lets the reference pictures be made before the loop, which then times
    // paints that reuse them.
    paintVisibleArea (document->trackPanel, image);
    for (auto _ : state)
        paintVisibleArea (document->trackPanel, image);
}
BENCHMARK (BM_CanvasPaintWithTwoKeptReferenceTracks)->Unit (benchmark::kMillisecond);

} // namespace
