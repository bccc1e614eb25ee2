/*
 * Follows transfer files through a document: listing them in the panel, copying or moving them
 * into the project directory, finding files that a load missed, and recording new ones. Tests set
 * up clips with placeRecording, which binds a clip to its file, or parkMissing, which leaves it
 * waiting for one. They then press buttons or call the document directly and compare slots,
 * message boxes and the disk. A copy or move works on the panel's list, so the panel is opened or
 * refreshed before it. After a click that can change the message boxes, the boxes are fetched
 * again.
 */
#include "DocumentStateSupport.h"

#include "engine/document/MainComponentManager.h"
#include "files/TransferFiles.h"
#include "gui/PixelProbe.h"
#include "look/BrightnessManager.h"
#include "panels/TransferFilesPanel.h"
#include "platform/PathChooser.h"
#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace kaloret
{
namespace
{

using statetest::messageBoxesOf;

/** A click as the user makes it: the button acts on a later message. */
void click (juce::Button& button)
{
    // The handler runs from the message loop, not from this call, so the loop has to turn before a
    // test may look at the result.
    button.triggerClick();
    viewtest::runMessageLoop (30);
}

/** Answers every folder question with one folder. */
struct FolderChooser : PathChooser
{
    juce::String chooseFile (const juce::String&, const juce::String&) override   { return {}; }
    juce::String chooseFolder (const juce::String& title, const juce::File&) override
    {
        // Adds one entry per question, so comparing titles with a single text also proves that the
        // question was asked once.
        titles.add (title);
        return folder;
    }

    // A test may change this between two clicks, since it is read anew for each question.
    juce::String folder;
    juce::StringArray titles;
};

// Offers the two states of a recording's clip: bound, with a slot playing its file, and parked,
// with slot and placement set aside. A slot reference from placeRecording belongs to the document
// and must not be used after it is gone.
class TransferFiles : public statetest::StateFixture
{
protected:
    /** A recording of the document: a clip playing its own file from start to end (samples
        at 44100 Hz). */
    RenderTrackSlot& placeRecording (MainComponent& document, const juce::File& file, int placementId,
                                     int startSample = 0, int endSample = 44100)
    {
        auto& slot = placeTake (document, file, placementId, placementId, true);
        // Written after placeTake, so these bounds replace the ones the slot came with. The
        // defaults 0 and 44100 make a clip of one second.
        slot.startSample = startSample;
        slot.endSample = endSample;
        return slot;
    }

    /** A clip that waits for its file, as a load leaves it. */
    void parkMissing (MainComponent& document, int placementId, const juce::File& file)
    {
        // Builds a complete clip first, so that there is a real placement to set aside. Slot and
        // placement are then stored under the same placementId, which is how the document can
        // bring both back once the file is found.
        viewtest::addVoicedClip (document, placementId, placementId, 0.0, 120);
        auto slot = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, nullptr, true);
        slot->noteModelId = placementId;
        slot->sourcePath = file.getFullPathName();
        slot->isAddedFile = true;
        document.parkedSlots[placementId] = std::move (slot);
        // The placement is moved out before its entry is erased; the other order would destroy it.
        // at() throws if no placement has this id, so a failed setup does not go unnoticed.
        document.editModel.removedPlacements[placementId] = std::move (document.editModel.placements.at (placementId));
        document.editModel.placements.erase (placementId);
    }

    juce::File makeFolder (const juce::String& name)
    {
        const auto made = folder.getChildFile (name);
        EXPECT_TRUE (made.createDirectory().wasOk());
        return made;
    }

    // Lives as long as the fixture and so outlasts the documents, which are locals of the test
    // bodies.
    MainComponentManager manager;
};

//==============================================================================
TEST_F (TransferFiles, TheListHoldsTheRecordingsOfEveryOpenDocumentWithItsTrack)
{
    auto lead = makeDocument (true);
    auto backing = makeDocument (true);
    lead->hostTrackName = "Lead";
    backing->hostTrackName = "Backing";
    // Both documents use id 0 for their clip. Ids count within one document, so the two recordings
    // do not clash.
    placeRecording (*lead, writeTake ("lead.wav"), 0);
    placeRecording (*backing, writeTake ("backing.wav"), 0);
    // The document's main audio is no recording.
    placeTake (*backing, writeTake ("main.wav"), 1, 1, false);

    auto& panel = *lead->transferFilesPanel;
    panel.refreshList();

    // Keyed by file name, so the check does not depend on the order in which the documents are
    // listed.
    std::map<juce::String, juce::String> tracks;
    for (const auto& row : panel.getRows())
        tracks[row.file] = row.track;
    EXPECT_EQ (tracks, (std::map<juce::String, juce::String> { { "lead.wav", "Lead" }, { "backing.wav", "Backing" } }));
    // The map would merge two rows of the same file, so the count is needed to rule out
    // duplicates.
    EXPECT_EQ (panel.getNumRows(), 2);
}

TEST_F (TransferFiles, StartsAndEndsNameTheBeatTheyFallOn)
{
    // 120 BPM in 4/4: a beat every 0.5 s.
    auto document = makeDocument (true);
    // The start at 1.00 s is 2 beats in, which is bar 1, beat 3. The end, 88641 / 44100 = 2.01 s,
    // is 4.02 beats in and counts down to 4, which is bar 2, beat 1.
    placeRecording (*document, writeTake ("on.wav"), 0, 44100, 88641);     // 1.00 s .. 2.01 s
    // The start, 44541 / 44100 = 1.01 s, is 2.02 beats in and counts up to 3, giving bar 1, beat
    // 4. The end at 1.50 s is exactly 3 beats in and gives the same beat. So starts round up to
    // the next beat and ends round down.
    placeRecording (*document, writeTake ("after.wav"), 1, 44541, 66150);  // 1.01 s .. 1.50 s

    auto& panel = *document->transferFilesPanel;
    panel.refreshList();
    // Both rows are indexed below, so a shorter list has to stop the test here.
    ASSERT_EQ (panel.getRows().size(), 2u);

    const auto& on = panel.getRows()[0];
    EXPECT_EQ (on.start, "00:01.000 (1.3)");
    EXPECT_EQ (on.end, "00:02.010 (2.1)");
    const auto& after = panel.getRows()[1];
    EXPECT_EQ (after.start, "00:01.010 (1.4)");
    EXPECT_EQ (after.end, "00:01.500 (1.4)");
}

TEST_F (TransferFiles, EvenRowsAreShadedAndEveryCellEndsInADarkLine)
{
    auto document = makeDocument (true);
    document->setSize (1000, 700);
    placeRecording (*document, writeTake ("first.wav"), 0);
    placeRecording (*document, writeTake ("second.wav"), 1);
    document->showTransferFilesPanel();
    auto& panel = *document->transferFilesPanel;
    ASSERT_EQ (panel.getNumRows(), 2);

    // Painted once the panel is open and filled; the areas below are measured in the panel's own
    // coordinates.
    const auto probe = gui::PixelProbe::ofPainting (panel);
    const auto table = panel.getTable().getBounds();
    const int rowHeight = panel.getTable().getRowHeight();
    // The rows begin below the table's header, which takes up 22 px here.
    const int firstRow = table.getY() + 22, secondRow = firstRow + rowHeight;
    // The track column is empty: only the row's own fill shows there.
    const auto inTrackColumn = [&] (int rowTop) { return juce::Rectangle<int> (table.getX() + 20, rowTop + 2, 120, rowHeight - 4); };

    // Fills follow the brightness in force.
    const auto adjusted = [] (juce::uint32 colour) { return BrightnessManager::adjust (juce::Colour (colour)); };
    EXPECT_TRUE (probe.isUniform (inTrackColumn (firstRow), adjusted (0xff313131), 2));
    EXPECT_TRUE (probe.isUniform (inTrackColumn (secondRow), adjusted (0xff252525), 2));
    // The track column is 170 px wide, so offset 169 is its last pixel. The area is one pixel wide
    // and two rows high, which shows that the line runs through both rows without a gap.
    EXPECT_TRUE (probe.isUniform ({ table.getX() + 169, firstRow, 1, 2 * rowHeight }, adjusted (0xff1e1e1e), 2));
    // The file names are drawn in the file column.
    const auto fileColumn = juce::Rectangle<int> (table.getX() + 460, firstRow, 200, rowHeight);
    // The File column starts at 170 + 140 + 140 + 10 = 460. The first row's fill is the background
    // here, so pixels that differ clearly from it come from the drawn name.
    EXPECT_GT (probe.countDifferentFrom (fileColumn, adjusted (0xff313131), 40), 20);

    panel.close();
}

TEST_F (TransferFiles, AColumnSortsTheRowsByItsTextBothWays)
{
    auto document = makeDocument (true);
    placeRecording (*document, writeTake ("b.wav"), 0, 441000, 441100);   // 10 s
    placeRecording (*document, writeTake ("c.wav"), 1, 88200, 88300);     // 2 s
    placeRecording (*document, writeTake ("a.wav"), 2, 2646000, 2646100); // 60 s
    auto& panel = *document->transferFilesPanel;

    // The header reports a new order on a later message.
    const auto files = [&panel] {
        viewtest::runMessageLoop (20);
        juce::StringArray names;
        for (const auto& row : panel.getRows())
            names.add (row.file);
        return names.joinIntoString (" ");
    };

    // The texts compare as 00:02, 00:10 and 01:00. Because minutes and seconds have leading zeros,
    // text order is also time order; unpadded, "10" would come before "2".
    panel.getTable().getHeader().setSortColumnId (TransferFilesPanel::startColumn, true);
    EXPECT_EQ (files(), "c.wav b.wav a.wav");
    panel.getTable().getHeader().setSortColumnId (TransferFilesPanel::startColumn, false);
    EXPECT_EQ (files(), "a.wav b.wav c.wav");
    panel.getTable().getHeader().setSortColumnId (TransferFilesPanel::fileColumn, true);
    EXPECT_EQ (files(), "a.wav b.wav c.wav");
}

TEST_F (TransferFiles, ThePanelFollowsTheDocumentsSizeAndAClickOutsideClosesIt)
{
    auto document = makeDocument (true);
    placeRecording (*document, writeTake ("take.wav"), 0);
    document->setSize (900, 700);
    document->showTransferFilesPanel();
    auto& panel = *document->transferFilesPanel;
    auto& header = panel.getTable().getHeader();

    // Narrow: the File column keeps 450 px and the table scrolls sideways.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (100, 100, 700, 500));
    // The panel leaves 100 px on each side, so 900 px give it 700. Of these the table has 24 less,
    // 676, and the other widths take 460. The remaining 216 px are below the minimum, so 450
    // applies.
    EXPECT_EQ (header.getColumnWidth (TransferFilesPanel::fileColumn), 450);

    document->setSize (1400, 800);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (100, 100, 1200, 600));
    // Now the panel is 1400 - 200 = 1200 px wide and the table 1176. With 460 px taken, 716 remain
    // for the File column, which is above the minimum of 450.
    EXPECT_EQ (header.getColumnWidth (TransferFilesPanel::fileColumn), 1176 - (170 + 140 + 140 + 10));

    // JUCE calls this on a modal component when the user clicks outside it, so the test needs no
    // real mouse event.
    panel.inputAttemptWhenModal();
    viewtest::runMessageLoop (20);
    EXPECT_FALSE (panel.isOpen());
    EXPECT_FALSE (document->overlayOpen);
    // Closing also empties the list, so a closed panel keeps no rows of the documents.
    EXPECT_EQ (panel.getNumRows(), 0);
}

