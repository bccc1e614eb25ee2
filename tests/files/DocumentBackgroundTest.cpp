/*
 * Checks that a background file is mixed under the voice, can be swapped, refused or removed, and
 * loops past its end. The fixture writes two sine files of different pitch into a scratch folder
 * and gives a document one render slot. The tests choose files through the document, pull one
 * block at a time from the first clip, and measure how much of each pitch a channel holds, so the
 * pitch tells which file is heard. Each block moves the clip's background position on, so
 * consecutive calls read consecutive stretches. Mixing takes slotLock, as the document is also
 * changed from another thread in one test.
 */
#include "engine/document/DocumentCore.h"
#include "support/ResynthesisMeasure.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kaloret
{
namespace
{

constexpr double rate = 44100.0;
constexpr int blockLength = 4096;

/** A document with a first clip's slot and two background files: a = 440 Hz mono,
    b = 660 Hz stereo with a silent right channel. */
struct BackgroundFixture
{
    BackgroundFixture()
    {
        // createTempFile only picks an unused path and creates nothing, so the directory has to be
        // made before the files are written.
        folder = juce::File::createTempFile ("kaloret-background");
        folder.createDirectory();
        a = folder.getChildFile ("a.wav");
        b = folder.getChildFile ("b.wav");
        // Each list entry is one channel. Both files hold 4 * 44100 = 176400 samples, a whole
        // number of cycles at 440 and at 660 Hz, so a loop joins end and start without a jump.
        test::writeWavFile (a, { test::makeSine (440.0, rate, (int) rate * 4) }, rate, 32);
        test::writeWavFile (b, { test::makeSine (660.0, rate, (int) rate * 4), test::makeSilence ((int) rate * 4) }, rate, 32);
        document.renderSlots[0] = std::make_unique<RenderTrackSlot> (4096, 256, rate, nullptr, true);
    }

    ~BackgroundFixture() { folder.deleteRecursively(); }

    /** One block of the first clip mixed with the background, from a voice of constant level. */
    juce::AudioBuffer<float> mixBlock (float voice = 0.0f)
    {
        juce::AudioBuffer<float> block (2, blockLength);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), voice, blockLength);
        // Held for the whole mix, so that a file chosen on another thread cannot change the slot's
        // background halfway through a block.
        const juce::ScopedLock slots (document.slotLock);
        document.mixBackgroundIntoBlock (*document.getFirstClip(), block, 0, blockLength);
        return block;
    }

    // Amplitude of one frequency in one channel. A block spans about 93 ms, so it resolves roughly
    // 11 Hz, and the 220 Hz between the two files keeps them well apart.
    static double level (const juce::AudioBuffer<float>& block, int channel, double frequency)
    {
        return amplitudeAt (block.getReadPointer (channel), block.getNumSamples(), frequency, rate);
    }

    DocumentCore document { false };
    juce::File folder, a, b;
};

TEST (DocumentBackground, AChosenFilePlaysAlongWithTheVoice)
{
    BackgroundFixture fixture;
    EXPECT_FALSE (fixture.document.hasBackgroundTrack());
    ASSERT_TRUE (fixture.document.openBackgroundFile (fixture.a));
    EXPECT_TRUE (fixture.document.hasBackgroundTrack());
    EXPECT_EQ (fixture.document.getBackgroundFile(), fixture.a);

    // A mono background reaches both channels at full level.
    auto block = fixture.mixBlock();
    EXPECT_NEAR (BackgroundFixture::level (block, 0, 440.0), 0.5, 0.02);
    EXPECT_NEAR (BackgroundFixture::level (block, 1, 440.0), 0.5, 0.02);
    // The position advanced by exactly the samples mixed, from 0 to 4096.
    EXPECT_EQ (fixture.document.getFirstClip()->backgroundPos, blockLength);

    // The cross-fader all the way to the voice leaves the voice alone.
    fixture.document.backgroundCrossFade = -100.0f;
    block = fixture.mixBlock (0.25f);
    // Peak and RMS agree only if every sample has the same magnitude. A rest of the sine would
    // push the peak above 0.25.
    EXPECT_NEAR (block.getMagnitude (0, 0, blockLength), 0.25f, 1.0e-6f);
    EXPECT_NEAR (block.getRMSLevel (0, 0, blockLength), 0.25f, 1.0e-6f);
}

