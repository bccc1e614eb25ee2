/*
 * Drives audio export from the dialog to the file on disk and measures the result. The fixture
 * writes a sine take, opens it in a standalone document and finishes its analysis. A test then
 * sets the chooser's answer and presses Return in the dialog, which asks the chooser for a path
 * and starts the export task. Once the task has ended, the file is read back and its format, level
 * and pitch are compared with the known tone, or the error box is checked. The answer must be set
 * before Return, as the path is asked for while the key is handled.
 */
#include "ViewTestSupport.h"

#include "commands/MenuCommandConstants.h"
#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/AudioFileFormats.h"
#include "files/ExportTask.h"
#include "gui/ShownMessageBoxes.h"
#include "panels/ExportDialog.h"
#include "panels/ExportProgressOverlay.h"
#include "platform/KeyCodes.h"
#include "platform/PathChooser.h"
#include "support/AudioFileIO.h"
#include "support/KnownAnalysisJob.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

constexpr double takeRate = 44100.0;
constexpr double toneHz = 220.0;
// Peak level of the sine, so its RMS is 0.3 / sqrt (2), about 0.212, the value the exported audio
// is compared with.
constexpr float toneLevel = 0.3f;

/** Answers the save chooser with a set path (empty: cancelled) and notes what it was asked. */
struct SavingChooser : PathChooser
{
    // Both requests to open something answer as cancelled; an export asks for its path through
    // chooseFileToSave.
    juce::String chooseFile (const juce::String&, const juce::String&) override { return {}; }
    juce::String chooseFolder (const juce::String&, const juce::File&) override { return {}; }
    juce::String chooseFileToSave (const juce::String& t, const juce::String& p, const juce::File& start) override
    {
        ++asked;
        // Kept after the call so a test can check the title, the patterns and the proposed file
        // once the dialog has returned.
        title = t;
        patterns = p;
        started = start;
        return answer;
    }

    int asked = 0;
    // The answer stays set between calls, so a test that wants a cancelled chooser has to empty it
    // again.
    juce::String answer, title, patterns;
    juce::File started;
};

/** A standalone document that opened a take of a steady mono tone and has its notes. */
class AudioExportCommand : public ::testing::Test
{
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can rely on an opened
    // and analysed take.
    void SetUp() override
    {
        take = folder.getFile ("take.wav");
        // 44100 samples at 44.1 kHz make the take exactly one second long.
        ASSERT_TRUE (test::writeWavFile (take, { test::makeSine (toneHz, takeRate, 44100, toneLevel) }, takeRate, 32));
        document = viewtest::makeDocument (true, settings.properties.get());
        document->setSize (1000, 700);
        // The document gets the chooser's address, so the chooser has to outlive it.
        document->infoWindowPathChooser = &chooser;
        ASSERT_TRUE (document->loadProjectFile (take.getFullPathName(), false));
        ASSERT_TRUE (test::finishJobsAndTick (queue, factory));
        ASSERT_EQ (document->renderSlots.size(), 1u);
    }

    void TearDown() override
    {
        // Releases the document while the chooser and the settings it was given still exist.
        document.reset();
    }

    /** Chooses the options in the document's dialog and starts with Return. */
    void exportWith (int formatId, const juce::String& resolution, const juce::String& rate)
    {
        // A failed ASSERT in this helper leaves only the helper, not the test that called it.
        document->showExportDialog();
        auto& dialog = *document->exportDialog;
        ASSERT_TRUE (dialog.isOpen());
        // The format goes first and notifies synchronously, so the dialog has reacted to it before
        // the resolution and rate are looked up by their text.
        dialog.getFormatBox().setSelectedId (formatId, juce::sendNotificationSync);
        for (auto [box, text] : { std::pair { &dialog.getResolutionBox(), resolution },
                                  std::pair { &dialog.getSampleRateBox(), rate } })
            box->setSelectedItemIndex (viewtestItemIndex (*box, text), juce::dontSendNotification);
        EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    }

    static int viewtestItemIndex (const juce::ComboBox& box, const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                return i;
        ADD_FAILURE() << "no item " << text;
        // A missing text has already failed the test; index 0 merely lets the caller carry on with
        // a valid item.
        return 0;
    }

    testsignals::ScratchDirectory folder;
    juce::File take;
    viewtest::TemporarySettings settings;
    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { { { 0.0, 1.0, toneHz } } };
    // Built from the factory, which therefore has to be declared before it.
    PitchTrackTask queue { factory.make() };
    SavingChooser chooser;
    // Declared last, so it is destroyed before the members it refers to even without TearDown.
    std::unique_ptr<MainComponent> document;
};