TEST_F (TransferFiles, CopyAndMoveNeedAProjectDirectoryAndAStoppedTransport)
{
    auto document = makeDocument (true);
    const auto project = makeFolder ("project");
    // Set for all three cases, so the first one shows that a default directory alone does not
    // enable the buttons.
    settings.properties->setValue (defaultTransferDirectoryKey, makeFolder ("default").getFullPathName());
    auto& panel = *document->transferFilesPanel;

    // The buttons are enabled for a project directory with the transport stopped; each of the
    // first two cases breaks one of these conditions.
    const struct { const char* name; bool directory; bool playing; bool enabled; } cases[] = {
        { "no project directory, only a default one", false, false, false },
        { "a project directory while playing", true, true, false },
        { "a project directory, stopped", true, false, true },
    };
    for (const auto& c : cases)
    {
        // The checks below are shared by the cases, so a failure needs the name to tell which one
        // it came from.
        SCOPED_TRACE (c.name);
        document->transferDirectory = c.directory ? project.getFullPathName() : juce::String();
        document->playing = c.playing ? 1 : 0;
        // Directory and transport were changed behind the panel's back; the refresh makes it read
        // them again.
        panel.refreshList();
        EXPECT_EQ (panel.getCopyButton().isEnabled(), c.enabled);
        EXPECT_EQ (panel.getMoveButton().isEnabled(), c.enabled);
        // Without a directory the label ends after its prefix and shows no lone slash.
        EXPECT_EQ (panel.getProjectDirectoryLabel().getText(),
                   "Project Transfer Directory: " + (c.directory ? project.getFullPathName() + "/" : juce::String()));
        EXPECT_EQ (panel.getDefaultDirectoryLabel().getText(),
                   "Default Transfer Directory: " + folder.getChildFile ("default").getFullPathName() + "/");
    }
    document->playing = 0;
}

