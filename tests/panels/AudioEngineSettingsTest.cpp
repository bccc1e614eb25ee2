/*
 * Checks the audio part of the settings panel against invented sound cards, so no hardware is
 * needed. A CardSpec describes a card, FakeCardType offers the cards to a real
 * juce::AudioDeviceManager, and the FakeCard objects it creates count what happens to them in a
 * shared CardLog. FakeHost owns the manager and the log and stands between them and the panel,
 * keeping the setups the panel sends. AudioPanel shows the panel on such a host. A test then
 * changes the boxes, confirms or cancels, and compares the boxes, the log and the host's list of
 * setups.
 */
#include "PanelTestSupport.h"

#include "panels/AudioEngineHost.h"
#include "panels/InfoWindow.h"
#include "panels/SettingsPanel.h"

#include <gtest/gtest.h>

#include <map>

namespace kaloret
{
namespace
{

using namespace paneltest;

/** One fake sound card: its outputs, rates, buffer sizes, whether it has a control panel,
    and optionally a current rate or size it reports although it does not list them. */
struct CardSpec
{
    juce::String name;
    int outputs = 2;
    juce::Array<double> rates { 44100.0, 48000.0, 96000.0 };
    juce::Array<int> sizes { 256, 512, 1024, 2048 };
    bool controlPanel = false;
    // Zero in either reported value means that the card has none of its own, and open() then
    // chooses from the lists above.
    double reportedRate = 0.0;
    int reportedSize = 0;
};

/** What the fake cards have been through, by card name. */
struct CardLog
{
    // Reading a name that was never counted creates its entry with 0, so tests can compare any
    // card without first checking that it is there.
    std::map<juce::String, int> created, opened, closed, panelsShown;
};

// A card that plays nothing: it remembers how it was opened and answers from its spec. It keeps
// its own copy of the spec but only a reference to the log, which therefore has to outlive it.
class FakeCard  : public juce::AudioIODevice
{
public:
    FakeCard (const CardSpec& cardSpec, CardLog& cardLog)
        : juce::AudioIODevice (cardSpec.name, "Fake"), spec (cardSpec), log (cardLog)
    {
        ++log.created[spec.name];
    }

    // Deleting an open card counts as closing it. One that was closed before is not counted again,
    // because close() looks at openNow first.
    ~FakeCard() override   { close(); }

    juce::StringArray getOutputChannelNames() override
    {
        juce::StringArray names;
        for (int i = 0; i < spec.outputs; ++i)
            names.add ("Out " + juce::String (i + 1));
        return names;
    }

    juce::StringArray getInputChannelNames() override      { return {}; }
    juce::Array<double> getAvailableSampleRates() override  { return spec.rates; }
    juce::Array<int> getAvailableBufferSizes() override     { return spec.sizes; }
    int getDefaultBufferSize() override                     { return spec.sizes.getFirst(); }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double sampleRate, int size) override
    {
        // A reported value wins, then the requested one if the card lists it, then the first in
        // the list. Asked for 48000, a card listing 88200 and 96000 opens at 88200, while one with
        // a reportedRate of 22050 runs at 22050 whatever is asked. The size is chosen the same
        // way.
        rate = spec.reportedRate > 0.0 ? spec.reportedRate : spec.rates.contains (sampleRate) ? sampleRate : spec.rates.getFirst();
        bufferSize = spec.reportedSize > 0 ? spec.reportedSize : spec.sizes.contains (size) ? size : spec.sizes.getFirst();
        active = outputs;
        // Drops requested channels the card does not have. With two outputs this clears bits 2 to
        // 65 and leaves bits 0 and 1 as they were requested.
        active.setRange (spec.outputs, 64, false);
        openNow = true;
        ++log.opened[spec.name];
        return {};
    }

    void close() override
    {
        // Counts only the step from open to closed, so opened and closed can be compared one to
        // one however often close() is called.
        if (openNow)
            ++log.closed[spec.name];
        openNow = false;
    }

