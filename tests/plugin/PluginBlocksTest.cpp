// Block processing in process: the host's transport, tempo and format reach the document, and
// the audio thread neither allocates nor waits on the message thread.

#include "PluginFixture.h"

#include "engine/document/HostTempoRegistry.h"
#include "files/AudioThreadAllocations.h"
#include "view/ViewTestSupport.h"
#include "engine/resynthesis/RenderTrackSlot.h"

#include <thread>

namespace kaloret
{
namespace
{

using test::PluginFixture;

// Drives single blocks through a processor and checks what reaches the document, its render slots,
// the instance and the tempo registry. A test makes a processor, opens its session, sets playHead
// and then runs a block, since position, tempo and signature travel through playHead and not
// through the call. Many tests run their blocks on a second thread and join it before they assert,
// so the results are read without a race. Where a block just leaves a request behind,
// serviceMessageThreadSteps() on the test's own thread carries it out, and the state is checked
// before and after that call.
class PluginBlocks : public PluginFixture
{
protected:
    /** One block through the processor as the host's audio thread hands it. */
    void runBlock (PluginProcessor& processor, juce::AudioBuffer<float>& buffer)
    {
        // An empty MidiBuffer holds no heap memory, so the allocation test counts nothing for it.
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    /** A clip of one second from 0, its slot positioned somewhere the host will not be. */
    RenderTrackSlot& addClip (MainComponent& document)
    {
        viewtest::addVoicedClip (document, 0, 0, 0.0, 172);
        auto slot = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, nullptr, true);
        slot->endSample = 44100;
        // Taken before the move, which leaves the local pointer null. The document then owns the
        // slot, and the reference holds as long as the slot stays in renderSlots.
        auto& placed = *slot;
        document.renderSlots[0] = std::move (slot);
        return placed;
    }
};

//==============================================================================
TEST_F (PluginBlocks, OnlyAJumpOfMoreThanTenSamplesRestartsTheSlots)
{
    // The shift is measured from where the next block is due, not from the block before it.
    struct Case { const char* name; juce::int64 shift; bool restarts; };
    const Case cases[] {
        { "10 on", 10, false }, { "10 back", -10, false },
        { "11 on", 11, true }, { "11 back", -11, true },
        { "the block that follows", 0, false },
    };

    for (const auto& c : cases)
    {
        // A new processor per case, so no case inherits a position from the one before.
        auto processor = makeProcessor (44100.0, 512);
        processor->ensureSession();
        auto& document = processor->getEditingInstance()->document;
        auto& slot = addClip (document);

        // A stopped host three seconds on, past the clip: the first block always restarts.
        juce::AudioBuffer<float> buffer (2, 512);
        playHead.set (132300, 44100.0, false);
        runBlock (*processor, buffer);
        ASSERT_TRUE (slot.positioned) << c.name;

        // Where the slot now reads is marked; a restart moves it.
        const int marked = 12345;
        slot.renderPos = marked;
        // The block due after 132300 starts at 132812. A shift of 10 gives 132822 and leaves the
        // marker alone; 11 gives 132823 and must move it.
        playHead.set (132300 + 512 + c.shift, 44100.0, false);
        runBlock (*processor, buffer);
        EXPECT_EQ (slot.renderPos != marked, c.restarts) << c.name;
    }
}

// A repeated position is 512 samples short of where the next block is due, far beyond the
// ten-sample tolerance, and still must not count as a jump while the host is stopped.
TEST_F (PluginBlocks, AStoppedHostRepeatingItsPositionRestartsNothing)
{
    auto processor = makeProcessor (44100.0, 512);
    processor->ensureSession();
    auto& document = processor->getEditingInstance()->document;
    auto& slot = addClip (document);

    juce::AudioBuffer<float> buffer (2, 512);
    playHead.set (132300, 44100.0, false);
    runBlock (*processor, buffer);

    // Marked after the first block, whose own restart would overwrite it. playHead is not set
    // again, so the loop repeats 132300.
    slot.renderPos = 12345;
    for (int i = 0; i < 20; ++i)
        runBlock (*processor, buffer);
    EXPECT_EQ (slot.renderPos, 12345);
}

TEST_F (PluginBlocks, WithoutAProcessingRegionAPlayingHostHearsItsInput)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto processor = makeProcessor (rate, 256);
        processor->ensureSession();