//==============================================================================
TEST_F (AudioExportCommand, AnExportRunsUnderItsProgressPanelAndWritesTheTake)
{
    ASSERT_TRUE (document->menuCommandHooks.showExportDialog != nullptr);
    const auto file = folder.getFile ("voice.wav");
    chooser.answer = file.getFullPathName();

    // The first opening over a mono take.
    document->showExportDialog();
    EXPECT_EQ (document->exportDialog->getFormatBox().getText(), "Aiff");
    EXPECT_EQ (document->exportDialog->getResolutionBox().getText(), "16 Bit");
    EXPECT_EQ (document->exportDialog->getSampleRateBox().getText(), "44.100 kHz");
    EXPECT_EQ (document->exportDialog->getChannelBox().getText(), "1 (Mono)");
    document->exportDialog->close();

    // Format id 2 is WAV, as the patterns below confirm. 48 kHz differs from the take's 44.1 kHz,
    // so the export has to resample.
    exportWith (2, "24 Bit", "48.000 kHz");
    EXPECT_EQ (chooser.title, "Export...");
    EXPECT_EQ (chooser.patterns, "*.wav");
    EXPECT_EQ (chooser.started, folder.getFile ("Export.wav")) << "beside the take";
    EXPECT_FALSE (document->exportDialog->isOpen());

    // The progress panel covers the document, modal, until the export ended; the dialog
    // does not open meanwhile.
    auto& progress = *document->exportProgress;
    // Checked right after Return and before anything waits for the task, while the export still
    // counts as running.
    ASSERT_TRUE (document->exportTask->isExporting());
    EXPECT_TRUE (progress.isShowing());
    EXPECT_TRUE (progress.getPanel().isCurrentlyModal (false));
    EXPECT_EQ (progress.getPanel().getMessageLabel().getText(), "Export...");
    // The 400 x 100 panel is centred in the 1000 x 700 document: (1000 - 400) / 2 = 300 and (700 -
    // 100) / 2 = 300.
    EXPECT_EQ (progress.getPanel().getBounds(), juce::Rectangle<int> (300, 300, 400, 100));
    EXPECT_TRUE (document->overlayOpen);
    document->showExportDialog();
    EXPECT_FALSE (document->exportDialog->isOpen());

    ASSERT_TRUE (viewtest::waitForExportEnd (*document));
    // Called directly so the checks below see the finished state at once.
    progress.updateProgress();
    EXPECT_DOUBLE_EQ (progress.getProgress(), 1.0);
    EXPECT_FALSE (progress.isShowing());
    EXPECT_FALSE (document->overlayOpen);
    EXPECT_TRUE (gui::shownMessageBoxes (*document).empty());
    // Despite its name, this path also takes the folder of an audio export.
    EXPECT_EQ (document->midiExportPath, folder.getDirectory().getFullPathName());

    // Read back: 24-bit mono at 48 kHz holding the unedited tone.
    juce::AudioFormatManager formats;
    registerAudioFileFormats (formats);
    auto reader = openAudioFile (formats, file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "WAV file");
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->numChannels, 1u);
    // One second at 48 kHz is 48000 samples; the check allows a longer file but not a cut one.
    EXPECT_GE (reader->lengthInSamples, 48000);

    // The first and last 0.2 s are left out, so the edges of the tone cannot disturb the
    // measurements.
    const int from = 9600, count = 28800; // 0.2 s .. 0.8 s
    juce::AudioBuffer<float> audio (1, count);
    ASSERT_TRUE (reader->read (&audio, 0, count, from, true, false));
    EXPECT_NEAR (audio.getRMSLevel (0, 0, count), toneLevel / std::sqrt (2.0f), 0.02f);
    // A sine changes sign twice per cycle: 220 Hz over 0.6 s gives 132 cycles and about 264
    // crossings, and 264 / 2 / 0.6 s is 220 Hz again. The tolerance of 2 Hz allows for about two
    // crossings more or less.
    int crossings = 0;
    for (int i = 1; i < count; ++i)
        crossings += (audio.getSample (0, i - 1) < 0.0f) != (audio.getSample (0, i) < 0.0f) ? 1 : 0;
    EXPECT_NEAR (crossings / 2.0 / (count / 48000.0), toneHz, 2.0);

    // The next export starts in the folder of this one, with the next format's name.
    chooser.answer = {};
    // Format id 3 is FLAC. The emptied answer cancels the chooser, yet what it was asked is still
    // recorded.
    exportWith (3, "16 Bit", "44.100 kHz");
    EXPECT_EQ (chooser.started, folder.getFile ("Export.flac"));
    EXPECT_EQ (chooser.patterns, "*.flac");
    EXPECT_FALSE (document->exportTask->isExporting()) << "a cancelled chooser exports nothing";
    EXPECT_FALSE (document->overlayOpen);
}