    bool isOpen() override                                    { return openNow; }
    void start (juce::AudioIODeviceCallback* callback) override
    {
        // The callback is told about the device before it is stored, so isPlaying() turns true
        // only once the callback has been prepared.
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
        playing = callback;
    }
    void stop() override
    {
        // The member is cleared before the callback hears of the stop, so a second stop() finds
        // nothing to notify.
        if (auto* old = std::exchange (playing, nullptr))
            old->audioDeviceStopped();
    }
    bool isPlaying() override                                 { return playing != nullptr; }
    juce::String getLastError() override                      { return {}; }
    int getCurrentBufferSizeSamples() override                { return bufferSize; }
    double getCurrentSampleRate() override                    { return rate; }
    int getCurrentBitDepth() override                         { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override  { return {}; }
    int getOutputLatencyInSamples() override                  { return 0; }
    int getInputLatencyInSamples() override                   { return 0; }
    bool hasControlPanel() const override                     { return spec.controlPanel; }
    bool showControlPanel() override                          { ++log.panelsShown[spec.name]; return false; }

private:
    CardSpec spec;
    CardLog& log;
    double rate = 0.0;
    int bufferSize = 0;
    bool openNow = false;
    juce::BigInteger active;
    juce::AudioIODeviceCallback* playing = nullptr;
};

// Offers the cards under the type name "Fake", which FakeHost selects and the driver box shows.
// They are outputs only: asked for inputs, it gives no names and an index of -1.
class FakeCardType  : public juce::AudioIODeviceType
{
public:
    FakeCardType (std::vector<CardSpec> cardSpecs, CardLog& cardLog)
        : juce::AudioIODeviceType ("Fake"), specs (std::move (cardSpecs)), log (cardLog) {}

    void scanForDevices() override   { ++scans; }
    juce::StringArray getDeviceNames (bool inputs) const override
    {
        juce::StringArray names;
        if (! inputs)
            for (const auto& spec : specs)
                names.add (spec.name);
        return names;
    }
    int getDefaultDeviceIndex (bool) const override   { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool inputs) const override
    {
        return device == nullptr || inputs ? -1 : getDeviceNames (false).indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override   { return true; }
    // Each call makes a new card, which the caller owns, even for a name that is already running.
    // That is how the log tells a temporary device from the running one. A name without a spec
    // gives null.
    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String&) override
    {
        for (const auto& spec : specs)
            if (spec.name == output)
                return new FakeCard (spec, log);
        return nullptr;
    }

    int scans = 0;

private:
    std::vector<CardSpec> specs;
    CardLog& log;
};

/** A sound card host over the fake cards, running one of them with a pair of outputs;
    it notes every setup it is given and may refuse them. */
struct FakeHost  : AudioEngineHost
{
    // Opens the running card directly through the manager and not through applyAudioDeviceSetup(),
    // so applied holds only what comes later from the panel. Default channels are turned off to
    // keep the exact range: firstOutput 6 with a count of 2 sets bits 6 and 7. A failure is
    // reported with EXPECT because the fatal ASSERT macros cannot be used in a constructor.
    FakeHost (std::vector<CardSpec> specs, const juce::String& running, int firstOutput = 0, int outputCount = 2,
              double rate = 48000.0)
    {
        manager.addAudioDeviceType (std::make_unique<FakeCardType> (std::move (specs), log));
        manager.setCurrentAudioDeviceType ("Fake", true);

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = running;
        setup.sampleRate = rate;
        setup.bufferSize = 512;
        setup.useDefaultInputChannels = false;
        setup.useDefaultOutputChannels = false;
        setup.outputChannels.setRange (firstOutput, outputCount, true);
        const auto error = manager.setAudioDeviceSetup (setup, true);
        EXPECT_TRUE (error.isEmpty()) << error;
    }

    juce::AudioDeviceManager& getDeviceManager() override   { return manager; }

    juce::String applyAudioDeviceSetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup) override
    {
        // Noted before the refusal is looked at, so a refused setup is in the list too. On refusal
        // the manager is not touched and its device stays as it was.
        applied.push_back (setup);
        return refusal.isNotEmpty() ? refusal : manager.setAudioDeviceSetup (setup, true);
    }

    // Declared before the manager and so destroyed after it: cards deleted along with the manager
    // still write their closing into this log.
    CardLog log;
    juce::AudioDeviceManager manager;
    std::vector<juce::AudioDeviceManager::AudioDeviceSetup> applied;
    // Empty means that setups are passed on. Any other text is returned as the error.
    juce::String refusal;
};

/** The settings panel of a standalone document on a fake host, shown. */
struct AudioPanel
{
    // The document is given the address of the host, so the host has to outlive this object. The
    // tests ensure it by declaring the host first.
    explicit AudioPanel (FakeHost& hostToUse) : host (hostToUse)
    {
        MainComponent::Setup setup;
        setup.audioHost = &host;
        document = std::make_unique<MainComponent> (setup);
        document->showSettingsPanel();
    }

    ~AudioPanel()   { document.reset(); }

    SettingsPanelComponent& content()   { return document->settingsPanel->getContent(); }

    static juce::StringArray itemsOf (juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i));
        return items;
    }

    FakeHost& host;
    std::unique_ptr<MainComponent> document;
};

