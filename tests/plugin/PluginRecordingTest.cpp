// Host transfer recording: the control bar's toggle starts it, a playing host's blocks go into
// the transfer file, the host stopping ends it, and the take opens as a clip.

#include "PluginFixture.h"

#include "engine/document/HostTempoRegistry.h"
#include "files/AudioThreadAllocations.h"
#include "gui/RecordingGraphicsContext.h"
#include "view/CanvasPaintConstants.h"

#include <thread>

namespace kaloret
{
namespace
{

using test::PluginFixture;

/** The canvas's fills in the recording envelope's colour, as it paints now. */
int envelopeFills (juce::Component& canvas)
{
    gui::RecordingGraphicsContext context (canvas.getLocalBounds());
    juce::Graphics g (context);
    canvas.paintEntireComponent (g, false);
    int count = 0;
    const auto fill = juce::Colour (paintconstants::recordingEnvelopeFillColour);
    // Only the alpha is compared, not the hue, and a path one pixel wide or less is left out, so
    // an envelope without length counts as none.
    for (const auto& operation : context.getOperations (gui::RecordingGraphicsContext::Kind::fillPath))
        if (operation.getColour().getAlpha() == fill.getAlpha() && operation.bounds.getWidth() > 1.0f)
            ++count;
    return count;
}

class PluginRecording : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        PluginFixture::TearDown();
    }

    /** A processor whose document records into the test's folder, recording switched on by
        a click on the control bar's toggle. */
    std::unique_ptr<PluginProcessor> startRecording (double rate, int block)
    {
        auto processor = makeProcessor (rate, block);
        processor->ensureSession();
        auto& document = processor->getEditingInstance()->document;
        // Set before the click: the recording's file is already named when this method returns, so
        // the folder has to be known by then.
        document.transferDirectory = folder.getFullPathName();
        document.controlBar.hostTransferButton.triggerClick();
        // triggerClick only posts a message, so the click takes effect while the loop runs;
        // checked straight away, the flag would still be false.
        runMessageLoop (40);
        EXPECT_TRUE (document.hostTransferRecording.load());
        EXPECT_TRUE (document.controlBar.hostTransferButton.getToggleState());
        return processor;
    }

    /** Plays blocks on an audio thread of their own, the host stopping after the last, while
        the message thread goes on; true when the envelope was drawn while the take grew. */
    bool play (PluginProcessor& processor, double rate, int block, int count, long& allocations,
               const std::function<double (int)>& tempoOfBlock)
    {
        auto& document = processor.getEditingInstance()->document;
        std::atomic<bool> done { false };
        allocations = 0;

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            // One block more than count: blocks 0 to count - 1 play, and the last arrives with the
            // host stopped, which ends the take. With count 1000 and block 480, the last playing
            // block starts at frame 479520 and the stopped one at 480000.
            for (int b = 0; b <= count; ++b)
            {
                playHead.set ((juce::int64) b * block, rate, b < count, tempoOfBlock (b));
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (c, i, 0.5f * (float) std::sin (0.01 * (b * block + i)));
                // Block 0 is left out of the count, so setup done on the first call is not held
                // against processBlock.
                if (b > 0)
                    test::startCountingAllocations();
                processor.processBlock (buffer, midi);
                if (b > 0)
                    allocations += test::stopCountingAllocations();
                // The host's pace, coarsely: the writer and the envelope keep up.
                if (b % 50 == 0)
                    juce::Thread::sleep (1);
            }
            done = true;
        });

        bool envelopeWhileGrowing = false;
        while (! done)
        {
            runMessageLoop (10);
            // The envelope reaches the play cursor, which follows the host's position.
            document.trackPanel.setPlayCursor (processor.getEditingInstance()->getHostPlayPosition());
            // Levels must be running and published before the canvas is painted, so a fill found
            // here belongs to a take under way. Once one has been seen, the || skips further
            // paints.
            if (document.trackPanel.recordingLevels.running && document.trackPanel.recordingLevels.publishedCount > 0)
                envelopeWhileGrowing = envelopeWhileGrowing || envelopeFills (document.trackPanel) > 0;
        }
        // The thread writes through references to this method's locals and to allocations, which
        // is not atomic, so it has to be joined before the caller reads the count.
        audio.join();

        // Finishing the take needs the message thread as well. The wait ends once the recording is
        // over and the finished flag is cleared, at the latest after 100 turns; a timeout is not
        // reported here, so the caller's checks have to notice it.
        for (int i = 0; i < 100 && (document.transferRecording.isRecording() || document.transferFinished); ++i)
            runMessageLoop (20);
        return envelopeWhileGrowing;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kaloret-plugin-recording-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
};