TEST_F (AudioExportCommand, TheBackgroundTrackIsMixedInWhenTicked)
{
    // A 660 Hz background longer than the take, the cross-fader all on the background.
    const auto backgroundFile = folder.getFile ("band.wav");
    // Two seconds at the voice's level but three times its frequency, so the pitch tells which of
    // the two was exported.
    ASSERT_TRUE (test::writeWavFile (backgroundFile, { test::makeSine (660.0, takeRate, 88200, toneLevel) }, takeRate, 32));
    ASSERT_TRUE (document->openBackgroundFile (backgroundFile));
    document->trackPanel.crossFaderSlider.setValue (100.0, juce::sendNotificationSync);

    // The background is ticked in a dialog that is closed again; exportWith opens it anew, so the
    // test also relies on the tick surviving that.
    document->showExportDialog();
    auto& dialog = *document->exportDialog;
    ASSERT_TRUE (dialog.getIncludeBackgroundToggle().isEnabled());
    dialog.getIncludeBackgroundToggle().setToggleState (true, juce::sendNotificationSync);
    dialog.close();

    const auto file = folder.getFile ("with band.wav");
    chooser.answer = file.getFullPathName();
    exportWith (2, "24 Bit", "44.100 kHz");
    ASSERT_TRUE (viewtest::waitForExportEnd (*document));

    juce::AudioFormatManager formats;
    registerAudioFileFormats (formats);
    auto reader = openAudioFile (formats, file);
    ASSERT_NE (reader, nullptr);
    const int from = 8820, count = 26460; // 0.2 s .. 0.8 s
    juce::AudioBuffer<float> audio (1, count);
    ASSERT_TRUE (reader->read (&audio, 0, count, from, true, false));
    // The level of one tone alone. Voice and background both at full level would give an RMS of
    // about 0.3, outside the tolerance.
    EXPECT_NEAR (audio.getRMSLevel (0, 0, count), toneLevel / std::sqrt (2.0f), 0.03f);
    int crossings = 0;
    for (int i = 1; i < count; ++i)
        crossings += (audio.getSample (0, i - 1) < 0.0f) != (audio.getSample (0, i) < 0.0f) ? 1 : 0;
    // 660 Hz over 0.6 s makes 396 cycles or about 792 crossings; the voice alone would make about
    // 264.
    EXPECT_NEAR (crossings / 2.0 / (count / takeRate), 660.0, 3.0) << "the background, not the voice";
}

TEST_F (AudioExportCommand, AFailedExportShowsErrorAndNeverSuccess)
{
    // A folder in the way: the file is written, then cannot be put in its place.
    const auto taken = folder.getFile ("taken.wav");
    ASSERT_TRUE (taken.createDirectory());
    // The file makes the folder non-empty and shows afterwards that the failed export did not
    // delete it.
    ASSERT_TRUE (taken.getChildFile ("keep.txt").replaceWithText ("kept"));
    chooser.answer = taken.getFullPathName();

    exportWith (2, "16 Bit", "44.100 kHz");
    // The export starts normally; the failure shows only once the task has ended.
    ASSERT_TRUE (document->exportTask->isExporting());
    ASSERT_TRUE (viewtest::waitForExportEnd (*document));

    auto boxes = gui::shownMessageBoxes (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].title, "Error");
    EXPECT_TRUE (boxes[0].message.contains ("taken.wav"));
    EXPECT_FALSE (document->exportProgress->isShowing());
    EXPECT_TRUE (taken.getChildFile ("keep.txt").existsAsFile());
    // Counts files directly in the folder: the take is one, while taken.wav is a folder and
    // keep.txt lies inside it.
    EXPECT_EQ (folder.getDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "only the take, no leftover";

    // A format that has no writer for the options fails before anything runs.
    juce::Array<InfoWindow*> shown;
    // The boxes are collected first and closed afterwards, since closing one may change the list
    // of children being walked.
    for (auto* child : document->getChildren())
        if (auto* box = dynamic_cast<InfoWindow*> (child))
            shown.add (box);
    for (auto* box : shown)
        document->closeInfoWindow (*box, 0);
    chooser.answer = folder.getFile ("odd.flac").getFullPathName();
    // 32 bits are the option FLAC has no writer for here. The recorded "*.flac" below shows that
    // the path was still asked for before the failure.
    EXPECT_FALSE (document->exportAudio ("Flac", 44100.0, 32, 1, false, false));
    boxes = gui::shownMessageBoxes (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].title, "Error");
    EXPECT_EQ (chooser.patterns, "*.flac");
    EXPECT_FALSE (document->exportTask->isExporting());
    EXPECT_FALSE (document->exportProgress->isShowing());
    EXPECT_FALSE (folder.getFile ("odd.flac").exists());
}

