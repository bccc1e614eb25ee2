/*
 * Checks how long the shared objects live and how they start, with the settings redirected to a
 * temporary file. Holders are counted: the first builds the singletons, further ones share them,
 * and the last one to go deletes them and saves pending settings. Track choosers and project
 * properties are tested with the two holders released in both orders, since neither holder may own
 * them alone. Project identifiers stay behind after the last release. The tests share process-wide
 * state, so each has to let go of its holders before it ends.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/ProjectIdentifierRegistry.h"
#include "engine/document/TrackChooserRegistry.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/GlobalPropertiesFile.h"
#include "files/ProjectProperties.h"
#include "look/BrightnessManager.h"
#include "view/GuiScaleRegistry.h"
#include "view/SharedSingletons.h"

#include <gtest/gtest.h>

#include <memory>

namespace kaloret
{
namespace
{

class SharedObjects : public ::testing::Test
{
protected:
    // The redirection has to come before any holder, because building the shared objects may open
    // the settings file.
    void SetUp() override    { GlobalPropertiesFile::setFileForTesting (settingsFile.getFile()); }
    void TearDown() override { GlobalPropertiesFile::setFileForTesting ({}); }

    /** Stores a value in the settings file, as an earlier run left it. */
    void storeBeforeStart (const juce::String& key, const juce::var& value)
    {
        // The instance is created and deleted around the write, so the value goes through the file
        // and a holder made later has to read it from there. Call it while no holder exists, or it
        // would delete the instance that holder uses.
        GlobalPropertiesFile::createInstance();
        GlobalPropertiesFile::getInstance()->getProperties().setValue (key, value);
        GlobalPropertiesFile::deleteInstance();
    }

    // The temporary file belongs to the fixture, so each test starts with its own settings and the
    // file is removed afterwards.
    juce::TemporaryFile settingsFile { ".settings" };
};

TEST_F (SharedObjects, TheFirstReferenceBuildsThemAndOnlyTheLastDeletesThem)
{
    // A holder left over from elsewhere would keep the objects alive and make the checks for null
    // at the end fail.
    ASSERT_EQ (getSharedSingletonsReferenceCount(), 0);
    {
        SharedSingletonsHolder first;
        EXPECT_NE (GlobalThreadPool::getInstance(), nullptr);
        EXPECT_NE (PitchTrackTask::getInstance(), nullptr);
        EXPECT_NE (MainComponentManager::getInstance(), nullptr);
        EXPECT_NE (getSharedTrackDataRegistry(), nullptr);
        // The address is kept to show that the second holder neither rebuilds the pool nor deletes
        // it when it leaves.
        auto* pool = GlobalThreadPool::getInstance();
        {
            SharedSingletonsHolder second;
            EXPECT_EQ (getSharedSingletonsReferenceCount(), 2);
            EXPECT_EQ (GlobalThreadPool::getInstance(), pool);
        }
        EXPECT_EQ (GlobalThreadPool::getInstance(), pool);
        EXPECT_NE (BrightnessManager::getInstance(), nullptr);

        // The value is set just before the last holder goes, leaving the save on release to write
        // it.
        GlobalPropertiesFile::getInstance()->getProperties().setValue ("SomethingChanged", 7);
    }
    EXPECT_EQ (GlobalThreadPool::getInstance(), nullptr);
    EXPECT_EQ (PitchTrackTask::getInstance(), nullptr);
    EXPECT_EQ (MainComponentManager::getInstance(), nullptr);
    EXPECT_EQ (BrightnessManager::getInstance(), nullptr);
    EXPECT_EQ (GuiScaleRegistry::getInstance(), nullptr);
    EXPECT_EQ (getSharedTrackDataRegistry(), nullptr);
    EXPECT_EQ (GlobalPropertiesFile::getInstance(), nullptr);

    // The last release saved what its delayed save had not yet written.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A separate properties object reads the file afresh, so the value can't come from memory.
    juce::PropertiesFile onDisk (settingsFile.getFile(), options);
    EXPECT_EQ (onDisk.getIntValue ("SomethingChanged"), 7);
}

