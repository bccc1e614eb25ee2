/*
 * Drives the document's render step by hand, one call of runProcessingStep at a time, and checks
 * what lands in the slots' output FIFOs and how many milliseconds the call says to wait. The usual
 * path is to add clips, rebuild the engines under slotLock, set a play position, set
 * processingActive and then step. FIFO stamps carry the time line position of the samples, so
 * seeks, cycles and gaps can be checked sample by sample. The last groups skip the step and call
 * the monitor sound functions and renderTrackBlock directly.
 */
#include "DocumentCoreTestFixture.h"

#include "support/ResynthesisMeasure.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using test::DocumentFixture;

ClipAnalysis analysisOf (double seconds, double rate = 44100.0)
{
    // The frame count is rounded up so that the frames cover the whole duration: 2 s at 44100 Hz
    // is 88200 / 256 = 344.5, which gives 345 frames. Above 60000 Hz a frame spans 512 samples
    // instead of 256.
    return test::makeSteadyAnalysis ({ rate }, (int) std::ceil (seconds * rate / (rate > 60000.0 ? 512.0 : 256.0)));
}

std::vector<std::vector<float>> toneOf (double seconds, double rate = 44100.0)
{
    return { test::makeSine (220.0, rate, (int) std::lround (seconds * rate), 0.3f) };
}

/** Fills a slot's FIFO with count samples stamped from writePos on. */
void fillFifo (RenderTrackSlot& slot, int count)
{
    juce::AudioBuffer<float> ones (2, count);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, count);
    // The stamp comes from writePos, and writePos then moves on by the same count, so a following
    // write continues the stamps without a gap.
    slot.outputFifo.writeBlock (ones, 0, count, slot.writePos);
    slot.writePos += count;
}

/** Runs steps until the FIFO stops growing (bounded); returns the number of steps that rendered. */
int stepUntilFull (DocumentCore& document, RenderTrackSlot& slot, int limit = 4000)
{
    int rendered = 0;
    for (int i = 0; i < limit; ++i)
    {
        // Progress is judged by the fill level and not by the returned wait. This works because
        // nothing reads the FIFO during the loop, so an unchanged fill means the step wrote
        // nothing.
        const int before = slot.outputFifo.getFill();
        document.runProcessingStep();
        if (slot.outputFifo.getFill() == before)
            break;
        ++rendered;
    }
    return rendered;
}

/** A document playing one clip from its start, in a plug-in unless said otherwise. */
struct Playing : DocumentFixture
{
    explicit Playing (double seconds = 2.0, double start = 0.0, bool standalone = false)
    {
        document.standalone = standalone;
        document.hostDrivenTransport = ! standalone;
        document.realtimeRendering = false;
        addClip (0, 0, analysisOf (seconds), toneOf (seconds), start);
        {
            // The engines are rebuilt with slotLock held, as in the other tests here. The play
            // position is set after that, and processingActive comes last because the step renders
            // nothing while it is false.
            const juce::ScopedLock locked (document.slotLock);
            document.rebuildRenderEngines();
        }
        document.setSourcePlayPosition (nullptr, -1, 0, true, false, false);
        document.playing = 1;
        document.processingActive = true;
    }

    RenderTrackSlot& slot() { return *document.renderSlots.at (0); }
};

//==============================================================================
TEST (ProcessingStep, NotPlayingReturnsASecond)
{
    Playing fixture;
    fixture.document.processingActive = false;
    EXPECT_EQ (fixture.document.runProcessingStep(), 1000);
    EXPECT_EQ (fixture.slot().outputFifo.getFill(), 0);
}

TEST (ProcessingStep, NoActiveSlotReturnsASecond)
{
    Playing fixture (1.0, 5.0); // the clip starts far after the play position
    EXPECT_EQ (fixture.document.runProcessingStep(), 1000);
}

