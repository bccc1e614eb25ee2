/*
 * Clicks through the transfer directory and the export of a document as a user would, then
 * compares the documents, their panels and the disk with what is expected. A test creates its
 * documents with makeDocument, puts a StartNotingChooser in place of the folder dialog and presses
 * buttons through click, which runs the message loop so that the handler has done its work before
 * the next check. Where a test creates two documents, it acts on one and checks the other as well.
 * The last test closes a document during a running export and reads the export's state from inside
 * the closing prompt.
 */
#include "DocumentStateSupport.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/ExportTask.h"
#include "files/ProjectProperties.h"
#include "files/TransferFiles.h"
#include "panels/ExportDialog.h"
#include "panels/ExportProgressOverlay.h"
#include "panels/TransferFilesPanel.h"
#include "platform/PathChooser.h"
#include "support/KnownAnalysisJob.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

/** A click as the user makes it: the button acts on a later message. */
void click (juce::Button& button)
{
    // This posts the click and returns at once. Without the loop run below, the next check would
    // still read the state from before the click.
    button.triggerClick();
    viewtest::runMessageLoop (30);
}

/** Answers every folder question with one folder and notes where each question started. */
struct StartNotingChooser : PathChooser
{
    juce::String chooseFile (const juce::String&, const juce::String&) override   { return {}; }
    juce::String chooseFolder (const juce::String&, const juce::File& startFolder) override
    {
        // Noted before the answer is given, so starts holds the questions in click order even when
        // the answer is empty.
        starts.push_back (startFolder);
        return answer;
    }
    juce::String chooseFileToSave (const juce::String&, const juce::String&, const juce::File&) override
    {
        return saveAnswer;
    }

    // Empty until a test fills them. They have to be set before the click or key press that raises
    // the question.
    juce::String answer, saveAnswer;
    std::vector<juce::File> starts;
};

class TransferDirectory : public statetest::StateFixture
{
protected:
    juce::File makeFolder (const juce::String& name)
    {
        const auto made = folder.getChildFile (name);
        EXPECT_TRUE (made.createDirectory().wasOk());
        return made;
    }

    /** A recording of the document: a clip playing its own file. */
    RenderTrackSlot& placeRecording (MainComponent& document, const juce::String& name, int placementId)
    {
        // The last argument marks the clip as a recording. The one id is passed twice, so two
        // clips of a document need different ids.
        return placeTake (document, writeTake (name), placementId, placementId, true);
    }

    // A fixture member outlives the locals of a test body, so the manager is still there when the
    // documents are destroyed.
    MainComponentManager manager;
};

//==============================================================================
TEST_F (TransferDirectory, EachChooserStartsInTheDirectoryItSets)
{
    auto document = makeDocument (true);
    auto& panel = *document->transferFilesPanel;
    StartNotingChooser chooser;
    panel.pathChooser = &chooser;
    const auto defaultFolder = makeFolder ("default");
    // Set before the first click, so the empty starts[0] below also shows that the project's
    // chooser does not fall back to the default directory.
    settings.properties->setValue (defaultTransferDirectoryKey, defaultFolder.getFullPathName());

    // Without a project directory the project's chooser starts where the desktop likes.
    click (panel.getSetProjectButton());
    const auto project = makeFolder ("project");
    document->transferDirectory = project.getFullPathName();
    click (panel.getSetProjectButton());
    // A path that was not created: the question must start at no folder instead of one that does
    // not exist.
    document->transferDirectory = folder.getChildFile ("gone").getFullPathName();
    click (panel.getSetProjectButton());
    click (panel.getSetDefaultButton());

    // Stops the test here on a wrong count, since the lines below index up to starts[3].
    ASSERT_EQ (chooser.starts.size(), 4u);
    EXPECT_EQ (chooser.starts[0], juce::File());
    EXPECT_EQ (chooser.starts[1], project);
    EXPECT_EQ (chooser.starts[2], juce::File());
    EXPECT_EQ (chooser.starts[3], defaultFolder);
}

TEST_F (TransferDirectory, AMoveTellsTheHostOfEveryListedDocumentAlsoOneWithoutADirectory)
{
    auto lead = makeDocument (true);
    auto backing = makeDocument (true);
    lead->setSize (1000, 700);
    lead->transferDirectory = makeFolder ("project").getFullPathName();
    placeRecording (*lead, "lead.wav", 0);
    placeRecording (*backing, "backing.wav", 0);
    // Cleared after the setup, so a set flag at the end can only come from the move.
    lead->changed = false;
    backing->changed = false;

    click (lead->sideBar.transferFilesButton);
    auto& panel = *lead->transferFilesPanel;
    // One row from each document. This makes sure that backing's recording takes part in the move
    // at all.
    ASSERT_EQ (panel.getNumRows(), 2);
    click (panel.getMoveButton());
    ASSERT_NE (panel.getQuestionBox(), nullptr);
    click (panel.getQuestionBox()->getButtonA());   // "Yes"

    EXPECT_TRUE (lead->changed);
    EXPECT_TRUE (backing->changed) << "its recording could not move, the host still hears of it";
    // backing was given no transferDirectory, so its file has nowhere to go. That one failure
    // makes the whole result an error, although lead has a directory.
    ASSERT_NE (panel.getResultBox(), nullptr);
    EXPECT_EQ (panel.getResultBox()->getTitleLabel().getText(), "Error");
    panel.close();
}

