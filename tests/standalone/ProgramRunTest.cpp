/*
 * Runs the program's main path once: open a sound file, analyse it, show the notes, play them. The
 * test plays both the analysis worker, by releasing a held job, and the sound card, by pulling
 * blocks. In between it turns the message loop, because the results reach the document and the
 * view through it. Setup and teardown follow a strict order around the shared objects.
 */
#include "FakeAudioDevice.h"
#include "StandaloneTestSupport.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/GlobalPropertiesFile.h"
#include "gui/GoldenImage.h"
#include "look/WindowLookAndFeel.h"
#include "panels/AnalysisProgressOverlay.h"
#include "panels/ProgressPanel.h"
#include "standalone/MainWindow.h"
#include "support/KnownAnalysisJob.h"
#include "support/ToneGenerators.h"
#include "view/SharedSingletons.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

/** The program's window with the shared objects of a real start, a fake sound card and a
    generated take of three known notes, whose analysis the test holds until it has seen
    the progress box. */
class ProgramRun : public ::testing::Test
{
protected:
    // The settings file is named and written before the shared objects are made, so they start
    // from it and not from the user's own. The window comes last because it relies on them.
    ProgramRun()
    {
        factory.notes = notes;
        factory.hold = true;
        GlobalPropertiesFile::setFileForTesting (settingsFile.getFile());
        test::writeSettingsWithoutUpdateCheck (settingsFile.getFile());
        shared = std::make_unique<SharedSingletonsHolder>();

        VocalEditApplication::MainWindow::Options options;
        options.deviceTypes = test::makeFakeDeviceTypes (record);
        window = std::make_unique<VocalEditApplication::MainWindow> ("Kaloret", &look, std::move (options));
        window->setBounds (0, 0, 1000, 600);
    }

    // Takes things down in the reverse order: the window goes while the shared objects still
    // exist, and the settings override is lifted only when nothing uses it any more.
    ~ProgramRun() override
    {
        window.reset();
        shared.reset();
        GlobalPropertiesFile::setFileForTesting ({});
    }

    // Synthesises the take from the same notes the analysis factory receives, so the sound and the
    // detected notes agree. The file goes away with the fixture.
    juce::File writeTake()
    {
        EXPECT_TRUE (test::writeWavFile (take.getFile(), { test::makeKnownNotesVoice (notes, 44100.0) }, 44100.0, 16));
        return take.getFile();
    }

    MainComponent& document()   { return window->getFileManagementPanel().getDocument (0); }

    const std::vector<test::KnownNote> notes { { 0.2, 0.9, 220.0 }, { 1.0, 1.7, 261.63 }, { 1.8, 2.6, 196.0 } };
    juce::TemporaryFile settingsFile { ".settings" };
    juce::TemporaryFile take { ".wav" };
    // Made before the shared objects, which then keep them.
    GlobalThreadPool pool;
    // Must stay above the task, whose initialiser calls make() on it.
    test::KnownAnalysisFactory factory;
    PitchTrackTask task { factory.make() };
    std::unique_ptr<SharedSingletonsHolder> shared;
    WindowLookAndFeel look;
    std::shared_ptr<test::FakeAudioRecord> record = std::make_shared<test::FakeAudioRecord>();
    std::unique_ptr<VocalEditApplication::MainWindow> window;
};

TEST_F (ProgramRun, ATakeIsAnalysedUnderTheProgressBoxThenShownAndPlayedThroughTheSoundCard)
{
    window->getFileManagementPanel().openFile (writeTake().getFullPathName());
    ASSERT_EQ (document().audioFilePath, take.getFile().getFullPathName());

    // "Detecting Notes..." shows over the document while the analysis runs.
    bool progressShown = false;
    // Waits for up to 500 rounds of 10 ms, about 5 seconds. The held job cannot finish in this
    // time, so the box cannot come and go unseen.
    for (int i = 0; i < 500 && ! progressShown; ++i)
    {
        test::runMessageLoop (10);
        progressShown = document().analysisProgress->getCover().isVisible()
                     && document().analysisProgress->getPanel().getMessageLabel().getText() == "Detecting Notes...";
    }
    EXPECT_TRUE (progressShown);

    ASSERT_EQ (factory.made.size(), 1u);
    // From here the job may deliver its result; the wait below ends as soon as a render slot
    // exists.
    factory.made.front()->release();
    for (int i = 0; i < 500 && document().renderSlots.empty(); ++i)
        test::runMessageLoop (10);
    ASSERT_EQ (document().renderSlots.size(), 1u);
    ASSERT_FALSE (document().editModel.noteModels.empty());
    EXPECT_EQ (document().editModel.noteModels.begin()->second->notes.size(), 3u);
    // The box may still be up when the slot appears, so it gets another 300 ms to leave before the
    // picture is taken.
    test::runMessageLoop (300);
    EXPECT_FALSE (document().analysisProgress->getCover().isVisible());

    const auto picture = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    const auto golden = gui::GoldenImage::gallery().compare ("standalone-window-with-take", picture, { 24, 1500 });
    EXPECT_TRUE (golden.passed) << golden.message;

    // Play: the sound card hears the take and the cursor moves on.
    ASSERT_NE (record->openDevice, nullptr);
    EXPECT_TRUE (document().togglePlayback());
    float loudest = 0.0f;
    // Each pull acts as one callback of the sound card and is what moves playback on. The message
    // loop in between lets the view follow the cursor. The limit of 200 blocks ends the loop if
    // the cursor never moves.
    for (int i = 0; i < 200 && document().cursorPosition.load() < 0.5f; ++i)
    {
        const auto block = record->openDevice->pullBlock();
        // Keeps the peak over all blocks, since the take begins with a silent stretch and single
        // blocks may be quiet.
        loudest = std::max (loudest, block.getMagnitude (0, 0, block.getNumSamples()));
        test::runMessageLoop (10);
    }
    EXPECT_GT (loudest, 0.05f);
    EXPECT_GT (document().cursorPosition.load(), 0.3f);
    EXPECT_GT (document().trackPanel.playCursorTime, 0.3f);
    EXPECT_GT (document().outputLevel.load(), 0.0f);

    EXPECT_TRUE (document().stopHostPlayback());
    EXPECT_EQ (document().playing.load(), 0);
}

} // namespace
} // namespace kaloret