TEST (ProcessingStep, FullFifosReturnTheBufferedTimeForEverySlotRate)
{
    for (const double slotRate : { 44100.0, 48000.0 })
    {
        DocumentFixture fixture;
        auto& document = fixture.document;
        document.sampleRate = 44100.0;
        auto& slot = fixture.addBareSlot (0, slotRate, 0.0, 2.0);
        // No play position is set in this test, so the bare slot is marked as positioned by hand.
        slot.positioned = true;
        document.engineSets.resize (1);
        document.processingActive = true;

        const int target = document.getRenderAheadTarget (slot);
        fillFifo (slot, target);

        // The buffered time is counted at the document's 44100 Hz even when the slot's own rate is
        // 48000 Hz. A target of 8820 samples would give 200 ms in both rounds of the loop.
        EXPECT_EQ (document.runProcessingStep(), (int) std::lround (target / 44100.0 * 1000.0)) << slotRate;
        EXPECT_EQ (slot.outputFifo.getFill(), target) << "nothing renders into a full FIFO";
    }
}

TEST (ProcessingStep, RendersOneBlockAtATimeUntilTheTarget)
{
    Playing fixture;
    auto& document = fixture.document;
    const int target = document.getRenderAheadTarget (fixture.slot());

    const int steps = stepUntilFull (document, fixture.slot());

    // A step adds a whole hop of 256 samples and rendering stops once the target is reached, so
    // the overshoot stays below one hop. With a target of 1000 that would be (1000 + 255) / 256 =
    // 4 steps and 1024 samples.
    EXPECT_GE (fixture.slot().outputFifo.getFill(), target);
    EXPECT_LT (fixture.slot().outputFifo.getFill(), target + 256);
    EXPECT_EQ (steps, (target + 255) / 256) << "one hop per step";
}

TEST (ProcessingStep, RendersAheadOneHostBlockAndOneHopBeyondTheTarget)
{
    // A host block of 8192 samples is longer than 0.18 s: the slot must hold more than it.
    for (const int block : { 512, 8192 })
    {
        Playing fixture;
        auto& document = fixture.document;
        document.setPlaybackFormat (block, 44100.0, true);

        stepUntilFull (document, fixture.slot());

        const int fill = fixture.slot().outputFifo.getFill();
        // 0.18 s at 44100 Hz is 7938 samples, so the fill must reach 7938 + 512 + 256 = 8706 for
        // the small block and 7938 + 8192 + 256 = 16386 for the large one.
        EXPECT_GE (fill, (int) std::lround (0.18 * 44100.0) + block + 256) << block;
        EXPECT_LE (fill, fixture.slot().outputFifo.getCapacity()) << block;
    }
}

TEST (ProcessingStep, FifoIsSizedForTheLargestBlock)
{
    Playing fixture;
    auto& document = fixture.document;
    document.setPlaybackFormat (32768, 96000.0, true);

    const auto& slot = fixture.slot();
    // The last hop may pass the target by up to 255 samples, so the ring needs room beyond the
    // target itself. The zero count of dropped samples below confirms that the room is enough.
    EXPECT_GE (slot.outputFifo.getCapacity(), document.getRenderAheadTarget (slot) + 2 * 256);

    stepUntilFull (document, fixture.slot());
    EXPECT_GE (slot.outputFifo.getFill(), 32768);
    EXPECT_EQ (document.droppedWriteSamples.load(), 0);
}