//==============================================================================
TEST_F (PanelTest, TheRunningDevicesRateAndBufferSizeAreSelectedOrTheFallbacks)
{
    struct Row { CardSpec spec; juce::String rate; juce::String size; };
    // In the first row the running 48000 and 512 are both listed. In the other two the card
    // reports 22050 and 100, which are not. The second row then expects 2048 although 256 comes
    // first in the list; the third lists neither 44100 nor 2048 and expects the first entries,
    // 32000 and 128.
    const std::vector<Row> rows {
        { { "Card", 2, { 44100.0, 48000.0, 96000.0 } }, "48000", "512" },
        { { "Card", 2, { 44100.0, 48000.0 }, { 256, 2048 }, false, 22050.0, 100 }, "44100", "2048" },
        { { "Card", 2, { 32000.0, 96000.0 }, { 128, 4096 }, false, 22050.0, 100 }, "32000", "128" },
    };

    for (const auto& row : rows)
    {
        FakeHost host ({ row.spec }, "Card");
        AudioPanel panel (host);
        auto& content = panel.content();
        EXPECT_EQ (content.driverBox.getText(), "Fake");
        EXPECT_EQ (content.outputDeviceBox.getText(), "Card");
        EXPECT_EQ (content.sampleRateBox.getText(), row.rate);
        EXPECT_EQ (content.bufferSizeBox.getText(), row.size);
        EXPECT_EQ ((int) content.sampleRates.size(), row.spec.rates.size());
    }
}

TEST_F (PanelTest, OutputPairsByNumberOfOutputsAndTheRunningPairSelected)
{
    struct Row { int outputs; int firstOutput; int outputCount; juce::StringArray items; juce::String selected; };
    // An odd output still gets a full pair, so three outputs give two items and a mono card gives
    // one. The selected pair follows the running channels: bits 2 and 3 of a six-output card are
    // "3 + 4".
    const std::vector<Row> rows {
        { 2, 0, 2, { "1 + 2" }, "1 + 2" },
        { 3, 2, 1, { "1 + 2", "3 + 4" }, "1 + 2" },          // ends on an even channel: the first pair
        { 6, 2, 2, { "1 + 2", "3 + 4", "5 + 6" }, "3 + 4" },
        { 8, 6, 2, { "1 + 2", "3 + 4", "5 + 6", "7 + 8" }, "7 + 8" },
        { 1, 0, 1, { "1 + 2" }, "1 + 2" },                   // a mono device
    };

    for (const auto& row : rows)
    {
        FakeHost host ({ { "Card", row.outputs } }, "Card", row.firstOutput, row.outputCount);
        AudioPanel panel (host);
        EXPECT_EQ (AudioPanel::itemsOf (panel.content().outputChannelsBox), row.items) << row.outputs << " outputs";
        EXPECT_EQ (panel.content().outputChannelsBox.getText(), row.selected) << row.outputs << " outputs";
    }
}

TEST_F (PanelTest, AnotherDeviceIsAskedThroughATemporaryOneAndTheRunningOneIsLeftAlone)
{
    // The two cards share no rate and differ in outputs and control panel, so whatever the boxes
    // show after the change can only have come from "Six".
    FakeHost host ({ { "Two", 2, { 44100.0, 48000.0 } }, { "Six", 6, { 88200.0, 96000.0 }, { 64, 128 }, true } }, "Two");
    auto* running = host.manager.getCurrentAudioDevice();
    ASSERT_NE (running, nullptr);

    AudioPanel panel (host);
    auto& content = panel.content();
    EXPECT_EQ (AudioPanel::itemsOf (content.outputDeviceBox), juce::StringArray ("Two", "Six"));
    EXPECT_FALSE (content.controlPanelButton.isEnabled());
    EXPECT_EQ (host.log.created["Six"], 0) << "the running device answers for itself";

    // The second item in the box. The synchronous notification runs the panel's reaction before
    // the call returns, so the log can be read on the next line.
    content.outputDeviceBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (host.log.created["Six"], 1);
    EXPECT_EQ (host.log.opened["Six"], 1);
    EXPECT_EQ (host.log.closed["Six"], 1) << "the temporary device is closed again";
    EXPECT_EQ (AudioPanel::itemsOf (content.sampleRateBox), juce::StringArray ("88200", "96000"));
    EXPECT_EQ (AudioPanel::itemsOf (content.outputChannelsBox), juce::StringArray ("1 + 2", "3 + 4", "5 + 6"));
    EXPECT_TRUE (content.controlPanelButton.isEnabled()) << "a device with a control panel";

    // The same object as at the start, still open at its old rate: asking "Six" has not made the
    // manager reopen or replace anything.
    EXPECT_EQ (host.manager.getCurrentAudioDevice(), running);
    EXPECT_TRUE (running->isOpen());
    EXPECT_DOUBLE_EQ (running->getCurrentSampleRate(), 48000.0);
    EXPECT_TRUE (host.applied.empty()) << "nothing reaches the host before OK";

    // "..." asks the chosen device's panel through another temporary device.
    content.showDeviceControlPanel();
    EXPECT_EQ (host.log.panelsShown["Six"], 1);
    // One creation for the selection above and one for this call.
    EXPECT_EQ (host.log.created["Six"], 2);

    // Back to a device without one.
    content.outputDeviceBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (content.controlPanelButton.isEnabled());
}

