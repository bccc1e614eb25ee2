#pragma once

// A small host for the built plug-in, as a DAW loads it: JUCE's VST3 hosting finds the
// bundle, makes an instance and drives it with a play head of our own, on a thread that
// stands for the host's audio thread.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace kaloret::test
{

/** The bundle this build made. */
juce::File getBuiltVst3Bundle();

/** Loads the first plug-in of the bundle, prepared for the rate and block size; null with the
    reason in error when it cannot. Message thread. */
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                    juce::String& error);

/** The plug-ins a VST3 scan of the folder finds, as a host lists them. */
juce::OwnedArray<juce::PluginDescription> scanVst3Folder (const juce::File& folder);

//==============================================================================
/** A play head whose position the test sets between blocks. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    TestPlayHead();

    juce::Optional<PositionInfo> getPosition() const override;

    /** Playing at the tempo from the sample position; the position in seconds and quarters follows. */
    void set (juce::int64 samples, double sampleRate, bool playing, double tempo = 120.0, int numerator = 4, int denominator = 4);

    /** Moves on by a block. */
    void advance (int numSamples);

    /** The host's loop, in quarter notes. */
    void setLoop (double startQuarters, double endQuarters, bool looping);

private:
    PositionInfo info;
    double rate = 44100.0;
};

//==============================================================================
/** Counts what the instance tells its host. */
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override   { ++parameterChanges; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }

    std::atomic<int> parameterChanges { 0 }, stateChanges { 0 };
};

} // namespace kaloret::test
