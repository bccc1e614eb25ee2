/*
 * Drives a FileManagementPanel on top of a StandaloneProcessor with a fake sound card, and checks
 * how documents are opened, shown as tabs, closed and remembered. A test starts from the one empty
 * document the panel makes itself, writes small files into a scratch folder and hands their paths
 * to the panel. It then compares three places that have to agree: the panel's tabs, the
 * processor's set of documents and the recent files in the settings. Message boxes are replaced by
 * callbacks that return a preset answer, so that answer must be set before the call that asks.
 */
#include "FakeAudioDevice.h"
#include "StandaloneTestSupport.h"

#include "standalone/FileManagementPanel.h"
#include "standalone/StandaloneProcessor.h"
#include "support/AudioFileIO.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

class DocumentTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        panel = std::make_unique<FileManagementPanel> (processor, nullptr, &menuBar, settings.properties.get());
        panel->onQuitRequested = [this] { ++quitRequests; };
        panel->onDocumentCreated = [this] (MainComponent& document) { answerFor (document); };
        // The first document was made before the hook.
        answerFor (panel->getDocument (0));
        // The bounds expected in the tests follow from this size: a document alone fills 1000 x
        // 600, and one below the tab strip gets 600 - 24 = 576 in height.
        panel->setSize (1000, 600);
    }

    void TearDown() override
    {
        // The panel goes while the processor, menu bar and settings it was given still exist, and
        // before the folder its documents were loaded from is deleted.
        panel.reset();
        folder.deleteRecursively();
    }

    /** The document's message boxes answer with the fixture's answer and are counted. */
    void answerFor (MainComponent& document)
    {
        // The first argument is ignored, so a test can tell boxes apart only by the text kept in
        // shown, joined as "title: message".
        document.modalPrompt = [this] (int, const juce::String& title, const juce::String& message)
        {
            ++prompts;
            shown.add (title + ": " + message);
            return answer;
        };
    }

    // Writes a quarter of a second of tone, 11025 samples at 44100 Hz, which keeps loading short.
    // A failed write is reported, but the path is returned all the same.
    juce::String writeTake (const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (test::writeWavFile (file, { test::makeHarmonicTone (220.0, 44100.0, 11025, { 0.3f }) }, 44100.0, 16));
        return file.getFullPathName();
    }

    // Plain text under an audio file's name gets past the check of the extension and fails only
    // when the content is read, which is how the tests reach the load error.
    juce::String writeBroken (const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("not audio"));
        return file.getFullPathName();
    }

    // Reads the settings rather than the panel's own list, so a match also proves that the list
    // was stored. It holds one path per line, the newest first.
    juce::StringArray storedRecentFiles() const
    {
        return juce::StringArray::fromLines (settings.properties->getValue ("RecentFiles"));
    }

    // A folder of its own: test processes run side by side.
    testsignals::ScratchDirectory scratch { "kaloret-tabs" };
    // Members are built in the order they are declared: scratch has to stand before folder, and
    // record and settings before the processor, whose initialiser uses both.
    juce::File folder = scratch.getDirectory();
    std::shared_ptr<test::FakeAudioRecord> record = std::make_shared<test::FakeAudioRecord>();
    test::StandaloneSettings settings;
    StandaloneProcessor processor { settings.properties.get(), test::makeFakeDeviceTypes (record) };
    juce::MenuBarComponent menuBar;
    std::unique_ptr<FileManagementPanel> panel;
    // The value of answer is what a prompt returns: with 0 a changed document stays open, with -1
    // it closes.
    int quitRequests = 0, prompts = 0, answer = 0;
    juce::StringArray shown;
};

TEST_F (DocumentTabs, TheFirstFileOpensInTheEmptyDocumentWithoutATabStrip)
{
    ASSERT_EQ (panel->getNumDocuments(), 1);
    EXPECT_EQ (processor.getDocuments().count (&panel->getDocument (0)), 1u);

    const auto take = writeTake ("take.wav");
    // The document that holds nothing takes the file, so the count stays at one and the strip
    // stays hidden.
    panel->openFile (take);

    EXPECT_EQ (panel->getNumDocuments(), 1);
    EXPECT_FALSE (panel->getTabStrip().isVisible());
    EXPECT_EQ (panel->getDocument (0).getBounds(), juce::Rectangle<int> (0, 0, 1000, 600));
    EXPECT_EQ (panel->getDocument (0).audioFilePath, take);
    EXPECT_EQ (panel->getTab (0).getTabTitle(), "take.wav");
    EXPECT_EQ (panel->getTab (0).getTooltip(), take);
    EXPECT_EQ (storedRecentFiles(), juce::StringArray (take));
}