TEST (DocumentBackground, ANewFileReplacesTheOneThatPlaysWhileTheRenderReadsIt)
{
    BackgroundFixture fixture;
    ASSERT_TRUE (fixture.document.openBackgroundFile (fixture.a));

    // The processing step mixes the background under slotLock while files are chosen.
    std::atomic<bool> done { false };
    std::thread render ([&]
    {
        while (! done.load())
        {
            fixture.mixBlock();
            // mixBlock has released the lock by now, so opening a file can slip in between the mix
            // and this seek. The seek needs the lock for itself.
            const juce::ScopedLock slots (fixture.document.slotLock);
            fixture.document.seekBackgroundPlayer (0);
        }
    });
    // Even rounds open b and odd rounds a, so the last round (i = 19) leaves a playing and the
    // opening after the loop is a real change from a to b.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (fixture.document.openBackgroundFile (i % 2 == 0 ? fixture.b : fixture.a));
    ASSERT_TRUE (fixture.document.openBackgroundFile (fixture.b));
    done = true;
    // The thread uses the fixture by reference, so it must have ended before the checks below read
    // the document without contention.
    render.join();

    fixture.document.startBackgroundPlayer();
    const auto block = fixture.mixBlock();
    EXPECT_NEAR (BackgroundFixture::level (block, 0, 660.0), 0.5, 0.02);
    // Nothing of the replaced file may remain in the mix, not even faintly.
    EXPECT_LT (BackgroundFixture::level (block, 0, 440.0), 0.01);
    // The second channel comes from the file's second channel.
    EXPECT_LT (block.getMagnitude (1, 0, blockLength), 1.0e-4f);
}

TEST (DocumentBackground, AFileThatCannotBeReadKeepsTheBackgroundThatPlays)
{
    BackgroundFixture fixture;
    ASSERT_TRUE (fixture.document.openBackgroundFile (fixture.a));
    const auto bad = fixture.folder.getChildFile ("bad.wav");
    bad.replaceWithText ("not audio");

    // One file exists but holds no audio, the other does not exist. The second round also shows
    // that the first refusal left the background playing.
    for (const auto& file : { bad, fixture.folder.getChildFile ("missing.wav") })
    {
        EXPECT_FALSE (fixture.document.openBackgroundFile (file));
        EXPECT_EQ (fixture.document.getBackgroundFile(), fixture.a);
        EXPECT_NEAR (BackgroundFixture::level (fixture.mixBlock(), 0, 440.0), 0.5, 0.02);
    }
}

TEST (DocumentBackground, RemovedTheVoicePlaysAlone)
{
    BackgroundFixture fixture;
    ASSERT_TRUE (fixture.document.openBackgroundFile (fixture.a));
    fixture.document.removeBackgroundFile();

    EXPECT_FALSE (fixture.document.hasBackgroundTrack());
    EXPECT_EQ (fixture.document.getBackgroundFile(), juce::File());
    const auto block = fixture.mixBlock (0.25f);
    // Exact comparison is possible here: without a background no gain touches the voice, and 0.25
    // squared, summed over 4096 samples and averaged, is exact in floating point.
    EXPECT_EQ (block.getMagnitude (0, 0, blockLength), 0.25f);
    EXPECT_EQ (block.getRMSLevel (1, 0, blockLength), 0.25f);
}

TEST (DocumentBackground, TheLoopedFileGoesOnPastItsLength)
{
    BackgroundFixture fixture;
    ASSERT_TRUE (fixture.document.openBackgroundFile (fixture.a));

    // The file holds 4 s: the blocks go on to 5 s.
    const int blocks = (int) (5.0 * rate) / blockLength;
    // 220500 / 4096 gives 53 whole blocks. The file's 176400 samples end inside block 43, so that
    // block holds the seam and the later ones come from the second pass.
    for (int i = 0; i < blocks; ++i)
    {
        const auto block = fixture.mixBlock();
        ASSERT_NEAR (BackgroundFixture::level (block, 0, 440.0), 0.5, 0.03) << "block " << i;
    }
    // The position is not wrapped to the file's length: it reads 53 * 4096 = 217088, beyond the
    // 176400 samples of the file.
    EXPECT_EQ (fixture.document.getFirstClip()->backgroundPos, blocks * blockLength);
}

} // namespace
} // namespace kaloret
