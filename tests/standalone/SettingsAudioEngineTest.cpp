/*
 * Follows a device choice from the settings panel to the sound card. The processor serves as the
 * document's audio host, so OK on the panel reaches the device manager, opens the fake device and
 * stores the setup as XML.
 */
#include "FakeAudioDevice.h"
#include "StandaloneTestSupport.h"

#include "panels/SettingsPanel.h"
#include "standalone/StandaloneProcessor.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

TEST (SettingsAudioEngine, OkOnTheSoundCardHostOpensTheChosenDeviceAndStoresItsSetup)
{
    auto record = std::make_shared<test::FakeAudioRecord>();
    test::StandaloneSettings settings;
    StandaloneProcessor processor (settings.properties.get(), test::makeFakeDeviceTypes (record, { "First Out", "Second Out" }));
    // Starting without the key proves that the XML found at the end comes from the OK click.
    ASSERT_FALSE (settings.properties->containsKey ("AudioSettings"));

    MainComponent::Setup setup;
    setup.settings = settings.properties.get();
    setup.audioHost = &processor;
    auto document = std::make_unique<MainComponent> (setup);
    processor.addProject (*document);

    document->showSettingsPanel();
    auto& content = document->settingsPanel->getContent();
    EXPECT_EQ (content.outputDeviceBox.getText(), "First Out");
    EXPECT_EQ (content.outputChannelsBox.getText(), "1 + 2");

    // Ids count from 1, so 2 is "Second Out". The synchronous notification lets the box's change
    // handler finish before the rate is chosen.
    content.outputDeviceBox.setSelectedId (2, juce::sendNotificationSync);
    content.sampleRateBox.setSelectedId (1);   // 48000, the fake's first rate
    document->settingsPanel->getOkButton().onClick();

    ASSERT_NE (record->openDevice, nullptr);
    EXPECT_EQ (record->openDevice->getName(), "Second Out");
    EXPECT_DOUBLE_EQ (record->openDevice->getCurrentSampleRate(), 48000.0);
    // One bit per channel: 0b11 is the pair shown as "1 + 2".
    EXPECT_EQ (record->openDevice->getActiveOutputChannels().toInteger(), 0b11);

    const auto stored = juce::parseXML (settings.properties->getValue ("AudioSettings"));
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "Second Out");

    // The document is destroyed before the processor, so it has to leave the processor's list
    // first.
    processor.removeProject (*document);
}

} // namespace
} // namespace kaloret