TEST_F (DocumentTabs, ASecondFileShowsTwoTabsWithTheNewOneSelected)
{
    panel->openFile (writeTake ("a.wav"));
    panel->openFile (writeTake ("b.wav"));

    ASSERT_EQ (panel->getNumDocuments(), 2);
    EXPECT_TRUE (panel->getTabStrip().isVisible());
    // The strip is 24 high and each tab 140 wide, so the second tab starts at x = 140 and the
    // selected document at y = 24.
    EXPECT_EQ (panel->getTabStrip().getBounds(), juce::Rectangle<int> (0, 0, 1000, 24));
    EXPECT_EQ (panel->getTab (0).getBounds(), juce::Rectangle<int> (0, 0, 140, 24));
    EXPECT_EQ (panel->getTab (1).getBounds(), juce::Rectangle<int> (140, 0, 140, 24));
    EXPECT_TRUE (panel->getTab (1).getToggleState());
    EXPECT_FALSE (panel->getTab (0).getToggleState());
    EXPECT_EQ (panel->getSelectedDocument(), &panel->getDocument (1));
    EXPECT_EQ (panel->getTooltipWindow().getDocument(), &panel->getDocument (1));
    EXPECT_TRUE (panel->getDocument (1).isVisible());
    EXPECT_FALSE (panel->getDocument (0).isVisible());
    EXPECT_EQ (panel->getDocument (1).getBounds(), juce::Rectangle<int> (0, 24, 1000, 576));
    EXPECT_EQ (processor.getDocuments().size(), 2u);
}

TEST_F (DocumentTabs, AFailedLoadInANewTabLeavesNoTabAndTheRecentFilesAsTheyWere)
{
    const auto take = writeTake ("a.wav");
    panel->openFile (take);
    const auto before = settings.properties->getValue ("RecentFiles");

    // The first document already holds a take, so this load gets a new document. When it fails,
    // that document has to leave both the panel and the processor, and the selection has to return
    // to the first tab.
    panel->openFile (writeBroken ("broken.wav"));

    ASSERT_EQ (panel->getNumDocuments(), 1);
    EXPECT_EQ (panel->getDocument (0).audioFilePath, take);
    EXPECT_TRUE (panel->getTab (0).getToggleState());
    EXPECT_FALSE (panel->getTabStrip().isVisible());
    EXPECT_EQ (settings.properties->getValue ("RecentFiles"), before);
    EXPECT_EQ (processor.getDocuments().size(), 1u);
    // The error was shown once, and the unchanged document closed without asking.
    EXPECT_EQ (shown, juce::StringArray ("Error: Could not read audio file..."));
}

TEST_F (DocumentTabs, ATabClosedWhileItsLoadErrorShowsIsNotClosedAgain)
{
    panel->openFile (writeTake ("a.wav"));
    // This replaces the fixture's hook, so the new document's prompt is neither counted nor added
    // to shown. The close happens inside openFile, which then continues after the failed load with
    // its document already closed and must not take the remaining tab instead.
    panel->onDocumentCreated = [this] (MainComponent& document)
    {
        document.modalPrompt = [this, &document] (int, const juce::String&, const juce::String&)
        {
            // The user closes the new tab while its message is up.
            panel->closeProject (document, false);
            return 0;
        };
    };

    panel->openFile (writeBroken ("broken.wav"));
    ASSERT_EQ (panel->getNumDocuments(), 1);
    EXPECT_TRUE (panel->getTab (0).getToggleState());
    EXPECT_EQ (processor.getDocuments().size(), 1u);
}

TEST_F (DocumentTabs, AFailedLoadIntoTheEmptyDocumentKeepsItForTheNextFile)
{
    panel->openFile (writeBroken ("broken.wav"));
    ASSERT_EQ (panel->getNumDocuments(), 1);
    EXPECT_EQ (shown, juce::StringArray ("Error: Could not read audio file..."));
    // The key is missing altogether, because a failed load does not even store an empty list.
    EXPECT_FALSE (settings.properties->containsKey ("RecentFiles"));

    panel->openFile (writeTake ("a.wav"));
    EXPECT_EQ (panel->getNumDocuments(), 1);
}

TEST_F (DocumentTabs, APathOpenedTwiceIsListedOnceInFront)
{
    const auto a = writeTake ("a.wav"), b = writeTake ("b.wav");
    panel->openFile (a);
    panel->openFile (b);
    // After the first two calls the list is b, a. Opening a again moves its entry to the front
    // instead of adding a third, which gives a, b.
    panel->openFile (a);
    EXPECT_EQ (storedRecentFiles(), juce::StringArray (a, b));
}

