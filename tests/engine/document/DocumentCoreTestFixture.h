#pragma once

#include "engine/document/DocumentCore.h"
#include "support/MemoryAudioReader.h"

#include <cmath>
#include <memory>
#include <vector>

namespace kaloret::test
{

/** What a hand-made clip analysis holds: a steady voice of one fundamental. */
struct SteadyClip
{
    double rate = 44100.0;
    float fundamentalHz = 220.0f;
    bool stereo = false;
    bool voiced = true;
};

/** The analysis of a clip of frameCount frames with a steady fundamental, voiced as asked,
    never silent, one note over every frame and no sibilant edges. */
inline ClipAnalysis makeSteadyAnalysis (const SteadyClip& clip, int frameCount)
{
    ClipAnalysis analysis;
    analysis.analysisRate = clip.rate;
    analysis.frameSize = clip.rate > 60000.0 ? 8192 : 4096;
    analysis.hopSize = clip.rate > 60000.0 ? 512 : 256;
    analysis.isStereo = clip.stereo;

    const float bins = clip.fundamentalHz * (float) analysis.frameSize / (float) clip.rate;
    analysis.fundamentalBins.assign ((size_t) frameCount, bins);
    analysis.voicedFlags.assign ((size_t) frameCount, clip.voiced);
    analysis.silentFlags.assign ((size_t) frameCount, false);
    analysis.sibilantHarmonics.assign ((size_t) frameCount, 0);
    analysis.peakLevel.assign ((size_t) frameCount, 0.5f);
    analysis.peakLevelCopy.assign ((size_t) frameCount, 0.5f);
    analysis.boundaryStrength.assign ((size_t) frameCount + 1, 0.0f);
    analysis.boundaryStrengthAlt.assign ((size_t) frameCount + 1, 0.0f);

    Note note;
    note.start = 0;
    note.end = frameCount;
    note.flag1 = note.flag2 = true;
    analysis.notes.push_back (note);
    return analysis;
}

/** A document core (or a document derived from it) with clips whose audio lives in memory. */
template <typename Document>
struct BasicDocumentFixture
{
    /** Adds clip clipId with its note model from the analysis and places it as placement
        placementId from start for its whole length; gives it a slot reading the channels. */
    RenderTrackSlot& addClip (int clipId, int placementId, const ClipAnalysis& analysis,
                              std::vector<std::vector<float>> channels, double start = 0.0, double scale = 1.0)
    {
        const auto length = (double) channels.front().size() / analysis.analysisRate;
        readers.push_back (std::make_unique<MemoryAudioReader> (std::move (channels), analysis.analysisRate));

        document.editModel.noteModels[clipId] = std::make_unique<NoteModel> (&document.editModel, clipId, analysis, 440.0f);
        document.editModel.placements[placementId] = std::make_unique<ClipPlacement> (
            &document.editModel, clipId, start, start + length * scale, 0.0, length, scale, "Clip " + juce::String (placementId + 1));

        auto slot = std::make_unique<RenderTrackSlot> (analysis.frameSize, analysis.hopSize, analysis.analysisRate,
                                                       readers.back().get(), true);
        slot->noteModelId = clipId;
        slot->setPlaybackWindow (start, start + length * scale, 0.0, length, 0.0);
        auto& added = *slot;
        document.renderSlots[placementId] = std::move (slot);
        return added;
    }

    /** A slot without a clip: a window on the time line and nothing else. */
    RenderTrackSlot& addBareSlot (int placementId, double rate, double start, double end, int clipId = -1)
    {
        auto slot = std::make_unique<RenderTrackSlot> (rate > 60000.0 ? 8192 : 4096, rate > 60000.0 ? 512 : 256, rate,
                                                       nullptr, true);
        slot->noteModelId = clipId;
        slot->setPlaybackWindow (start, end, 0.0, end - start, 0.0);
        auto& added = *slot;
        document.renderSlots[placementId] = std::move (slot);
        return added;
    }

    // Readers outlive the document's slots, which read them.
    std::vector<std::unique_ptr<MemoryAudioReader>> readers;
    Document document;
};

using DocumentFixture = BasicDocumentFixture<DocumentCore>;

} // namespace kaloret::test
