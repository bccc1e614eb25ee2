/*
 * Runs plug-in documents against a scripted host and checks what they share, what they take from
 * the host and what they show after a restore. Documents given the same project id form a group:
 * the transfer directory and the time line length spread within it and stop at its border. Host
 * position, loop and tempo are picked up in timerUpdate(), so a test changes the fake instance,
 * calls that, and then reads the views. Messages about a restore wait in pending flags until an
 * editor is on screen.
 */
#include "DocumentStateSupport.h"
#include "FakePluginInstance.h"
#include "SyntheticMouse.h"

#include "engine/document/MainComponentManager.h"
#include "engine/document/ProjectIdentifierRegistry.h"
#include "engine/document/TrackChooserRegistry.h"
#include "files/ProjectProperties.h"
#include "panels/TransferFilesPanel.h"
#include "platform/HostKind.h"
#include "platform/PathChooser.h"
#include "view/BaseScaleComponent.h"
#include "view/GuiScaleRegistry.h"
#include "view/TrackChooserOpener.h"
#include "view/ZoomMath.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using viewtest::FakePluginInstance;

/** A click as the user makes it: the button acts on a later message. */
void click (juce::Button& button)
{
    button.triggerClick();
    viewtest::runMessageLoop (30);
}

/** Answers every folder question with one folder, and every file question with one file. */
struct FolderAnswer : PathChooser
{
    juce::String chooseFile (const juce::String&, const juce::String&) override   { return fileAnswer; }
    juce::String chooseFolder (const juce::String&, const juce::File&) override   { return answer; }
    // No test here saves through the chooser, so this question gets an empty answer.
    juce::String chooseFileToSave (const juce::String&, const juce::String&, const juce::File&) override { return {}; }
    juce::String answer, fileAnswer;
};

// The manager and the fake instances are members, while the documents are locals of each test. The
// documents therefore go first and can still reach both while they are being destroyed.
class PluginDocument : public statetest::StateFixture
{
protected:
    /** A plain plug-in instance's document, as the instance sets it up. */
    std::unique_ptr<MainComponent> makeInstance (FakePluginInstance& instance)
    {
        // False asks for a plug-in document rather than a standalone one. The document is given
        // the address of the instance, so the instance has to outlive it.
        auto document = makeDocument (false);
        document->pluginBase = &instance;
        return document;
    }

    /** The instance learned its host project ("documentID"). */
    static void moveToProject (MainComponent& document, const juce::String& documentId)
    {
        // Equal ids must lead to the same identifier, since that is what ties documents together.
        // It is set before the change is announced, because the announcement makes the document
        // join the project it now names.
        document.projectIdentifier = ProjectIdentifierRegistry::findOrCreate (documentId);
        document.projectIdentifierChanged();
    }

    void TearDown() override
    {
        // The host kind set for a test is global. Clearing it here covers tests that stop at a
        // failed ASSERT too, as GoogleTest still calls TearDown() then.
        clearHostKindForTesting();
        StateFixture::TearDown();
    }

    MainComponentManager manager;
    FakePluginInstance first, second, third;
};

//==============================================================================
TEST_F (PluginDocument, ADirectoryChosenInOneInstanceReachesTheInstancesOfItsProjectOnly)
{
    auto lead = makeInstance (first);
    auto backing = makeInstance (second);
    auto other = makeInstance (third);
    moveToProject (*lead, "plugin-document-song");
    moveToProject (*backing, "plugin-document-song");
    moveToProject (*other, "plugin-document-other-song");
    const auto* song = lead->getProjectIdentifier();
    // Each document counts twice, once for itself and once for its side bar. The third document is
    // in another project and adds nothing.
    EXPECT_EQ (getProjectPropertiesListenerCount (song), 4) << "two documents and their side bars";

    const auto chosen = folder.getChildFile ("shared");
    ASSERT_TRUE (chosen.createDirectory().wasOk());
    FolderAnswer chooser;
    chooser.answer = chosen.getFullPathName();
    lead->transferFilesPanel->pathChooser = &chooser;
    click (lead->transferFilesPanel->getSetProjectButton());

    // The choice reaches the other document of the song at once, without a timer pass. Only the
    // instance where it was made reports a state change, so one click does not make every instance
    // call its host.
    EXPECT_EQ (lead->transferDirectory, chosen.getFullPathName());
    EXPECT_EQ (backing->transferDirectory, chosen.getFullPathName());
    EXPECT_EQ (other->transferDirectory, "");
    EXPECT_EQ (first.stateChanges, 1) << "the host hears of the change and marks its project";
    EXPECT_EQ (second.stateChanges, 0);

    // A new instance of the song takes the directory as it joins.
    FakePluginInstance fourth;
    auto late = makeInstance (fourth);
    // Before it joins, the new document knows nothing of the song. The directory must come from
    // the project's stored values, since no one chooses it again.
    EXPECT_EQ (late->transferDirectory, "");
    moveToProject (*late, "plugin-document-song");
    EXPECT_EQ (late->transferDirectory, chosen.getFullPathName());

    // All three documents of the song have to go before its listener count reaches 0, the late one
    // included. The third one from the start may stay, as it listens to another project.
    lead.reset();
    backing.reset();
    late.reset();
    EXPECT_EQ (getProjectPropertiesListenerCount (song), 0);
    EXPECT_FALSE (findProjectProperties (song)->containsKey ("TransferDirectory"))
        << "the values go with the project's last listener";
}