TEST (ProcessingStep, ASeekDuringAStepReturnsZero)
{
    struct SeekingDocument : DocumentCore
    {
        // The hook runs inside runProcessingStep, after the block is rendered but before it is
        // written to the FIFO. That makes it the place to simulate a seek that arrives in
        // mid-step. The posted flag limits it to one seek, otherwise the second step would be
        // interrupted as well.
        void slotBlockRendered (RenderTrackSlot& slot, int placementId) override
        {
            if (! posted)
            {
                posted = true;
                slot.seekRequest = { true, nullptr, placementId, 4410, true, false, false };
            }
        }

        bool posted = false;
    };

    // Declared before the document, so it is destroyed after the slot that is given its address.
    test::MemoryAudioReader reader (toneOf (1.0), 44100.0);
    SeekingDocument document;
    document.realtimeRendering = false;
    document.editModel.noteModels[0] = std::make_unique<NoteModel> (&document.editModel, 0, analysisOf (1.0), 440.0f);
    document.editModel.placements[0] = std::make_unique<ClipPlacement> (&document.editModel, 0, 0.0, 1.0, 0.0, 1.0, 1.0, "Clip 1");
    auto slot = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, &reader, true);
    slot->setPlaybackWindow (0.0, 1.0, 0.0, 1.0, 0.0);
    document.renderSlots[0] = std::move (slot);
    {
        const juce::ScopedLock locked (document.slotLock);
        document.rebuildRenderEngines();
    }
    document.setSourcePlayPosition (nullptr, -1, 0, true, false, false);
    document.processingActive = true;

    // A wait of 0 asks for the next step at once, so the new position is rendered without delay.
    EXPECT_EQ (document.runProcessingStep(), 0);
    EXPECT_EQ (document.renderSlots[0]->outputFifo.getFill(), 0) << "the interrupted block is not written";

    // The next step carries the seek out and renders from there.
    EXPECT_GT (document.runProcessingStep(), 0);
    EXPECT_FALSE (document.renderSlots[0]->seekRequest.pending);
    // Since the interrupted block never reached the FIFO, the first entry of the ring already
    // carries the seek position.
    EXPECT_EQ (document.renderSlots[0]->outputFifo.getStamp (0), 4410);
}

TEST (ProcessingStep, ASeekFoundOnAnySlotEndsThePassThere)
{
    // Rendering placement 0 posts a seek into placement 1, which does not render (it lies
    // later on the time line); the pass stops at placement 1, so placement 2 waits.
    struct SeekingDocument : DocumentCore
    {
        void slotBlockRendered (RenderTrackSlot&, int placementId) override
        {
            rendered.push_back (placementId);
            if (placementId == 0)
            {
                auto& other = *renderSlots.at (1);
                // The request goes into a slot other than the one being rendered, so that slot's
                // own lock is taken for the write.
                const juce::ScopedLock locked (other.lock);
                other.seekRequest = { true, nullptr, 1, 0, true, false, false };
            }
        }

        std::vector<int> rendered;
    };

    test::BasicDocumentFixture<SeekingDocument> fixture;
    auto& document = fixture.document;
    document.realtimeRendering = false;
    fixture.addClip (0, 0, analysisOf (1.0), toneOf (1.0));
    fixture.addClip (1, 1, analysisOf (1.0), toneOf (1.0), 10.0);
    fixture.addClip (2, 2, analysisOf (1.0), toneOf (1.0));
    {
        const juce::ScopedLock locked (document.slotLock);
        document.rebuildRenderEngines();
    }
    // Placements 0 and 2 are both due at the play position and need a set each. With fewer than
    // two sets, placement 2 would stay empty for lack of a set, and the test would prove nothing
    // about the seek.
    ASSERT_GE (document.engineSets.size(), 2u);
    document.setSourcePlayPosition (nullptr, -1, 0, true, false, false);
    document.processingActive = true;

    EXPECT_EQ (document.runProcessingStep(), 0);
    EXPECT_EQ (document.rendered, std::vector<int> { 0 });
    EXPECT_EQ (document.renderSlots.at (2)->outputFifo.getFill(), 0);
    // Unlike a seek on the rendering slot itself, a seek on another slot does not discard the
    // block: placement 0 keeps what it rendered.
    EXPECT_GT (document.renderSlots.at (0)->outputFifo.getFill(), 0);
}