TEST_F (SharedObjects, TheProjectsTrackChoosersGoWithTheLastReleaseInEitherOrder)
{
    const auto* project = ProjectIdentifierRegistry::findOrCreate ("shared-objects-test-project");
    // Objects tied to the holder that created them would pass in one order and fail in the other.
    for (const bool firstGoesFirst : { true, false })
    {
        auto first = std::make_unique<SharedSingletonsHolder>();
        auto second = std::make_unique<SharedSingletonsHolder>();
        TrackChooserRegistry::createForProject (project, false);

        (firstGoesFirst ? first : second).reset();
        // One holder is still alive here, so the chooser must be found whichever of the two was
        // released.
        EXPECT_NE (TrackChooserRegistry::find (project), nullptr) << firstGoesFirst;
        EXPECT_EQ (ProjectIdentifierRegistry::findOrCreate ("shared-objects-test-project"), project);

        (firstGoesFirst ? second : first).reset();
        EXPECT_EQ (TrackChooserRegistry::find (project), nullptr) << firstGoesFirst;
        EXPECT_EQ (TrackChooserRegistry::getNumChoosers(), 0);
    }
    // The project identifiers outlive the shared objects, so a key handed out never dangles.
    EXPECT_EQ (ProjectIdentifierRegistry::find ("shared-objects-test-project"), project);
}

TEST_F (SharedObjects, TheProjectsPropertiesGoWithTheLastReleaseInEitherOrder)
{
    const auto* project = ProjectIdentifierRegistry::findOrCreate ("shared-objects-properties-project");
    for (const bool firstGoesFirst : { true, false })
    {
        auto first = std::make_unique<SharedSingletonsHolder>();
        auto second = std::make_unique<SharedSingletonsHolder>();
        // A project seen once keeps a set after its last listener left.
        ProjectProperties::getOrCreate (project);
        // A null project is a valid key with a set of its own, which has to go at the last release
        // too.
        ProjectProperties::getOrCreate (nullptr);
        findProjectProperties (project)->setValue ("TransferDirectory", "/tmp/kaloret-transfer");
        struct Listener : juce::ChangeListener { void changeListenerCallback (juce::ChangeBroadcaster*) override {} } late;
        // The listener is left attached on purpose, so the last release has to drop a set that
        // still has a listener.
        attachProjectPropertiesListener (project, &late);

        (firstGoesFirst ? first : second).reset();
        ASSERT_NE (findProjectProperties (project), nullptr) << firstGoesFirst;
        EXPECT_EQ (findProjectProperties (project)->getValue ("TransferDirectory"), "/tmp/kaloret-transfer");

        (firstGoesFirst ? second : first).reset();
        EXPECT_EQ (findProjectProperties (project), nullptr) << firstGoesFirst;
        EXPECT_EQ (findProjectProperties (nullptr), nullptr) << firstGoesFirst;
        EXPECT_EQ (ProjectProperties::findForComponent (&late), nullptr) << "a set made later is not the one it left";
        // The new set has the same project key as the deleted one. The old listener must not turn
        // up in it by way of that key.
        ProjectProperties::getOrCreate (project);
        EXPECT_EQ (ProjectProperties::findForComponent (&late), nullptr);
        // Releasing a listener whose set is already gone must do no harm and must not push the new
        // set's count below 0.
        releaseProjectProperties (&late);
        EXPECT_EQ (getProjectPropertiesListenerCount (project), 0);
    }
}

TEST_F (SharedObjects, TheStoredInterfaceScaleIsLimitedTo75To200Percent)
{
    struct Case { juce::var stored; float scale; };
    // The void case stands first because the loop shares one settings file: once a scale is
    // stored, a later case without one would read it. The values are percentages, so 125 gives
    // 1.25, while 50 is raised to 0.75 and 250 is lowered to 2.0.
    const Case cases[] = { { juce::var(), 1.0f }, { 50, 0.75f }, { 250, 2.0f }, { 125, 1.25f } };
    for (const auto& c : cases)
    {
        if (! c.stored.isVoid())
            storeBeforeStart ("UIScale", c.stored);

        // Built after the value is stored, since the scale is read as the shared objects start. It
        // goes at the end of each pass, so the next case starts anew.
        SharedSingletonsHolder holder;
        ASSERT_NE (GuiScaleRegistry::getInstance(), nullptr);
        EXPECT_FLOAT_EQ (GuiScaleRegistry::getInstance()->getScale(), c.scale) << c.stored.toString();
    }
}

} // namespace
} // namespace kaloret
