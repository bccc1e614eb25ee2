#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace kaloret::testsignals
{

/** Audio read back from a file, or why it could not be. */
struct AudioFileContents
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    juce::String error; ///< empty when the file was read
};

/** A fresh folder under the system's temporary folder, deleted with everything in it when
    this object goes. Non-copyable. */
class ScratchDirectory
{
public:
    /** Creates a uniquely named folder whose name starts with the prefix. */
    explicit ScratchDirectory (const juce::String& prefix = "kaloret-test");
    ~ScratchDirectory();

    /** The folder. */
    const juce::File& getDirectory() const { return directory; }

    /** A file of that name in the folder (not created). */
    juce::File getFile (const juce::String& name) const { return directory.getChildFile (name); }

private:
    juce::File directory;

    JUCE_DECLARE_NON_COPYABLE (ScratchDirectory)
};

/** Writes and reads WAV files of generated audio, so peer tools can work on the same input. */
class AudioFileIO
{
public:
    /** Writes the audio as a PCM WAV file of the given bit depth (16, 24 or 32); returns an
        error text, empty on success. */
    static juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                                  int bitsPerSample = 24);

    /** Reads a WAV file whole. */
    static AudioFileContents readWav (const juce::File& file);
};

} // namespace kaloret::testsignals
