/*
 * Places short sine clips in a document, seeks it with setSourcePlayPosition or postSeekRequest,
 * and checks where the render slots end up. A seek is judged by the slot's timeline positions, by
 * the hop of source it will read next plus the samples to skip in it, and by what is left in its
 * output FIFO. The render engines are built before the seeks, and where audio is needed the tests
 * call runProcessingStep themselves, so no thread runs and the results are repeatable.
 */
#include "DocumentCoreTestFixture.h"

#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using test::DocumentFixture;

/** One clip of two seconds of tone placed at start. */
struct OneClip : DocumentFixture
{
    explicit OneClip (double start = 0.0)
    {
        // Rounded up so that the last partial hop has a frame too: 88200 / 256 is 344.5, which
        // gives 345 frames.
        const int frames = (int) std::ceil (2.0 * 44100.0 / 256.0);
        addClip (0, 0, test::makeSteadyAnalysis ({ 44100.0 }, frames), { test::makeSine (220.0, 44100.0, 88200, 0.3f) }, start);
        const juce::ScopedLock locked (document.slotLock);
        document.rebuildRenderEngines();
    }

    RenderTrackSlot& slot() { return *document.renderSlots.at (0); }

    // Queues a constant 1.0 as if it were audio rendered before the seek. With that signal a
    // sample read back from the FIFO is the fade gain itself.
    void fill (int count)
    {
        juce::AudioBuffer<float> ones (2, count);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, count);
        slot().outputFifo.writeBlock (ones, 0, count, 0);
    }
};

TEST (PlaybackPositioning, ASeekBeforeTheClipStartsTheSourceAtTheClipStart)
{
    // The clip begins at sample 44100 and the seek goes to 22050, half a second earlier. The
    // timeline positions take the seek position as it is, while the source waits at its sample 0
    // with nothing to skip.
    OneClip fixture (1.0);
    fixture.document.setSourcePlayPosition (nullptr, -1, 22050, true, false, true);

    const auto& slot = fixture.slot();
    EXPECT_TRUE (slot.positioned);
    EXPECT_EQ (slot.renderPos, 22050);
    EXPECT_EQ (slot.writePos, 22050);
    EXPECT_EQ (slot.sourceRenderPos, 0);
    EXPECT_EQ (slot.skipSamples, 0);
    EXPECT_EQ (slot.primeUntil, slot.engineLatency);
    // The cursor is kept in seconds: 22050 samples at 44100 Hz are 0.5.
    EXPECT_FLOAT_EQ (fixture.document.cursorPosition.load(), 0.5f);
}

TEST (PlaybackPositioning, OffsetsOffTheHopGridSkipIntoTheHop)
{
    struct Case { int offset; int skip; };
    for (const auto& c : { Case { 0, 0 }, Case { 100, 100 }, Case { 200, 200 }, Case { 255, 255 } })
    {
        OneClip fixture;
        // Frame 40 starts at sample 10240. With offset 200 the seek goes to 10440, and the nearest
        // frame start would be 10496, past the position asked for. The source must then start at
        // 10240 and skip 200 samples, since a skip can drop samples but not bring back earlier
        // ones.
        const int boundary = 40 * 256;
        fixture.document.setSourcePlayPosition (nullptr, 0, boundary + c.offset, true, false, false);

        const auto& slot = fixture.slot();
        EXPECT_EQ (slot.sourceRenderPos, boundary) << c.offset; // 200 lands nearer the next frame and steps back
        EXPECT_EQ (slot.skipSamples, c.skip) << c.offset;
        // Priming is counted from the hop boundary where the source starts, not from the position
        // asked for, so the skip does not change it.
        EXPECT_EQ (slot.primeUntil, boundary + slot.engineLatency) << c.offset;
    }
}

TEST (PlaybackPositioning, AClipOffsetShiftsTheSourcePosition)
{
    OneClip fixture;
    auto& slot = fixture.slot();
    slot.sourceStartSample = 512; // the placement shows the clip from 512 samples on
    // The same shift is held twice, in samples in the slot and in seconds in the placement, and
    // the two have to agree. Position 1000 then means source sample 1512, which is hop start 1280
    // plus a skip of 232.
    fixture.document.editModel.placements[0]->offset = 512.0 / 44100.0;

    fixture.document.setSourcePlayPosition (nullptr, 0, 1000, true, false, false);
    EXPECT_EQ (slot.sourceRenderPos + slot.skipSamples, 1512);
    EXPECT_EQ (slot.sourceRenderPos % 256, 0);
}

