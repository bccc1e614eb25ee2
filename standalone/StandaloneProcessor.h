#pragma once

#include "panels/AudioEngineHost.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <set>
#include <vector>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** The standalone program's sound card: opens the device the user chose last time (or the
    default output at 44100 Hz with 2048 samples), mixes every open document into it and
    keeps each document at the device's rate.

    Every open document, shown or not, is an input of the mixer, which guards its list with
    its own lock: documents join and leave on the message thread while the audio runs. A
    document joins already prepared and is released only after it has left. Without any
    device the program runs silent, every document at 44100 Hz, until a device is chosen.
    Non-copyable.
*/
class StandaloneProcessor : public AudioEngineHost,
                            public juce::ChangeListener,
                            private juce::Timer
{
public:
    /** Opens the device from "AudioSettings" in the settings. The device types are the
        framework's for this platform unless others are given (tests give a fake one). */
    explicit StandaloneProcessor (juce::PropertiesFile* settings,
                                  std::vector<std::unique_ptr<juce::AudioIODeviceType>> deviceTypes = {});

    /** Stops the audio and closes the device; documents still in the mix are dropped, not
        deleted. */
    ~StandaloneProcessor() override;

    //==============================================================================
    /** Opens a device again from the stored setup, or the default one. */
    void restoreAudioSettings();

    /** Applies a setup the user chose, stores the resulting state under "AudioSettings" and
        passes the new rate to the documents 100 ms later; returns the device's error text,
        empty on success. */
    juce::String applyAudioDeviceSetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup) override;

    /** A new document joins the mix at the device's rate (once, however often it is added). */
    void addProject (MainComponent& document);

    /** A document leaves the mix; after this the audio thread no longer reaches it. */
    void removeProject (MainComponent& document);

    /** Gives every document the device's rate (44100 without a device). */
    void updateDocumentSampleRates();

    /** The device's rate, 44100 without a device. */
    double getOutputSampleRate() const;

    /** The device manager, for the settings panel's audio section. */
    juce::AudioDeviceManager& getDeviceManager() noexcept override { return deviceManager; }

    /** The documents in the mix. */
    const std::set<MainComponent*>& getDocuments() const noexcept  { return documents; }

    /** The device manager changed: the documents follow its rate, and a shown settings
        panel lists the devices again. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The rate that stands in while no device is open, and the buffer size asked for
        when nothing is stored. */
    static constexpr double defaultSampleRate = 44100.0;
    static constexpr int defaultBufferSize = 2048;

private:
    void timerCallback() override;
    void openDevice();
    int getOutputBlockSize() const;

    juce::PropertiesFile* settings = nullptr;
    juce::MixerAudioSource mixer;
    std::set<MainComponent*> documents;
    juce::AudioDeviceManager deviceManager;
    juce::AudioSourcePlayer player;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneProcessor)
};

} // namespace kaloret