TEST_F (DocumentTabs, OnlyTheProgramsExtensionsOpenAndMidiOnlyByDragging)
{
    struct Case { const char* path; bool opens; bool drags; };
    // In "/t/wav" there is no dot, and in "/t.old/audio" the dot belongs to the folder, so neither
    // path has an extension. In the last case the extension is everything after the dot,
    // "mid\take", which is not a MIDI one.
    const Case cases[] = { { "/t/a.wav", true, true },  { "/t/a.WAV", true, true },   { "/t/a.flac", true, true },
                           { "/t/a.vpf", true, true },  { "/t/a.mid", false, true },  { "/t/a.MIDI", false, true },
                           { "/t/a.txt", false, false }, { "/t/wav", false, false }, { "/t.old/audio", false, false },
                           // A backslash is part of a Linux file name, never a separator.
                           { "/t/a.MID", false, true }, { "/t/take\\one.MiD", false, true },
                           { "/t/a.mid\\take", false, false } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (FileManagementPanel::hasOpenableExtension (c.path, false), c.opens) << c.path;
        EXPECT_EQ (FileManagementPanel::hasOpenableExtension (c.path, true), c.drags) << c.path;
    }

    // This file was never written. The count alone would prove little, since the empty document
    // could have taken the file, but the absence of a prompt shows that the extension was refused
    // before a load could fail.
    panel->openFile (folder.getChildFile ("notes.txt").getFullPathName());
    EXPECT_EQ (panel->getNumDocuments(), 1);
    EXPECT_EQ (prompts, 0);
    // One acceptable file is enough for the whole drag, even when others in it are not.
    EXPECT_TRUE (panel->isInterestedInFileDrag ({ "/t/notes.txt", "/t/song.MID" }));
    EXPECT_FALSE (panel->isInterestedInFileDrag ({ "/t/notes.txt" }));
}

TEST_F (DocumentTabs, ClosingTheSelectedTabSelectsTheLastAndTheLastDocumentQuits)
{
    panel->openFile (writeTake ("a.wav"));
    panel->openFile (writeTake ("b.wav"));
    panel->openFile (writeTake ("c.wav"));
    // Documents are kept by reference because indices shift when a tab closes: the third is at
    // index 2 now and at 1 once the first is gone.
    auto& first = panel->getDocument (0);
    auto& third = panel->getDocument (2);

    // Select the first tab, then close it with its close button.
    panel->getTab (0).setToggleState (true, juce::sendNotificationSync);
    ASSERT_EQ (panel->getSelectedDocument(), &first);
    panel->getTab (0).getCloseButton().triggerClick();
    // triggerClick only posts a message, so the tab closes while the message loop runs and not
    // before.
    test::runMessageLoop (50);

    ASSERT_EQ (panel->getNumDocuments(), 2);
    // The selection goes to the last tab and not to the neighbour: with a closed, b is at index 0,
    // yet c is selected.
    EXPECT_EQ (panel->getSelectedDocument(), &third);
    EXPECT_TRUE (panel->getTab (1).getToggleState());
    EXPECT_EQ (processor.getDocuments().count (&first), 0u);
    EXPECT_EQ (quitRequests, 0);

    // Index 0 serves twice because the first call moves the remaining document down. Only the
    // second call leaves the panel empty, and the quit request comes once.
    EXPECT_FALSE (panel->closeProject (panel->getDocument (0), true));
    EXPECT_FALSE (panel->closeProject (panel->getDocument (0), true));
    EXPECT_EQ (panel->getNumDocuments(), 0);
    EXPECT_EQ (panel->getTooltipWindow().getDocument(), nullptr);
    EXPECT_EQ (quitRequests, 1);
    EXPECT_TRUE (processor.getDocuments().empty());
}

TEST_F (DocumentTabs, ACancelledPromptKeepsThatDocumentAndTheLaterOnesOpen)
{
    panel->openFile (writeTake ("a.wav"));
    panel->openFile (writeTake ("b.wav"));
    panel->openFile (writeTake ("c.wav"));
    auto& second = panel->getDocument (1);
    // Only b has changes. Closing starts at a, which goes without a question, then b asks and gets
    // 0, which stops the round before c. That leaves two documents and one prompt.
    second.changed = true;
    answer = 0;

    EXPECT_FALSE (panel->closeAllDocuments());
    ASSERT_EQ (panel->getNumDocuments(), 2);
    EXPECT_EQ (&panel->getDocument (0), &second);
    EXPECT_EQ (prompts, 1);
    // The prompt showed the document it asks about.
    EXPECT_EQ (panel->getSelectedDocument(), &second);
    EXPECT_EQ (quitRequests, 0);

    answer = -1;
    EXPECT_TRUE (panel->closeAllDocuments());
    EXPECT_EQ (panel->getNumDocuments(), 0);
    // Unlike closing the last document through closeProject above, closeAllDocuments requests no
    // quit even when it empties the panel.
    EXPECT_EQ (quitRequests, 0);
}

