/*
 * Covers three helpers for transferred recordings: choosing a file name, choosing the folder and
 * showing a time. A name is claimed by creating its file, and the process also remembers the names
 * it has given out. Folder lookup goes from the project's directory to the user's setting to a
 * built-in folder, passing over one that does not exist. The chosen folder comes back as text with
 * a closing slash, while empty text stands for no result.
 */
#include "files/TransferFiles.h"
#include "gui/TemporarySettings.h"
#include "support/AudioFileIO.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

class TransferFileNames : public ::testing::Test
{
protected:
    juce::File folder() const   { return scratch.getDirectory(); }

    testsignals::ScratchDirectory scratch { "kaloret-transfer-names" };
};

// Names are handed out once per process: every test here uses its own second.
TEST_F (TransferFileNames, TwoRecordingsInOneSecondGetTheStampAndThenTheFirstNumber)
{
    // JUCE counts months from 0, so the 2 here is March and shows as 03 in the name; the day is
    // taken as it is.
    const juce::Time second (2031, 2, 3, 4, 5, 6);
    const auto first = makeTransferFileName (folder(), second);
    const auto next = makeTransferFileName (folder(), second);

    EXPECT_EQ (first, "2031-03-03--04-05-06.wav");
    EXPECT_EQ (next, "2031-03-03--04-05-06_1.wav");
    // Each name comes with its file, made for this recording alone.
    EXPECT_TRUE (folder().getChildFile (first).existsAsFile());
    // The file already exists when the name is returned, which is what keeps the name taken for
    // others looking at the folder.
    EXPECT_TRUE (folder().getChildFile (next).existsAsFile());
}

TEST_F (TransferFileNames, ANameHandedOutIsNeverGivenAgainEvenWhenItsFileWasDeleted)
{
    const juce::Time second (2031, 5, 6, 7, 8, 9);
    const auto first = makeTransferFileName (folder(), second);
    // With the file gone, looking at the folder alone would offer the plain stamp again. Getting
    // _1 shows that the process remembers its names.
    ASSERT_TRUE (folder().getChildFile (first).deleteFile());

    EXPECT_EQ (makeTransferFileName (folder(), second), "2031-06-06--07-08-09_1.wav");
}

TEST_F (TransferFileNames, AFileAnotherProcessMadeInTheSameSecondIsLeftToIt)
{
    const juce::Time second (2031, 7, 8, 9, 10, 11);
    const auto taken = folder().getChildFile ("2031-08-08--09-10-11.wav");
    // Made without the naming function, so the process has no memory of this name and only the
    // file on disk can stop it from being used.
    ASSERT_TRUE (taken.replaceWithText ("another recording"));

    EXPECT_EQ (makeTransferFileName (folder(), second), "2031-08-08--09-10-11_1.wav");
    // The unchanged text proves that the existing file was not opened for writing or replaced.
    EXPECT_EQ (taken.loadFileAsString(), "another recording");
}

TEST_F (TransferFileNames, AFolderThatCannotTakeAFileGivesNoName)
{
    // The parent folder does not exist, so no file can be created, and empty text tells the caller
    // so.
    EXPECT_EQ (makeTransferFileName (folder().getChildFile ("missing"), juce::Time (2031, 9, 1, 1, 1, 1)), "");
}

//==============================================================================
TEST (TransferDirectories, TheDefaultIsTheSettingWhenItsFolderExistsElseMusicKaloretTransfer)
{
    gui::TemporarySettings settings;
    testsignals::ScratchDirectory scratch { "kaloret-transfer-default" };
    const auto builtIn = juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                             .getChildFile ("Kaloret/Transfer").getFullPathName() + "/";

    EXPECT_EQ (getBuiltInTransferDirectory(), builtIn);
    // Null settings are allowed and count as having no setting, just like the settings below that
    // hold no value yet.
    EXPECT_EQ (getDefaultTransferDirectory (nullptr), builtIn);
    EXPECT_EQ (getDefaultTransferDirectory (settings.properties.get()), builtIn);

    // The stored path names a folder that was never made, so the setting is passed over.
    settings.properties->setValue (defaultTransferDirectoryKey, scratch.getDirectory().getChildFile ("gone").getFullPathName());
    EXPECT_EQ (getDefaultTransferDirectory (settings.properties.get()), builtIn);

    settings.properties->setValue (defaultTransferDirectoryKey, "C:\\Users\\me\\Transfer");
    EXPECT_EQ (getDefaultTransferDirectory (settings.properties.get()), builtIn);

    settings.properties->setValue (defaultTransferDirectoryKey, scratch.getDirectory().getFullPathName());
    EXPECT_EQ (getDefaultTransferDirectory (settings.properties.get()), scratch.getDirectory().getFullPathName() + "/");
}

TEST (TransferDirectories, AProjectDirectoryThatIsGoneGivesWayToTheDefault)
{
    gui::TemporarySettings settings;
    testsignals::ScratchDirectory scratch { "kaloret-transfer-project" };
    const auto project = scratch.getDirectory().getChildFile ("project");
    // Taken from the function itself, so the test holds whatever the default is on this machine.
    const auto fallback = getDefaultTransferDirectory (settings.properties.get());

    EXPECT_EQ (getValidTransferDirectory (""), "");
    EXPECT_EQ (getValidTransferDirectory (project.getFullPathName()), "");
    EXPECT_EQ (getEffectiveTransferDirectory (project.getFullPathName(), settings.properties.get()), fallback);

    // The same path was refused a moment ago and is accepted now, so the folder is looked for on
    // each call and an earlier answer is not kept.
    ASSERT_TRUE (project.createDirectory().wasOk());
    EXPECT_EQ (getValidTransferDirectory (project.getFullPathName()), project.getFullPathName() + "/");
    // This path already ends in a slash and must come back with one, not two.
    EXPECT_EQ (getEffectiveTransferDirectory (project.getFullPathName() + "/", settings.properties.get()),
               project.getFullPathName() + "/");
}

//==============================================================================
TEST (TransferTimes, PositionsReadAsMinutesSecondsAndRoundedMilliseconds)
{
    // With milliseconds the time is rounded first and then split: 59.9996 s is 59999.6 ms, rounds
    // to 60000 and carries into the minutes as 01:00.000. Without them the fraction is dropped, so
    // the same time stays at 00:59. Negative times show as zero.
    const struct { float seconds; bool milliseconds; const char* text; } cases[] = {
        { 75.5f, true, "01:15.500" },
        { 75.5f, false, "01:15" },
        { 59.9996f, true, "01:00.000" },
        { 59.9996f, false, "00:59" },
        { 0.0f, true, "00:00.000" },
        { 125.25f, true, "02:05.250" },
        { 0.0004f, true, "00:00.000" },
        { -3.0f, true, "00:00.000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatTransferTime (c.seconds, c.milliseconds), c.text) << c.seconds << " " << c.milliseconds;
}

} // namespace
} // namespace kaloret
