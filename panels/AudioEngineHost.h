#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace kaloret
{

/** The standalone program's sound card host as the settings panel sees it: the device
    manager whose devices it lists, and the one way a chosen setup reaches it. The plug-ins
    have none. */
class AudioEngineHost
{
public:
    virtual ~AudioEngineHost() = default;

    /** The device manager the program plays through. */
    virtual juce::AudioDeviceManager& getDeviceManager() = 0;

    /** Applies a setup the user chose and stores the resulting state; returns the device's
        error text, empty on success. */
    virtual juce::String applyAudioDeviceSetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup) = 0;
};

} // namespace kaloret