        // Gathers the 10240 comparisons of a rate into one result, written on the audio thread and
        // read after the join.
        bool same = true;
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            for (int b = 0; b < 20; ++b)
            {
                playHead.set (b * 256, rate, true);
                // A ramp with a period of 97 samples, which does not divide 256: block 1 starts at
                // step 62, not 0, so a repeated or delayed block would show up.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (c, i, (float) ((b * 256 + i) % 97) / 97.0f - 0.5f);
                runBlock (*processor, buffer);
                // The same expression is computed again, so the comparison can be exact.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        same = same && buffer.getSample (c, i) == (float) ((b * 256 + i) % 97) / 97.0f - 0.5f;
            }
        });
        audio.join();
        EXPECT_TRUE (same) << rate;
    }
}

TEST_F (PluginBlocks, APreRollRendersOnlyFromTheHostsZeroAndOutsideRegionsTheInputPassesWhileSlotsAdvance)
{
    struct Case { const char* name; bool inRegion; };
    for (const auto c : { Case { "inside a processing region", true }, Case { "outside any region", false } })
    {
        auto processor = makeProcessor (44100.0, 512);
        processor->ensureSession();
        auto& document = processor->getEditingInstance()->document;
        auto& slot = addClip (document);
        if (c.inRegion)
            document.setProcessingRegions ({ 0.0f, 1.0f });

        // Declared outside the thread because the second block's output is checked after the join.
        juce::AudioBuffer<float> buffer (2, 512);
        // An input of 0.25 can be told from both silence and the rendered ones. It is refilled
        // before each block because processing works in place.
        const auto fillInput = [&buffer] { for (int ch = 0; ch < 2; ++ch) juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 512); };

        std::thread audio ([&]
        {
            // The pre-roll's first block restarts the slots at the host's zero.
            playHead.set (-812, 44100.0, true);
            fillInput();
            runBlock (*processor, buffer);

            // The processing thread carries the restart out; then what it would have rendered
            // from 0 on arrives: ones.
            for (int i = 0; i < 500; ++i)
            {
                {
                    // Held for the check alone and released before the sleep, so the processing
                    // thread can take the lock in between. The wait ends after about a second at
                    // the latest.
                    const juce::ScopedLock locked (slot.lock);
                    if (! slot.seekRequest.pending && slot.positioned)
                        break;
                }
                juce::Thread::sleep (2);
            }
            {
                // One lock spans the reset, the write and writePos, so the processing thread
                // cannot see the queue and its position disagree.
                const juce::ScopedLock locked (slot.lock);
                juce::AudioBuffer<float> rendered (2, 1000);
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (rendered.getWritePointer (ch), 1.0f, 1000);
                // Drops what the processing thread has already queued, so that the fill is exactly
                // 1000 and the first sample read is a one.
                slot.outputFifo.reset();
                slot.outputFifo.writeBlock (rendered, 0, 1000, 0);
                slot.writePos = 1000;
            }

            // -812 + 512 = -300, so this block follows on and causes no restart that would discard
            // the ones. It covers -300 to 211: 300 samples before zero and 212 from it.
            playHead.set (-300, 44100.0, true);
            fillInput();
            runBlock (*processor, buffer);
        });
        audio.join();

        if (c.inRegion)
        {
            // Silence, not 0.25: inside a region the input is replaced even before the host's
            // zero. Index 300 is the host's sample 0.
            EXPECT_EQ (buffer.getMagnitude (0, 300), 0.0f) << c.name;
            EXPECT_EQ (buffer.getSample (0, 300), 1.0f) << c.name;
            EXPECT_EQ (buffer.getSample (1, 511), 1.0f) << c.name;
            EXPECT_EQ (juce::FloatVectorOperations::findMinimum (buffer.getReadPointer (0) + 300, 212), 1.0f) << c.name;
        }
        else
        {
            EXPECT_EQ (juce::FloatVectorOperations::findMinimum (buffer.getReadPointer (0), 512), 0.25f) << c.name;
            EXPECT_EQ (juce::FloatVectorOperations::findMaximum (buffer.getReadPointer (1), 512), 0.25f) << c.name;
            // The slot was read on, into the scratch buffer, from the host's zero.
            const juce::ScopedLock locked (slot.lock);
            // The 300 samples before zero take nothing from the queue; the 212 after it do, which
            // leaves 788.
            EXPECT_EQ (slot.outputFifo.getFill(), 1000 - 212) << c.name;
        }
    }
}

