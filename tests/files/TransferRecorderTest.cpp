/*
 * Feeds the recorder known samples in host-sized blocks, reads the finished WAV file back and
 * compares it with the signal. SyntheticHost makes the blocks and keeps the running position,
 * while knownSample gives both the input and the expected output. Tests that read a file take its
 * name while the recorder exists, then destroy or stop the recorder, and only then open the file.
 * The later tests cover starting and stopping a recording while another thread writes, and the
 * allocation counter on which the first test relies.
 */
#include "AudioThreadAllocations.h"

#include "files/TransferFiles.h"
#include "files/TransferRecorder.h"
#include "files/TransferRecording.h"
#include "support/AudioFileIO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

/** A known signal: every sample of every channel differs, so a lost, doubled or shifted
    sample shows. */
float knownSample (int channel, juce::int64 index)
{
    // The result is a whole number of 1/1024 steps, which a float holds exactly, so the tests can
    // compare with ==. Sample 0 is -999/1024 on channel 0 and -871/1024 on channel 1. Channel 1
    // peaks at 1127/1024, so clipping at full scale would also show.
    return (float) ((index % 1999) - 999) / 1024.0f + (float) channel / 8.0f;
}

/** Host blocks of the known signal, one after the other, in the sizes given. */
struct SyntheticHost
{
    SyntheticHost (int channelCount, std::vector<int> blockSizes) : channels (channelCount), sizes (std::move (blockSizes))
    {
        // The loop reads the member, as blockSizes has been moved from by then. The buffer is
        // sized once for the largest block, so fill does not have to grow it and can run while
        // allocations are counted.
        int largest = 0;
        for (const auto n : sizes)
            largest = std::max (largest, n);
        block.setSize (channels, largest);
    }

    /** Fills the next block and returns its length. */
    int fill (size_t blockIndex)
    {
        // blockIndex picks only the length and must be below sizes.size(). The samples follow from
        // position, so the blocks continue the signal even when an index is used again.
        const int n = sizes[blockIndex];
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, knownSample (c, position + i));
        position += n;
        return n;
    }

    int channels;
    std::vector<int> sizes;
    juce::AudioBuffer<float> block;
    juce::int64 position = 0;
};

std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // release hands the stream to createReaderFor, and true makes that call delete it if no reader
    // can be made; otherwise the reader owns it.
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

class TransferRecorderTest : public ::testing::Test
{
protected:
    juce::File newFile (const juce::String& name)
    {
        const auto file = scratch.getDirectory().getChildFile (name);
        EXPECT_TRUE (file.create().wasOk());
        return file;
    }

    testsignals::ScratchDirectory scratch { "kaloret-transfer-recorder" };
};