TEST (ProcessingStep, StandaloneCycleNeverWritesItsEndSample)
{
    Playing fixture (2.0, 0.0, true);
    auto& document = fixture.document;
    document.cycleEnabled = true;
    document.cycleStart = 0.0f;
    // 17 hops reach sample 4352, which leaves 58 samples before the cycle end. The 18th block has
    // to be cut there and go on from the cycle start.
    document.cycleEnd = 0.1f; // 4410 samples: not on the hop grid
    const int cycleEndSample = 4410;

    std::vector<int> stamps;
    juce::AudioBuffer<float> scratch (2, 256);
    for (int steps = 0; steps < 200; ++steps)
    {
        document.runProcessingStep();
        auto& fifo = fixture.slot().outputFifo;
        while (fifo.getFill() > 0)
        {
            // The read position is taken modulo the capacity to get an index into the ring. The
            // stamp must be fetched before readBlock, which moves the read position on.
            stamps.push_back (fifo.getStamp (fifo.getReadPosition() % fifo.getCapacity()));
            fifo.readBlock (scratch, 0, 1, true);
        }
    }

    // Three rounds are 13230 samples. The assertion stops the test here if fewer were written, as
    // the loop below indexes that many stamps.
    ASSERT_GT (stamps.size(), (size_t) 3 * cycleEndSample);
    EXPECT_EQ (std::count (stamps.begin(), stamps.end(), cycleEndSample), 0);
    // Stamp 4409 must be followed directly by 0, which shows that the cycle neither repeats nor
    // skips a sample at the seam.
    for (size_t i = 0; i < (size_t) 3 * cycleEndSample; ++i)
        ASSERT_EQ (stamps[i], (int) (i % cycleEndSample)) << i;
    EXPECT_TRUE (document.processingActive.load()) << "the cycle keeps the document playing";
}

TEST (ProcessingStep, StandaloneRunsOutAtTheClipEnd)
{
    Playing fixture (0.2, 0.0, true);
    auto& document = fixture.document;

    // The clip has 8820 samples, about 35 hops, so 200 steps are ample. The bound keeps the test
    // from hanging if processingActive is never cleared.
    for (int steps = 0; steps < 200 && document.processingActive.load(); ++steps)
    {
        document.runProcessingStep();
        fixture.slot().outputFifo.reset(); // the audio side takes everything
    }

    EXPECT_FALSE (document.processingActive.load());
    EXPECT_GE (fixture.slot().renderPos, fixture.slot().endSample);
}

TEST (ProcessingStep, PluginPreRollWritesTheSilentGapFirst)
{
    Playing fixture (1.0, 0.1); // starts 0.1 s after the play position
    auto& document = fixture.document;
    document.hostBlockSize = 8192; // the slot is active 8192 samples before its start

    document.runProcessingStep();

    auto& fifo = fixture.slot().outputFifo;
    // One step writes the whole gap of 0.1 s, which is 4410 zeros, and the first hop of the clip
    // after it. The stamps run on through both, so the clip begins at stamp 4410.
    ASSERT_EQ (fifo.getFill(), 4410 + 256);
    EXPECT_EQ (fifo.getStamp (0), 0);
    EXPECT_EQ (fifo.getStamp (4410), 4410);
    EXPECT_EQ (fifo.getSamples().getMagnitude (0, 0, 4410), 0.0f);
}

TEST (ProcessingStep, NoWriteGoesPastTheRing)
{
    Playing fixture (1.0, 0.1);
    auto& document = fixture.document;
    document.hostBlockSize = 30000; // a target beyond what the ring holds
    auto& slot = fixture.slot();
    auto& fifo = slot.outputFifo;

    // A FIFO with room for only 100 of the 4410 pre-roll zeros.
    const int free = 100;
    juce::AudioBuffer<float> filler (2, fifo.getCapacity() - free);
    filler.clear();
    // The filler goes straight into the FIFO and leaves slot.writePos at 0, unlike fillFifo. Its
    // stamps lie far from the positions under test.
    fifo.writeBlock (filler, 0, filler.getNumSamples(), -100000);

    document.runProcessingStep();
    EXPECT_EQ (fifo.getFill(), fifo.getCapacity());
    // Both positions advance by the 100 zeros that fitted and not by the 4410 that were due. If
    // they ran ahead of the FIFO, the rest of the gap would be lost.
    EXPECT_EQ (slot.writePos, free);
    EXPECT_EQ (slot.renderPos, free) << "the gap that did not fit waits";

    // Once the audio side has taken its part, the rest of the gap and then the clip follow.
    fifo.reset();
    document.runProcessingStep();
    // The second step writes the remaining 4310 zeros and one hop of 256, which brings the
    // position from 100 to 4666.
    EXPECT_EQ (slot.writePos, 4410 + 256);
    EXPECT_EQ (document.droppedWriteSamples.load(), 0);
}