TEST_F (DocumentTabs, TheOpenDialogOpensTheChosenFileAndACancelledOneNothing)
{
    const auto take = writeTake ("chosen.wav");
    int asked = 0;
    // Stands in for the file dialog. An empty File means that the user cancelled, and asked shows
    // that the dialog was requested even though nothing opened.
    panel->chooseFileToOpen = [&] { ++asked; return juce::File(); };
    panel->openFileDialog();
    EXPECT_EQ (asked, 1);
    EXPECT_TRUE (panel->getDocument (0).holdsNothing());

    panel->chooseFileToOpen = [&] { ++asked; return juce::File (take); };
    panel->openFileDialog();
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (panel->getDocument (0).audioFilePath, take);
}

TEST_F (DocumentTabs, TheRecentFilesAreRestoredAndCutTo25)
{
    juce::StringArray many;
    for (int i = 0; i < 30; ++i)
        many.add ("/takes/take" + juce::String (i) + ".wav");
    settings.properties->setValue ("RecentFiles", many.joinIntoString ("\n"));

    // The fixture's panel was built before the setting was written, so a second panel is needed to
    // see the list restored. The paths need not exist on disk to be listed.
    FileManagementPanel restored (processor, nullptr, nullptr, settings.properties.get());
    EXPECT_EQ (restored.getRecentFiles().getNumFiles(), 25);
    EXPECT_EQ (restored.getRecentFiles().getFile (0).getFullPathName(), "/takes/take0.wav");

    // The list is already full with 25 entries, so the new path goes in front, an older one drops
    // out and the size stays the same.
    restored.addRecentFile ("/takes/new.wav");
    const auto stored = juce::StringArray::fromLines (settings.properties->getValue ("RecentFiles"));
    EXPECT_EQ (stored.size(), 25);
    EXPECT_EQ (stored[0], "/takes/new.wav");
}

TEST_F (DocumentTabs, TheDropIndicatorShowsOnlyForAnAcceptedDrag)
{
    const auto paintCentre = [this]
    {
        // The snapshot starts at (400, 200), so its pixel (50, 50) is the panel's point (450,
        // 250), the same point the drags below use.
        auto image = panel->createComponentSnapshot ({ 400, 200, 100, 100 }, false);
        return image.getPixelAt (50, 50);
    };

    // The document covers the panel, so compare with and without the indicator.
    const auto plain = paintCentre();
    // JUCE asks isInterestedInFileDrag before it sends fileDragEnter, and the test keeps that
    // order. For the text file further down it sends the enter although the drag was refused, to
    // show that no indicator appears even then.
    panel->isInterestedInFileDrag ({ "/t/a.wav" });
    panel->fileDragEnter ({ "/t/a.wav" }, 450, 250);
    const auto shown = paintCentre();
    EXPECT_NE (plain, shown);

    panel->fileDragExit ({ "/t/a.wav" });
    EXPECT_EQ (paintCentre(), plain);

    panel->isInterestedInFileDrag ({ "/t/a.txt" });
    panel->fileDragEnter ({ "/t/a.txt" }, 450, 250);
    EXPECT_EQ (paintCentre(), plain);
}


TEST_F (DocumentTabs, ADroppedMidiFileBecomesTheReferenceOfTheDocumentInView)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Lead Vocal"), 0.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0.0);
    // At 480 ticks to the quarter note, this ends the note after exactly one quarter.
    track.addEvent (juce::MidiMessage::noteOff (1, 64), 480.0);
    midi.addTrack (track);
    const auto upper = folder.getChildFile ("melody.MID");
    const auto lower = folder.getChildFile ("melody.mid");
    for (const auto& file : { upper, lower })
    {
        // The stream closes at the end of each round, so both files are complete on disk before
        // the panel reads them.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (midi.writeTo (out));
    }

    auto& document = panel->getDocument (0);
    ASSERT_TRUE (document.isVisible());
    // A drop that showed the symbol while dragged is taken, whatever the case of its name.
    ASSERT_TRUE (panel->isInterestedInFileDrag ({ upper.getFullPathName() }));
    panel->filesDropped ({ upper.getFullPathName() }, 10, 10);
    EXPECT_TRUE (document.sideBar.isMidiReferenceLoaded());
    EXPECT_EQ (document.sideBar.midiReference.fileName, "melody.MID");

    // The names differ only in case, so the stored name tells which file was taken. It was
    // melody.MID before, so melody.mid proves both that the first file of the drop wins and that
    // it replaces an earlier reference.
    panel->filesDropped ({ lower.getFullPathName(), upper.getFullPathName() }, 10, 10);
    EXPECT_EQ (document.sideBar.midiReference.fileName, "melody.mid") << "the first MIDI file of a drop";
    EXPECT_EQ (panel->getNumDocuments(), 1) << "a MIDI file opens no document";
}

} // namespace
} // namespace kaloret