TEST_F (TransferFiles, NoCopiesNothingAndYesCopiesIntoTheProjectAndRebindsTheClip)
{
    auto document = makeDocument (true);
    document->setSize (1000, 700);
    const auto project = makeFolder ("project");
    document->transferDirectory = project.getFullPathName();
    const auto take = writeTake ("take.wav");
    // The same slot is read before and after the copy: rebinding changes its path and keeps the
    // slot itself.
    auto& slot = placeRecording (*document, take, 0);

    click (document->sideBar.transferFilesButton);
    auto& panel = *document->transferFilesPanel;
    ASSERT_TRUE (panel.isOpen());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (100, 100, 800, 500));

    click (panel.getCopyButton());
    ASSERT_NE (panel.getQuestionBox(), nullptr);
    EXPECT_EQ (panel.getQuestionBox()->getTitleLabel().getText(), "Copy Project Files");
    EXPECT_EQ (panel.getQuestionBox()->getMessageField().getText(),
               "Do you really want to copy all project files to:\n\n" + project.getFullPathName() + "/ ?");
    click (panel.getQuestionBox()->getButtonB());   // "No"

    // After "No" the disk, the clip and the result box must be untouched, so what follows is due
    // to the second question alone.
    EXPECT_FALSE (project.getChildFile ("take.wav").exists());
    EXPECT_EQ (slot.sourcePath, take.getFullPathName());
    EXPECT_EQ (panel.getResultBox(), nullptr);

    click (panel.getCopyButton());
    click (panel.getQuestionBox()->getButtonA());   // "Yes"

    const auto copy = project.getChildFile ("take.wav");
    EXPECT_TRUE (copy.existsAsFile());
    // A copy leaves the original where it was; in a move it would be gone.
    EXPECT_TRUE (take.existsAsFile());
    EXPECT_TRUE (copy.hasIdenticalContentTo (take));
    EXPECT_EQ (slot.sourcePath, copy.getFullPathName());
    // A new path alone is not enough: the slot must also have a reader, or the clip would have
    // nothing to play from.
    EXPECT_NE (slot.getSourceReader(), nullptr);
    ASSERT_NE (panel.getResultBox(), nullptr);
    EXPECT_EQ (panel.getResultBox()->getTitleLabel().getText(), "Files Copied");
    EXPECT_EQ (panel.getResultBox()->getMessageField().getText(),
               "Files successfully copied. Don't forget to save your project!");
    // The list must show the new path without a further refresh by the test. at() throws on an
    // empty list where plain indexing would be undefined.
    EXPECT_EQ (panel.getRows().at (0).record.path, copy.getFullPathName());

    panel.close();
}