TEST (ProcessingStep, LowestPlacementIdsGetTheEngineSetsFirst)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    for (int id = 0; id < 3; ++id)
    {
        auto& slot = fixture.addBareSlot (id, 44100.0, 0.0, 2.0);
        slot.positioned = true;
    }
    document.engineSets.resize (2);
    document.processingActive = true;

    const int wait = document.runProcessingStep();
    EXPECT_EQ (document.renderSlots[0]->engineSetIndex, 0);
    EXPECT_EQ (document.renderSlots[1]->engineSetIndex, 1);
    // An index of -1 means that the slot holds no engine set.
    EXPECT_EQ (document.renderSlots[2]->engineSetIndex, -1);
    EXPECT_EQ (document.renderSlots[2]->outputFifo.getFill(), 0) << "a slot without a set waits";
    // The two slots with a set hold one hop each, 256 / 44100 s, or 6 ms when rounded. Counting
    // the empty third slot would bring the wait down to 0.
    EXPECT_EQ (wait, (int) std::lround (256.0 / 44100.0 * 1000.0)) << "the waiting slot does not lower the wait";
}

//==============================================================================
TEST (ProcessingStepMonitorSounds, HarmonicWeightTableShape)
{
    struct Case { int bin; float weight; float tolerance; };
    // A tolerance of 0 demands an exact zero, which holds at bin 0 and for the bins outside the
    // table, -1 and 512. Bin 511 is the last one with a weight.
    const Case cases[] = {
        { 0, 0.0f, 0.0f }, { 1, 0.0037706f, 1.0e-6f }, { 2, 0.0075411f, 1.0e-6f }, { 7, 0.026394f, 1.0e-5f },
        { 35, 0.0983918f, 1.0e-7f }, { 100, 0.0264394f, 1.0e-7f }, { 200, 0.0009489f, 1.0e-8f }, { 511, 1.0e-6f, 1.0e-8f },
        { 512, 0.0f, 0.0f }, { -1, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (synthHarmonicWeight (c.bin), c.weight, c.tolerance) << c.bin;

    for (int bin = 1; bin <= 35; ++bin)
        EXPECT_GT (synthHarmonicWeight (bin), synthHarmonicWeight (bin - 1)) << "rises to the peak at " << bin;
    for (int bin = 36; bin < 512; ++bin)
        EXPECT_LT (synthHarmonicWeight (bin), synthHarmonicWeight (bin - 1)) << "falls after the peak at " << bin;
}

TEST (ProcessingStepMonitorSounds, PhasesStayInTheHalfOpenCircle)
{
    const double pi = juce::MathConstants<double>::pi;
    struct Case { double in, out; };
    // The range excludes -pi and includes pi, so -pi is turned up by a full circle to pi. Likewise
    // 3 pi loses one circle and ends at pi, and 2.5 pi ends at 0.5 pi.
    for (const auto& c : { Case { 0.0, 0.0 }, Case { pi, pi }, Case { 3.0 * pi, pi }, Case { -pi, pi }, Case { 2.5 * pi, 0.5 * pi },
                           Case { -0.5 * pi, -0.5 * pi } })
        EXPECT_NEAR (reduceMonitorPhase (c.in), c.out, 1.0e-9) << c.in;
}

TEST (ProcessingStepMonitorSounds, ClickAtANoteStartFallsOverFiveFrames)
{
    test::DocumentFixture fixture;
    fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, 100), { test::makeSilence (25600) });
    const auto& model = *fixture.document.editModel.findNoteModel (0);
    MonitorSounds sounds;
    juce::AudioBuffer<float> block (2, 256);

    for (int frame = 0; frame <= 5; ++frame)
    {
        // The sounds are added to what the block already holds, so it is cleared for each frame.
        // The MonitorSounds object is kept across the frames, as it carries the phase from one
        // block to the next.
        block.clear();
        sounds.addToBlock (block, 256, model, frame * 256, 256, 4096, 44100.0, 440.0f, false, true);
        // The expected peaks for frames 0 to 5 are 1, 0.75, 0.5, 0.25, 0 and 0.
        const float expectedStart = frame <= 4 ? 1.0f - 0.25f * (float) frame : 0.0f; // never below 0
        if (frame == 0)
            EXPECT_FLOAT_EQ (block.getSample (0, 0), 1.0f) << "the phase starts at 0 on the note's first frame";
        EXPECT_NEAR (block.getMagnitude (0, 0, 256), expectedStart, 0.02f) << frame;
        EXPECT_EQ (block.getSample (0, 10), block.getSample (1, 10));
    }
}

