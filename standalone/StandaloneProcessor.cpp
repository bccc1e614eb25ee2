/*
 * Routes sound from the open documents through one mixer and an AudioSourcePlayer to the device
 * the manager holds. Documents enter and leave through addProject and removeProject, which keep
 * the documents set and the mixer's inputs alike. A changed device reaches the documents by two
 * ways, the manager's change message and a one-shot timer; both end in updateDocumentSampleRates.
 * Stored settings are read in openDevice and written in applyAudioDeviceSetup.
 */
#include "standalone/StandaloneProcessor.h"

#include "view/MainComponent.h"

namespace kaloret
{

namespace
{
const char* const audioSettingsKey = "AudioSettings";
const char* const deviceSetupTag = "DEVICESETUP";
constexpr int outputChannels = 2;
constexpr int rateUpdateDelayMs = 100;
} // namespace

StandaloneProcessor::StandaloneProcessor (juce::PropertiesFile* settingsToUse,
                                          std::vector<std::unique_ptr<juce::AudioIODeviceType>> deviceTypes)
    : settings (settingsToUse)
{
    // Given types replace the platform's: the manager makes its own only when it has none.
    for (auto& type : deviceTypes)
        deviceManager.addAudioDeviceType (std::move (type));

    player.setGain (1.0f);
    deviceManager.addChangeListener (this);
    deviceManager.addAudioCallback (&player);
    restoreAudioSettings();
    // The source comes last, once the device is open: the player then already knows the rate and
    // block size and prepares the mixer with them at once.
    player.setSource (&mixer);
}

StandaloneProcessor::~StandaloneProcessor()
{
    // The timer stops before anything is torn down, and the player lets go of the mixer before the
    // device closes. Removing the inputs at the end deletes no document, since each joined with
    // the delete flag off.
    stopTimer();
    player.setSource (nullptr);
    deviceManager.removeAudioCallback (&player);
    deviceManager.closeAudioDevice();
    deviceManager.removeChangeListener (this);
    mixer.removeAllInputs();
}

//==============================================================================
void StandaloneProcessor::restoreAudioSettings()
{
    deviceManager.removeAllChangeListeners();
    deviceManager.removeAudioCallback (&player);

    openDevice();

    deviceManager.addAudioCallback (&player);
    deviceManager.addChangeListener (this);
}

void StandaloneProcessor::openDevice()
{
    if (settings != nullptr && settings->containsKey (audioSettingsKey))
    {
        // A stored device that is gone falls back to the default one; the stored text stays.
        const auto stored = juce::parseXML (settings->getValue (audioSettingsKey));
        if (stored != nullptr && stored->hasTagName (deviceSetupTag))
            deviceManager.initialise (0, outputChannels, stored.get(), true);
        else
            deviceManager.initialiseWithDefaultDevices (0, outputChannels);
        return;
    }

    // Only without a stored entry are 44100 Hz and 2048 samples asked for; the default device is
    // opened first so that its setup can be read and altered.
    deviceManager.initialiseWithDefaultDevices (0, outputChannels);
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.sampleRate = defaultSampleRate;
    setup.bufferSize = defaultBufferSize;
    deviceManager.setAudioDeviceSetup (setup, true);
    startTimer (rateUpdateDelayMs);
}

juce::String StandaloneProcessor::applyAudioDeviceSetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup)
{
    const auto error = deviceManager.setAudioDeviceSetup (setup, true);

    if (settings != nullptr)
    {
        const auto state = deviceManager.createStateXml();
        settings->setValue (audioSettingsKey, state != nullptr ? state->toString() : juce::String());
    }

    // Starting a running timer begins its 100 ms again, so several setups applied in quick
    // succession lead to one update.
    startTimer (rateUpdateDelayMs);
    return error;
}

//==============================================================================
double StandaloneProcessor::getOutputSampleRate() const
{
    if (auto* device = deviceManager.getCurrentAudioDevice())
        if (device->getCurrentSampleRate() > 0.0)
            return device->getCurrentSampleRate();

    return defaultSampleRate;
}

int StandaloneProcessor::getOutputBlockSize() const
{
    if (auto* device = deviceManager.getCurrentAudioDevice())
        if (device->getCurrentBufferSizeSamples() > 0)
            return device->getCurrentBufferSizeSamples();

    return defaultBufferSize;
}

void StandaloneProcessor::addProject (MainComponent& document)
{
    document.setOutputFormat (getOutputSampleRate(), getOutputBlockSize());

    // The set refuses a second insert, so a document added twice is one input; its output format
    // is still set again above.
    if (documents.insert (&document).second)
    {
        // The mixer prepares a new input itself when it runs.
        mixer.addInputSource (&document, false);
    }
}

void StandaloneProcessor::removeProject (MainComponent& document)
{
    if (documents.erase (&document) > 0)
        mixer.removeInputSource (&document);
}

void StandaloneProcessor::updateDocumentSampleRates()
{
    const double rate = getOutputSampleRate();
    const int blockSize = getOutputBlockSize();
    for (auto* document : documents)
        document->setOutputFormat (rate, blockSize);
}

//==============================================================================
void StandaloneProcessor::timerCallback()
{
    stopTimer();
    updateDocumentSampleRates();
}

void StandaloneProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateDocumentSampleRates();

    for (auto* document : documents)
        document->refreshSettingsPanelAudio();
}

} // namespace kaloret
