/*
 * Writes audio to WAV files, reads it back and checks that format and samples survive, then tries
 * files and settings that must fail. Both directions report through a text that is empty on
 * success, so the tests look at it before they rely on the audio. The files live in a
 * ScratchDirectory, which deletes its folder when it goes out of scope; the last test checks that
 * cleanup itself.
 */
#include "VoiceGeneratorTestTools.h"

#include "support/AudioFileIO.h"
#include "support/VoiceGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret::testsignals
{

struct WavCase
{
    int bits;
    int channels;
    double sampleRate;
};

class VoiceGeneratorWav : public ::testing::TestWithParam<WavCase>
{
};

TEST_P (VoiceGeneratorWav, WritesAndReadsBackTheTake)
{
    const auto& c = GetParam();
    VoiceSettings settings;
    settings.numChannels = c.channels;
    settings.sampleRate = c.sampleRate;
    // The stereo cases get reverb, the mono ones stay dry.
    settings.reverbMix = c.channels > 1 ? 0.3 : 0.0;
    settings.snrDb = 30.0;
    const auto voice = VoiceGenerator::generate (makeSteadyNote (150.0, Vowel::e, 0.02, 0.2, 0.25), settings);

    const ScratchDirectory scratch;
    const auto file = scratch.getFile ("take.wav");
    ASSERT_EQ (AudioFileIO::writeWav (file, voice.audio, voice.sampleRate, c.bits), juce::String());

    const auto read = AudioFileIO::readWav (file);
    ASSERT_TRUE (read.error.isEmpty()) << read.error;
    EXPECT_EQ (read.sampleRate, c.sampleRate);
    EXPECT_EQ (read.bitsPerSample, c.bits);
    // Channel count and length are asserted because the loop below indexes both buffers with them.
    ASSERT_EQ (read.audio.getNumChannels(), c.channels);
    ASSERT_EQ (read.audio.getNumSamples(), voice.audio.getNumSamples());

    // One quantisation step of the file: 1 / 32768 for 16 bits. At 32 bits the step is finer than
    // a float's spacing near full scale, so loud samples must come back exactly.
    const auto step = 1.0 / std::pow (2.0, c.bits - 1);
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < voice.audio.getNumSamples(); ++i)
            ASSERT_NEAR (read.audio.getSample (ch, i), voice.audio.getSample (ch, i), step) << "channel " << ch << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Formats, VoiceGeneratorWav,
                          ::testing::Values (WavCase { 16, 1, 44100.0 }, WavCase { 24, 2, 48000.0 }, WavCase { 32, 1, 96000.0 },
                                             WavCase { 24, 2, 44100.0 }));

TEST (VoiceGeneratorWavErrors, BadFilesGiveClearErrors)
{
    const ScratchDirectory scratch;

    EXPECT_TRUE (AudioFileIO::readWav (scratch.getFile ("missing.wav")).error.contains ("no such file"));

    const auto garbage = scratch.getFile ("garbage.wav");
    // The text begins with the RIFF mark, so looking at the first four bytes is not enough to
    // reject it.
    ASSERT_TRUE (garbage.replaceWithText ("RIFF this is not audio at all"));
    const auto read = AudioFileIO::readWav (garbage);
    EXPECT_FALSE (read.error.isEmpty());
    EXPECT_EQ (read.audio.getNumSamples(), 0);

    juce::AudioBuffer<float> audio (1, 1000);
    audio.clear();
    EXPECT_TRUE (AudioFileIO::writeWav (scratch.getFile ("a.wav"), audio, 44100.0, 12).contains ("bit depth"));
    EXPECT_FALSE (AudioFileIO::writeWav (scratch.getFile ("no/such/folder/a.wav"), audio, 44100.0).isEmpty());

    // A file cut short reads no more samples than it holds.
    const auto full = scratch.getFile ("full.wav");
    ASSERT_TRUE (AudioFileIO::writeWav (full, audio, 44100.0, 16).isEmpty());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (full.loadFileAsData (bytes));
    const auto cut = scratch.getFile ("cut.wav");
    // After a 44-byte header, 600 bytes are 300 mono samples of 16 bits; a longer header would
    // leave fewer, so 300 is an upper bound.
    ASSERT_TRUE (cut.replaceWithData (bytes.getData(), 44 + 600));
    const auto shortened = AudioFileIO::readWav (cut);
    // Refusing the cut file is accepted too.
    if (shortened.error.isEmpty())
        EXPECT_LE (shortened.audio.getNumSamples(), 300);
}

TEST (VoiceGeneratorWavErrors, ScratchDirectoryGoesWithEverythingInIt)
{
    // Declared outside the block so that the path can still be checked once the directory object
    // is gone.
    juce::File folder;
    {
        const ScratchDirectory scratch ("kaloret-scratch-test");
        folder = scratch.getDirectory();
        ASSERT_TRUE (folder.isDirectory());
        ASSERT_TRUE (scratch.getFile ("x.txt").replaceWithText ("x"));
        // The same name while the first folder exists must lead to a different folder.
        const ScratchDirectory other ("kaloret-scratch-test");
        EXPECT_NE (other.getDirectory(), folder);
    }
    EXPECT_FALSE (folder.exists());
}

} // namespace kaloret::testsignals