TEST_F (TransferFiles, AMoveNeverReplacesAnotherFileAndTheClipKeepsItsOwn)
{
    auto document = makeDocument (true);
    const auto project = makeFolder ("project");
    document->transferDirectory = project.getFullPathName();
    const auto take = writeTake ("take.wav");
    auto& slot = placeRecording (*document, take, 0);
    const auto other = project.getChildFile ("take.wav");
    // Takes the name that the move needs. Its text differs from any audio file, so an overwrite
    // would show in the content check below.
    ASSERT_TRUE (other.replaceWithText ("another take of the same name"));

    auto& panel = *document->transferFilesPanel;
    panel.refreshList();
    // Called directly, so no question box comes up first. The last argument asks for a move, and
    // the list it works on is the one refreshed above.
    document->moveOrCopyTransferFiles (panel, 1, true);

    EXPECT_TRUE (take.existsAsFile());
    EXPECT_EQ (other.loadFileAsString(), "another take of the same name");
    // The failed move must leave the clip on its old path; pointing it at the file in the project
    // directory would make it play foreign content.
    EXPECT_EQ (slot.sourcePath, take.getFullPathName());
    ASSERT_NE (panel.getResultBox(), nullptr);
    EXPECT_EQ (panel.getResultBox()->getTitleLabel().getText(), "Error");
    EXPECT_EQ (panel.getResultBox()->getMessageField().getText(), "Could not move all files!");
}