TEST_F (TransferRecorderTest, HostBlocksFedFromAnAudioThreadReadBackSampleExactWithoutAllocating)
{
    TransferRecorder::Format format;
    format.sampleRate = 48000.0;
    format.numChannels = 2;
    // The first two blocks hold 228 samples, so 72 of the third are skipped too. The nine blocks
    // add up to 4217 samples, which leaves 3917 for the file.
    format.samplesToSkip = 300;
    // 65536 samples hold the whole run, so no block depends on how fast the buffer is emptied.
    format.bufferSamples = 1 << 16;

    juce::String error;
    auto recorder = TransferRecorder::create (newFile ("take.wav"), format, error);
    ASSERT_NE (recorder, nullptr) << error;

    // Block sizes a host may hand, the skip ending inside the third.
    SyntheticHost host (2, { 128, 100, 512, 1, 7, 1024, 333, 2048, 64 });
    long allocations = -1;

    std::thread audio ([&] {
        // The count belongs to the calling thread, so it starts and stops inside the audio thread.
        // It takes in host.fill as well, which therefore must not allocate either.
        test::startCountingAllocations();
        for (size_t b = 0; b < host.sizes.size(); ++b)
        {
            const int n = host.fill (b);
            recorder->writeBlock (host.block.getArrayOfReadPointers(), 2, n);
        }
        allocations = test::stopCountingAllocations();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (recorder->getDroppedBlocks(), 0);
    const auto written = host.position - 300;
    EXPECT_EQ (recorder->getSamplesWritten(), written);

    const auto file = recorder->getFile();
    recorder.reset();

    auto reader = openWav (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    ASSERT_EQ (reader->lengthInSamples, written);

    juce::AudioBuffer<float> back (2, (int) written);
    ASSERT_TRUE (reader->read (&back, 0, (int) written, 0, true, true));
    int mismatches = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < (int) written; ++i)
            mismatches += back.getSample (c, i) != knownSample (c, i + 300) ? 1 : 0;
    EXPECT_EQ (mismatches, 0);
}

TEST_F (TransferRecorderTest, ABlockTheBufferCannotTakeIsDroppedWholeAndCounted)
{
    TransferRecorder::Format format;
    format.numChannels = 1;
    format.bufferSamples = 1024;

    juce::String error;
    auto recorder = TransferRecorder::create (newFile ("small.wav"), format, error);
    ASSERT_NE (recorder, nullptr) << error;

    // 4096 samples exceed the 1024 of the buffer even when it is empty, so the middle block cannot
    // fit. The two blocks of 256 would fit together.
    SyntheticHost host (1, { 256, 4096, 256 });
    for (size_t b = 0; b < host.sizes.size(); ++b)
    {
        const int n = host.fill (b);
        recorder->writeBlock (host.block.getArrayOfReadPointers(), 1, n);
        // The writer thread empties the buffer between blocks.
        for (int wait = 0; wait < 200 && b == 0; ++wait)
            juce::Thread::sleep (1);
    }

    EXPECT_EQ (recorder->getDroppedBlocks(), 1);
    EXPECT_EQ (recorder->getSamplesWritten(), 512);
    const auto file = recorder->getFile();
    recorder.reset();

    auto reader = openWav (file);
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->lengthInSamples, 512);
    juce::AudioBuffer<float> back (1, 512);
    ASSERT_TRUE (reader->read (&back, 0, 512, 0, true, false));
    EXPECT_EQ (back.getSample (0, 255), knownSample (0, 255));
    // The second half of the file starts with the third block: host sample 256 + 4096 = 4352,
    // worth -645/1024. Had the start of the dropped block been kept, this sample would be
    // -743/1024.
    EXPECT_EQ (back.getSample (0, 256), knownSample (0, 256 + 4096));
}

TEST_F (TransferRecorderTest, TheEnvelopeIsTheMovingMeanOfTheLevelBlockPeaks)
{
    // Host at twice the document's rate: level blocks of 512 samples.
    TransferRecorder::Format format;
    format.sampleRate = 88200.0;
    format.documentRate = 44100.0;
    format.numChannels = 2;

    juce::String error;
    auto recorder = TransferRecorder::create (newFile ("level.wav"), format, error);
    ASSERT_NE (recorder, nullptr) << error;
    EXPECT_EQ (recorder->getLevelBlockSize(), 512);

    // Left 0.8, right 0.2: the level is their mean, 0.5, in every block.
    const int total = 512 * 40;
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    for (int i = 0; i < 512; ++i)
    {
        block.setSample (0, i, 0.8f);
        block.setSample (1, i, 0.2f);
    }
    for (int done = 0; done < total; done += 512)
        recorder->writeBlock (block.getArrayOfReadPointers(), 2, 512);

    // A peak is taken at every full block after the first sample (39 here); the first
    // starts the window with four more copies of itself, and from the tenth entry on each
    // peak gives one value.
    const int peaks = (total - 1) / 512;
    // 20479 / 512 gives 39 peaks. The four extra copies make 43 entries, and the first nine give
    // no value, which leaves 34, or peaks - 5.
    ASSERT_EQ (recorder->getEnvelopeSize(), peaks - 5);
    // With a constant level any mean is 0.5, whatever the window's length. The comparison allows a
    // few rounding steps because 0.8f and 0.2f are not exact.
    for (int i = 0; i < recorder->getEnvelopeSize(); ++i)
        EXPECT_FLOAT_EQ (recorder->getEnvelopeValue (i), 0.5f) << i;
    EXPECT_EQ (recorder->getDroppedLevels(), 0);
}

TEST_F (TransferRecorderTest, AHostGapBecomesSilenceOnlyWhenTheHostNeedsIt)
{
    for (const bool fills : { false, true })
    {
        SCOPED_TRACE (fills);
        TransferRecorder::Format format;
        format.numChannels = 1;
        format.fillsHostGaps = fills;

        juce::String error;
        auto recorder = TransferRecorder::create (newFile (fills ? "gap-filled.wav" : "gap.wav"), format, error);
        ASSERT_NE (recorder, nullptr) << error;

        SyntheticHost host (1, { 100, 100 });
        // The comma operator runs fill first, then yields the pointers to the block it has just
        // filled.
        recorder->writeBlock ((host.fill (0), host.block.getArrayOfReadPointers()), 1, 100);
        // The host's position does not move over the gap, so the second block still starts at
        // known sample 100. Filled, the file is 100 + 50 + 100 = 250 samples long and that sample
        // lies at 150; otherwise it follows directly at 100.
        recorder->addHostGap (50);
        recorder->writeBlock ((host.fill (1), host.block.getArrayOfReadPointers()), 1, 100);

        const auto file = recorder->getFile();
        recorder.reset();
        auto reader = openWav (file);
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, fills ? 250 : 200);
        juce::AudioBuffer<float> back (1, 250);
        ASSERT_TRUE (reader->read (&back, 0, (int) reader->lengthInSamples, 0, true, false));
        EXPECT_EQ (back.getSample (0, 99), knownSample (0, 99));
        EXPECT_EQ (back.getSample (0, 100), fills ? 0.0f : knownSample (0, 100));
        EXPECT_EQ (back.getSample (0, fills ? 150 : 100), knownSample (0, 100));
    }
}

