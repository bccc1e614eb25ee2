/*
 * Checks the document core's bookkeeping of render slots, note models and processing regions
 * without playing any audio. The slot tests build clips in memory through the fixture, change the
 * edit model's placements directly, call one document method and then read the slot's sample
 * positions, which are the placement's seconds times the clip's own rate. Slots and placements
 * share one id, and that id ties the two maps together. One test runs two threads against slotLock
 * to show that a note model is not exchanged under a running render. The last test works on the
 * region list alone and needs no clip.
 */
#include "DocumentCoreTestFixture.h"

#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <thread>

namespace kaloret
{
namespace
{

using test::DocumentFixture;

// Whole frames of one hop (256 samples) only: at 44100 Hz this gives 172 frames, or 44032 samples,
// so the analysis ends 68 samples before the matching one-second tone does.
ClipAnalysis oneSecondAnalysis (double rate = 44100.0)
{
    return test::makeSteadyAnalysis ({ rate }, (int) (rate / 256.0));
}

std::vector<std::vector<float>> oneSecondTone (double rate = 44100.0)
{
    // A single channel of exactly rate samples, so a clip built from it is placed with a length of
    // 1.0 s.
    return { test::makeSine (220.0, rate, (int) rate) };
}

// Adds a placement without a slot, which is the state createRenderSlot expects. The source end is
// derived as offset + end - start, so source and time line have equal lengths and the stretch is
// 1.0: 2.0 to 2.5 with offset 0.25 reads the source from 0.25 to 0.75.
void addPlacement (DocumentCore& document, int placementId, int clipId, double start, double end, double offset = 0.0)
{
    document.editModel.placements[placementId] = std::make_unique<ClipPlacement> (
        &document.editModel, clipId, start, end, offset, offset + end - start, 1.0, "Clip " + juce::String (placementId + 1));
}

TEST (DocumentCore, CreateRenderSlotCopiesTheSourceSlot)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    // Differs from the clip's 44100 Hz on purpose, so that the checks below can tell which of the
    // two rates a value was computed with.
    document.sampleRate = 48000.0;
    auto& source = fixture.addClip (0, 0, oneSecondAnalysis(), oneSecondTone());
    source.fadeInAtStart = true;
    source.isAddedFile = true;
    source.sourcePath = "/tmp/voice.wav";
    addPlacement (document, 4, 0, 2.0, 2.5, 0.25);

    document.createRenderSlot (0, 4);

    ASSERT_EQ (document.renderSlots.count (4), 1u);
    const auto& slot = *document.renderSlots[4];
    EXPECT_EQ (slot.getSourceReader(), source.getSourceReader());
    EXPECT_FALSE (slot.reader.getSourceView()->isRenderView());
    EXPECT_EQ (slot.frameSize, 4096);
    EXPECT_EQ (slot.hopSize, 256);
    EXPECT_EQ (slot.sampleRate, 44100.0);
    EXPECT_EQ (slot.noteModelId, 0);
    EXPECT_TRUE (slot.fadeInAtStart);
    EXPECT_FALSE (slot.fadeOutAtEnd);
    EXPECT_TRUE (slot.isAddedFile);
    EXPECT_EQ (slot.sourcePath, "/tmp/voice.wav");
    // Times come from the new placement and not from the source slot, which starts at 0: 2.0 s *
    // 44100 = 88200 on the time line, and 0.25 s * 44100 = 11025 in the source.
    EXPECT_EQ (slot.startSample, 88200);
    EXPECT_EQ (slot.sourceStartSample, 11025);
    EXPECT_EQ (slot.endSample, (int) std::lround (document.editModel.placements[4]->end * 44100.0));
    // The document's rate enters only here: clip rate over document rate, 44100 / 48000 = 0.91875.
    EXPECT_FLOAT_EQ (slot.resampler.getRatio(), (float) (44100.0 / 48000.0));
}

// Both ids have to resolve. With either one missing the call leaves the slot map as it was and
// adds no empty entry under the unknown id.
TEST (DocumentCore, CreateRenderSlotNeedsTheSourceSlotAndTheNewPlacement)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    fixture.addClip (0, 0, oneSecondAnalysis(), oneSecondTone());
    addPlacement (document, 1, 0, 2.0, 2.5);

    document.createRenderSlot (7, 1); // no slot for placement 7
    document.createRenderSlot (0, 9); // no placement 9
    EXPECT_EQ (document.renderSlots.size(), 1u);
    EXPECT_EQ (document.renderSlots.count (1), 0u);
    EXPECT_EQ (document.renderSlots.count (9), 0u);
}

TEST (DocumentCore, RemoveClipTakesThePlacementAndItsSlot)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    fixture.addClip (0, 0, oneSecondAnalysis(), oneSecondTone());
    fixture.addClip (1, 1, oneSecondAnalysis(), oneSecondTone(), 3.0);

    document.removeClip (0);
    EXPECT_EQ (document.renderSlots.count (0), 0u);
    EXPECT_EQ (document.editModel.findPlacement (0), nullptr);
    EXPECT_EQ (document.renderSlots.count (1), 1u);

    // An id that names no placement is ignored, and the other clip keeps its slot.
    document.removeClip (42);
    EXPECT_EQ (document.renderSlots.size(), 1u);
}

