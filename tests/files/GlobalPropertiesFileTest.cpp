/*
 * Checks the options and path of the settings file and the life of the single object that owns it.
 * The object exists only between createInstance and deleteInstance, and deletion is what writes
 * the file at once. The fixture redirects the path before an object is created and restores it
 * afterwards, since path and instance are shared by the whole process. The options tests run
 * without the fixture and create no instance, so they touch no file.
 */
#include "files/GlobalPropertiesFile.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    /** Points the settings at a fresh temporary folder, never at the user's own file. */
    class GlobalPropertiesFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::createTempFile ("kaloret-settings");
            ASSERT_TRUE (folder.createDirectory());
            file = folder.getChildFile ("Kaloret.settings");
            GlobalPropertiesFile::setFileForTesting (file);
        }

        void TearDown() override
        {
            // Deletion writes the settings file, so it comes before the folder is removed. It does
            // no harm where a test has already deleted the instance.
            GlobalPropertiesFile::deleteInstance();
            GlobalPropertiesFile::setFileForTesting ({});
            folder.deleteRecursively();
        }

        juce::File folder, file;
    };
}

TEST (GlobalPropertiesFileOptions, MatchTheSharedSettingsFile)
{
    juce::PropertiesFile::Options options;
    // Starts from values that differ from the expected ones, to show that the call overwrites
    // them: 0 becomes 3000 and binary becomes XML.
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsBinary;
    getSettingsFileOptions (options);

    EXPECT_EQ (options.applicationName, "Kaloret");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.folderName, "Kaloret");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.processLock, nullptr);
}

TEST (GlobalPropertiesFileOptions, TheUsersFileLiesInTheApplicationDataFolder)
{
    // Drops any override, so that the real path is computed. Only the path is compared, the file
    // itself is not opened.
    GlobalPropertiesFile::setFileForTesting ({});
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Kaloret/Kaloret.settings");
    EXPECT_EQ (GlobalPropertiesFile::getSettingsFile(), expected);

    // On Linux this variable can move the configuration folder, so the literal path is checked
    // only when it is empty.
    if (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}).isEmpty())
        EXPECT_EQ (expected, juce::File ("~/.config/Kaloret/Kaloret.settings"));
}

TEST_F (GlobalPropertiesFileTest, CreatingTwiceLeavesOneObject)
{
    // Asking for the instance does not create it: callers get null until createInstance has run.
    EXPECT_EQ (GlobalPropertiesFile::getInstance(), nullptr);
    GlobalPropertiesFile::createInstance();
    auto* first = GlobalPropertiesFile::getInstance();
    ASSERT_NE (first, nullptr);

    GlobalPropertiesFile::createInstance();
    // The same address shows that the second call kept the object, and with it the properties that
    // others may already refer to.
    EXPECT_EQ (GlobalPropertiesFile::getInstance(), first);
    EXPECT_EQ (first->getProperties().getFile(), file);
}

TEST_F (GlobalPropertiesFileTest, AMissingFileReadsEveryKeyAsAbsent)
{
    ASSERT_FALSE (file.exists());
    GlobalPropertiesFile::createInstance();
    auto& properties = GlobalPropertiesFile::getInstance()->getProperties();

    for (auto* key : { "DefaultTransferDirectory", "LastExportFormat", "LastExportSampleRate", "LastExportResolution" })
    {
        SCOPED_TRACE (key);
        EXPECT_FALSE (properties.containsKey (key));
        // An unusual default makes it plain that the caller's own value comes back for an absent
        // key, not a built-in one.
        EXPECT_EQ (properties.getIntValue (key, -7), -7);
    }

    // Looking up a key with a default does not store it.
    EXPECT_TRUE (properties.getAllProperties().getAllKeys().isEmpty());
}

TEST_F (GlobalPropertiesFileTest, DeletionSavesXmlWithOneValueElementPerKey)
{
    GlobalPropertiesFile::createInstance();
    auto& properties = GlobalPropertiesFile::getInstance()->getProperties();
    properties.setValue ("LastExportFormat", 3);
    properties.setValue ("DefaultTransferDirectory", "/home/user/Music/Kaloret/Transfer");
    EXPECT_TRUE (properties.needsToBeSaved()) << "the framework's timer saves it 3000 ms later";
    // Setting a value only marks the properties as changed. Nothing reaches the disk until the
    // timer runs or the instance is deleted.
    EXPECT_FALSE (file.exists());

    GlobalPropertiesFile::deleteInstance();
    EXPECT_EQ (GlobalPropertiesFile::getInstance(), nullptr);
    ASSERT_TRUE (file.existsAsFile());

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    // Two keys were set, so exactly two elements follow, with no extra entry for a version or the
    // like.
    EXPECT_EQ (xml->getNumChildElements(), 2);
    for (auto* value : xml->getChildIterator())
        EXPECT_TRUE (value->hasTagName ("VALUE"));

    const auto* format = xml->getChildByAttribute ("name", "LastExportFormat");
    ASSERT_NE (format, nullptr);
    // Numbers are kept as text in the attribute, so 3 becomes "3".
    EXPECT_EQ (format->getStringAttribute ("val"), "3");

    // The next process reads it back.
    GlobalPropertiesFile::createInstance();
    // Fetched anew, because the properties used above went away with the deleted instance.
    auto& reread = GlobalPropertiesFile::getInstance()->getProperties();
    EXPECT_EQ (reread.getIntValue ("LastExportFormat"), 3);
    EXPECT_EQ (reread.getValue ("DefaultTransferDirectory"), "/home/user/Music/Kaloret/Transfer");
}

TEST_F (GlobalPropertiesFileTest, DeletionSavesEvenWithoutChanges)
{
    GlobalPropertiesFile::createInstance();
    GlobalPropertiesFile::deleteInstance();
    // Nothing was set, so the file can only come from a save that does not depend on pending
    // changes.
    EXPECT_TRUE (file.existsAsFile());

    GlobalPropertiesFile::deleteInstance(); // nothing left to delete
    EXPECT_EQ (GlobalPropertiesFile::getInstance(), nullptr);
}

} // namespace kaloret