//==============================================================================
/** A bypassed document with one two-second tone clip at a placement scale; renders block by
    block from the start through renderTrackBlock and returns the first channel. */
std::vector<float> renderBypassed (double scale, int frames, std::vector<float>* source = nullptr)
{
    test::DocumentFixture fixture;
    auto& document = fixture.document;
    document.bypassed = true;
    auto tone = test::makeHarmonicTone (220.0, 44100.0, 88200, { 0.3f, 0.1f, 0.05f });
    if (source != nullptr)
        *source = tone;
    fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, frames), { tone }, 0.0, scale);
    {
        const juce::ScopedLock locked (document.slotLock);
        document.rebuildRenderEngines();
    }
    document.setSourcePlayPosition (nullptr, -1, 0, true, false, false);
    auto& slot = *document.renderSlots.at (0);
    // renderTrackBlock is called without runProcessingStep, which would otherwise assign the
    // engine set, so the test does it here.
    slot.engineSetIndex = 0;

    std::vector<float> out;
    for (int block = 0; block < 300; ++block)
    {
        // The count goes in as the hop size and comes back as the number of samples rendered, so
        // it must be set anew for each block. At scale 2 it comes back about twice as long, and
        // without frames it comes back as 0.
        int count = slot.hopSize;
        document.renderTrackBlock (slot, 0, true, slot.renderBuffer, count);
        out.insert (out.end(), slot.renderBuffer.getReadPointer (0), slot.renderBuffer.getReadPointer (0) + count);
    }
    return out;
}

TEST (ProcessingStepBypass, UnstretchedBypassPlaysTheSource)
{
    std::vector<float> source;
    const auto out = renderBypassed (1.0, 345, &source);
    ASSERT_EQ (out.size(), (size_t) 300 * 256);
    // The match must be exact. The 76800 samples compared lie within the 88200 of the source, so
    // the comparison does not run past its end.
    EXPECT_TRUE (std::equal (out.begin(), out.end(), source.begin()));
}

TEST (ProcessingStepBypass, StretchedBypassKeepsThePitch)
{
    const auto out = renderBypassed (2.0, 345);
    ASSERT_GE (out.size(), (size_t) 300 * 500) << "hops of twice the length";
    const double f = medianFundamental (out, 20000, 140000, 44100.0);
    // Playing the source at half speed would land an octave, or 1200 cents, too low. The 10 cents
    // allowed are about 1.3 Hz at 220 Hz.
    EXPECT_NEAR (centsBetween (220.0, f), 0.0, 10.0);
}

TEST (ProcessingStepBypass, AClipWithoutFramesRendersNothingWhenStretched)
{
    const auto out = renderBypassed (1.5, 0);
    EXPECT_TRUE (out.empty());
}

} // namespace
} // namespace kaloret