TEST_F (PluginDocument, TheTimeLineReachesTheLongestClipOfItsProject)
{
    auto shortTake = makeInstance (first);
    auto longTake = makeInstance (second);
    auto elsewhere = makeInstance (third);
    moveToProject (*shortTake, "plugin-document-timeline");
    moveToProject (*longTake, "plugin-document-timeline");
    moveToProject (*elsewhere, "plugin-document-timeline-other");
    viewtest::addPlacementEndingAt (*shortTake, 0, 10.0);
    viewtest::addPlacementEndingAt (*longTake, 0, 30.0);
    viewtest::addPlacementEndingAt (*elsewhere, 0, 20.0);

    // The refresh takes the longest clip end within each project: 10 and 30 s give 30 for both
    // documents of the first, and the lone 20 s clip sets the length of the second.
    manager.refreshAllTrackPanels();
    EXPECT_FLOAT_EQ (shortTake->trackPanel.timelineLength, ZoomMath::timelineLengthFor (30.0));
    EXPECT_FLOAT_EQ (longTake->trackPanel.timelineLength, ZoomMath::timelineLengthFor (30.0));
    EXPECT_FLOAT_EQ (elsewhere->trackPanel.timelineLength, ZoomMath::timelineLengthFor (20.0));

    // The long take's instance goes: the others of its project shrink back.
    longTake.reset();
    EXPECT_FLOAT_EQ (shortTake->trackPanel.timelineLength, ZoomMath::timelineLengthFor (10.0));
    EXPECT_TRUE (shortTake->collectTrackItems().empty());

    auto standalone = makeDocument (true);
    EXPECT_TRUE (standalone->collectTrackItems().empty());
}

TEST_F (PluginDocument, TheCursorLoopAndTempoFollowTheHost)
{
    auto document = makeInstance (first);
    // The tempo checks further down rest on this: the document follows the host's tempo while this
    // toggle is on, and it is on from the start.
    ASSERT_TRUE (document->sideBar.useHostTempoToggle.getToggleState());

    first.hostPosition = 2.5f;
    document->timerUpdate();
    EXPECT_FLOAT_EQ (document->trackPanel.playCursorTime, 2.5f);
    EXPECT_FLOAT_EQ (document->timeBar.playPosition, 2.5f);

    first.setLoop (1.0f, 3.0f, true);
    document->timerUpdate();
    // The position and the tempo are read straight after the timer pass, but the loop is given a
    // turn of the message loop before its views are compared.
    viewtest::runMessageLoop (30);
    EXPECT_TRUE (document->timeBar.cycleOn);
    EXPECT_FLOAT_EQ (document->timeBar.cycleStart, 1.0f);
    EXPECT_FLOAT_EQ (document->timeBar.cycleEnd, 3.0f);
    EXPECT_TRUE (document->cycleEnabled) << "the document plays the cycle the ruler shows";
    EXPECT_TRUE (document->controlBar.cycleButton.getToggleState());

    // The tempo has two holders, the track panel for its grid and the edit model. Both must change
    // in the same pass, or the grid and the notes would disagree.
    first.setTempo (90.0, 3, 4);
    document->timerUpdate();
    EXPECT_DOUBLE_EQ (document->trackPanel.tempo, 90.0);
    EXPECT_EQ (document->trackPanel.beatsPerBar, 3);
    EXPECT_DOUBLE_EQ (document->editModel.tempo, 90.0);

    // A tempo the host cannot mean still gives a grid.
    first.setTempo (0.0, 0, 4);
    // A tempo of 0 has no beat length and a bar of 0 beats has no lines to count, so the panel
    // falls back to 120 and to at least one beat per bar.
    document->timerUpdate();
    EXPECT_DOUBLE_EQ (document->trackPanel.tempo, 120.0);
    EXPECT_GE (document->trackPanel.beatsPerBar, 1);
}