TEST_F (PluginBlocks, BlocksAllocateNothingAtAnyLengthPlayingOrStopped)
{
    auto processor = makeProcessor (48000.0, 512);
    processor->ensureSession();
    addClip (processor->getEditingInstance()->document);

    long allocations = 0;
    std::thread audio ([&]
    {
        // All buffers are allocated before counting begins. The long one is 8192 samples, 16 times
        // the prepared block size, and the empty one has none.
        juce::AudioBuffer<float> warm (2, 512), empty (2, 0), longBlock (2, 16 * 512), shortBlock (2, 100);
        playHead.set (0, 48000.0, false);
        // Left uncounted, as the first block also restarts the slots.
        runBlock (*processor, warm);

        juce::int64 position = 512;
        // Stopped, playing, stopped: the start and the stop of playback are counted too.
        for (const bool playing : { false, true, false })
            for (auto* buffer : { &warm, &empty, &longBlock, &shortBlock })
            {
                playHead.set (position, 48000.0, playing);
                // Counting encloses the block alone, not the playHead update.
                test::startCountingAllocations();
                runBlock (*processor, *buffer);
                allocations += test::stopCountingAllocations();
                // Advances by the real length, so the blocks follow on without a jump; the empty
                // one leaves the position where it is.
                position += buffer->getNumSamples();
            }
    });
    audio.join();
    EXPECT_EQ (allocations, 0);
}

TEST_F (PluginBlocks, TheFirstBlockGivesTheProjectItsTempoOnTheMessageThread)
{
    auto processor = makeProcessor (44100.0, 512);
    processor->ensureSession();
    const auto* project = processor->getEditingInstance()->getProject();
    // The registry is reached through static calls and keyed by project, so an entry left from
    // before could otherwise satisfy the checks.
    HostTempoRegistry::resetEntry (project);

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        playHead.set (0, 44100.0, true, 93.0, 6, 8);
        runBlock (*processor, buffer);
    });
    audio.join();

    {
        // After the block alone nothing is recorded yet. The scope ends the read lock before the
        // message-thread step that makes the record.
        const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
        EXPECT_FALSE (HostTempoRegistry::getEntry (project).recorded);
    }

    processor->serviceMessageThreadSteps();
    EXPECT_FALSE (getInstanceTimeGrid (project, 10.0f).beatTimes.empty());

    const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
    const auto& record = HostTempoRegistry::getEntry (project);
    EXPECT_TRUE (record.recorded);
    // Asserted, because the lines below index the first sample.
    ASSERT_EQ (record.samples.size(), 1u);
    EXPECT_EQ (record.samples[0].tempo, 93.0);
    EXPECT_EQ (record.samples[0].numerator, 6);
    EXPECT_EQ (record.samples[0].denominator, 8);
    EXPECT_TRUE (record.samples[0].automatic);
}

