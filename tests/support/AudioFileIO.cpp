/*
 * Reads and writes whole WAV files and makes temporary directories that delete themselves.
 * Failures are reported as text: writeWav returns it, empty on success, and readWav puts it in the
 * error of its result. In both, the stream stays with its unique_ptr until a writer or reader
 * exists, and only then is it released to that object.
 */
#include "support/AudioFileIO.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>
#include <memory>

namespace kaloret::testsignals
{

namespace
{
    // A WAV longer than this is not test material.
    constexpr juce::int64 longestFileSamples = std::numeric_limits<int>::max();
} // namespace

ScratchDirectory::ScratchDirectory (const juce::String& prefix)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (int attempt = 0; attempt < 100 && directory == juce::File(); ++attempt)
    {
        auto candidate = temp.getChildFile (prefix + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        // createDirectory also succeeds on a directory that already exists, so exists is asked
        // first; otherwise the destructor could delete files that were there before.
        if (! candidate.exists() && candidate.createDirectory().wasOk())
            directory = candidate;
    }
    jassert (directory != juce::File());
}

ScratchDirectory::~ScratchDirectory()
{
    // Still empty when all 100 attempts failed, and then there is nothing to delete.
    if (directory != juce::File())
        directory.deleteRecursively();
}

juce::String AudioFileIO::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                                    int bitsPerSample)
{
    if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        return "unsupported bit depth " + juce::String (bitsPerSample);
    if (audio.getNumChannels() < 1)
        return "no channels to write";

    // FileOutputStream appends to an existing file, so the old one has to go first. It stays
    // untouched when the arguments are refused above.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return "cannot create " + file.getFullPathName();

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return "cannot write a WAV file at " + juce::String (sampleRate) + " Hz";
    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return "write failed: " + file.getFullPathName();
    // The writer completes the WAV header and closes the file as it is destroyed.
    writer.reset();
    return {};
}

AudioFileContents AudioFileIO::readWav (const juce::File& file)
{
    AudioFileContents contents;
    if (! file.existsAsFile())
    {
        contents.error = "no such file: " + file.getFullPathName();
        return contents;
    }

    auto stream = file.createInputStream();
    if (stream == nullptr)
    {
        contents.error = "cannot open " + file.getFullPathName();
        return contents;
    }

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream.get(), false));
    if (reader == nullptr)
    {
        contents.error = "not a readable WAV file: " + file.getFullPathName();
        return contents;
    }
    stream.release(); // the reader owns it now

    // The header's length must fit the data that is really there.
    const auto bytesPerFrame = (juce::int64) reader->numChannels * (juce::int64) (reader->bitsPerSample / 8);
    // Checked before a buffer is allocated from the header's figures. 16-bit stereo takes 4 bytes
    // per frame, so a file of 1000 bytes can hold at most 250 frames, and a claim of 300 is
    // refused. Sample sizes below 8 bits give 0 bytes per frame and skip that comparison, which
    // would divide by zero.
    if (reader->numChannels < 1 || reader->numChannels > 64 || reader->lengthInSamples < 0
        || reader->lengthInSamples > longestFileSamples
        || (bytesPerFrame > 0 && reader->lengthInSamples > file.getSize() / bytesPerFrame))
    {
        contents.error = "damaged WAV header: " + file.getFullPathName();
        return contents;
    }

    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = (int) reader->bitsPerSample;
    contents.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (! reader->read (&contents.audio, 0, (int) reader->lengthInSamples, 0, true, true))
    {
        // A failed read leaves no samples in the result, while the rate and bit depth stay set.
        contents.audio.setSize (0, 0);
        contents.error = "cannot read the samples of " + file.getFullPathName();
    }
    return contents;
}

} // namespace kaloret::testsignals
