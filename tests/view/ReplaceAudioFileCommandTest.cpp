/*
 * Runs the replace-audio-file menu command end to end on a real WAV file in a scratch folder.
 * SetUp writes and opens the take, finishes its analysis and raises the note, so that a render
 * differs from the source. The tests then fire the command's hook and compare the bytes on disk
 * with the copy taken before the document opened the file.
 */
#include "ViewTestSupport.h"

#include "commands/MenuCommandConstants.h"
#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/ExportTask.h"
#include "gui/ShownMessageBoxes.h"
#include "model/SelectionCommands.h"
#include "panels/ExportProgressOverlay.h"
#include "support/AudioFileIO.h"
#include "support/KnownAnalysisJob.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

constexpr double takeRate = 44100.0;

// The load result is not checked: a missing file yields an empty block, which then fails the
// comparison with the non-empty original.
juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** A standalone document that opened take.wav (a steady tone, raised 100 cents). */
class ReplaceAudioFileCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        take = folder.getFile ("take.wav");
        ASSERT_TRUE (test::writeWavFile (take, { test::makeSine (220.0, takeRate, 44100, 0.3f) }, takeRate, 24));
        original = contentsOf (take);
        document = viewtest::makeDocument (true, settings.properties.get());
        document->setSize (1000, 700);
        ASSERT_TRUE (document->loadProjectFile (take.getFullPathName(), false));
        // The analysis has to be finished before the edit below, which needs the note it finds.
        ASSERT_TRUE (test::finishJobsAndTick (queue, factory));
        ASSERT_EQ (document->renderSlots.size(), 1u);
        applyPitchToSelection (document->editModel, { { 0, { 0 } } }, 1.0f, true, 0);
    }

    // The document goes first, while the queue, settings and folder it was built on still exist.
    // After a test that closed it already, this does nothing.
    void TearDown() override { document.reset(); }

    /** Runs the menu command and lets the render end and its end reach the message thread. */
    bool replace()
    {
        document->menuCommandHooks.replaceAudioFile();
        // An export that never started returns false at once instead of waiting for an end that
        // would not come.
        if (! document->exportTask->isExporting())
            return false;
        EXPECT_TRUE (document->overlayOpen);
        EXPECT_TRUE (document->exportProgress->isShowing());
        return viewtest::waitForExportEnd (*document);
    }

    testsignals::ScratchDirectory folder;
    juce::File take;
    juce::MemoryBlock original;
    viewtest::TemporarySettings settings;
    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { { { 0.0, 1.0, 220.0 } } };
    PitchTrackTask queue { factory.make() };
    std::unique_ptr<MainComponent> document;
};

TEST_F (ReplaceAudioFileCommand, TheDocumentReadsTheKeptOriginalUnderTheReplacedName)
{
    ASSERT_TRUE (document->menuCommandHooks.replaceAudioFile != nullptr);
    ASSERT_TRUE (replace());

    const auto kept = folder.getFile ("take.orig.wav");
    EXPECT_EQ (contentsOf (kept), original);
    EXPECT_NE (contentsOf (take), original);
    // The two paths part here: audio is now read from the kept copy, while the replaced path still
    // names take.wav and supplies the display name.
    EXPECT_EQ (juce::File (document->audioFilePath), kept);
    EXPECT_EQ (juce::File (document->replacedFilePath), take);
    EXPECT_EQ (document->getProjectDisplayName(), "take.wav");
    EXPECT_TRUE (document->changed);
    EXPECT_FALSE (document->overlayOpen);
    EXPECT_FALSE (document->exportProgress->isShowing());
    EXPECT_TRUE (gui::shownMessageBoxes (*document).empty());

    // Again: the render goes to take.wav, the kept original stays the only copy.
    const auto firstRender = contentsOf (take);
    applyPitchToSelection (document->editModel, { { 0, { 0 } } }, 1.0f, true, 0);
    ASSERT_TRUE (replace());
    EXPECT_NE (contentsOf (take), firstRender);
    EXPECT_EQ (contentsOf (kept), original);
    EXPECT_FALSE (folder.getFile ("take.orig_1.wav").exists());
    EXPECT_EQ (juce::File (document->audioFilePath), kept);
}

TEST_F (ReplaceAudioFileCommand, ClosingTheDocumentDuringTheRenderLeavesTheTake)
{
    // The hook is called directly because replace() would wait for the render to end, and the
    // document has to close while it is running.
    document->menuCommandHooks.replaceAudioFile();
    ASSERT_TRUE (document->exportTask->isExporting());
    document.reset();
    // Gives callbacks already posted by the render a chance to run with the document gone.
    viewtest::runMessageLoop (50);

    EXPECT_EQ (contentsOf (take), original);
    EXPECT_FALSE (folder.getFile ("take.orig.wav").exists());
}

} // namespace
} // namespace kaloret
