/*
 * Runs the whole application object inside the test process and checks its life from construction
 * to shutdown. The fixture points the settings file and the runtime directory, and with it the
 * single-instance socket, at a scratch folder before it builds the application. Tests then pass
 * command lines through initialise, openCommandLineFile or a second socket and read the outcome
 * from the document tabs. Where a modal prompt is expected, a lambda takes its place, records or
 * counts the call and answers 0.
 */
#include "StandaloneTestSupport.h"

#include "engine/dsp/FFTWisdom.h"
#include "engine/dsp/PackedRealFFT.h"
#include "files/GlobalPropertiesFile.h"
#include "look/BaseLookAndFeel.h"
#include "panels/InfoWindow.h"
#include "look/BrightnessManager.h"
#include "standalone/MainWindow.h"
#include "standalone/VocalEditApplication.h"
#include "support/ToneGenerators.h"
#include "view/GuiScaleRegistry.h"
#include "view/SharedSingletons.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kaloret
{
namespace
{

/** The program as it starts: its own settings file and instance socket in a scratch folder,
    the machine's sound cards (none in a container: it must start all the same). */
class Program : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        // The value is copied into a juce::String before setenv, which may invalidate the pointer
        // getenv returned. An unset variable is kept as an empty string, which TearDown turns back
        // into unset.
        const char* previous = std::getenv ("XDG_RUNTIME_DIR");
        previousRuntime = previous != nullptr ? previous : "";
        ::setenv ("XDG_RUNTIME_DIR", folder.getFullPathName().toRawUTF8(), 1);
        // The settings file has to be in place before the application is constructed, because its
        // constructor already brings the shared settings object to life.
        GlobalPropertiesFile::setFileForTesting (folder.getChildFile ("Kaloret.settings"));
        test::writeSettingsWithoutUpdateCheck (folder.getChildFile ("Kaloret.settings"));
        application = std::make_unique<VocalEditApplication>();
    }

    void TearDown() override
    {
        // Null when the lifetime test has already destroyed the application, or when SetUp stopped
        // at its assertion.
        if (application != nullptr)
            application->shutdown();
        application.reset();
        GlobalPropertiesFile::setFileForTesting ({});
        if (previousRuntime.isEmpty())
            ::unsetenv ("XDG_RUNTIME_DIR");
        else
            ::setenv ("XDG_RUNTIME_DIR", previousRuntime.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File writeTake (const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE (test::writeWavFile (file, { test::makeHarmonicTone (220.0, 44100.0, 22050, { 0.3f }) }, 44100.0, 16));
        return file;
    }

    // Needs a main window, so the tests call initialise first.
    FileManagementPanel& tabs() const   { return application->getMainWindow()->getFileManagementPanel(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kaloret-app-" + juce::Uuid().toString());
    juce::String previousRuntime;
    std::unique_ptr<VocalEditApplication> application;
};

TEST_F (Program, TheApplicationHoldsTheSharedObjectsForItsWholeLife)
{
    EXPECT_EQ (application->getApplicationName(), "Kaloret");
    EXPECT_EQ (application->getApplicationVersion(), "1.1-beta1");
    EXPECT_GE (getSharedSingletonsReferenceCount(), 1);
    EXPECT_NE (GlobalPropertiesFile::getInstance(), nullptr);
    EXPECT_NE (BrightnessManager::getInstance(), nullptr);
    EXPECT_NE (BaseLookAndFeel::getDefaultInstance(), nullptr);
    EXPECT_NE (GuiScaleRegistry::getInstance(), nullptr);

    // Destroying the application must bring the count to exactly 0, so a reference still held
    // elsewhere fails the test. TearDown then finds a null pointer and skips shutdown.
    application.reset();
    EXPECT_EQ (getSharedSingletonsReferenceCount(), 0);
    EXPECT_EQ (BrightnessManager::getInstance(), nullptr);
    EXPECT_EQ (GlobalPropertiesFile::getInstance(), nullptr);
}

TEST_F (Program, AStartWithAQuotedPathShowsThatFileInTheFirstDocument)
{
    const auto take = writeTake ("my take.wav");
    application->initialise ("\"" + take.getFullPathName() + "\"");
    ASSERT_NE (application->getMainWindow(), nullptr);
    EXPECT_TRUE (application->getMainWindow()->isVisible());
    EXPECT_EQ (application->getMainWindow()->getName(), "Kaloret");

    ASSERT_EQ (tabs().getNumDocuments(), 1);
    EXPECT_EQ (tabs().getDocument (0).audioFilePath, take.getFullPathName());
    EXPECT_FALSE (tabs().getTabStrip().isVisible());
}

TEST_F (Program, AStartReadsTheMachinesWisdomFromBesideTheSettings)
{
    FFTWisdom::forgetForTesting();
    FFTWisdom::measure (PackedRealFFT::getPlanMakers (64));
    ASSERT_TRUE (FFTWisdom::save (folder.getChildFile ("fftw-wisdom.txt")));
    // Clears the plans just measured, so that wisdom in use after initialise can only have come
    // from the saved file.
    FFTWisdom::forgetForTesting();

    application->initialise ("");
    EXPECT_TRUE (FFTWisdom::isInUse());

    // The lacking plans wait to be measured until well after start: an end stops that.
    application->shutdown();
    FFTWisdom::forgetForTesting();
}

TEST_F (Program, TheDebugTokenAloneOpensNothingAndShowsNothing)
{
    application->initialise ("-NSDocumentRevisionsDebugMode YES");
    ASSERT_EQ (tabs().getNumDocuments(), 1);
    EXPECT_TRUE (tabs().getDocument (0).holdsNothing());
    for (auto* child : tabs().getDocument (0).getChildren())
        EXPECT_EQ (dynamic_cast<InfoWindow*> (child), nullptr);
}

TEST_F (Program, TwoQuotedPathsAreOnePathThatFailsWithTheDocumentsMessage)
{
    application->initialise ("");
    auto& document = tabs().getDocument (0);
    juce::StringArray shown;
    document.modalPrompt = [&] (int, const juce::String& title, const juce::String& message)
    {
        shown.add (title + ": " + message);
        return 0;
    };

    // Both files exist, so the single error shows that the line was taken as one path and not
    // split in two.
    const auto a = writeTake ("a.wav"), b = writeTake ("b.wav");
    application->openCommandLineFile ("\"" + a.getFullPathName() + "\" \"" + b.getFullPathName() + "\"");
    EXPECT_EQ (shown, juce::StringArray ("Error: Could not read audio file..."));
    EXPECT_TRUE (document.holdsNothing());
}

TEST_F (Program, ASecondStartsFileOpensInTheFirstWindowFromTheSecondsFolder)
{
    application->initialise ("");
    const auto take = writeTake ("second.wav");

    // What a second start does before it ends: it finds the first listening.
    SingleInstanceSocket second (SingleInstanceSocket::getDefaultPath());
    EXPECT_EQ (SingleInstanceSocket::getDefaultPath().getParentDirectory(), folder);
    // False means that the first instance was listening and took the message. The name is relative
    // and travels with the folder it is to be resolved against.
    ASSERT_FALSE (second.claimOrHandOver ({ "\"second.wav\"", folder.getFullPathName() }, nullptr));

    // The file opens while the message loop runs, so the test pumps it in slices of 20 ms, stops
    // as soon as the document holds something and gives up after 100 slices, about 2 seconds.
    for (int i = 0; i < 100 && tabs().getDocument (0).holdsNothing(); ++i)
        test::runMessageLoop (20);

    EXPECT_EQ (tabs().getNumDocuments(), 1);
    EXPECT_EQ (tabs().getDocument (0).audioFilePath, take.getFullPathName());
}

TEST_F (Program, QuittingWithAChangedDocumentAndCancelKeepsTheProgramRunning)
{
    application->initialise ("");
    auto& document = tabs().getDocument (0);
    document.changed = true;
    int prompts = 0;
    // The answer 0 plays the cancel: one prompt must appear, and the window and its document must
    // survive it.
    document.modalPrompt = [&] (int, const juce::String&, const juce::String&) { ++prompts; return 0; };

    application->systemRequestedQuit();
    EXPECT_EQ (prompts, 1);
    ASSERT_NE (application->getMainWindow(), nullptr);
    EXPECT_EQ (tabs().getNumDocuments(), 1);
}

} // namespace
} // namespace kaloret