TEST_F (AudioExportCommand, AStereoTakeOpensTheDialogOnStereoAndKeepsItsChannels)
{
    const auto stereoTake = folder.getFile ("stereo take.wav");
    const auto left = test::makeSine (toneHz, takeRate, 44100, toneLevel);
    // The right channel has half the level of the left, so swapped or merged channels show in the
    // file.
    auto right = left;
    for (auto& sample : right)
        sample *= 0.5f;
    ASSERT_TRUE (test::writeWavFile (stereoTake, { left, right }, takeRate, 32));

    // A document of its own without settings, so nothing stored by another document decides the
    // channel choice.
    auto stereo = viewtest::makeDocument (true, nullptr);
    stereo->setSize (1000, 700);
    stereo->infoWindowPathChooser = &chooser;
    ASSERT_TRUE (stereo->loadProjectFile (stereoTake.getFullPathName(), false));
    ASSERT_TRUE (test::finishJobsAndTick (queue, factory));
    ASSERT_EQ (stereo->renderSlots.size(), 1u);

    stereo->showExportDialog();
    auto& dialog = *stereo->exportDialog;
    ASSERT_TRUE (dialog.isOpen());
    EXPECT_EQ (dialog.getChannelBox().getText(), "2 (Stereo)");

    const auto file = folder.getFile ("stereo.aiff");
    chooser.answer = file.getFullPathName();
    // Return is pressed with the dialog's own choices untouched, so the file shows what they are:
    // AIFF, 16 bit, stereo.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (chooser.started, folder.getFile ("Export.aiff"));
    ASSERT_TRUE (viewtest::waitForExportEnd (*stereo));

    juce::AudioFormatManager formats;
    registerAudioFileFormats (formats);
    auto reader = openAudioFile (formats, file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "AIFF file");
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    const int from = 8820, count = 26460; // 0.2 s .. 0.8 s
    juce::AudioBuffer<float> audio (2, count);
    ASSERT_TRUE (reader->read (&audio, 0, count, from, true, true));
    const auto leftLevel = audio.getRMSLevel (0, 0, count), rightLevel = audio.getRMSLevel (1, 0, count);
    EXPECT_NEAR (leftLevel, toneLevel / std::sqrt (2.0f), 0.02f);
    // The ratio is independent of the overall gain: swapped channels would give 2 and a mono mix
    // on both sides 1.
    EXPECT_NEAR (rightLevel / leftLevel, 0.5f, 0.05f);
}

TEST_F (AudioExportCommand, AnEmptyDocumentsDialogStaysOnMonoForTheMonoTakeOpenedIntoItLater)
{
    juce::ApplicationCommandManager commands;
    MainComponent::Setup setup;
    setup.commandManager = &commands;
    setup.settings = settings.properties.get();
    auto empty = std::make_unique<MainComponent> (setup);
    // The command manager needs the document as its target, or the commands invoked below would
    // reach nobody.
    commands.setFirstCommandTarget (empty.get());
    auto& dialog = *empty->exportDialog;

    ASSERT_TRUE (commands.invokeDirectly (MenuCommandConstants::audioExportCommand, false));
    ASSERT_TRUE (dialog.isOpen());
    EXPECT_EQ (dialog.getChannelBox().getText(), "1 (Mono)");
    dialog.getCancelButton().triggerClick();
    // triggerClick only posts the click, so the message loop has to run before the dialog can be
    // closed.
    viewtest::runMessageLoop (30);
    ASSERT_FALSE (dialog.isOpen());

    ASSERT_TRUE (empty->loadProjectFile (take.getFullPathName(), false));
    ASSERT_TRUE (test::finishJobsAndTick (queue, factory));
    ASSERT_TRUE (commands.invokeDirectly (MenuCommandConstants::audioExportCommand, false));
    ASSERT_TRUE (dialog.isOpen());
    // The choice made for the empty document still stands after the mono take has arrived.
    EXPECT_EQ (dialog.getChannelBox().getText(), "1 (Mono)");
    dialog.close();
    // The manager holds a plain pointer to the document and is destroyed after it, so the target
    // is cleared first.
    commands.setFirstCommandTarget (nullptr);
}

} // namespace
} // namespace kaloret
