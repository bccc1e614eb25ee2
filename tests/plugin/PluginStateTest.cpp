// The plug-in's state as the host stores and restores it, in process.

#include "PluginFixture.h"

#include "engine/document/HostTempoRegistry.h"
#include "engine/document/PluginStateTail.h"
#include "engine/document/TrackChooserRegistry.h"
#include "files/SerializationOutputStream.h"

#include <random>

namespace kaloret
{
namespace
{

using test::PluginFixture;

// Values a new document does not have, since it starts with no regions: finding them in another
// processor shows that they came out of the saved block.
const std::vector<float> someRegions { 1.0f, 2.5f, 4.0f, 6.0f };

// Saving also has effects: it clears the document's changed flag and sets stateExchanged, so some
// tests call this and drop the result.
juce::MemoryBlock stateOf (PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

class PluginState : public PluginFixture {};

//==============================================================================
TEST_F (PluginState, AStateRestoredBeforeAnyEditorBuildsTheInstanceFromIt)
{
    auto source = makeProcessor();
    source->ensureSession();
    source->getEditingInstance()->document.setProcessingRegions (someRegions);
    const auto saved = stateOf (*source);

    auto restored = makeProcessor();
    ASSERT_EQ (restored->getEditingInstance(), nullptr);
    // No ensureSession here: the restore itself has to create the instance.
    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    ASSERT_NE (restored->getEditingInstance(), nullptr);
    EXPECT_EQ (restored->getEditingInstance()->document.getProcessingRegionsFlat(), someRegions);
    EXPECT_TRUE (restored->getEditingInstance()->stateExchanged);
}

TEST_F (PluginState, AnEmptyBlockLeavesANewInstanceAtItsDefaults)
{
    auto processor = makeProcessor();
    processor->setStateInformation (nullptr, 0);

    ASSERT_NE (processor->getEditingInstance(), nullptr);
    const auto& document = processor->getEditingInstance()->document;
    EXPECT_TRUE (document.getProcessingRegionsFlat().empty());
    EXPECT_FALSE (document.pendingDamagedMessage);
    // An empty block creates the instance but counts neither as an exchanged state nor as damage.
    EXPECT_FALSE (processor->getEditingInstance()->stateExchanged);
}

TEST_F (PluginState, DamagedBlocksLeaveTheDocumentAsItWasAndAskForTheMessage)
{
    auto source = makeProcessor();
    source->ensureSession();
    source->getEditingInstance()->document.setProcessingRegions (someRegions);
    const auto saved = stateOf (*source);

    // A fixed seed gives the same noise on each run.
    std::mt19937 random (5);
    juce::MemoryBlock noise (2000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) (random() & 0xff);
    auto flipped = saved;
    // XOR with a non-zero value is sure to change the byte while the length stays right, so this
    // damage shows in the content alone.
    flipped[saved.getSize() - 3] = (char) (flipped[saved.getSize() - 3] ^ 0x5a);

    struct Case { const char* name; juce::MemoryBlock block; };
    const std::vector<Case> cases {
        { "random bytes", noise },
        { "cut in half", juce::MemoryBlock (saved.getData(), saved.getSize() / 2) },
        { "a changed byte", flipped },
        { "format number only", juce::MemoryBlock (saved.getData(), 4) },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so that a message flag left by one block cannot satisfy
        // the check for the next.
        auto processor = makeProcessor();
        processor->ensureSession();
        auto& document = processor->getEditingInstance()->document;
        // Regions other than the saved ones, so a block that was partly loaded would show.
        document.setProcessingRegions ({ 7.0f, 8.0f });

        processor->setStateInformation (c.block.getData(), (int) c.block.getSize());

        EXPECT_EQ (document.getProcessingRegionsFlat(), (std::vector<float> { 7.0f, 8.0f })) << c.name;
        // Bytes that are no container at all reach the document's own reader, which may
        // take them for a newer version; either way the user hears of it once.
        EXPECT_TRUE (document.pendingDamagedMessage || document.pendingNewerVersionMessage) << c.name;
    }
}

TEST_F (PluginState, SavingMarksTheDocumentUnchanged)
{
    auto processor = makeProcessor();
    processor->ensureSession();
    auto& document = processor->getEditingInstance()->document;
    document.changed = true;

    stateOf (*processor);
    EXPECT_FALSE (document.changed);
    EXPECT_TRUE (processor->getEditingInstance()->stateExchanged);
}

TEST_F (PluginState, ABlockWithoutTempoFieldsLeavesAnEmptyUnrecordedRecord)
{
    // What an ARA instance writes: the document and the chooser row, no tempo fields.
    auto source = makeProcessor();
    source->ensureSession();
    source->getEditingInstance()->document.setProcessingRegions (someRegions);
    juce::MemoryBlock block;
    {
        // The inner scope ends both streams before the block is read: a MemoryOutputStream trims
        // its block to the bytes written when it is flushed or destroyed. The container is
        // declared last and so goes first, while its target still exists.
        juce::MemoryOutputStream target (block, false);
        SerializationOutputStream container (target);
        source->getEditingInstance()->document.writeState (container);
        writeTrackChooserRowSettings ({}, container);
    }

    auto processor = makeProcessor();
    processor->setStateInformation (block.getData(), (int) block.getSize());
    const auto* project = processor->getEditingInstance()->getProject();

    EXPECT_EQ (processor->getEditingInstance()->document.getProcessingRegionsFlat(), someRegions);
    const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
    // Missing tempo fields are no damage: the regions load and the tempo record stays unrecorded.
    EXPECT_FALSE (HostTempoRegistry::getEntry (project).recorded);
    EXPECT_TRUE (HostTempoRegistry::getEntry (project).samples.empty());
}

TEST_F (PluginState, TheHostTempoRecordTravelsWithTheState)
{
    auto source = makeProcessor();
    source->ensureSession();
    const auto* project = source->getEditingInstance()->getProject();
    // The second sample fits the first: 8 seconds at 90 bpm are 12 quarter notes. The meter
    // differs too, 3/4 and then 4/4, so samples restored in the wrong order would show.
    HostTempoRegistry::setSamples (project, { { 0.0, 0.0, 90.0, 3, 4, false }, { 8.0, 12.0, 140.0, 4, 4, false } });
    const auto saved = stateOf (*source);
    source.reset();
    // The registry is shared and outlives the processor. Unless the entry is cleared, the samples
    // checked below could be the old ones rather than those read from the block.
    HostTempoRegistry::resetEntry (project);

    auto restored = makeProcessor();
    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
    const auto& record = HostTempoRegistry::getEntry (restored->getEditingInstance()->getProject());
    ASSERT_EQ (record.samples.size(), 2u);
    EXPECT_EQ (record.samples[1].tempo, 140.0);
    EXPECT_EQ (record.samples[0].numerator, 3);
    EXPECT_TRUE (record.recorded);
}

TEST_F (PluginState, LogicsSecondRestoreRebuildsTheInstanceOtherHostsKeepIt)
{
    struct Case { HostKind host; bool rebuilds; };
    for (const auto c : { Case { HostKind::logic, true }, Case { HostKind::garageBand, true }, Case { HostKind::reaper, false } })
    {
        // Set before the processors are made and restored, since the same calls must act
        // differently by host.
        setHostKindForTesting (c.host);
        auto source = makeProcessor();
        source->ensureSession();
        source->getEditingInstance()->document.setProcessingRegions (someRegions);
        const auto saved = stateOf (*source);

        auto processor = makeProcessor();
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        // A mark only the first instance carries.
        processor->getEditingInstance()->trackColour = 0x12345678;
        // Changed after the first restore, so that finding someRegions at the end proves the
        // second one loaded, whether the instance was rebuilt or kept.
        processor->getEditingInstance()->document.setProcessingRegions ({ 9.0f, 9.5f });
        stateOf (*processor);

        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        // Fetched again, because a rebuild replaces the first instance and a pointer kept from
        // before would dangle.
        auto* second = processor->getEditingInstance();
        ASSERT_NE (second, nullptr);
        // The mark is gone if a new instance was built and still there if the old one was reused.
        EXPECT_EQ (second->trackColour != 0x12345678, c.rebuilds) << (int) c.host;
        EXPECT_EQ (second->document.getProcessingRegionsFlat(), someRegions) << (int) c.host;
        clearHostKindForTesting();
    }
}

TEST_F (PluginState, MonoInStereoOutIsAcceptedUnderVst3AndRefusedUnderAax)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    juce::AudioProcessor::BusesLayout surround;
    surround.inputBuses.add (juce::AudioChannelSet::stereo());
    surround.outputBuses.add (juce::AudioChannelSet::create5point1());

    // The wrapper kind has to be set before makeProcessor: whether the processor has the save
    // parameter depends on it, null under VST3 and present under AAX.
    setWrapperKindForTesting (WrapperKind::vst3);
    auto vst3 = makeProcessor();
    EXPECT_TRUE (vst3->isBusesLayoutSupported (layout));
    EXPECT_FALSE (vst3->isBusesLayoutSupported (surround));
    EXPECT_EQ (vst3->getSaveNotificationParameter(), nullptr);

    setWrapperKindForTesting (WrapperKind::aax);
    auto aax = makeProcessor();
    EXPECT_FALSE (aax->isBusesLayoutSupported (layout));
    ASSERT_NE (aax->getSaveNotificationParameter(), nullptr);
    EXPECT_EQ (aax->getSaveNotificationParameter()->getParameterID(), "saveNotificationDummy");
}

TEST_F (PluginState, AChangeReachesTheHostAsAStateChangeOrTheAaxParameter)
{
    setWrapperKindForTesting (WrapperKind::vst3);
    auto vst3 = makeProcessor();
    vst3->ensureSession();
    test::HostNotifications heard;
    // Added after the session is set up, so that notifications sent while it starts are not
    // counted.
    vst3->addListener (&heard);
    vst3->getEditingInstance()->document.pluginBase->notifyHostOfStateChange();
    EXPECT_EQ (heard.stateChanges.load(), 1);
    // heard is declared after vst3 and so destroyed before it; left registered, it would leave the
    // processor with a dangling listener.
    vst3->removeListener (&heard);

    setWrapperKindForTesting (WrapperKind::aax);
    auto aax = makeProcessor();
    aax->ensureSession();
    auto* parameter = aax->getSaveNotificationParameter();
    ASSERT_NE (parameter, nullptr);
    // Each notification flips the parameter between 0 and 1, so the value differs from the last
    // one and the host has a change to see.
    for (const float expected : { 1.0f, 0.0f, 1.0f })
    {
        aax->getEditingInstance()->document.pluginBase->notifyHostOfStateChange();
        EXPECT_EQ (parameter->get(), expected);
    }
}

TEST_F (PluginState, TwoProcessorsGoInEitherOrderAndTheLastReleaseSavesTheSettings)
{
    // Both orders are tried because the settings are shared: they have to survive the first
    // release and be saved and closed by the second, whichever processor that is.
    for (const bool firstGoesFirst : { true, false })
    {
        auto first = makeProcessor();
        auto second = makeProcessor();
        first->ensureSession();
        second->ensureSession();
        // A different width in each round, so the second cannot pass on the value the first left
        // on disk.
        first->getEditingInstance()->settings->setValue ("PluginWindowWidth", firstGoesFirst ? 1111 : 2222);

        (firstGoesFirst ? first : second).reset();
        EXPECT_NE (GlobalPropertiesFile::getInstance(), nullptr);
        (firstGoesFirst ? second : first).reset();
        EXPECT_EQ (GlobalPropertiesFile::getInstance(), nullptr);

        // A separate PropertiesFile reads from disk, as the shared one is gone by now; the width
        // found there shows that it was written out.
        juce::PropertiesFile::Options options;
        juce::PropertiesFile onDisk (settingsFile.getFile(), options);
        EXPECT_EQ (onDisk.getIntValue ("PluginWindowWidth"), firstGoesFirst ? 1111 : 2222);
    }
}

} // namespace
} // namespace kaloret