TEST_F (PluginDocument, GarageBandAndLogicStopThePlayButtonWhenThePositionStandsStill)
{
    struct Case { HostKind host; bool recording; int64_t standingMs; bool buttonOn; };
    // The button stays on at 200 ms of standstill and goes off at 301, so the limit lies between
    // them. Logic keeps it on even after 5000 ms while a transfer is being recorded, and Cubase
    // keeps it on without a recording.
    const Case cases[] = { { HostKind::garageBand, false, 200, true }, { HostKind::garageBand, false, 301, false },
                           { HostKind::logic, false, 301, false },      { HostKind::logic, true, 5000, true },
                           { HostKind::cubase10, false, 5000, true } };
    for (const auto& c : cases)
    {
        setHostKindForTesting (c.host);
        FakePluginInstance instance;
        auto document = makeInstance (instance);
        viewtest::ManualClock clock;
        document->transportClock = &clock;
        document->transferDirectory = folder.getFullPathName();
        if (c.recording)
            ASSERT_TRUE (document->startTransferRecording (44100.0, 1, 0));

        // Playback is switched on directly. The first pass notes position 4.0 at the present clock
        // time; the second sees the same position after the clock was moved on, which is what
        // counts as standing still.
        document->playing = 1;
        instance.hostPosition = 4.0f;
        document->timerUpdate();
        clock.now += c.standingMs;
        document->timerUpdate();
        EXPECT_EQ (document->controlBar.playButton.getToggleState(), c.buttonOn)
            << (int) c.host << " " << c.recording << " " << c.standingMs;

        // The host moves again: the button follows the playback at once.
        instance.hostPosition = 4.5f;
        // The clock is not moved here. The new position alone has to bring the button back, so it
        // cannot wait for another time limit.
        document->timerUpdate();
        EXPECT_TRUE (document->controlBar.playButton.getToggleState());

        if (c.recording)
            document->stopTransferRecording();
    }
}

TEST_F (PluginDocument, ARestoreBeforeTheEditorShowsLeavesEachMessageForItsFirstShowing)
{
    auto document = makeInstance (first);
    auto written = makeDocument (false);
    const auto state = statetest::stateOf (*written);

    // A state cut short, then one from a newer version, both before any editor shows.
    juce::MemoryBlock damaged (state.getData(), 10);
    juce::MemoryBlock newer (state);
    // Works on a copy. Setting the first byte to 3 makes the state read as one from a newer
    // version, while the rest stays as written.
    static_cast<char*> (newer.getData())[0] = 3;
    EXPECT_FALSE (statetest::readInto (*document, damaged));
    EXPECT_FALSE (statetest::readInto (*document, newer));
    // The second failed read must leave the first one's flag standing. A single shared flag would
    // lose one of the two messages.
    EXPECT_TRUE (document->pendingDamagedMessage);
    EXPECT_TRUE (document->pendingNewerVersionMessage);

    document->setSize (1000, 700);
    document->timerUpdate();
    EXPECT_TRUE (statetest::messageBoxesOf (*document).empty()) << "nothing while no editor shows it";

    document->addToDesktop (0);
    document->setVisible (true);
    // The second pass must add nothing: two passes still leave one box for each message.
    document->timerUpdate();
    document->timerUpdate();
    auto boxes = statetest::messageBoxesOf (*document);
    ASSERT_EQ (boxes.size(), 2u);
    // The boxes do not follow the order of the reads. The damaged state was read first, yet its
    // box comes second.
    EXPECT_EQ (boxes[0]->getTitleLabel().getText(), "Version too old...");
    EXPECT_EQ (boxes[1]->getTitleLabel().getText(), "Damaged Data...");
    EXPECT_EQ (boxes[1]->getMessageField().getText(), "Kaloret could not load the project because the data is damaged.");
    EXPECT_FALSE (document->pendingDamagedMessage);
    EXPECT_FALSE (document->pendingNewerVersionMessage);

    // The messages had their one showing.
    EXPECT_FALSE (statetest::readInto (*document, damaged));
    document->timerUpdate();
    EXPECT_EQ (statetest::messageBoxesOf (*document).size(), 2u);
    document->removeFromDesktop();
}

