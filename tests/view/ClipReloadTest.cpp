// A plain plug-in's clips against the analyses they were built from: what a restore keeps of
// them, and what the hosts that hand a state back to a living instance reset.

#include "DocumentStateSupport.h"
#include "FakePluginInstance.h"

#include "commands/ShortcutsPanel.h"
#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/threads/GlobalThreadPool.h"
#include "platform/HostKind.h"
#include "support/KnownAnalysisJob.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

// The take holds two notes joined at 0.7 s, 220 Hz and then 330 Hz. The WAV file and the fake
// analysis are both made from this list, so the notes a clip ends up with are known beforehand.
constexpr double rate = 44100.0;
const std::vector<test::KnownNote> takeNotes { { 0.0, 0.7, 220.0 }, { 0.7, 1.5, 330.0 } };

/** The frames of each note. */
std::vector<std::pair<int, int>> boundsOf (const std::vector<Note>& notes)
{
    std::vector<std::pair<int, int>> bounds;
    for (const auto& note : notes)
        bounds.emplace_back (note.start, note.end);
    return bounds;
}

// A gain just below 1.0 already counts as muted, and a clip with no gains at all counts as
// unmuted.
bool anyMuted (const NoteModel& model)
{
    return std::any_of (model.muteGain.begin(), model.muteGain.end(), [] (float gain) { return gain < 1.0f; });
}

class ClipReload : public statetest::StateFixture
{
protected:
    // The forced host kind lives outside the fixture. Clearing it here covers a test that an
    // assertion ended early, so the last case's host does not leak into the next test.
    void TearDown() override
    {
        clearHostKindForTesting();
        StateFixture::TearDown();
    }

    /** A plain plug-in instance's document. */
    std::unique_ptr<MainComponent> makeInstance()
    {
        auto document = makeDocument (false);
        document->pluginBase = &instance;
        return document;
    }

    /** The take recorded through the host as the instance's transfer clip, analysed. */
    void recordTake (MainComponent& document)
    {
        // A failed ASSERT leaves just this helper and not the calling test, and it needs the void
        // return type. The slot count comes last because the clip depends on the queued analysis
        // having run.
        const auto file = folder.getChildFile ("take.wav");
        ASSERT_TRUE (test::writeWavFile (file, { test::makeKnownNotesVoice (takeNotes, rate) }, rate, 16));
        ASSERT_TRUE (document.loadProjectFile (file.getFullPathName(), true));
        ASSERT_TRUE (test::finishJobsAndTick (queue, factory));
        ASSERT_EQ (document.renderSlots.size(), 1u);
    }

    // Follows the first render slot to its note model. At least one slot must exist, since begin()
    // of an empty map cannot be dereferenced. Fetch the clip again after a state has been read, as
    // the restore may have replaced the model.
    static NoteModel& clipOf (MainComponent& document)
    {
        return *document.editModel.noteModels.at (document.renderSlots.begin()->second->noteModelId);
    }

    /** "Mute/Unmute Notes" on the hovered first note, by its key. */
    static void muteFirstNote (MainComponent& document)
    {
        auto* row = document.shortcutsPanel->commandTable.findRow (1540);
        ASSERT_NE (row, nullptr);
        row->currentKey = ShortcutKey ('k');
        // The boxes are rebuilt and checked before hoveredNote is set, so index 0 names a note
        // that exists when the key arrives.
        document.trackPanel.rebuildNoteBoxes();
        ASSERT_FALSE (document.trackPanel.noteBoxes.empty());
        document.trackPanel.hoveredNote = 0;
        ASSERT_TRUE (document.keyPressed (ShortcutKey ('k', 0, 'k').toKeyPress()));
        ASSERT_TRUE (anyMuted (clipOf (document)));
    }

    // The order of these members matters: queue is built from factory.make(), so factory has to
    // come first, and destruction runs the other way round.
    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { takeNotes };
    PitchTrackTask queue { factory.make() };
    MainComponentManager manager;
    viewtest::FakePluginInstance instance;
};