TEST_F (TransferFiles, AFileTwoClipsPlayMovesOnceAndBothClipsFollowIt)
{
    auto document = makeDocument (true);
    const auto project = makeFolder ("project");
    document->transferDirectory = project.getFullPathName();
    const auto take = writeTake ("shared.wav");
    auto& first = placeRecording (*document, take, 0);
    // The second clip follows the first in time but names the same file, so the list has two clips
    // for one file on disk.
    auto& second = placeRecording (*document, take, 1, 44100, 88200);

    auto& panel = *document->transferFilesPanel;
    panel.refreshList();
    // Once the file has moved for one clip, nothing is left at the old path for the other. A
    // second attempt would fail, so the "Files Moved" box shows that the file was handled once and
    // both clips were pointed at it.
    document->moveOrCopyTransferFiles (panel, 1, true);

    const auto moved = project.getChildFile ("shared.wav");
    EXPECT_FALSE (take.exists());
    EXPECT_TRUE (moved.existsAsFile());
    EXPECT_EQ (first.sourcePath, moved.getFullPathName());
    EXPECT_EQ (second.sourcePath, moved.getFullPathName());
    ASSERT_NE (panel.getResultBox(), nullptr);
    EXPECT_EQ (panel.getResultBox()->getTitleLabel().getText(), "Files Moved");
}