TEST_F (PluginDocument, AReopenedStateLosesThePlacementsAndSlotsWhoseClipHasNoNotes)
{
    for (const bool standalone : { false, true })
    {
        auto written = makeDocument (standalone);
        placeTake (*written, writeTake ("lead.wav"), 0, 0, false);
        placeTake (*written, writeTake ("gone.wav"), 1, 1, true);
        // The notes of clip 1 are dropped before the state is written, while its placement and
        // render slot stay. The state thus holds a clip without notes beside the complete clip 0,
        // which must survive in both kinds of document.
        written->editModel.noteModels.erase (1);
        const auto state = statetest::stateOf (*written);

        auto reopened = makeDocument (standalone);
        ASSERT_TRUE (statetest::readInto (*reopened, state));
        EXPECT_EQ (reopened->renderSlots.count (0), 1u);
        EXPECT_EQ (reopened->editModel.placements.count (0), 1u);
        // Only a plain plug-in prunes them; the standalone keeps what its file holds.
        EXPECT_EQ (reopened->renderSlots.count (1), standalone ? 1u : 0u);
        EXPECT_EQ (reopened->editModel.placements.count (1), standalone ? 1u : 0u);
    }
}

TEST_F (PluginDocument, GarageBandsReloadOfTheSameStateSwitchesAnArmedRecordingOff)
{
    for (const auto host : { HostKind::garageBand, HostKind::logic, HostKind::reaper })
    {
        setHostKindForTesting (host);
        auto document = makeInstance (first);
        std::vector<bool> asked;
        // The hook notes each request in order, so the test can tell a recording that was switched
        // off from one that was never touched.
        document->controlBar.hooks.setHostTransferRecording = [&asked] (bool on) { asked.push_back (on); };
        click (document->controlBar.hostTransferButton);
        ASSERT_EQ (asked, std::vector<bool> (1, true));

        // The document reads back its own present state, as when a host loads the same state
        // again. GarageBand and Logic have it applied; under Reaper the read returns false and
        // changes nothing.
        const bool applied = statetest::readInto (*document, statetest::stateOf (*document));
        const bool reloads = host != HostKind::reaper;
        EXPECT_EQ (applied, reloads) << (int) host;
        EXPECT_EQ (document->controlBar.hostTransferButton.getToggleState(), ! reloads) << (int) host;
        // The first entry comes from the click that armed the recording. Where the state is
        // applied, the switching off has to go through the hook as well, so that the button and
        // the recording agree.
        const auto expected = reloads ? std::vector<bool> { true, false } : std::vector<bool> { true };
        EXPECT_EQ (asked, expected) << (int) host;
    }
}