TEST (DocumentCore, UpdateClipEngineReplacesTheSlotFromItsPlacement)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    auto& slot = fixture.addClip (0, 0, oneSecondAnalysis(), oneSecondTone());
    auto& placement = *document.editModel.placements[0];
    // Writing to the placement does not move the slot; its sample positions change only when
    // updateClipEngine is called.
    placement.start = 1.0;
    placement.end = 1.5;
    placement.hostEnd = 1.75;
    placement.offset = 0.5;

    document.updateClipEngine (0);
    // The slot is re-timed in place, so the reference taken above stays valid. At 44100 Hz, 1.0 s
    // gives 44100, 1.5 s gives 66150 and the 0.5 s offset gives 22050.
    EXPECT_EQ (slot.startSample, 44100);
    EXPECT_EQ (slot.endSample, 66150);
    EXPECT_EQ (slot.sourceStartSample, 22050);

    // A host-track document plays its placements to their host end.
    document.hostTrackDocument = true;
    document.updateClipEngine (0);
    // Now hostEnd decides instead of end: 1.75 s * 44100 = 77175.
    EXPECT_EQ (slot.endSample, 77175);
    document.hostTrackDocument = false;
}

TEST (DocumentCore, SyncParkedSlotsFollowsThePlacements)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    auto& slot = fixture.addClip (0, 0, oneSecondAnalysis(), oneSecondTone());
    fixture.addClip (1, 1, oneSecondAnalysis(), oneSecondTone(), 3.0);
    document.rebuildRenderEngines();

    document.editModel.archivePlacement (0);
    document.syncParkedSlots();
    ASSERT_EQ (document.parkedSlots.count (0), 1u);
    EXPECT_EQ (document.renderSlots.count (0), 0u);
    // Parking moves ownership of the same object between the maps, so the reference held by the
    // test survives it.
    EXPECT_EQ (document.parkedSlots[0].get(), &slot);

    // Undoing the removal brings the same slot back, re-timed from its placement.
    document.editModel.restorePlacement (0);
    // Shortened before the sync, so that the restored slot must take its end from the placement
    // (0.5 s = 22050 samples) and cannot pass by keeping its earlier timing.
    document.editModel.placements[0]->end = 0.5;
    document.syncParkedSlots();
    ASSERT_EQ (document.renderSlots.count (0), 1u);
    EXPECT_EQ (document.renderSlots[0].get(), &slot);
    EXPECT_TRUE (document.parkedSlots.empty());
    EXPECT_EQ (slot.endSample, 22050);
}

TEST (DocumentCore, NoteModelSwapWaitsForTheRenderHoldingTheSlots)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    fixture.addClip (0, 0, oneSecondAnalysis(), oneSecondTone());
    // A raw pointer kept for comparison. It stays valid after the swap because swapNoteModel hands
    // the old model to the caller, who holds it in previous.
    auto* original = document.editModel.findNoteModel (0);

    // A processing step holds slotLock while it renders from the model.
    juce::WaitableEvent rendering, finishRender, swapped;
    std::thread step ([&]
    {
        const juce::ScopedLock locked (document.slotLock);
        rendering.signal();
        finishRender.wait (-1);
        EXPECT_EQ (document.editModel.findNoteModel (0), original);
    });
    // The restoring thread may start only once the step owns slotLock; otherwise the swap could
    // win the lock and the step would find the new model.
    rendering.wait (-1);

    std::unique_ptr<NoteModel> previous;
    std::thread restore ([&]
    {
        previous = document.swapNoteModel (0, std::make_unique<NoteModel> (&document.editModel, 0));
        swapped.signal();
    });

    // The swap cannot finish while the step renders.
    EXPECT_FALSE (swapped.wait (100));
    // Lets the step leave its scope and release slotLock. The ten-second limit on the next wait
    // turns a swap that is still stuck into a failed check there.
    finishRender.signal();
    EXPECT_TRUE (swapped.wait (10000));
    step.join();
    restore.join();

    // Read only after both joins, since previous is written on the restoring thread.
    EXPECT_EQ (previous.get(), original);
    EXPECT_NE (document.editModel.findNoteModel (0), original);
}

TEST (DocumentCore, ProcessingRegionsMergeAndCut)
{
    DocumentCore document;
    document.addProcessingRegion (1.0f, 2.0f);
    document.addProcessingRegion (1.5f, 3.0f);
    document.addProcessingRegion (5.0f, 6.0f);
    // 1.0 to 2.0 and 1.5 to 3.0 overlap and become 1.0 to 3.0; 5.0 to 6.0 touches neither and
    // stays separate.
    EXPECT_EQ (document.getProcessingRegions(), (std::vector<std::pair<float, float>> { { 1.0f, 3.0f }, { 5.0f, 6.0f } }));

    // The cut spans the gap, so it trims the tail of the first region and the head of the second
    // without removing either.
    document.subtractProcessingRange (2.0f, 5.5f, false);
    EXPECT_EQ (document.getProcessingRegions(), (std::vector<std::pair<float, float>> { { 1.0f, 2.0f }, { 5.5f, 6.0f } }));
    EXPECT_EQ (document.processingRegionsWorking, document.processingRegions);

    // Setting replaces the whole list: neither of the two earlier regions remains.
    document.setProcessingRegions ({ 0.5f, 0.75f });
    EXPECT_EQ (document.getProcessingRegions(), (std::vector<std::pair<float, float>> { { 0.5f, 0.75f } }));
}

} // namespace
} // namespace kaloret