// The fourth argument of the seek decides whether waiting output is dropped, and the fifth whether
// one hop of it stays as a faded tail. The three blocks go through both, tail alone and neither,
// with 1000 samples queued each time.
TEST (PlaybackPositioning, DrainWithAndWithoutAFadedTail)
{
    {
        OneClip fixture;
        fixture.fill (1000);
        // Set beforehand so that finding it false afterwards shows the seek cleared it.
        fixture.document.fadeInDone = true;
        fixture.document.setSourcePlayPosition (nullptr, -1, 0, true, true, false);

        const auto& fifo = fixture.slot().outputFifo;
        ASSERT_EQ (fifo.getFill(), 256) << "one hop of the old audio stays";
        const auto& samples = fifo.getSamples();
        const int first = fifo.getReadPosition();
        EXPECT_FLOAT_EQ (samples.getSample (0, first), 1.0f);
        // The tail may wrap round the end of the FIFO's ring, hence the modulo. A straight ramp
        // over 256 samples ends at 1/256, about 0.004, which is why the bound is 0.01 and not
        // zero.
        EXPECT_LT (samples.getSample (0, (first + 255) % fifo.getCapacity()), 0.01f) << "faded out";
        EXPECT_FALSE (fixture.document.fadeInDone) << "the next block ramps in";
    }
    {
        OneClip fixture;
        fixture.fill (1000);
        fixture.document.setSourcePlayPosition (nullptr, -1, 0, true, false, false);
        EXPECT_EQ (fixture.slot().outputFifo.getFill(), 0);
        EXPECT_TRUE (fixture.document.fadeInDone);
    }
    {
        OneClip fixture; // the cycle jump: no drain
        fixture.fill (1000);
        fixture.document.setSourcePlayPosition (nullptr, -1, 0, false, false, false);
        EXPECT_EQ (fixture.slot().outputFifo.getFill(), 1000);
    }
}

TEST (PlaybackPositioning, KeptTailFadesTheFirstNewBlockIn)
{
    OneClip fixture;
    auto& document = fixture.document;
    document.hostDrivenTransport = true;
    document.standalone = false;
    document.realtimeRendering = false;
    fixture.fill (1000);
    document.setSourcePlayPosition (nullptr, -1, 0, true, true, false);
    // Set by hand, because the test calls the processing step directly instead of starting
    // playback.
    document.processingActive = true;

    document.runProcessingStep();
    const auto& fifo = fixture.slot().outputFifo;
    // The faded tail of 256 samples plus one newly rendered hop of 256. The new audio therefore
    // starts 256 samples after the read position.
    ASSERT_EQ (fifo.getFill(), 512);
    const int firstNew = (fifo.getReadPosition() + 256) % fifo.getCapacity();
    EXPECT_EQ (fifo.getSamples().getSample (0, firstNew), 0.0f) << "the ramp starts at 0";
    EXPECT_TRUE (document.fadeInDone);
}

TEST (PlaybackPositioning, StopWhileStoppedRewindsAndMovesTheCursor)
{
    OneClip fixture;
    auto& document = fixture.document;
    document.standalone = true;
    document.hostDrivenTransport = false;
    // This moves the slot without starting playback, so the stop below meets a document that is
    // already stopped and has a position to rewind from.
    document.setSourcePlayPosition (nullptr, -1, 30000, true, false, true);
    ASSERT_EQ (fixture.slot().renderPos, 30000);

    EXPECT_TRUE (document.stopPlayback());
    EXPECT_EQ (fixture.slot().renderPos, 0);
    EXPECT_EQ (fixture.slot().sourceRenderPos, 0);
    EXPECT_EQ (document.cursorPosition.load(), 0.0f);
    EXPECT_EQ (document.playing.load(), 0);
    EXPECT_FALSE (document.processingActive.load());

    EXPECT_TRUE (document.stopPlayback()) << "again, still stopped";
    EXPECT_EQ (fixture.slot().renderPos, 0);
}

TEST (PlaybackPositioning, HostDrivenStopWithoutAHostTrackDoesNothing)
{
    OneClip fixture;
    auto& document = fixture.document;
    document.resetPlaybackTiming();
    // The position is moved away from 0 so that a rewind would show. Unlike the standalone case
    // above, stopPlayback has to return false and leave the slot at 30000.
    document.setSourcePlayPosition (nullptr, -1, 30000, true, false, false);

    EXPECT_FALSE (document.stopPlayback());
    EXPECT_EQ (fixture.slot().renderPos, 30000);
}

