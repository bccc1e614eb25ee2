#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <vector>

namespace kaloret::test
{

/** What the fake sound cards of a test have seen: one record shared by the type and every
    device it makes, so that the test still reads it once the manager owns them. */
struct FakeAudioRecord
{
    /** The device that is open now, or null. */
    class FakeAudioDevice* openDevice = nullptr;
    int opened = 0;
};

//==============================================================================
/** A sound card that plays nothing: it opens at any rate and buffer size it lists and
    pulls a block from its callback only when the test asks. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& name, std::shared_ptr<FakeAudioRecord> record,
                     juce::Array<double> rates, int defaultBufferSize)
        : juce::AudioIODevice (name, "Fake"), record (std::move (record)), rates (rates),
          defaultBuffer (defaultBufferSize)
    {
    }

    ~FakeAudioDevice() override { close(); }

    /** Pulls one block of the current size from the callback; returns the two channels. */
    juce::AudioBuffer<float> pullBlock()
    {
        juce::AudioBuffer<float> output (2, bufferSize);
        output.clear();
        if (callback != nullptr)
        {
            float* channels[] = { output.getWritePointer (0), output.getWritePointer (1) };
            callback->audioDeviceIOCallbackWithContext (nullptr, 0, channels, 2, bufferSize, {});
        }
        return output;
    }

    juce::StringArray getOutputChannelNames() override    { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override     { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return rates; }
    juce::Array<int> getAvailableBufferSizes() override   { return { 256, 512, 1024, 2048, 4096 }; }
    int getDefaultBufferSize() override                   { return defaultBuffer; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double rate, int size) override
    {
        sampleRate = rate > 0.0 && rates.contains (rate) ? rate : rates.getFirst();
        bufferSize = size > 0 ? size : defaultBuffer;
        activeOutputs = outputs;
        isOpenNow = true;
        record->openDevice = this;
        ++record->opened;
        return {};
    }

    void close() override
    {
        stop();
        isOpenNow = false;
        if (record->openDevice == this)
            record->openDevice = nullptr;
    }

    bool isOpen() override                                { return isOpenNow; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (newCallback != nullptr)
            newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
    }

    void stop() override
    {
        if (auto* old = callback)
        {
            callback = nullptr;
            old->audioDeviceStopped();
        }
    }

    bool isPlaying() override                             { return callback != nullptr; }
    juce::String getLastError() override                  { return {}; }
    int getCurrentBufferSizeSamples() override            { return bufferSize; }
    double getCurrentSampleRate() override                { return sampleRate; }
    int getCurrentBitDepth() override                     { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override  { return {}; }
    int getOutputLatencyInSamples() override              { return 0; }
    int getInputLatencyInSamples() override               { return 0; }

private:
    std::shared_ptr<FakeAudioRecord> record;
    juce::Array<double> rates;
    int defaultBuffer = 512;
    double sampleRate = 0.0;
    int bufferSize = 0;
    bool isOpenNow = false;
    juce::BigInteger activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
};

//==============================================================================
/** A device type with the named fake devices (none: a machine without a sound card). */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    FakeAudioDeviceType (std::shared_ptr<FakeAudioRecord> record, juce::StringArray names,
                         juce::Array<double> rates = { 48000.0, 44100.0, 96000.0 }, int defaultBufferSize = 512)
        : juce::AudioIODeviceType ("Fake"), record (std::move (record)), names (names), rates (rates),
          defaultBuffer (defaultBufferSize)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return wantInputNames ? juce::StringArray() : names; }
    int getDefaultDeviceIndex (bool) const override       { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device == nullptr || asInput ? -1 : names.indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override     { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        if (! names.contains (outputName))
            return nullptr;
        return new FakeAudioDevice (outputName, record, rates, defaultBuffer);
    }

private:
    std::shared_ptr<FakeAudioRecord> record;
    juce::StringArray names;
    juce::Array<double> rates;
    int defaultBuffer;
};

/** The device types argument of the sound card host, with one fake type. */
inline std::vector<std::unique_ptr<juce::AudioIODeviceType>> makeFakeDeviceTypes (std::shared_ptr<FakeAudioRecord> record,
                                                                                 juce::StringArray names = { "Fake Out" })
{
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;
    types.push_back (std::make_unique<FakeAudioDeviceType> (std::move (record), names));
    return types;
}

} // namespace kaloret::test