TEST_F (PluginDocument, ARestoreWhoseFilesAreGoneAsksForThemOnlyOnceTheEditorShows)
{
    const auto lead = writeTake ("lead.wav");
    const auto take = writeTake ("take.wav");
    // The state outlives the block, but the document that wrote it does not. It has to be gone
    // before the files are moved and deleted, because a file still open for reading can block both
    // on Windows.
    juce::MemoryBlock state;
    {
        auto written = makeDocument (false);
        placeTake (*written, lead, 0, 0, false);
        placeTake (*written, take, 1, 1, true);
        state = statetest::stateOf (*written);
    }
    // Two kinds of loss: the main audio still exists under another name and can be found again,
    // while the recording is deleted for good.
    const auto moved = folder.getChildFile ("moved.wav");
    ASSERT_TRUE (lead.moveFileTo (moved));
    ASSERT_TRUE (take.deleteFile());

    auto document = makeInstance (first);
    document->setSize (1000, 700);
    std::vector<int> asked;
    // "Set Path" for the main audio; the chooser then names the moved file.
    document->modalPrompt = [&asked] (int layout, const juce::String&, const juce::String&)
    {
        asked.push_back (layout);
        return 0;
    };
    FolderAnswer chooser;
    chooser.fileAnswer = moved.getFullPathName();
    document->infoWindowPathChooser = &chooser;

    // The read succeeds although both files are gone. What is missing is only noted, one flag for
    // the audio to ask for and one for the recording to report.
    ASSERT_TRUE (statetest::readInto (*document, state));
    EXPECT_TRUE (document->pendingReaderRetry);
    EXPECT_TRUE (document->pendingMissingTransferReport);
    document->timerUpdate();
    EXPECT_TRUE (asked.empty()) << "a host's restore never asks while no editor shows";

    document->addToDesktop (0);
    document->setVisible (true);
    document->timerUpdate();
    // One question, with layout 3, for the main audio only. The answer leads to the chooser, whose
    // path becomes the document's audio path and gives slot 0 a reader again.
    EXPECT_EQ (asked, std::vector<int> (1, 3));
    EXPECT_EQ (document->audioFilePath, moved.getFullPathName());
    ASSERT_EQ (document->renderSlots.count (0), 1u);
    EXPECT_NE (document->renderSlots.at (0)->getSourceReader(), nullptr);
    EXPECT_FALSE (document->pendingReaderRetry);
    auto boxes = statetest::messageBoxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0]->getLayout(), 6) << "the recording that is gone";

    // Another pass asks and reports nothing new, so a user who has answered is not asked again on
    // each timer tick.
    document->timerUpdate();
    EXPECT_EQ (asked.size(), 1u);
    EXPECT_EQ (statetest::messageBoxesOf (*document).size(), 1u);
    document->removeFromDesktop();
}

