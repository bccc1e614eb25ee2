/*
 * Points the launcher at a shell script in place of a real opener and checks what reaches that
 * script. SetUp writes the script into a fresh temporary folder, the launcher starts it, and the
 * test learns the outcome from a record file that appears some time later. One test follows an
 * address full of shell syntax to the script, the other checks that unusable input makes
 * openAddress return false and leaves no record.
 */
#include "platform/SystemBrowserLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kaloret
{

namespace
{
    /** A stand-in for the opener: a script that writes how many arguments it got and the
        first one into a file, so a test sees exactly what the browser would have been given. */
    class SystemBrowserLauncherTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (folder.createDirectory());
            script = folder.getChildFile ("opener");
            // The script writes to a ".part" file and renames it last, because waitForRecord takes
            // the record's existence as the sign that it is complete. Written in place, it could
            // be read half filled.
            ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '"
                                                 + record.getFullPathName() + ".part'\nmv '"
                                                 + record.getFullPathName() + ".part' '"
                                                 + record.getFullPathName() + "'\n",
                                                 false, false, "\n"));
            ASSERT_TRUE (script.setExecutePermission (true));
        }

        void TearDown() override { folder.deleteRecursively(); }

        /** What the script wrote, once it has run (up to 10 s); empty when it never did. */
        juce::StringArray waitForRecord() const
        {
            for (int i = 0; i < 1000 && ! record.existsAsFile(); ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            return juce::StringArray::fromLines (record.loadFileAsString());
        }

        // Must stay declared before record, whose initialiser uses it. createTempFile only picks
        // an unused name, so SetUp still has to create the folder.
        juce::File folder { juce::File::createTempFile ("kaloret-launcher") };
        juce::File script, record { folder.getChildFile ("record") };
    };
}

TEST_F (SystemBrowserLauncherTest, TheAddressGoesOutAsOneArgumentNeverThroughAShell)
{
    const auto marker = folder.getChildFile ("ran");
    // Each of the three touch commands, in $( ), in backticks and after a closing quote, would
    // create the marker if a shell parsed the address.
    const auto address = "https://127.0.0.1/x?a=1&b=$(touch " + marker.getFullPathName() + ")`touch "
                       + marker.getFullPathName() + "`';touch " + marker.getFullPathName();

    SystemBrowserLauncher launcher (script.getFullPathName());
    ASSERT_TRUE (launcher.openAddress (address));

    const auto lines = waitForRecord();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], address);
    EXPECT_FALSE (marker.exists());
}

TEST_F (SystemBrowserLauncherTest, OptionsEmptyAddressesAndMissingProgramsAreRefused)
{
    SystemBrowserLauncher launcher (script.getFullPathName());
    EXPECT_FALSE (launcher.openAddress ({}));
    EXPECT_FALSE (launcher.openAddress ("--version"));

    SystemBrowserLauncher missing (folder.getChildFile ("no-such-opener").getFullPathName());
    EXPECT_FALSE (missing.openAddress ("https://127.0.0.1/"));

    const auto broken = folder.getChildFile ("broken-opener");
    // This file exists and is executable but names an interpreter that doesn't exist, so the
    // failure shows only when the system tries to run it.
    ASSERT_TRUE (broken.replaceWithText ("#!/kaloret/no/such/shell\n", false, false, "\n"));
    ASSERT_TRUE (broken.setExecutePermission (true));
    SystemBrowserLauncher unstartable (broken.getFullPathName());
    EXPECT_FALSE (unstartable.openAddress ("https://127.0.0.1/"));

    SystemBrowserLauncher missingOnPath ("kaloret-no-such-opener");
    EXPECT_FALSE (missingOnPath.openAddress ("https://127.0.0.1/"));

    // A script started by mistake would write its record a little later, so it gets 100 ms before
    // the record's absence counts.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_FALSE (record.exists());
}

} // namespace kaloret
