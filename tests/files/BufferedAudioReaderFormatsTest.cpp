/*
 * Checks that audio files of the supported formats open through openAudioFile and read back
 * through a BufferedAudioReader with the right rate, channels, length and samples. The tests write
 * a tone or silent frames to a temporary file, open it by its name and hand the reader over to the
 * view. Lossless formats are compared sample by sample, Ogg Vorbis by level and MP3 by its
 * silence. Names without a format and damaged files make up the rest.
 */
#include "files/AudioFileFormats.h"
#include "engine/dsp/BufferedAudioReader.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kaloret
{
namespace
{

constexpr double rate = 44100.0;
constexpr int length = 22050;

std::vector<std::vector<float>> makeStereoTone()
{
    // The channels differ in pitch and level, so swapped or doubled channels do not pass.
    return { test::makeSine (440.0, rate, length, 0.5f), test::makeSine (660.0, rate, length, 0.25f) };
}

/** Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono): a header, empty side
    information and no main data, which any decoder turns into zeros. */
juce::MemoryBlock makeSilentMp3 (int frames)
{
    constexpr int frameBytes = 417; // 144 * 128000 / 44100, no padding
    juce::MemoryBlock data ((size_t) (frames * frameBytes), true);
    auto* bytes = static_cast<uint8_t*> (data.getData());

    for (int f = 0; f < frames; ++f)
    {
        auto* frame = bytes + f * frameBytes;
        frame[0] = 0xff;
        frame[1] = 0xfb; // MPEG-1, layer III, no CRC
        frame[2] = 0x90; // 128 kbit/s, 44100 Hz, no padding
        frame[3] = 0xc0; // mono
    }

    return data;
}

struct LosslessCase
{
    const char* extension;
    int bitsPerSample;
};

class BufferedAudioReaderFormats  : public ::testing::TestWithParam<LosslessCase>
{
protected:
    void SetUp() override   { registerAudioFileFormats (manager); }

    juce::AudioFormatManager manager;
    juce::TemporaryFile temporary { juce::String() };
};

TEST_P (BufferedAudioReaderFormats, LosslessFilesReadBackThroughTheView)
{
    const auto c = GetParam();
    const auto file = temporary.getFile().withFileExtension (c.extension);
    auto* format = manager.findFormatForFileExtension (c.extension);
    ASSERT_NE (format, nullptr) << c.extension;

    const auto tone = makeStereoTone();
    ASSERT_TRUE (test::writeAudioFile (*format, file, tone, rate, c.bitsPerSample));

    auto reader = openAudioFile (manager, file);
    ASSERT_NE (reader, nullptr) << c.extension;
    // release gives the reader up, so from here on the test uses the view alone.
    BufferedAudioReader view (reader.release(), true);

    EXPECT_EQ (view.sampleRate, rate);
    EXPECT_EQ (view.numChannels, 2u);
    EXPECT_EQ (view.lengthInSamples, length);

    // 100 samples more than the file holds, to see what the view puts after the end.
    juce::AudioBuffer<float> out (2, length + 100);
    view.read (&out, 0, length + 100, 0, true, true);

    for (int ch = 0; ch < 2; ++ch)
    {
        // One step of a 16-bit file is about 0.00003, so the limit of 0.0001 leaves room for
        // rounding at both depths in the table.
        for (int n = 0; n < length; ++n)
            ASSERT_NEAR (out.getSample (ch, n), tone[(size_t) ch][(size_t) n], 1.0e-4) << c.extension << " " << n;

        // A new AudioBuffer has undefined contents, so the zeros here must have been written by
        // the read.
        for (int n = length; n < length + 100; ++n)
            ASSERT_EQ (out.getSample (ch, n), 0.0f);
    }

    // The extension made this a different file from the one TemporaryFile looks after, so it has
    // to be deleted by hand.
    file.deleteFile();
}

INSTANTIATE_TEST_SUITE_P (Extensions, BufferedAudioReaderFormats, ::testing::Values (
    LosslessCase { ".wav", 24 },
    LosslessCase { ".aif", 24 },
    LosslessCase { ".aiff", 16 },
    LosslessCase { ".flac", 24 }));

TEST (BufferedAudioReaderFileFormats, OggVorbisReadsAtItsRateAndLength)
{
    juce::AudioFormatManager manager;
    registerAudioFileFormats (manager);
    juce::TemporaryFile temporary (".ogg");
    juce::OggVorbisAudioFormat ogg;
    const auto tone = makeStereoTone();
    ASSERT_TRUE (test::writeAudioFile (ogg, temporary.getFile(), tone, rate, 16));

    auto reader = openAudioFile (manager, temporary.getFile());
    ASSERT_NE (reader, nullptr);
    BufferedAudioReader view (reader.release(), true);
    EXPECT_EQ (view.sampleRate, rate);
    EXPECT_EQ (view.numChannels, 2u);
    // The length may be off by up to 2048 samples, about 46 ms, around the 22050 written.
    EXPECT_NEAR ((double) view.lengthInSamples, length, 2048.0);

    // Lossy: compare the level of the left channel in the middle of the clip.
    juce::AudioBuffer<float> out (2, 4410);
    // Samples 8000 to 12409 lie clear of both ends. They are 0.1 s, 44 whole periods of 440 Hz, so
    // the level is that of a full sine, 0.5 / sqrt (2) = 0.354.
    view.read (&out, 0, 4410, 8000, true, true);
    EXPECT_NEAR (out.getRMSLevel (0, 0, 4410), 0.5f / std::sqrt (2.0f), 0.02f);
}

TEST (BufferedAudioReaderFileFormats, Mp3IsRead)
{
    juce::AudioFormatManager manager;
    registerAudioFileFormats (manager);
    juce::TemporaryFile temporary (".mp3");
    // The block is a temporary that lives until the end of the whole expression, so its pointer
    // holds during the write.
    ASSERT_TRUE (temporary.getFile().replaceWithData (makeSilentMp3 (60).getData(), 60 * 417));

    auto reader = openAudioFile (manager, temporary.getFile());
    ASSERT_NE (reader, nullptr);
    BufferedAudioReader view (reader.release(), true);
    EXPECT_EQ (view.sampleRate, rate);
    EXPECT_EQ (view.numChannels, 1u);
    // 60 frames hold 69120 samples; the limit of 46080 leaves the reader room to count fewer, and
    // still covers the 20000 read below.
    EXPECT_GT (view.lengthInSamples, 40 * 1152);

    juce::AudioBuffer<float> out (1, 20000);
    view.read (&out, 0, 20000, 0, true, true);
    EXPECT_EQ (out.getMagnitude (0, 0, 20000), 0.0f);
}

TEST (BufferedAudioReaderFileFormats, CafM4aUnknownAndMissingFilesHaveNoReader)
{
    juce::AudioFormatManager manager;
    registerAudioFileFormats (manager);
    juce::TemporaryFile temporary { juce::String() };

    // Good WAV data under these names: the name alone decides, and no format claims them.
    for (auto* extension : { ".caf", ".m4a", ".vpf", ".txt" })
    {
        const auto file = temporary.getFile().withFileExtension (extension);
        ASSERT_TRUE (test::writeWavFile (file, makeStereoTone(), rate));
        EXPECT_EQ (openAudioFile (manager, file), nullptr) << extension;
        file.deleteFile();
    }

    EXPECT_EQ (openAudioFile (manager, juce::File ("/nonexistent/kaloret/clip.wav")), nullptr);
}

TEST (BufferedAudioReaderFileFormats, DamagedAndTruncatedFilesGiveNoReaderOrSilenceButNeverCrash)
{
    juce::AudioFormatManager manager;
    registerAudioFileFormats (manager);
    juce::TemporaryFile temporary (".wav");
    ASSERT_TRUE (test::writeWavFile (temporary.getFile(), makeStereoTone(), rate, 16));

    juce::MemoryBlock whole;
    ASSERT_TRUE (temporary.getFile().loadFileAsData (whole));

    // An empty file, the 12 bytes that precede the first RIFF chunk, a cut after 44 bytes, and
    // half of the file.
    for (auto keep : { (size_t) 0, (size_t) 12, (size_t) 44, whole.getSize() / 2 })
    {
        ASSERT_TRUE (temporary.getFile().replaceWithData (whole.getData(), keep));
        auto reader = openAudioFile (manager, temporary.getFile());

        // Refusing the file is as good a result as reading it.
        if (reader == nullptr)
            continue;

        BufferedAudioReader view (reader.release(), true);
        juce::AudioBuffer<float> out (2, 4096);
        // Starts 100 samples before the stated end and runs 3996 past it. A stated length below
        // 100 makes the start negative, which the view must bear too.
        EXPECT_TRUE (view.read (&out, 0, 4096, view.lengthInSamples - 100, true, true));
    }
}

} // namespace
} // namespace kaloret
