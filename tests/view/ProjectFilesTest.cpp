/*
 * Checks that a document survives being written to a project file or a state stream and read back,
 * and that a cancelled, failed or killed save and a refused load leave the file and the document
 * in a known state. A test usually builds a document around one placed take, saves it into the
 * fixture's folder and opens the result in a second, fresh document, whose slots, placements and
 * paths it then compares. Where a question to the user is expected, a recording chooser or prompt
 * stands in for the dialog and gives a set answer, so it has to be installed before the save or
 * load that asks.
 */
#include "DocumentStateSupport.h"
#include "SyntheticMouse.h"

#include "files/SerializationInputStream.h"
#include "files/StoredPath.h"
#include "platform/PathChooser.h"
#include "support/ReadOnlyFolder.h"
#include "view/DocumentTabHost.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace kaloret
{
namespace
{

/** Answers the choosers with set paths and remembers what it was asked. */
struct AnsweringChooser : PathChooser
{
    // The title is recorded before the answer is given, so a cancelled question counts as asked
    // too. An unset fileToOpen gives an empty path.
    juce::String chooseFile (const juce::String& title, const juce::String&) override
    {
        askedTitles.add (title);
        return fileToOpen;
    }
    juce::String chooseFolder (const juce::String&, const juce::File&) override   { return {}; }
    juce::String chooseFileToSave (const juce::String& title, const juce::String& patterns,
                                   const juce::File& initialFile) override
    {
        // Title and patterns go into one entry, so a test can compare both at once, as in "Save...
        // *.vpf". An unset fileToSave returns an empty path, which the save treats as a cancel.
        askedTitles.add (title + " " + patterns);
        proposed = initialFile;
        return fileToSave;
    }

    juce::String fileToOpen, fileToSave;
    juce::File proposed;
    juce::StringArray askedTitles;
};

/** The tab panel's side of a save. */
struct RecordingTabHost : DocumentTabHost
{
    bool closeProject (MainComponent&, bool) override   { return false; }
    void addRecentFile (const juce::String& path) override   { recentFiles.add (path); }
    void updateProjectTitles() override   { ++titleUpdates; }
    void selectDocument (MainComponent&) override {}

    juce::StringArray recentFiles;
    int titleUpdates = 0;
};

/** True when the file holds a complete, undamaged project. */
bool isCompleteProject (const juce::File& file)
{
    juce::FileInputStream source (file);
    if (source.failedToOpen())
        return false;
    // The container's own damage check comes first; the state is read only when that passes, and
    // only the result "read" counts as complete.
    SerializationInputStream container (source);
    StoredDocumentState state;
    return ! container.isDamaged() && state.read (container) == StoredDocumentState::ReadResult::read;
}

class ProjectFiles : public statetest::StateFixture
{
protected:
    /** A standalone document playing take.wav, changed. */
    std::unique_ptr<MainComponent> makeTakeDocument (int frames = 120)
    {
        // The document is standalone (true) and gets one placement, 120 frames long unless the
        // caller wants more. It is marked as changed by hand so that a test can see a successful
        // save clear the flag and a failed one keep it.
        auto d = makeDocument (true);
        placeTake (*d, writeTake ("take.wav"), 0, 0, false, frames);
        d->tabHost = &tabs;
        d->changed = true;
        return d;
    }

    // Documents hold a plain pointer to this host. As a fixture member it outlives the documents
    // that live in a test's body.
    RecordingTabHost tabs;
};

//==============================================================================
TEST_F (ProjectFiles, ASavedProjectOpensAgainWithItsClipAndPath)
{
    auto a = makeTakeDocument();
    const auto project = folder.getChildFile ("song.vpf");

    ASSERT_TRUE (a->saveProjectToFile (project.getFullPathName()));
    EXPECT_FALSE (a->changed);
    EXPECT_EQ (a->projectFilePath, project.getFullPathName());
    // One save gives one entry in the recent files and one title update; a second notification
    // would fail here.
    EXPECT_EQ (tabs.recentFiles, juce::StringArray (project.getFullPathName()));
    EXPECT_EQ (tabs.titleUpdates, 1);
    EXPECT_TRUE (isCompleteProject (project));

    auto b = makeDocument (true);
    ASSERT_TRUE (b->loadProjectFile (project.getFullPathName(), false));
    EXPECT_EQ (b->projectFilePath, project.getFullPathName());
    EXPECT_EQ (b->getProjectDisplayName(), "song.vpf");
    ASSERT_EQ (b->renderSlots.size(), 1u);
    // A slot alone would not prove much: the reader shows that take.wav was found again and opened
    // from the path in the project.
    EXPECT_NE (b->renderSlots.at (0)->getSourceReader(), nullptr);
    EXPECT_EQ (b->editModel.placements.size(), 1u);
    EXPECT_FALSE (b->changed);
    EXPECT_TRUE (statetest::messageBoxesOf (*b).empty());
}

TEST_F (ProjectFiles, AProjectSavedWithTheCycleOnPlaysItsCycleWhenOpened)
{
    // Clicks a button at its centre with a release 60 ms after the press. The times passed to the
    // mouse rise through the test, from 1000 to 4020, so the gestures follow one another in order.
    const auto click = [] (juce::Button& button, juce::int64 timeMs)
    {
        viewtest::SyntheticMouse mouse (button);
        const auto centre = button.getLocalBounds().toFloat().getCentre();
        mouse.press (centre.x, centre.y, timeMs);
        mouse.release (centre.x, centre.y, timeMs + 60);
    };

    auto a = makeTakeDocument();
    click (a->controlBar.cycleButton, 1000);
    ASSERT_TRUE (a->cycleEnabled);
    const auto project = folder.getChildFile ("cycle.vpf");
    ASSERT_TRUE (a->saveProjectToFile (project.getFullPathName()));

    // The program's empty first document, in which the user drew a cycle from 0.1 s to
    // 0.3 s and switched it off again; the project opens into it.
    auto b = makeDocument (true);
    auto& timeBar = b->timeBar;
    // At 100 pixels per second the drag below from x = 10 to x = 30 covers 0.1 s to 0.3 s. Grid
    // and snapping are off so that the ends stay at exactly these times.
    b->trackPanel.pixelsPerSecond = 100.0f;
    b->trackPanel.showTempoGrid = false;
    b->trackPanel.snapCycle = false;
    timeBar.setBounds (0, 0, 6000, viewconstants::timeBarHeight);
    const float cycleY = 26.0f, markerY = 8.0f;
    ASSERT_TRUE (timeBar.isInCycleHalf ((int) cycleY));
    viewtest::SyntheticMouse ruler (timeBar);
    ruler.dragAlong ({ { 10.0f, cycleY }, { 20.0f, cycleY }, { 30.0f, cycleY } }, 2000);
    // The drag's result is read only after the bar's pending messages are dispatched; the checks
    // that follow rely on that.
    timeBar.dispatchPendingMessages();
    ASSERT_TRUE (b->cycleEnabled);
    click (b->controlBar.cycleButton, 3000);
    ASSERT_FALSE (b->cycleEnabled);
    // A cycle that was drawn and switched off does not count as content, so the document still
    // passes as empty when the project is opened into it.
    ASSERT_TRUE (b->holdsNothing());

    ASSERT_TRUE (b->loadProjectFile (project.getFullPathName(), false));
    EXPECT_TRUE (b->controlBar.cycleButton.getToggleState());
    EXPECT_TRUE (b->cycleEnabled);
    EXPECT_TRUE (timeBar.cycleOn);

    // A click on the ruler's marker half leaves the restored cycle on.
    ruler.move (50.0f, markerY, 3990);
    ruler.press (50.0f, markerY, 4000);
    ruler.release (50.0f, markerY, 4020);
    timeBar.dispatchPendingMessages();
    EXPECT_TRUE (b->controlBar.cycleButton.getToggleState());

    // Played, the rendered position wraps from the cycle's end to its start.
    b->realtimeRendering = false;
    ASSERT_EQ (b->renderSlots.size(), 1u);
    auto& fifo = b->renderSlots.at (0)->outputFifo;
    b->startPlayback();
    ASSERT_EQ (b->playing.load(), 1);
    std::vector<int> stamps;
    juce::AudioBuffer<float> scratch (2, 1);
    // Runs processing by hand until about three seconds of samples (3 * 44100) have been gathered,
    // with 400 steps as the limit so that a stalled renderer ends the loop instead of hanging the
    // test.
    for (int step = 0; step < 400 && stamps.size() < 3 * 44100; ++step)
    {
        b->runProcessingStep();
        while (fifo.getFill() > 0)
        {
            // The stamp has to be taken before readBlock, which consumes the sample and moves the
            // read position on. The position is reduced modulo the capacity to index the ring.
            stamps.push_back (fifo.getStamp (fifo.getReadPosition() % fifo.getCapacity()));
            fifo.readBlock (scratch, 0, 1, true);
        }
    }
    // The cycle drawn in this document, in samples: 0.1 s * 44100 = 4410 and 0.3 s * 44100 =
    // 13230. Document a only switched its cycle on, so the bounds expected after the load are the
    // ones drawn here. The end is exclusive, which makes 13229 the highest stamp allowed, and one
    // pass is 8820 samples long.
    const int cycleStart = 4410, cycleEnd = 13230;
    ASSERT_GT (stamps.size(), (size_t) 2 * cycleEnd);
    EXPECT_EQ (*std::max_element (stamps.begin(), stamps.end()), cycleEnd - 1);
    EXPECT_GE (std::count (stamps.begin(), stamps.end(), cycleStart), 2) << "each pass starts at the cycle's start";
    b->togglePlayback();
}

// Goes through three saves: a cancelled one, one that asks and gets a path, and one that already
// has a path. The chooser is asked by the first two only.
TEST_F (ProjectFiles, SaveAsProposesTheTakesNameWithVpfAndACancelSavesNothing)
{
    auto a = makeTakeDocument();
    AnsweringChooser chooser;
    a->projectPathChooser = &chooser;

    // fileToSave is still empty, so this is the cancel. The document has to stay changed and
    // without a path, or its edits would look saved.
    EXPECT_FALSE (a->saveProjectAs());
    EXPECT_EQ (chooser.proposed, folder.getChildFile ("take.vpf"));
    EXPECT_EQ (chooser.askedTitles, juce::StringArray ("Save... *.vpf"));
    EXPECT_TRUE (a->changed);
    EXPECT_TRUE (a->projectFilePath.isEmpty());

    chooser.fileToSave = folder.getChildFile ("take.vpf").getFullPathName();
    // With no project path yet, a plain save asks just as "save as" does; this is the second of
    // the two questions counted below.
    EXPECT_TRUE (a->saveProject());
    EXPECT_EQ (a->projectFilePath, chooser.fileToSave);
    EXPECT_TRUE (isCompleteProject (chooser.fileToSave));

    // Once it has a path, a save writes there without asking.
    a->changed = true;
    EXPECT_TRUE (a->saveProject());
    EXPECT_EQ (chooser.askedTitles.size(), 2);
    EXPECT_EQ (chooser.proposed, folder.getChildFile ("take.vpf"));
}

// Both files must be refused with exactly one message and leave the new document empty: one has
// the right name but altered bytes, the other has intact bytes but an upper-case extension.
TEST_F (ProjectFiles, ADamagedOrMisnamedProjectIsRefusedWithItsMessage)
{
    auto a = makeTakeDocument();
    const auto project = folder.getChildFile ("song.vpf");
    ASSERT_TRUE (a->saveProjectToFile (project.getFullPathName()));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (project.loadFileAsData (bytes));
    // Flips a single bit in the third byte from the end. The size stays the same, so the damage
    // can only be noticed from the contents.
    static_cast<char*> (bytes.getData())[bytes.getSize() - 3] ^= 0x40;
    const auto damaged = folder.getChildFile ("damaged.vpf");
    ASSERT_TRUE (damaged.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto upperCase = folder.getChildFile ("take.VPF");
    ASSERT_TRUE (project.copyFileTo (upperCase));

    // The upper-case name gets the audio file's message: only the lower-case extension leads to
    // the project reader, and the path is otherwise tried as audio.
    struct Case { juce::File file; const char* title; const char* message; };
    for (const auto& c : { Case { damaged, "Damaged Data...", "Kaloret could not load the project because the data is damaged." },
                           Case { upperCase, "Error", "Could not read audio file..." } })
    {
        auto b = makeDocument (true);
        juce::StringArray shown;
        b->modalPrompt = [&] (int, const juce::String& title, const juce::String& message)
        {
            shown.add (title + ": " + message);
            return 0;
        };

        EXPECT_FALSE (b->loadProjectFile (c.file.getFullPathName(), false)) << c.title;
        // A message may arrive through the prompt or as a message box. Both are gathered in one
        // list, so the comparison fails if it is missing or is shown twice.
        for (auto* box : statetest::messageBoxesOf (*b))
            shown.add (box->getTitleLabel().getText() + ": " + box->getMessageField().getText());
        EXPECT_EQ (shown, juce::StringArray (juce::String (c.title) + ": " + c.message));
        EXPECT_TRUE (b->holdsNothing());
        EXPECT_TRUE (b->renderSlots.empty());
    }
}

TEST_F (ProjectFiles, ASaveIntoAReadOnlyFolderKeepsTheOldFileAndTheDocumentOpen)
{
    auto a = makeTakeDocument();
    const auto project = folder.getChildFile ("song.vpf");
    ASSERT_TRUE (a->saveProjectToFile (project.getFullPathName()));
    juce::MemoryBlock before;
    ASSERT_TRUE (project.loadFileAsData (before));

    // Makes the document differ from what was saved first, so that the comparison of bytes below
    // is about an old file that was kept, not an equal one written again.
    a->trackPanel.horizontalZoomSlider.setValue (17.0, juce::dontSendNotification);
    a->changed = true;

    testsignals::ReadOnlyFolder readOnly (folder);
    // The checks that follow only mean something if the folder really refuses writes, so the test
    // stops here when it does not.
    ASSERT_TRUE (readOnly.isReadOnly());

    EXPECT_FALSE (a->saveProjectToFile (project.getFullPathName()));
    EXPECT_TRUE (a->changed);
    const auto boxes = statetest::messageBoxesOf (*a);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes.front()->getTitleLabel().getText(), "Error");
    EXPECT_TRUE (boxes.front()->getMessageField().getText().startsWith ("Could not write the file \"song.vpf\"."));

    juce::MemoryBlock after;
    ASSERT_TRUE (project.loadFileAsData (after));
    EXPECT_EQ (after, before);
    // The one entry comes from the first save; a failed save must not add the path again.
    EXPECT_EQ (tabs.recentFiles.size(), 1);

    // "Yes" to the close prompt saves, fails again and keeps the document open.
    a->modalPrompt = [] (int layout, const juce::String&, const juce::String&) { return layout == 4 ? 1 : 0; };
    EXPECT_TRUE (a->closeProject());
    EXPECT_TRUE (a->changed);
}

// A child process saves over the project again and again until it is killed at an arbitrary
// moment; the parent then checks the file. After each of the eight rounds the project has to be
// readable in full, whichever version it holds.
TEST_F (ProjectFiles, ASaveKilledMidWayLeavesTheOldOrTheNewProjectNeverAPartOne)
{
    // Big enough that a save takes a while, so most kills land inside one.
    auto a = makeTakeDocument (60000);
    const auto project = folder.getChildFile ("song.vpf");
    ASSERT_TRUE (a->saveProjectToFile (project.getFullPathName()));
    ASSERT_TRUE (isCompleteProject (project));

    // The fixed seed repeats the same waits in every run. Each child gets its own copy of the
    // generator at the fork, so its draws do not advance the parent's sequence.
    std::mt19937 random (7);
    int leftovers = 0;

    for (int round = 0; round < 8; ++round)
    {
        const auto child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            // The child must not leave this loop: it would otherwise go on running the test and
            // the fixture's teardown on the folder it shares with the parent. Only the signal ends
            // it.
            for (;;)
            {
                a->trackPanel.horizontalZoomSlider.setValue ((double) (random() % 1000), juce::dontSendNotification);
                a->saveProjectToFile (project.getFullPathName());
            }
        }

        // Waits 20 to 219 ms, so the kills fall at different points of the child's saves.
        juce::Thread::sleep (20 + (int) (random() % 200));
        ASSERT_EQ (kill (child, SIGKILL), 0);
        int status = 0;
        // Waiting for the child makes sure it is gone before the file is examined, and reaps it.
        // The status then shows that a signal ended it, not an exit of its own.
        ASSERT_EQ (waitpid (child, &status, 0), child);
        EXPECT_TRUE (WIFSIGNALED (status));

        EXPECT_TRUE (isCompleteProject (project)) << round;

        // A temporary file beside the project shows that the kill came during a write.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            if (file != project && file.getFileName() != "take.wav")
            {
                // Each leftover is deleted at once so that a later round does not count it again.
                ++leftovers;
                file.deleteFile();
            }
    }

    // At least one kill must have hit a write. Without this the test could pass although every
    // kill fell between two saves.
    EXPECT_GT (leftovers, 0);
}

// Opens the same project twice after its take was moved: answer -1 cancels the prompt, answer 0
// chooses to set a path. The chooser holds the right path both times, so only the answer to the
// prompt decides the outcome.
TEST_F (ProjectFiles, AMovedTakeIsAskedForAndSetPathLoadsItWhileCancelLoadsNothing)
{
    auto a = makeTakeDocument();
    const auto project = folder.getChildFile ("song.vpf");
    ASSERT_TRUE (a->saveProjectToFile (project.getFullPathName()));
    // Closes the first document before its audio file is moved, so nothing still holds the file.
    a.reset();

    const auto moved = folder.getChildFile ("moved").getChildFile ("take.wav");
    ASSERT_TRUE (moved.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.getChildFile ("take.wav").moveFileTo (moved));

    for (const int answer : { -1, 0 })
    {
        auto b = makeDocument (true);
        AnsweringChooser chooser;
        chooser.fileToOpen = moved.getFullPathName();
        b->infoWindowPathChooser = &chooser;
        juce::StringArray shown;
        b->modalPrompt = [&] (int layout, const juce::String& title, const juce::String& message)
        {
            shown.add (juce::String (layout) + " " + title + ": " + message);
            return answer;
        };

        const bool loaded = b->loadProjectFile (project.getFullPathName(), false);
        // Exactly one prompt, with layout 3, is expected for either answer. It names the missing
        // file without its folder.
        EXPECT_EQ (shown, juce::StringArray ("3 Error: Could not find the source audio file:\n\ntake.wav\n\n"
                                             "You can set a path where the audio file is located."));

        if (answer == 0)
        {
            ASSERT_TRUE (loaded);
            // The new place of the audio is taken over, while the project path stays that of the
            // opened file.
            EXPECT_EQ (b->audioFilePath, moved.getFullPathName());
            ASSERT_EQ (b->renderSlots.size(), 1u);
            EXPECT_NE (b->renderSlots.at (0)->getSourceReader(), nullptr);
            EXPECT_EQ (b->projectFilePath, project.getFullPathName());
        }
        else
        {
            EXPECT_FALSE (loaded);
            EXPECT_TRUE (b->holdsNothing());
            EXPECT_TRUE (b->renderSlots.empty());
            EXPECT_TRUE (b->editModel.placements.empty());
        }
    }
}

// A plug-in's state is restored without asking the user. The clip is kept with an empty reader and
// a pending retry, and a later lookup binds the reader once the audio path is right.
TEST_F (ProjectFiles, APluginKeepsAClipWhoseMainAudioMovedAndBindsItOnceTheAudioIsFound)
{
    auto a = makeTakeDocument();
    juce::MemoryOutputStream state;
    ASSERT_TRUE (a->writeState (state));
    a.reset();

    const auto moved = folder.getChildFile ("moved.wav");
    ASSERT_TRUE (folder.getChildFile ("take.wav").moveFileTo (moved));

    auto b = makeDocument (false);
    int prompts = 0;
    b->modalPrompt = [&] (int, const juce::String&, const juce::String&) { ++prompts; return 0; };
    // The stream reads straight from the buffer of state without copying it (false), so state must
    // stay alive and unchanged while it is in use.
    juce::MemoryInputStream in (state.getData(), state.getDataSize(), false);
    ASSERT_TRUE (b->readState (in, {}));
    EXPECT_EQ (prompts, 0);
    EXPECT_TRUE (b->pendingReaderRetry);
    ASSERT_EQ (b->renderSlots.size(), 1u);
    EXPECT_EQ (b->renderSlots.at (0)->getSourceReader(), nullptr);

    // Without a reader the processing step renders nothing and does not fail.
    b->processingActive = true;
    b->runProcessingStep();

    b->audioFilePath = moved.getFullPathName();
    // The lookup does more than return a reader: it also binds it to the waiting slot and clears
    // the retry flag.
    ASSERT_NE (b->findClipReader (false, true), nullptr);
    EXPECT_NE (b->renderSlots.at (0)->getSourceReader(), nullptr);
    EXPECT_FALSE (b->pendingReaderRetry);
}

TEST_F (ProjectFiles, AClipWhoseAudioIsMissingIsSavedAndReportedAgainAfterEachOpen)
{
    auto a = makeTakeDocument();
    const auto transfer = writeTake ("2026-12-27--03-00-00.wav");
    placeTake (*a, transfer, 1, 1, true);
    // Deleted after placing, so the clip is complete in the document but its audio is gone by the
    // time the project is opened.
    ASSERT_TRUE (transfer.deleteFile());

    // As a load leaves it: the slot waits in the parked slots, its placement among the removed.
    a->parkedSlots[1] = std::move (a->renderSlots.at (1));
    // The move leaves an empty pointer under key 1. It has to be erased, or the slot would be
    // listed both as active and as parked.
    a->renderSlots.erase (1);
    a->editModel.removedPlacements[1] = std::move (a->editModel.placements.at (1));
    a->editModel.placements.erase (1);

    auto current = std::move (a);
    // The second file is written by the document that loaded the first one. That shows that a clip
    // already missing at load is saved again and does not get lost after one round.
    for (const auto* name : { "first.vpf", "second.vpf" })
    {
        const auto project = folder.getChildFile (name);
        ASSERT_TRUE (current->saveProjectToFile (project.getFullPathName())) << name;

        auto next = makeDocument (true);
        ASSERT_TRUE (next->loadProjectFile (project.getFullPathName(), false)) << name;
        EXPECT_TRUE (next->pendingMissingTransferReport) << name;
        ASSERT_EQ (next->parkedSlots.count (1), 1u) << name;
        // The stored path must stay that of the missing file, since it is what a later open looks
        // for.
        EXPECT_EQ (next->parkedSlots.at (1)->sourcePath, transfer.getFullPathName());
        EXPECT_EQ (next->editModel.removedPlacements.count (1), 1u) << name;
        EXPECT_NE (next->editModel.findNoteModel (1), nullptr) << name;
        EXPECT_EQ (next->renderSlots.size(), 1u) << name;
        EXPECT_EQ (next->editModel.placements.size(), 1u) << name;
        // Hands the loaded document to the next round and closes the one that saved it.
        current = std::move (next);
    }
}

TEST (StoredPaths, PathsFromOtherSystemsAreMissingAndOtherPathsWhenNoFileIsThere)
{
    const auto existing = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("kaloret-path", ".wav");
    ASSERT_TRUE (existing.replaceWithText ("x"));

    struct Case { juce::String path; bool missing; };
    // Only the existing file and the empty path count as not missing: an empty path names no file
    // to look for. The relative, "~" and drive-letter forms are missing, and so is the existing
    // file when its last separator is a backslash.
    for (const auto& c : { Case { existing.getFullPathName(), false },
                           Case { existing.getFullPathName() + ".gone", true },
                           Case { "C:\\takes\\take.wav", true },
                           Case { "takes/take.wav", true },
                           Case { "~/take.wav", true },
                           Case { existing.getParentDirectory().getFullPathName() + "\\" + existing.getFileName(), true },
                           Case { {}, false } })
        EXPECT_EQ (isStoredPathMissing (c.path), c.missing) << c.path;

    // The name is what follows the last separator of either kind, and no file has to exist for it.
    EXPECT_EQ (getStoredFileName ("C:\\takes\\take.wav"), "take.wav");
    EXPECT_EQ (getStoredFileName ("/takes/take.wav"), "take.wav");
    existing.deleteFile();
}

} // namespace
} // namespace kaloret