TEST_F (TransferDirectory, ADirectoryChosenInOneDocumentReachesTheOthersOfItsProject)
{
    auto first = makeDocument (false);
    auto second = makeDocument (false);
    // Both side bars are registered with the same null first argument. The folder is then chosen
    // in first alone, so second can only learn of it through the notification.
    attachProjectPropertiesListener (nullptr, &first->sideBar);
    attachProjectPropertiesListener (nullptr, &second->sideBar);

    auto& panel = *first->transferFilesPanel;
    StartNotingChooser chooser;
    panel.pathChooser = &chooser;
    chooser.answer = makeFolder ("shared").getFullPathName();
    click (panel.getSetProjectButton());

    EXPECT_EQ (first->transferDirectory, chooser.answer);
    EXPECT_EQ (second->transferDirectory, chooser.answer);
    // The stored path has no slash at its end, while the valid one does: ".../shared" becomes
    // ".../shared/".
    EXPECT_EQ (second->getValidTransferDirectory(), chooser.answer + "/");
}

TEST_F (TransferDirectory, RefreshingThePanelsLaysTheDocumentOutAgain)
{
    auto document = makeDocument (false);
    document->setSize (1000, 700);
    const auto laidOut = document->controlBar.getBounds();
    ASSERT_FALSE (laidOut.isEmpty());

    // A host track's new name reaches the list and the document's layout.
    click (document->sideBar.transferFilesButton);
    // Placed and renamed after the panel opened, so the row and its track name below have to come
    // from the refresh.
    placeRecording (*document, "take.wav", 0);
    document->hostTrackName = "Lead Vocal";
    // A wrong rectangle on purpose: only a new layout can bring back the bounds saved in laidOut.
    document->controlBar.setBounds (0, 0, 10, 10);
    document->refreshTransferFilesPanel();

    EXPECT_EQ (document->controlBar.getBounds(), laidOut);
    auto& panel = *document->transferFilesPanel;
    ASSERT_EQ (panel.getNumRows(), 1);
    EXPECT_EQ (panel.getRows()[0].track, "Lead Vocal");
    panel.close();
}

//==============================================================================
TEST_F (TransferDirectory, ClosingAsksOnlyOnceTheExportHasStoppedAndWritesNoFile)
{
    // Pool, factory and queue are declared before the document and are therefore destroyed after
    // it.
    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { { { 0.0, 20.0, 220.0 } } };
    PitchTrackTask queue { factory.make() };

    auto document = makeDocument (true);
    document->setSize (1000, 700);
    StartNotingChooser chooser;
    document->infoWindowPathChooser = &chooser;
    // 44100 * 20 = 882000 samples, long enough for the export to be still running when the project
    // is closed.
    const auto take = writeTake ("long take.wav", 44100 * 20);
    ASSERT_TRUE (document->loadProjectFile (take.getFullPathName(), false));
    ASSERT_TRUE (test::finishJobsAndTick (queue, factory));
    ASSERT_EQ (document->renderSlots.size(), 1u);
    document->changed = true;

    const auto exported = folder.getChildFile ("export.aiff");
    // Has to be in place before the Return key confirms the dialog, because chooseFileToSave hands
    // out this path.
    chooser.saveAnswer = exported.getFullPathName();
    document->showExportDialog();
    ASSERT_TRUE (document->exportDialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (document->exportTask->isExporting());

    // Starts as true, so the test also fails when the prompt never appears and the lambda does not
    // run.
    bool exportingAtPrompt = true;
    document->modalPrompt = [&] (int, const juce::String&, const juce::String&) {
        exportingAtPrompt = document->exportTask->isExporting();
        return 0;   // "Cancel"
    };

    EXPECT_TRUE (document->closeProject());
    EXPECT_FALSE (exportingAtPrompt);
    EXPECT_FALSE (document->exportProgress->isShowing());
    // Neither a finished nor a partly written file may remain from the stopped export.
    EXPECT_FALSE (exported.exists());
}

} // namespace
} // namespace kaloret
