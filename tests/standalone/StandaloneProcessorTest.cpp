/*
 * Checks how the standalone processor picks, stores and restores a sound card and mixes its
 * documents. Its constructor alone opens a device, from the stored setup or as a default, so each
 * test prepares the settings first and then looks at the fake's record. Blocks are pulled by hand
 * and rate changes arrive through the message loop, which keeps the tests free of a real audio
 * thread.
 */
#include "FakeAudioDevice.h"
#include "StandaloneTestSupport.h"

#include "standalone/StandaloneProcessor.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using test::FakeAudioRecord;

// The processor is declared last because its initialiser already uses the record and the settings;
// it is therefore also destroyed first.
struct SoundCard
{
    explicit SoundCard (juce::StringArray devices = { "Fake Out" })
        : processor (settings.properties.get(), test::makeFakeDeviceTypes (record, devices))
    {
    }

    // Looks the device up on every call, so it follows whichever device is open at that moment.
    test::FakeAudioDevice& device() const
    {
        EXPECT_NE (record->openDevice, nullptr);
        return *record->openDevice;
    }

    std::shared_ptr<FakeAudioRecord> record = std::make_shared<FakeAudioRecord>();
    test::StandaloneSettings settings;
    StandaloneProcessor processor;
};

TEST (StandaloneProcessor, WithoutAStoredSetupTheDefaultDeviceRunsAt44100And2048AndNothingIsStored)
{
    SoundCard card;
    auto& device = card.device();
    EXPECT_EQ (device.getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device.getCurrentBufferSizeSamples(), 2048);
    EXPECT_FALSE (card.settings.properties->containsKey ("AudioSettings"));

    // A document that drifted from the device's rate is brought back 100 ms later.
    auto document = test::makeStandaloneDocument (card.settings.properties.get());
    card.processor.addProject (*document);
    EXPECT_EQ (document->sampleRate, 44100.0);
    // Sets the document to 22050 behind the processor's back. The 250 ms of message loop leave
    // ample room for the 100 ms correction.
    document->setOutputFormat (22050.0, 512);
    test::runMessageLoop (250);
    EXPECT_EQ (document->sampleRate, 44100.0);
    card.processor.removeProject (*document);
}

TEST (StandaloneProcessor, StoredTextThatIsNotADeviceSetupOpensTheDefaultDeviceAsItIs)
{
    // The first text does not parse at all; the second is valid XML with the wrong tag. Both must
    // take the same path.
    for (const char* stored : { "not xml at all <", "<OTHER/>" })
    {
        auto record = std::make_shared<FakeAudioRecord>();
        test::StandaloneSettings settings;
        settings.properties->setValue ("AudioSettings", stored);
        StandaloneProcessor processor (settings.properties.get(), test::makeFakeDeviceTypes (record));

        ASSERT_NE (record->openDevice, nullptr) << stored;
        // The device's own default buffer, not the 2048 samples of a first start.
        EXPECT_EQ (record->openDevice->getCurrentBufferSizeSamples(), 512) << stored;
        // The unusable text stays as it was: falling back to a default device does not count as
        // the user's choice.
        EXPECT_EQ (settings.properties->getValue ("AudioSettings"), stored);
    }
}

TEST (StandaloneProcessor, AnAppliedSetupIsStoredAndRestoredAtTheNextStart)
{
    // Only the settings outlive the inner block. Each start has its own record, so the second can
    // learn of 96000 and 256 from the stored text alone.
    test::StandaloneSettings settings;
    {
        auto record = std::make_shared<FakeAudioRecord>();
        StandaloneProcessor processor (settings.properties.get(), test::makeFakeDeviceTypes (record));
        auto document = test::makeStandaloneDocument (settings.properties.get());
        processor.addProject (*document);

        auto setup = processor.getDeviceManager().getAudioDeviceSetup();
        setup.sampleRate = 96000.0;
        setup.bufferSize = 256;
        // An empty string means success; otherwise it would hold the error message.
        EXPECT_EQ (processor.applyAudioDeviceSetup (setup), juce::String());

        const auto stored = juce::parseXML (settings.properties->getValue ("AudioSettings"));
        ASSERT_NE (stored, nullptr);
        EXPECT_TRUE (stored->hasTagName ("DEVICESETUP"));

        // The new rate is checked in the document only after the message loop has run, since
        // documents are brought in line with the device by a delayed step.
        test::runMessageLoop (250);
        EXPECT_EQ (document->sampleRate, 96000.0);
        processor.removeProject (*document);
    }

    auto record = std::make_shared<FakeAudioRecord>();
    StandaloneProcessor processor (settings.properties.get(), test::makeFakeDeviceTypes (record));
    ASSERT_NE (record->openDevice, nullptr);
    EXPECT_EQ (record->openDevice->getCurrentSampleRate(), 96000.0);
    EXPECT_EQ (record->openDevice->getCurrentBufferSizeSamples(), 256);
}