TEST_F (TransferFiles, AChosenDirectoryIsKeptOnlyWhenItIsAFolder)
{
    auto document = makeDocument (true);
    auto& panel = *document->transferFilesPanel;
    FolderChooser chooser;
    panel.pathChooser = &chooser;

    // This folder is not created, so the answer has to be refused and the directory stays empty.
    chooser.folder = folder.getChildFile ("not-there").getFullPathName();
    click (panel.getSetProjectButton());
    EXPECT_EQ (document->transferDirectory, "");
    EXPECT_EQ (chooser.titles, juce::StringArray ("Set Transfer Directory"));

    chooser.folder = makeFolder ("chosen").getFullPathName();
    click (panel.getSetProjectButton());
    EXPECT_EQ (document->transferDirectory, chooser.folder);
    // The project directory belongs to the document, so choosing one counts as a change to it.
    EXPECT_TRUE (document->changed);

    click (panel.getSetDefaultButton());
    // The default directory goes into the settings instead, where it holds for more than this
    // document.
    EXPECT_EQ (settings.properties->getValue (defaultTransferDirectoryKey), chooser.folder);
    EXPECT_EQ (panel.getDefaultDirectoryLabel().getText(), "Default Transfer Directory: " + chooser.folder + "/");
}

//==============================================================================
TEST_F (TransferFiles, AChosenFolderBindsTheFilesItHoldsAndTheMessageListsTheRest)
{
    auto document = makeDocument (true);
    document->setSize (1000, 700);
    const auto lost = folder.getChildFile ("lost");
    parkMissing (*document, 0, lost.getChildFile ("one.wav"));
    parkMissing (*document, 1, lost.getChildFile ("two.wav"));
    // Marks the report as due. The flag stays set as long as a file is missing, as the checks
    // further down show.
    document->pendingMissingTransferReport = true;
    FolderChooser chooser;
    document->infoWindowPathChooser = &chooser;

    document->reportMissingTransferFiles();
    auto boxes = messageBoxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0]->getLayout(), 6);
    EXPECT_EQ (boxes[0]->getTitleLabel().getText(), "Error");
    const auto text = boxes[0]->getMessageField().getText();
    // The message lists bare file names, one per line and indented by four spaces, without the
    // folder they were expected in.
    EXPECT_TRUE (text.startsWith ("Could not find following Kaloret transfer files:\n\n    one.wav\n    two.wav\n"));
    EXPECT_TRUE (text.endsWith ("You can also set a directory where these audio files are located."));

    // The periodic update does not ask again while the message is up.
    document->timerUpdate();
    EXPECT_EQ (messageBoxesOf (*document).size(), 1u);

    // This folder holds one of the two missing files, so both outcomes meet in one answer: one.wav
    // is bound, two.wav stays missing.
    const auto found = makeFolder ("found");
    ASSERT_TRUE (test::writeWavFile (found.getChildFile ("one.wav"),
                                     { test::makeHarmonicTone (220.0, 44100.0, 44100, { 0.3f }) }, 44100.0, 16));
    chooser.folder = found.getFullPathName();
    click (boxes[0]->getButtonA());   // "Set Path"

    // The count comes first because at() below would throw if the clip had not been bound.
    ASSERT_EQ (document->renderSlots.count (0), 1u);
    EXPECT_NE (document->renderSlots.at (0)->getSourceReader(), nullptr);
    EXPECT_EQ (document->renderSlots.at (0)->sourcePath, found.getChildFile ("one.wav").getFullPathName());
    // The placement set aside by parkMissing is back, so the clip has its place in the document
    // again and not just a slot.
    EXPECT_EQ (document->editModel.placements.count (0), 1u);
    EXPECT_EQ (document->parkedSlots.count (1), 1u);

    // Fetched again because the click may have replaced the box; the old pointers must not be used
    // from here on.
    boxes = messageBoxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    const auto rest = boxes[0]->getMessageField().getText();
    EXPECT_TRUE (rest.contains ("    two.wav\n"));
    EXPECT_FALSE (rest.contains ("one.wav"));
    EXPECT_TRUE (document->pendingMissingTransferReport);

    // Discarding drops the clip that is still parked and ends the report. The clip bound before,
    // number 0, has to stay.
    click (boxes[0]->getButtonC());   // "Discard"
    EXPECT_TRUE (document->parkedSlots.empty());
    EXPECT_FALSE (document->pendingMissingTransferReport);
    EXPECT_TRUE (messageBoxesOf (*document).empty());
    EXPECT_EQ (document->renderSlots.count (0), 1u);
}