TEST_F (TransferRecorderTest, AFormatOrFileThatCannotBeWrittenIsRefusedWithAReason)
{
    juce::String error;
    TransferRecorder::Format noChannels;
    noChannels.numChannels = 0;
    EXPECT_EQ (TransferRecorder::create (newFile ("none.wav"), noChannels, error), nullptr);
    EXPECT_TRUE (error.isNotEmpty());

    // Cleared so that the first refusal's text cannot satisfy the next check.
    error.clear();
    // The folder is not created here, and create is expected to fail rather than make it;
    // TransferRecording::start below has to make its folders.
    const auto inMissingFolder = scratch.getDirectory().getChildFile ("gone").getChildFile ("take.wav");
    EXPECT_EQ (TransferRecorder::create (inMissingFolder, {}, error), nullptr);
    EXPECT_TRUE (error.contains ("take.wav"));
}

//==============================================================================
TEST_F (TransferRecorderTest, StoppingWhileTheAudioThreadWritesKeepsEveryBlockItHanded)
{
    TransferRecording recording;
    TransferRecorder::Format format;
    format.numChannels = 2;
    format.bufferSamples = 1 << 18;
    juce::String error;
    const auto folder = scratch.getDirectory().getChildFile ("made").getChildFile ("here");
    ASSERT_TRUE (recording.start (folder, format, error)) << error;
    EXPECT_TRUE (folder.isDirectory());

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        SyntheticHost host (2, { 256 });
        while (running.load())
        {
            host.position = 256 * (juce::int64) blocks.load();
            const int n = host.fill (0);
            recording.write (host.block.getArrayOfReadPointers(), 2, n);
            // Counted after write returns, so a count of 50 means that 50 calls have finished.
            blocks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    while (blocks.load() < 50)
        std::this_thread::yield();
    auto* recorder = recording.getRecorder();
    ASSERT_NE (recorder, nullptr);
    recorder->prepareEnvelope();
    // stop runs while the other thread is still writing, which is the case under test, so running
    // is cleared only afterwards. Blocks handed over after it returns must not reach the file.
    const auto file = recording.stop();
    running = false;
    audio.join();

    EXPECT_FALSE (recording.isRecording());
    auto reader = openWav (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_GE (reader->lengthInSamples, 50 * 256);
    // A remainder would mean that the stop had cut a block in two.
    EXPECT_EQ (reader->lengthInSamples % 256, 0);

    // Blocks after the stop go nowhere.
    SyntheticHost late (2, { 64 });
    recording.write ((late.fill (0), late.block.getArrayOfReadPointers()), 2, 64);
    EXPECT_EQ (openWav (file)->lengthInSamples, reader->lengthInSamples);
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{
// The allocation check above is only as good as its counter.
TEST (AudioThreadAllocationCounter, SeesTheHeapUseOfTheCountingThreadOnly)
{
    // Kept where the optimiser cannot see them unused.
    static int* volatile held = nullptr;
    static float* volatile heldBlock = nullptr;
    test::startCountingAllocations();
    held = new int (7);
    juce::HeapBlock<float> block (64);
    heldBlock = block.get();
    // Stopped before the delete. The new is one allocation; HeapBlock takes its memory from
    // malloc, which adds a second only if the counter sees malloc.
    const auto counted = test::stopCountingAllocations();
    delete held;
    EXPECT_NE (heldBlock, nullptr);
    EXPECT_GE (counted, test::countsMalloc() ? 2 : 1);

    long elsewhere = -1;
    // The calling thread's count also runs while the other thread starts, and its result is
    // discarded. The other thread must get 0 from its own.
    test::startCountingAllocations();
    std::thread other ([&elsewhere] {
        test::startCountingAllocations();
        const float onStack[4] = { 1.0f, 2.0f, 3.0f, 4.0f };
        juce::ignoreUnused (onStack);
        elsewhere = test::stopCountingAllocations();
    });
    other.join();
    test::stopCountingAllocations();
    EXPECT_EQ (elsewhere, 0);
}
} // namespace
} // namespace kaloret