TEST_F (PluginBlocks, TheCanvasGridFollowsTheTempoTheProjectRecordedNotThePanelsOwn)
{
    auto processor = makeProcessor (44100.0, 512);
    processor->ensureSession();
    auto& instance = *processor->getEditingInstance();
    HostTempoRegistry::resetEntry (instance.getProject());

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        playHead.set (0, 44100.0, true, 93.0, 6, 8);
        runBlock (*processor, buffer);
    });
    audio.join();
    processor->serviceMessageThreadSteps();

    auto& panel = instance.document.trackPanel;
    // Values that would give a bar of 0.9 s, clearly apart from the 1.935 s of the recorded tempo.
    panel.tempo = 200.0;
    panel.beatsPerBar = 3;

    // 6/8 at 93 bpm: a bar is three quarters, 180 / 93 s.
    const auto bars = panel.buildTimeGrid().barTimes;
    ASSERT_GE (bars.size(), 3u);
    EXPECT_FLOAT_EQ (bars[0], 0.0f);
    EXPECT_NEAR (bars[1], 180.0 / 93.0, 1.0e-4);
    EXPECT_NEAR (bars[2], 360.0 / 93.0, 1.0e-4);
    EXPECT_GE (bars.back() + 180.0f / 93.0f, panel.timelineLength) << "the grid covers the timeline";

    // Off the host's tempo the panel's own tempo holds: 200 bpm in 3/4, a bar every 0.9 s.
    panel.useHostTempo = false;
    EXPECT_NEAR (panel.buildTimeGrid().barTimes.at (1), 0.9, 1.0e-4);
}

TEST_F (PluginBlocks, TheHostsTempoSignatureAndPositionReachTheInstance)
{
    auto processor = makeProcessor (44100.0, 441);
    processor->ensureSession();
    auto& instance = *processor->getEditingInstance();
    // Clears a change flag that may already be set, so the one found at the end comes from these
    // blocks.
    instance.takeHostTempoChanged();

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 441);
        playHead.set (88200, 44100.0, false, 150.0, 7, 8);
        runBlock (*processor, buffer);
        // A tempo the host leaves at 0 and a signature of 0 keep what came before.
        playHead.set (88641, 44100.0, false, 0.0, 0, 0);
        runBlock (*processor, buffer);
    });
    audio.join();

    // 88641 / 44100 = 2.01 s: the second block's position is taken although its tempo and
    // signature are not.
    EXPECT_FLOAT_EQ (instance.getHostPlayPosition(), 2.01f);
    EXPECT_EQ (instance.getHostTempo(), 150.0);
    EXPECT_EQ (instance.getHostNumerator(), 7);
    EXPECT_EQ (instance.getHostDenominator(), 8);
    EXPECT_TRUE (instance.takeHostTempoChanged());
    // Taking the flag also clears it.
    EXPECT_FALSE (instance.takeHostTempoChanged());
}

TEST_F (PluginBlocks, AHostStartAsksForThePreviewResetWhichTheMessageThreadMakes)
{
    auto processor = makeProcessor (44100.0, 512);
    processor->ensureSession();
    auto& document = processor->getEditingInstance()->document;
    // Switched on by hand so that the reset has something to end.
    document.previewActive = true;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        playHead.set (0, 44100.0, true);
        runBlock (*processor, buffer);
    });
    audio.join();

    EXPECT_EQ (document.playing.load(), 1);
    // The block leaves a request and does not touch the preview itself.
    EXPECT_TRUE (document.previewResetRequested.load());
    EXPECT_TRUE (document.previewActive.load());

    processor->serviceMessageThreadSteps();
    EXPECT_FALSE (document.previewResetRequested.load());
    EXPECT_FALSE (document.previewActive.load());
}

TEST_F (PluginBlocks, ANewFormatReachesTheDocumentWhenPreparedNotInABlock)
{
    auto processor = makeProcessor (44100.0, 512);
    processor->ensureSession();
    auto& document = processor->getEditingInstance()->document;
    EXPECT_EQ (document.sampleRate, 44100.0);
    EXPECT_EQ (document.hostBlockSize, 512);

    // No block runs in this test, so the document can have the new format from this call alone.
    processor->prepareToPlay (96000.0, 64);
    EXPECT_EQ (document.sampleRate, 96000.0);
    EXPECT_EQ (document.hostBlockSize, 64);

    // A second instance starts at the prepared format.
    auto another = makeProcessor (48000.0, 4096);
    another->ensureSession();
    EXPECT_EQ (another->getEditingInstance()->document.sampleRate, 48000.0);
    EXPECT_EQ (another->getEditingInstance()->document.hostBlockSize, 4096);
}

} // namespace
} // namespace kaloret