TEST_F (TransferFiles, ClipsWhoseFilesAreAllThereAreBoundWithoutAMessage)
{
    auto document = makeDocument (true);
    // The file is on disk under its stored path, so the report can bind the clip at once and has
    // nothing to ask. That is why no chooser is set here.
    parkMissing (*document, 0, writeTake ("back.wav"));
    document->pendingMissingTransferReport = true;

    document->reportMissingTransferFiles();

    EXPECT_TRUE (messageBoxesOf (*document).empty());
    EXPECT_FALSE (document->pendingMissingTransferReport);
    EXPECT_TRUE (document->parkedSlots.empty());
    ASSERT_EQ (document->renderSlots.count (0), 1u);
    EXPECT_NE (document->renderSlots.at (0)->getSourceReader(), nullptr);
}

TEST_F (TransferFiles, AStoredNameWithABackslashBuildsNoPathInTheChosenFolder)
{
    auto document = makeDocument (true);
    const auto found = makeFolder ("found");
    // A file whose name is the whole foreign path must not be taken for it.
    ASSERT_TRUE (test::writeWavFile (found.getChildFile ("C:\\takes\\one.wav"),
                                     { test::makeHarmonicTone (220.0, 44100.0, 4410, { 0.3f }) }, 44100.0, 16));
    // The folder now offers two wrong matches: the file above, named like the whole stored text,
    // and this one, named like its last part. The clip may be bound to neither.
    ASSERT_TRUE (test::writeWavFile (found.getChildFile ("one.wav"),
                                     { test::makeHarmonicTone (220.0, 44100.0, 4410, { 0.3f }) }, 44100.0, 16));
    // Written out instead of calling parkMissing, which takes a juce::File and would store its
    // full path. The foreign text has to reach sourcePath unchanged.
    viewtest::addVoicedClip (*document, 0, 0, 0.0, 120);
    auto slot = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, nullptr, true);
    slot->sourcePath = "C:\\takes\\one.wav";
    slot->isAddedFile = true;
    document->parkedSlots[0] = std::move (slot);
    document->editModel.removedPlacements[0] = std::move (document->editModel.placements.at (0));
    document->editModel.placements.erase (0);

    FolderChooser chooser;
    chooser.folder = found.getFullPathName();
    document->infoWindowPathChooser = &chooser;
    document->reportMissingTransferFiles();
    auto boxes = messageBoxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    click (boxes[0]->getButtonA());

    // The clip is still parked after the folder was chosen, and the message is up again to ask for
    // it.
    EXPECT_EQ (document->parkedSlots.count (0), 1u);
    EXPECT_EQ (messageBoxesOf (*document).size(), 1u);
}

TEST_F (TransferFiles, AMessageOfManyMissingFilesStaysInsideTheDocumentAndScrolls)
{
    auto document = makeDocument (true);
    document->setSize (1000, 600);
    // Eighty lines of names need more height than the 600 px of the document can give to a
    // message.
    for (int i = 0; i < 80; ++i)
        parkMissing (*document, i, folder.getChildFile ("take-" + juce::String (i) + ".wav"));

    document->reportMissingTransferFiles();
    const auto boxes = messageBoxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    auto& box = *boxes[0];

    EXPECT_TRUE (document->getLocalBounds().contains (box.getBounds()));
    // The buttons must stay inside the box as well, or a long list would push them out of the
    // user's reach.
    for (auto* button : { &box.getButtonA(), &box.getButtonB(), &box.getButtonC() })
        EXPECT_TRUE (box.getLocalBounds().contains (button->getBounds()));
    EXPECT_TRUE (box.getMessageField().getText().contains ("take-79.wav"));
    // The text is taller than its field, so the field has to scroll, and take-79.wav is in the
    // text instead of being cut off.
    EXPECT_GT (box.getMessageField().getTextHeight(), box.getMessageField().getHeight());
}