TEST_F (PanelTest, OkAppliesTheChosenDeviceRateSizeAndPair)
{
    FakeHost host ({ { "Two", 2 }, { "Six", 6, { 44100.0, 96000.0 }, { 128, 256 } } }, "Two");
    AudioPanel panel (host);
    auto& content = panel.content();

    // The device comes first because choosing it refills the other boxes. The ids count from 1, so
    // rate 2 is 96000, size 1 is 128 and pair 2 is "3 + 4", which must arrive as channel bits 2
    // and 3, or 0b1100.
    content.outputDeviceBox.setSelectedId (2, juce::sendNotificationSync);
    content.sampleRateBox.setSelectedId (2);
    content.bufferSizeBox.setSelectedId (1);
    content.outputChannelsBox.setSelectedId (2);
    EXPECT_EQ (content.outputChannelsBox.getText(), "3 + 4");

    ASSERT_TRUE (panel.document->settingsPanel->keyPressed (keyOf (13)));
    ASSERT_EQ (host.applied.size(), 1u);
    const auto& setup = host.applied.front();
    EXPECT_EQ (setup.outputDeviceName, "Six");
    EXPECT_DOUBLE_EQ (setup.sampleRate, 96000.0);
    EXPECT_EQ (setup.bufferSize, 128);
    EXPECT_FALSE (setup.useDefaultOutputChannels);
    EXPECT_EQ (setup.outputChannels.toInteger(), 0b1100) << "output channels 2 and 3";
    EXPECT_EQ (host.manager.getCurrentAudioDevice()->getName(), "Six");

    // Cancel applies nothing.
    panel.document->showSettingsPanel();
    // Calling onClick directly runs the handler at once, with no message loop needed. The count
    // stays at the one setup applied by the confirmation above.
    panel.document->settingsPanel->getCancelButton().onClick();
    EXPECT_EQ (host.applied.size(), 1u);
}

TEST_F (PanelTest, ADeviceThatRefusesTheSetupSaysWhyInAnErrorBox)
{
    FakeHost host ({ { "Two", 2 } }, "Two");
    host.refusal = "The device is busy.";
    AudioPanel panel (host);
    panel.document->settingsPanel->getOkButton().onClick();

    ASSERT_EQ (host.applied.size(), 1u);
    InfoWindow* box = nullptr;
    // The box is looked for by type among the document's children, as the error has to appear
    // inside the document itself.
    for (auto* child : panel.document->getChildren())
        if (auto* found = dynamic_cast<InfoWindow*> (child))
            box = found;
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getTitleLabel().getText(), "Error");
    EXPECT_EQ (box->getMessageField().getText(), "The device is busy.");
}

TEST_F (PanelTest, ASetupWithoutAnOutputPairIsNeverApplied)
{
    // A device without outputs offers no pair: the device's default outputs are asked for.
    FakeHost host ({ { "Silent", 0 } }, "Silent", 0, 0);
    AudioPanel panel (host);
    EXPECT_EQ (panel.content().outputChannelsBox.getNumItems(), 0);

    panel.content().applySettings();
    ASSERT_EQ (host.applied.size(), 1u);
    // Either answer will do. What must not reach the host is a setup that turns the default
    // outputs off and names no channel either.
    EXPECT_TRUE (host.applied.front().useDefaultOutputChannels || ! host.applied.front().outputChannels.isZero());
}

TEST_F (PanelTest, ShownPanelsFollowTheHostsDeviceChanges)
{
    FakeHost host ({ { "Two", 2 }, { "Six", 6 } }, "Two");
    AudioPanel panel (host);
    EXPECT_EQ (panel.content().outputDeviceBox.getText(), "Two");

    // Changes the device behind the panel's back, through the manager, starting from the current
    // setup so that only the name differs. The panel must then show the new card's six outputs as
    // three pairs.
    juce::AudioDeviceManager::AudioDeviceSetup setup = host.manager.getAudioDeviceSetup();
    setup.outputDeviceName = "Six";
    ASSERT_TRUE (host.manager.setAudioDeviceSetup (setup, true).isEmpty());
    panel.document->refreshSettingsPanelAudio();
    EXPECT_EQ (panel.content().outputDeviceBox.getText(), "Six");
    EXPECT_EQ (panel.content().outputChannelsBox.getNumItems(), 3);
}

} // namespace
} // namespace kaloret