//==============================================================================
TEST_F (ClipReload, ARestoredStateKeepsTheAnalysisOfEachOfItsClips)
{
    auto recorder = makeInstance();
    recordTake (*recorder);
    const int clipId = recorder->renderSlots.begin()->second->noteModelId;
    ASSERT_EQ (recorder->clipAnalyses.count (clipId), 1u) << "a clip keeps the analysis it was built from";
    muteFirstNote (*recorder);
    const auto state = statetest::stateOf (*recorder);

    // The host hands the project to a new instance.
    auto reopened = makeInstance();
    ASSERT_TRUE (statetest::readInto (*reopened, state));
    ASSERT_EQ (reopened->renderSlots.size(), 1u);
    // The id is looked up again in the new document instead of reusing clipId, so the test does
    // not depend on ids surviving the restore.
    const int reopenedId = reopened->renderSlots.begin()->second->noteModelId;
    ASSERT_EQ (reopened->clipAnalyses.count (reopenedId), 1u);
    const auto& analysis = reopened->clipAnalyses.at (reopenedId);
    EXPECT_EQ (analysis.reader, nullptr) << "the slot keeps the audio, the analysis only the notes";
    EXPECT_EQ (boundsOf (analysis.notes), boundsOf (recorder->clipAnalyses.at (clipId).notes));
    EXPECT_EQ (analysis.fundamentalBins, clipOf (*reopened).fundamentalBins);
    EXPECT_TRUE (anyMuted (clipOf (*reopened))) << "the edit comes with the state";
}

TEST_F (ClipReload, LogicAndGarageBandRebuildTheClipsOfTheStateTheyHandBackOtherHostsRefuseIt)
{
    // recordingAfter is the state expected of the transfer button after the read. A reload
    // switches an armed button off, but leaves it on while a file is being written; a refusal
    // leaves it on in either case.
    struct Case { HostKind host; bool writing; bool reloads; bool recordingAfter; };
    const Case cases[] = {
        { HostKind::logic,      false, true,  false },
        { HostKind::garageBand, false, true,  false },
        { HostKind::logic,      true,  true,  true  },
        { HostKind::cubase4,    false, false, true  },
        { HostKind::reaper,     true,  false, true  },
    };

    for (const auto& c : cases)
    {
        // Set before the document is built, so that its construction and the later read both see
        // the same host.
        setHostKindForTesting (c.host);
        auto document = makeInstance();
        document->transferDirectory = folder.getFullPathName();
        document->controlBar.hooks.setHostTransferRecording = [] (bool) {};
        recordTake (*document);
        // Both values are taken before the mute. The saved state therefore holds an unedited clip,
        // and a reload shows itself by the mute being gone.
        const auto analysed = boundsOf (clipOf (*document).notes);
        const auto saved = statetest::stateOf (*document);

        // The user edits, then arms a recording that may already be writing its file.
        muteFirstNote (*document);
        // triggerClick() only posts the click, so the message loop has to run before the toggle
        // state can be read.
        document->controlBar.hostTransferButton.triggerClick();
        viewtest::runMessageLoop (30);
        ASSERT_TRUE (document->controlBar.hostTransferButton.getToggleState());
        if (c.writing)
            ASSERT_TRUE (document->startTransferRecording (rate, 1, 0));

        EXPECT_EQ (statetest::readInto (*document, saved), c.reloads) << (int) c.host;
        ASSERT_EQ (document->renderSlots.size(), 1u);
        auto& clip = clipOf (*document);
        // The mute survives exactly when the state was refused, while the note bounds are the same
        // either way because muting moves no notes.
        EXPECT_EQ (anyMuted (clip), ! c.reloads) << (int) c.host;
        EXPECT_EQ (boundsOf (clip.notes), analysed) << (int) c.host;
        // The single mute put the undo position at 0. A rebuilt clip starts without history, at
        // -1, and a refused state leaves the 0 in place.
        EXPECT_EQ (document->editModel.currentStep, c.reloads ? -1 : 0) << (int) c.host;
        EXPECT_EQ (document->controlBar.hostTransferButton.getToggleState(), c.recordingAfter) << (int) c.host;
        EXPECT_EQ (document->clipAnalyses.count (document->renderSlots.begin()->second->noteModelId), 1u);

        if (c.writing)
            document->stopTransferRecording();
    }
}

} // namespace
} // namespace kaloret