//==============================================================================
TEST_F (TransferFiles, ARecordingGoesIntoTheProjectDirectoryAndWaitsToBeOpened)
{
    auto document = makeDocument (false);
    const auto project = makeFolder ("recordings");
    document->transferDirectory = project.getFullPathName();

    // The rate and channel count match the blocks written below. With 0 as the last argument the
    // chunk size comes out as 256.
    ASSERT_TRUE (document->startTransferRecording (48000.0, 2, 0));
    EXPECT_EQ (document->transferChunkSize, 256);
    // The path is already known while recording. That it can be opened is told by
    // transferFinished, which is checked after the stop.
    const juce::File file (document->finishedTransferFile);
    EXPECT_EQ (file.getParentDirectory(), project);

    // The blocks come from a second thread, as they would from an audio callback, while this
    // thread started the recording and will stop it.
    std::thread audio ([&document] {
        juce::AudioBuffer<float> block (2, 480);
        block.clear();
        for (int i = 0; i < 10; ++i)
            document->writeTransferFile (block);
    });
    // Waits for the last block before the stop; otherwise the writer could still be busy with the
    // file while it is being ended.
    audio.join();
    document->stopTransferRecording();

    EXPECT_TRUE (document->transferFinished);
    EXPECT_EQ (document->finishedTransferFile, file.getFullPathName());
    juce::WavAudioFormat wav;
    // release() gives the stream away. The true tells createReaderFor to delete it if the file
    // cannot be read, so it does not leak in that case.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    // 10 blocks of 480 samples are 4800, a tenth of a second at 48000 Hz, so nothing was lost on
    // the way or at the stop.
    EXPECT_EQ (reader->lengthInSamples, 4800);
    EXPECT_EQ (reader->sampleRate, 48000.0);

    // The periodic update opens it as a clip of the document, once.
    document->updateTransferState();
    EXPECT_FALSE (document->transferFinished);
    EXPECT_EQ (document->finishedTransferFile, "");
    ASSERT_EQ (document->pendingClips.size(), 1u);
    EXPECT_EQ (document->pendingClips[0].clipKey, file.getFullPathName());
    // The recording comes in as a clip and must not become the document's main audio, so this path
    // stays empty.
    EXPECT_EQ (document->audioFilePath, "");
    // The first call cleared transferFinished, so a second one finds nothing to open and the count
    // remains 1.
    document->updateTransferState();
    EXPECT_EQ (document->pendingClips.size(), 1u);
}

TEST_F (TransferFiles, ARecordingThatCannotMakeItsFileSaysSoAndRecordsNothing)
{
    auto document = makeDocument (false);
    const auto locked = makeFolder ("locked");
    document->transferDirectory = locked.getFullPathName();
    testsignals::ReadOnlyFolder readOnly (locked);
    // On an account that may write anywhere the folder would not refuse the file, and the checks
    // below would mean nothing.
    ASSERT_TRUE (readOnly.isReadOnly());

    EXPECT_FALSE (document->startTransferRecording (44100.0, 2, 0));
    EXPECT_FALSE (document->transferRecording.isRecording());
    const auto boxes = messageBoxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0]->getTitleLabel().getText(), "Error");
    EXPECT_TRUE (boxes[0]->getMessageField().getText().contains (locked.getFullPathName()));
    // The failed start must not leave an empty file behind either.
    EXPECT_EQ (locked.getNumberOfChildFiles (juce::File::findFiles), 0);

    // Blocks of a recording that never started go nowhere.
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    document->writeTransferFile (block);
    // Stopping what never started must not set transferFinished, or the next update would try to
    // open a file that was never made.
    document->stopTransferRecording();
    EXPECT_FALSE (document->transferFinished);
}

} // namespace
} // namespace kaloret
