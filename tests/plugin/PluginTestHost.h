#pragma once

// A small host for the built plug-in, as a DAW loads it: JUCE's VST3 hosting finds the
// bundle, makes an instance and drives it with a play head of our own, on a thread that
// stands for the host's audio thread.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

struct _XDisplay;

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

/** JUCE's VST3 hosting keeps an instance's state as XML that holds the plug-in's own bytes:
    these put the plug-in's state into that form and take it out again (empty when absent). */
juce::MemoryBlock toHostState (const juce::MemoryBlock& pluginState);
juce::MemoryBlock fromHostState (const juce::MemoryBlock& hostState);

/** Runs the message loop until the condition holds; false when the timeout passed first. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs);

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

//==============================================================================
/** The instance's editor in a window of the host, as a DAW shows it. The plug-in draws into
    a window of its own inside the host's, through its own copy of JUCE: the host reaches it
    only through the X server, so what a user does goes there as the user's own would, by the
    XTest extension's pointer, button and keys. Message thread. */
class HostedEditorWindow
{
public:
    explicit HostedEditorWindow (juce::AudioPluginInstance& instance);
    ~HostedEditorWindow();

    /** True once the plug-in's window is on screen at the editor's size; runs the message loop
        until then or the timeout. */
    bool waitForPluginWindow (int timeoutMs);

    /** The plug-in's window in its own coordinates; empty before it is on screen. */
    juce::Rectangle<int> getPluginArea() const   { return pluginArea; }

    /** The pointer moved to a point of the plug-in's window, and a press and release of the
        left button there. */
    void click (juce::Point<int> point);

    /** Keys pressed in order and let go in reverse, by their X names: { "Control_L", "a" };
        false, and nothing pressed, when the keyboard lacks one. */
    bool pressKeys (const juce::StringArray& keyNames);

    /** What the X server shows of the plug-in's window. */
    juce::Image capturePluginWindow() const;

private:
    void movePointerTo (juce::Point<int> point);

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    _XDisplay* display = nullptr;
    unsigned long pluginWindow = 0;
    juce::Rectangle<int> pluginArea;
};

} // namespace kaloret::test
