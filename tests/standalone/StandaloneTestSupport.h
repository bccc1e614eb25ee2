#pragma once

#include "view/MainComponent.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace kaloret::test
{

/** A settings file of its own in a temporary file that is never saved by itself. */
struct StandaloneSettings
{
    StandaloneSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        properties = std::make_unique<juce::PropertiesFile> (file.getFile(), options);
    }

    juce::TemporaryFile file { ".settings" };
    std::unique_ptr<juce::PropertiesFile> properties;
};

/** Writes a settings file that turns the automatic update check off, so that a program
    started in a test never asks the network. */
inline void writeSettingsWithoutUpdateCheck (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile properties (file, options);
    properties.setValue ("UpdateCheckInterval", -1);
    properties.saveIfNeeded();
}

/** A standalone document reading the settings. */
inline std::unique_ptr<MainComponent> makeStandaloneDocument (juce::PropertiesFile* settings)
{
    MainComponent::Setup setup;
    setup.standalone = true;
    setup.settings = settings;
    return std::make_unique<MainComponent> (setup);
}

/** Gives the document a render slot whose FIFO already holds samples of one value, and
    sets it playing: the next pulls deliver exactly those samples, then silence. */
inline void holdRenderedSamples (MainComponent& document, int placementId, float value, int samples)
{
    auto slot = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, nullptr, true);
    slot->outputFifo.setCapacity ((int) juce::nextPowerOfTwo (samples + 1));
    juce::AudioBuffer<float> block (2, samples);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), value, samples);
    slot->outputFifo.writeBlock (block, 0, samples, 0);

    const juce::ScopedLock slots (document.slotLock);
    document.renderSlots[placementId] = std::move (slot);
    document.playing = 1;
}

/** Runs the message loop for a while, so that posted messages and timers are delivered. */
inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

} // namespace kaloret::test