//==============================================================================
TEST_F (PluginRecording, TenSecondsAt48kHzBecomeATransferFileOf480000FramesThatOpensAsAClip)
{
    auto processor = startRecording (48000.0, 480);
    auto& document = processor->getEditingInstance()->document;
    const juce::File file (document.finishedTransferFile);
    EXPECT_EQ (file.getParentDirectory(), folder);

    long allocations = 0;
    // 1000 blocks of 480 frames make 480000 frames, ten seconds at 48 kHz; the stopped block that
    // follows must add none.
    const bool envelopeDrawn = play (*processor, 48000.0, 480, 1000, allocations, [] (int) { return 120.0; });

    EXPECT_TRUE (envelopeDrawn);
    EXPECT_EQ (envelopeFills (document.trackPanel), 0);
    EXPECT_EQ (allocations, 0);
    EXPECT_FALSE (document.hostTransferRecording.load());
    EXPECT_FALSE (document.controlBar.hostTransferButton.getToggleState());

    juce::WavAudioFormat wav;
    // The reader takes over the stream; the true argument has the stream deleted as well if no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 480000);
    EXPECT_EQ (reader->sampleRate, 48000.0);

    const bool opened = std::any_of (document.pendingClips.begin(), document.pendingClips.end(),
                                     [&] (const DocumentCore::PendingClip& clip) { return clip.clipKey.contains (file.getFileName()); });
    EXPECT_TRUE (opened);
}

TEST_F (PluginRecording, ATempoChangeWhileRecordingAddsOneHostPosition)
{
    auto processor = startRecording (48000.0, 512);
    auto& document = processor->getEditingInstance()->document;
    const auto* project = processor->getEditingInstance()->getProject();
    HostTempoRegistry::resetEntry (project);

    std::vector<HostPositionSample> recorded;
    long allocations = 0;
    // The tempo changes at block 100, which starts at frame 51200, about 1.0667 seconds in; the
    // second sample must carry that time.
    play (*processor, 48000.0, 512, 200, allocations, [] (int b) { return b < 100 ? 120.0 : 90.0; });

    EXPECT_EQ (allocations, 0);
    // getEntry hands out a reference into the shared registry, so the lock is held for as long as
    // record is read.
    const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
    const auto& record = HostTempoRegistry::getEntry (project);
    // 200 blocks give two samples, one for the starting tempo and one for the change. Blocks that
    // repeat the tempo add none.
    ASSERT_EQ (record.samples.size(), 2u);
    EXPECT_EQ (record.samples[0].tempo, 120.0);
    EXPECT_EQ (record.samples[1].tempo, 90.0);
    EXPECT_NEAR (record.samples[1].seconds, 100 * 512 / 48000.0, 1e-9);
    EXPECT_TRUE (record.locked);
    EXPECT_EQ (document.recordedHostPositionCount.load(), 0);
}

TEST_F (PluginRecording, ATempoRecordedWhileLoopingConvertsTheLoopAgain)
{
    auto processor = startRecording (48000.0, 512);
    auto* instance = processor->getEditingInstance();
    const auto* project = instance->getProject();
    HostTempoRegistry::resetEntry (project);
    playHead.setLoop (8.0, 16.0, true);

    // The first block gives the project 120 bpm; the take then runs at 60.
    long allocations = 0;
    play (*processor, 48000.0, 512, 200, allocations, [] (int b) { return b < 1 ? 120.0 : 60.0; });
    EXPECT_EQ (allocations, 0);

    // The loop's ends are in quarter notes. Eight quarters last 4 seconds at 120 bpm and 8 at 60,
    // so a span above 4.5 shows that the project's record follows the later tempo.
    const float start = (float) HostTempoRegistry::quarterToSeconds (project, 8.0);
    const float end = (float) HostTempoRegistry::quarterToSeconds (project, 16.0);
    ASSERT_GT (end - start, 4.5f); // slower than the first block's 120 bpm
    // The instance holds the loop in seconds; values converted once at 120 bpm and then kept would
    // miss these.
    EXPECT_FLOAT_EQ (instance->loopStartSeconds.load(), start);
    EXPECT_FLOAT_EQ (instance->loopEndSeconds.load(), end);
}

TEST_F (PluginRecording, TheLevelHopFollowsTheHostRate)
{
    struct Case { double rate; int chunk; };
    // The block is 256 frames in each case, so the chunk differs because of the rate: 512 at 96
    // kHz and 256 at 48 kHz both last about 5.33 ms, 256 at 44.1 kHz about 5.8 ms.
    for (const auto c : { Case { 96000.0, 512 }, Case { 48000.0, 256 }, Case { 44100.0, 256 } })
    {
        auto processor = startRecording (c.rate, 256);
        auto& document = processor->getEditingInstance()->document;
        EXPECT_EQ (document.transferChunkSize.load(), c.chunk) << c.rate;

        long allocations = 0;
        play (*processor, c.rate, 256, 20, allocations, [] (int) { return 120.0; });
        EXPECT_EQ (document.transferSampleRate.load(), c.rate);
        // Checked a second time because playing blocks must not replace the size chosen at the
        // start.
        EXPECT_EQ (document.transferChunkSize.load(), c.chunk) << c.rate;
    }
}

} // namespace
} // namespace kaloret