TEST (PlaybackPositioning, UnknownHostObjectChangesNothing)
{
    OneClip fixture;
    auto& document = fixture.document;
    document.backgroundPlayPosition = 777;
    // Its address alone serves as the host object, and the value is never looked at. It is not
    // entered in hostPlacementIds, so the seek finds no placement for it and must leave the slot,
    // the background position and the cursor as they were.
    const int hostRegion = 0;

    document.setSourcePlayPosition (&hostRegion, -1, 1000, true, false, true);
    EXPECT_FALSE (fixture.slot().positioned);
    EXPECT_EQ (document.backgroundPlayPosition, 777);
    EXPECT_EQ (document.cursorPosition.load(), 0.0f);
}

TEST (PlaybackPositioning, HostObjectMovesSlotsThatDoNotHoldThePosition)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    const int frames = (int) std::ceil (44100.0 / 256.0);
    fixture.addClip (0, 0, test::makeSteadyAnalysis ({ 44100.0 }, frames), { test::makeSine (220.0, 44100.0, 44100) }, 0.0);
    // The second clip starts at 3 s, sample 132300, well after the seek position. A seek without a
    // host object positions a slot ahead of its clip too, as the first test shows; naming the
    // first clip's region leaves this slot unpositioned but still moves its renderPos.
    fixture.addClip (1, 1, test::makeSteadyAnalysis ({ 44100.0 }, frames), { test::makeSine (220.0, 44100.0, 44100) }, 3.0);
    const int regionOfFirst = 0;
    document.hostPlacementIds[&regionOfFirst] = 0;

    document.setSourcePlayPosition (&regionOfFirst, -1, 22050, true, false, false);
    EXPECT_TRUE (document.renderSlots[0]->positioned);
    EXPECT_EQ (document.renderSlots[1]->renderPos, 22050) << "outside its clip: moved with the position";
    EXPECT_FALSE (document.renderSlots[1]->positioned) << "but not positioned";
    EXPECT_EQ (document.backgroundPlayPosition, 22050);
}

TEST (PlaybackPositioning, PostedSeeksWaitForTheProcessingStepWhileRenderingInRealTime)
{
    OneClip fixture;
    auto& document = fixture.document;
    document.realtimeRendering = true;
    document.processingActive = true;

    // With real-time rendering active the request is just stored in the slot. The next processing
    // step carries it out before it renders, so the step's first output already belongs to the new
    // position.
    document.postSeekRequest (nullptr, -1, 4410);
    EXPECT_TRUE (fixture.slot().seekRequest.pending);
    EXPECT_FALSE (fixture.slot().positioned);

    document.runProcessingStep();
    EXPECT_FALSE (fixture.slot().seekRequest.pending);
    EXPECT_TRUE (fixture.slot().positioned);
    // 4410 lies 58 samples into the hop that starts at 4352. The stamp has to be the position
    // asked for, so the skipped samples must not reach the FIFO or shift its time.
    EXPECT_EQ (fixture.slot().outputFifo.getStamp (fixture.slot().outputFifo.getReadPosition() % fixture.slot().outputFifo.getCapacity()), 4410);

    document.realtimeRendering = false; // offline: at once
    document.postSeekRequest (nullptr, 0, 8820);
    EXPECT_FALSE (fixture.slot().seekRequest.pending);
    EXPECT_EQ (fixture.slot().renderPos, 8820);
}

TEST (PlaybackPositioning, PreviewRangeRestartFlag)
{
    DocumentCore document;
    document.previewRangeMode = 1;
    document.setPreviewRange (10, 20, true);
    EXPECT_EQ (document.previewRangeMode, 0) << "no preview runs: the mode resets";
    EXPECT_FALSE (document.previewRestart);

    // With a preview running the same call keeps the mode and raises the restart flag.
    document.rangePreviewRunning = true;
    document.previewRangeMode = 1;
    document.setPreviewRange (10, 30, true);
    EXPECT_TRUE (document.previewRestart);
    // Bypass wins over the restart argument: the flag left set by the call before is cleared, even
    // though a restart is asked for again.
    document.bypassed = true;
    document.setPreviewRange (10, 30, true);
    EXPECT_FALSE (document.previewRestart);
    EXPECT_EQ (document.previewRangeEnd, 30);
}

} // namespace
} // namespace kaloret