//==============================================================================
/** A processor that only lets an editor be built for it. */
struct SilentProcessor : juce::AudioProcessor
{
    // These overrides fill in the pure virtual functions of juce::AudioProcessor, without which no
    // object could be made. The editor below needs a processor to refer to, not one that plays.
    const juce::String getName() const override                    { return "Silent"; }
    void prepareToPlay (double, int) override                      {}
    void releaseResources() override                               {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override                   { return 0.0; }
    bool acceptsMidi() const override                              { return false; }
    bool producesMidi() const override                             { return false; }
    juce::AudioProcessorEditor* createEditor() override            { return nullptr; }
    bool hasEditor() const override                                { return false; }
    int getNumPrograms() override                                  { return 1; }
    int getCurrentProgram() override                               { return 0; }
    void setCurrentProgram (int) override                          {}
    const juce::String getProgramName (int) override               { return {}; }
    void changeProgramName (int, const juce::String&) override     {}
    void getStateInformation (juce::MemoryBlock&) override         {}
    void setStateInformation (const void*, int) override           {}
};

// The base class keeps a reference to the processor, so the processor has to be declared first and
// outlive the editor. JUCE expects an editor to set its size in its constructor.
struct HostEditor : juce::AudioProcessorEditor
{
    explicit HostEditor (juce::AudioProcessor& processor) : juce::AudioProcessorEditor (processor) { setSize (1000, 700); }
};

// The smallest concrete scale container: it fixes the greatest fit scale at 2 and inherits
// everything else.
struct ScaleContainer : BaseScaleComponent
{
    float getMaximumFitScale() const override   { return 2.0f; }
};

TEST_F (PluginDocument, ItsWindowIsOpenOnlyWhileAPluginEditorOnScreenHoldsIt)
{
    // The registry has to exist before the container is registered in it, and it is deleted only
    // after the container has been taken out again at the end.
    GuiScaleRegistry::createInstance (settings.properties.get());
    auto document = makeInstance (first);
    SilentProcessor processor;
    HostEditor editor (processor);
    ScaleContainer container;
    juce::Component standaloneWindow;
    standaloneWindow.setSize (1000, 700);
    container.setBounds (0, 0, 1000, 700);
    container.addAndMakeVisible (*document);
    editor.addAndMakeVisible (container);

    // The answer is yes only when everything holds at once: the document sits in a registered
    // container, and that container in a plug-in editor on screen. The steps below add or take
    // away one condition at a time.
    EXPECT_FALSE (document->isDocumentWindowOpen()) << "the container is not registered";
    registerComponentInScaleRegistry (&container);
    EXPECT_FALSE (document->isDocumentWindowOpen()) << "the editor is not on screen";

    editor.addToDesktop (0);
    editor.setVisible (true);
    EXPECT_TRUE (document->isDocumentWindowOpen());

    container.removeChildComponent (document.get());
    EXPECT_FALSE (document->isDocumentWindowOpen()) << "the editor shows another document";
    container.addAndMakeVisible (*document);

    // The standalone's window holds a scale container too.
    standaloneWindow.addAndMakeVisible (container);
    standaloneWindow.addToDesktop (0);
    standaloneWindow.setVisible (true);
    EXPECT_FALSE (document->isDocumentWindowOpen());

    standaloneWindow.removeFromDesktop();
    editor.removeFromDesktop();
    removeComponentFromScaleRegistry (&container);
    container.removeChildComponent (document.get());
    GuiScaleRegistry::deleteInstance();
}

//==============================================================================
/** The window around the canvas that opens the track chooser. */
struct ChooserWindow : juce::Component, TrackChooserOpener
{
    void openTrackChooserFromButton() override   { ++opened; }
    int opened = 0;
};

TEST_F (PluginDocument, TheTrackSwitcherButtonShowsWithTheProjectsChooserRowsAndAsksItsWindow)
{
    auto document = makeInstance (first);
    moveToProject (*document, "plugin-document-chooser");
    const auto* project = document->getProjectIdentifier();
    ChooserWindow window;
    window.setSize (1000, 700);
    // The window is not handed to the document in any other way, so the button has to find its
    // opener through the component tree.
    window.addAndMakeVisible (*document);
    document->setSize (1000, 700);

    auto& button = document->trackPanel.trackChooserButton;
    ASSERT_EQ (button.getParentComponent(), &document->trackPanel);
    EXPECT_EQ (button.getTooltip(), "Track Switcher");
    manager.refreshAllTrackPanels();
    EXPECT_FALSE (button.isVisible()) << "no rows yet";

    // Adding the row does not show the button by itself here; the test refreshes the panels before
    // it looks, both after adding the row and after removing it.
    addDocumentToTrackChooser (project, *document, 0);
    manager.refreshAllTrackPanels();
    ASSERT_TRUE (button.isVisible());
    EXPECT_EQ (button.getWidth(), 22);

    viewtest::SyntheticMouse mouse (button);
    // The button is 22 px wide, so 11 is its middle. A press and a release at the same place make
    // one click, and the window must be asked exactly once.
    mouse.press (11.0f, 11.0f, 1000);
    mouse.release (11.0f, 11.0f, 1080);
    EXPECT_EQ (window.opened, 1);

    removeDocumentFromTrackChooser (project, *document);
    manager.refreshAllTrackPanels();
    EXPECT_FALSE (button.isVisible());
    window.removeChildComponent (document.get());

    auto standalone = makeDocument (true);
    // In a standalone document the button is never put into the panel, so there it is absent
    // rather than hidden.
    EXPECT_EQ (standalone->trackPanel.trackChooserButton.getParentComponent(), nullptr);
}

//==============================================================================
/** An open editor as the registry keeps it: notes the documents it is told went. */
struct NotingEditor : ManagedEditor
{
    void documentUnregistered (DocumentCore& document) override
    {
        gone.push_back (&document);
        // The list is asked during the call. Asked after the document is destroyed, it would say
        // no whichever came first, and the order could not be checked.
        stillListed.push_back (MainComponentManager::contains (document));
    }
    std::vector<DocumentCore*> gone;
    std::vector<bool> stillListed;
};

TEST_F (PluginDocument, EveryOpenEditorHearsOfADocumentThatGoes)
{
    NotingEditor a, b;
    // The manager is given the editors by reference, so both are unregistered before they go out
    // of scope.
    manager.registerEditor (a);
    manager.registerEditor (b);
    auto document = makeInstance (first);
    // Taken while the document lives, and as a DocumentCore pointer because the editors receive
    // that type. After the reset it is only compared, never followed.
    auto* const address = static_cast<DocumentCore*> (document.get());

    document.reset();
    for (auto* editor : { &a, &b })
    {
        ASSERT_EQ (editor->gone.size(), 1u);
        EXPECT_EQ (editor->gone[0], address);
        EXPECT_FALSE (editor->stillListed[0]) << "the document has left the list first";
    }

    manager.unregisterEditor (a);
    manager.unregisterEditor (b);
}

} // namespace
} // namespace kaloret