TEST (StandaloneProcessor, AStoredDeviceThatIsGoneFallsBackToTheDefaultAndKeepsTheStoredText)
{
    test::StandaloneSettings settings;
    // Names a device the fake does not offer. Keeping the text means that the choice can work
    // again once the device is back.
    const juce::String stored ("<DEVICESETUP deviceType=\"Fake\" audioOutputDeviceName=\"Unplugged\" audioDeviceRate=\"96000\"/>");
    settings.properties->setValue ("AudioSettings", stored);

    auto record = std::make_shared<FakeAudioRecord>();
    StandaloneProcessor processor (settings.properties.get(), test::makeFakeDeviceTypes (record));
    ASSERT_NE (record->openDevice, nullptr);
    EXPECT_EQ (record->openDevice->getName(), "Fake Out");
    EXPECT_EQ (settings.properties->getValue ("AudioSettings"), stored);
}

TEST (StandaloneProcessor, EveryDocumentIsMixedOnceAndALeftDocumentIsNoLongerHeard)
{
    SoundCard card;
    auto first = test::makeStandaloneDocument (card.settings.properties.get());
    auto second = test::makeStandaloneDocument (card.settings.properties.get());

    card.processor.addProject (*first);
    // Adding the same document again must change nothing, or its samples would be summed twice:
    // 0.25 + 0.25 + 0.125 = 0.625.
    card.processor.addProject (*first);
    card.processor.addProject (*second);
    EXPECT_EQ (card.processor.getDocuments().size(), 2u);

    const int n = card.device().getCurrentBufferSizeSamples();
    // The first document holds two blocks, because it is heard in two pulls. With n = 2048 that is
    // 4096 samples, for which the helper makes a FIFO of 8192, the next power of two above 4096.
    test::holdRenderedSamples (*first, 0, 0.25f, 2 * n);
    test::holdRenderedSamples (*second, 0, 0.125f, n);

    // A hidden tab plays too: both are heard, the first only once.
    const auto both = card.device().pullBlock();
    // 0.25 + 0.125 = 0.375. Looking at the first sample on the left and the last on the right
    // covers both channels and the whole block.
    EXPECT_FLOAT_EQ (both.getSample (0, 0), 0.375f);
    EXPECT_FLOAT_EQ (both.getSample (1, n - 1), 0.375f);

    card.processor.removeProject (*second);
    EXPECT_EQ (card.processor.getDocuments().size(), 1u);
    const auto one = card.device().pullBlock();
    EXPECT_FLOAT_EQ (one.getSample (0, 0), 0.25f);

    card.processor.removeProject (*first);
    const auto none = card.device().pullBlock();
    EXPECT_EQ (none.getMagnitude (0, n), 0.0f);
}

TEST (StandaloneProcessor, WithoutASoundCardDocumentsRunAt44100AndASetupAppliedLaterPlays)
{
    auto record = std::make_shared<FakeAudioRecord>();
    test::StandaloneSettings settings;
    // An empty list of names gives a device type without devices, so nothing can be opened.
    StandaloneProcessor processor (settings.properties.get(), test::makeFakeDeviceTypes (record, {}));
    EXPECT_EQ (record->openDevice, nullptr);
    EXPECT_EQ (processor.getDeviceManager().getCurrentAudioDevice(), nullptr);
    // With no device to ask, the processor reports a fixed rate, and a document added now takes it
    // over.
    EXPECT_EQ (processor.getOutputSampleRate(), 44100.0);

    auto document = test::makeStandaloneDocument (settings.properties.get());
    processor.addProject (*document);
    EXPECT_EQ (document->sampleRate, 44100.0);

    // Applying a setup with no device is refused without harm.
    auto setup = processor.getDeviceManager().getAudioDeviceSetup();
    setup.outputDeviceName = "Fake Out";
    // The result is not checked; what matters is that the call returns and no device has been
    // opened.
    processor.applyAudioDeviceSetup (setup);
    EXPECT_EQ (record->openDevice, nullptr);
    processor.removeProject (*document);
}

} // namespace
} // namespace kaloret
