/*
 * Checks automatic pitch and timing correction on a headless canvas, first through the canvas
 * functions and then through the two dialogs that call them. A preview writes the working pitch or
 * frame times of the clips, cancelling puts the committed values back, and OK commits the change
 * as one undo step. The fixture fills clips with notes of known pitch and onset, so the passing
 * notes and their targets can be worked out by hand. After the model is filled the note boxes have
 * to be rebuilt, as selection and mask address notes by box index. Scale, grid, reference and keys
 * reach the dialogs from the side bar and the shortcuts.
 */
#include "SyntheticMouse.h"
#include "ViewTestSupport.h"
#include "gui/PixelProbe.h"

#include "look/BrightnessManager.h"

#include "model/EditModel.h"
#include "commands/ShortcutsPanel.h"
#include "model/NoteModel.h"
#include "panels/CorrectionDialogHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

// The automatic pitch and timing correction of the canvas and their two dialogs, driven
// through the dialogs' own functions on a headless canvas.

namespace kaloret
{
namespace
{

using viewtest::makeDocument;
using viewtest::runMessageLoop;

// The spacing of two frames, 256 samples at 44.1 kHz or about 5.8 ms; onsets in these tests can be
// placed no finer than this.
constexpr double frameSeconds = 256.0 / 44100.0;

/** The frame whose start lies nearest to a clip-local time. */
int frameAt (double seconds)
{
    // Rounds to the nearest frame, so the result lies up to half a frame, about 2.9 ms, beside the
    // time asked for. For 1.1 s, 189.49 becomes frame 189, which starts at about 1.097 s.
    return (int) std::lround (seconds / frameSeconds);
}

struct CorrectionCanvas : ::testing::Test
{
    CorrectionCanvas()
    {
        // Messages left over from building the document run now, before the canvas gets its zoom
        // and size.
        runMessageLoop (20);
        panel.pixelsPerSecond = 100.0f;
        panel.pixelsPerSemitone = 10.0f;
        panel.setSize (2000, 600);
    }

    /** Clip clipId placed as placementId at start; each note's frames, and the gap after it
        (which its pitch window reaches into), carry its pitch. */
    NoteModel& addClip (int clipId, int placementId, double start, int frames, const std::vector<Note>& notes)
    {
        // Creates the clip's model and its placement; the model is looked up by clip id afterwards
        // and its contents replaced.
        viewtest::addVoicedClip (*document, clipId, placementId, start, frames);
        auto& clip = *model.noteModels[clipId];
        // The notes have to be sorted by start, since a note's pitch is written up to the start of
        // the next one. With notes 10 - 60 and 100 - 150 in 400 frames, the first pitch fills
        // frames 10 to 99 and the second 100 to 399.
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const int end = i + 1 < notes.size() ? notes[i + 1].start : frames;
            // Working, committed and analysed pitch start out equal, so a later difference between
            // them comes from the correction under test.
            for (int f = notes[i].start; f < end; ++f)
                clip.pitch[(size_t) f] = clip.committedPitch[(size_t) f] = clip.analysedPitch[(size_t) f] = notes[i].pitch;
        }
        clip.notes = notes;
        clip.analysedNotes = notes;
        // Has to follow the assignment of the notes, so that the bounds belong to the new ones.
        clip.buildNoteBounds();
        return clip;
    }

    // To be called after the last change to clips or placements, since the canvas works on the
    // boxes built here.
    void showNotes()
    {
        panel.updateTimelineLength();
        panel.rebuildNoteBoxes();
    }

    /** The working pitch in the middle of a note of a clip. */
    float pitchInside (int clipId, int note) const
    {
        const auto& clip = *model.noteModels.at (clipId);
        const auto& n = clip.notes[(size_t) note];
        // The middle frame keeps clear of the transitions at the note's edges; for a note from 10
        // to 60 it is frame 35.
        return clip.pitch[(size_t) (n.start + n.end) / 2];
    }

    // Compares exactly, without a tolerance: a restored preview has to give back the very same
    // frame times, steps and offset.
    static bool workingTimingIsCommitted (const NoteModel& clip)
    {
        return clip.frameTimes == clip.committedFrameTimes && clip.frameSteps == clip.committedFrameSteps
               && clip.timeOffset == clip.committedTimeOffset;
    }

    // The order of these members matters: the document is built from the settings, and the
    // references after it point into the document.
    gui::TemporarySettings settings;
    std::unique_ptr<MainComponent> document { makeDocument (true, settings.properties.get()) };
    TrackPanel& panel { document->trackPanel };
    EditModel& model { document->editModel };
    AutoPitchCorrectPanel& pitchDialog { panel.autoPitchCorrectPanel };
    AutoTimeCorrectPanel& timingDialog { panel.autoTimeCorrectPanel };
};

//==============================================================================
// The canvas's pitch correction.

TEST_F (CorrectionCanvas, AnEmptySelectionWithoutAllNotesChangesNothing)
{
    auto& clip = addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f }, { 100, 150, 58.4f } });
    showNotes();
    const auto pitchBefore = clip.pitch;

    // Nothing is selected and the flag for all notes is off, so even the total is 0. The call asks
    // to commit, yet without a note to correct it leaves no undo step.
    EXPECT_EQ (panel.computeAutoPitchCorrection (0.0f, 1.0f, 0.0f, 1.0f, false, false, false, -1, true, false),
               (std::pair<int, int> { 0, 0 }));
    EXPECT_EQ (clip.pitch, pitchBefore);
    EXPECT_TRUE (model.undoSteps.empty());
}

TEST_F (CorrectionCanvas, AMaskedPreviewMasksExactlyTheUnaffectedNotesAndOkClearsTheMask)
{
    // Deviations 0.3, 0.05 and 0.4 semitones; the filter passes 0.2 to 0.5.
    addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f }, { 100, 150, 58.05f }, { 200, 250, 59.4f } });
    showNotes();

    // Returns the notes that passed and the notes looked at. 0.3 and 0.4 lie within 0.2 to 0.5,
    // while 0.05 does not, so box 1 is the masked one.
    EXPECT_EQ (panel.computeAutoPitchCorrection (0.2f, 0.5f, 0.0f, 0.5f, true, false, false, -1, false, true),
               (std::pair<int, int> { 2, 3 }));
    EXPECT_EQ (panel.correctionMask, std::set<int> { 1 });
    EXPECT_TRUE (model.undoSteps.empty());

    // The committing call returns 0 as its first value although it makes the undo step, so that
    // value is no count of corrected notes here.
    EXPECT_EQ (panel.computeAutoPitchCorrection (0.2f, 0.5f, 0.0f, 0.5f, true, false, false, -1, true, false).first, 0);
    EXPECT_TRUE (panel.correctionMask.empty());
    EXPECT_EQ (model.undoSteps.size(), 1u);
}

TEST_F (CorrectionCanvas, SnapToScaleAimsAtTheSideBarsScaleOrElseTheNearestSemitone)
{
    // 58.2 lies nearest to 58, a tone C major lacks, so the two ways of choosing a target give
    // different results.
    addClip (1, 0, 0.0, 400, { { 10, 80, 58.2f } });
    showNotes();

    panel.computeAutoPitchCorrection (0.0f, 1.0f, 0.0f, 1.0f, true, true, false, -1, false, false);
    // No scale has been chosen yet, so snapping to the scale falls back to the nearest semitone.
    EXPECT_NEAR (pitchInside (1, 0), 58.0f, 0.01f);

    // C Major has no 58 (A#): the nearest scale note is 59.
    panel.correctionLink.selectedScale = [] { return std::pair<int, int> { 0, 0 }; };
    panel.computeAutoPitchCorrection (0.0f, 1.0f, 0.0f, 1.0f, true, true, false, -1, false, false);
    // From 58.2 the scale notes around are 57, 1.2 semitones away, and 59, 0.8 away, so 59 wins.
    EXPECT_NEAR (pitchInside (1, 0), 59.0f, 0.01f);

    // Ignores the chosen scale. The result is 58 again and not 59, which shows that a preview
    // starts from the committed pitch and not from the preview before it.
    panel.computeAutoPitchCorrection (0.0f, 1.0f, 0.0f, 1.0f, true, false, false, -1, false, false);
    EXPECT_NEAR (pitchInside (1, 0), 58.0f, 0.01f);
}

TEST_F (CorrectionCanvas, ADoubleClickCorrectsTheSelectionAtFullStrengthUnderItsPlacement)
{
    // Placement 4 holds clip 1, so the id in the undo step cannot be mistaken for the clip's.
    addClip (1, 4, 0.0, 400, { { 10, 80, 57.3f }, { 100, 150, 58.4f } });
    showNotes();
    // Only the first box is selected; the second note at 58.4 has to keep its pitch.
    panel.selectedNotes.addToSelection (0);

    ASSERT_TRUE (panel.onDoubleClickCorrection);
    panel.onDoubleClickCorrection (4);

    EXPECT_NEAR (pitchInside (1, 0), 57.0f, 0.01f);
    EXPECT_NEAR (pitchInside (1, 1), 58.4f, 0.01f);
    ASSERT_EQ (model.undoSteps.size(), 1u);
    EXPECT_EQ (model.undoSteps[0].placementId, 4);
}

//==============================================================================
// The canvas's timing correction, on lines every half second (120 BPM, quarter notes).

TEST_F (CorrectionCanvas, TheDeviationRangeDecidesWhichOnsetsPass)
{
    // Placed so that note 0 starts exactly on the line at 1 s; note 1 starts a quarter of
    // the spacing after the line at 1.5 s, note 2 well off its line.
    const int first = frameAt (0.3);
    addClip (1, 0, 0.0, 800, { { first, first + 20, 57.0f }, { frameAt (0.925), frameAt (0.925) + 20, 57.0f },
                               { frameAt (1.48), frameAt (1.48) + 20, 57.0f } });
    auto& placement = *model.placements[0];
    // Shifts the placement so that the frame itself lands on 1 s. Rounding to frames would
    // otherwise leave a small deviation, and the range from 0 to 0 below would find no note.
    placement.start = 1.0 - (double) model.noteModels[1]->frameTimes[(size_t) first];
    showNotes();
    ASSERT_FLOAT_EQ (placement.frameToTime (first), 1.0f);

    // Deviation is measured against half the line spacing, here 0.25 s. Note 0 is at 0, note 1
    // lies about 0.12 s after 1.5 s, which is about 0.5, and note 2 about 0.18 s after 2 s, about
    // 0.7.
    EXPECT_EQ (panel.computeAutoTimingCorrection (0.0f, 1.0f, 0.0f, false, false, false), (std::pair<int, int> { 3, 3 }));
    EXPECT_EQ (panel.computeAutoTimingCorrection (0.0f, 0.0f, 0.0f, false, false, false), (std::pair<int, int> { 1, 3 }));
    // Note 1 at about 0.5 is the one within 0.4 to 0.6, so boxes 0 and 2 are masked.
    EXPECT_EQ (panel.computeAutoTimingCorrection (0.4f, 0.6f, 0.0f, false, false, true).first, 1);
    EXPECT_EQ (panel.correctionMask, (std::set<int> { 0, 2 }));
    EXPECT_EQ (panel.computeAutoTimingCorrection (0.0f, 0.4f, 0.0f, false, false, true).first, 1);
    // Masked: the two notes outside 0 - 40 %.
    EXPECT_EQ (panel.correctionMask, (std::set<int> { 1, 2 }));
}

TEST_F (CorrectionCanvas, WithoutAMidiReferenceNoOnsetHasAMidiTarget)
{
    addClip (1, 0, 0.0, 800, { { frameAt (1.1), frameAt (1.1) + 30, 57.0f } });
    showNotes();
    // Asks for MIDI onsets at full amount. The note is still counted in the total, but without a
    // reference it has no target and does not pass.
    EXPECT_EQ (panel.computeAutoTimingCorrection (0.0f, 1.0f, 1.0f, true, false, false), (std::pair<int, int> { 0, 1 }));
    EXPECT_TRUE (workingTimingIsCommitted (*model.noteModels[1]));
}

/** A document whose MIDI reference holds the notes the test gives. */
struct ReferenceDocument : MainComponent
{
    explicit ReferenceDocument (const Setup& setup) : MainComponent (setup) {}

    MidiReferenceLookup getMidiReference() const override
    {
        MidiReferenceLookup lookup;
        // The lookup points at the document's own list, so it is valid while the document lives
        // and shows later changes to the list.
        lookup.defaultNotes = &referenceNotes;
        // The offset is added to the start of a reference note: 0.75 s becomes 1.0 s.
        lookup.timeOffset = 0.25f;
        return lookup;
    }

    std::vector<MidiReferenceNote> referenceNotes;
};

// Needs a document with its own reference, so it stands outside the fixture and repeats its setup
// by hand.
TEST (CorrectionMidiOnsets, OnsetsMoveTowardTheReferenceNoteTheyOverlap)
{
    MainComponent::Setup setup;
    ReferenceDocument document (setup);
    runMessageLoop (20);
    // With the offset, the reference notes start at 1.0 s and 2.5 s.
    document.referenceNotes = { { 0.75f, 0.5f, 57, 1.0f }, { 2.25f, 0.5f, 60, 1.0f } };

    viewtest::addVoicedClip (document, 1, 0, 0.0, 800);
    auto& clip = *document.editModel.noteModels[1];
    clip.notes = { { frameAt (0.4), frameAt (0.4) + 20, 57.0f }, { frameAt (1.1), frameAt (1.1) + 30, 57.0f } };
    clip.analysedNotes = clip.notes;
    clip.buildNoteBounds();
    auto& panel = document.trackPanel;
    panel.setSize (2000, 600);
    panel.updateTimelineLength();
    panel.rebuildNoteBoxes();
    const auto& placement = *document.editModel.placements[0];
    // Has to be read before the correction, because the placement derives the time from the
    // working frame times that the correction changes.
    const float before = placement.frameToTime (clip.notes[1].start);

    // Note 0 overlaps no reference note; note 1 overlaps the first, 0.1 s after its onset.
    EXPECT_EQ (panel.computeAutoTimingCorrection (0.0f, 1.0f, 1.0f, true, false, false), (std::pair<int, int> { 1, 2 }));
    const float after = placement.frameToTime (clip.notes[1].start);
    // The onset begins about 0.097 s after the reference note, and the correction has to close
    // more than half of that gap.
    EXPECT_LT (std::abs (after - 1.0f), std::abs (before - 1.0f) * 0.5f);

    // The grid road ignores the reference: note 1's line is 1.0 s as well, note 0's 0.5 s.
    EXPECT_EQ (panel.computeAutoTimingCorrection (0.0f, 1.0f, 0.0f, false, false, false), (std::pair<int, int> { 2, 2 }));
}

TEST_F (CorrectionCanvas, ACancelledTimingPreviewLeavesEveryOnsetAtItsCommittedTime)
{
    // Two clips whose onsets all lie off the lines.
    auto& first = addClip (1, 0, 0.0, 800, { { frameAt (1.1), frameAt (1.1) + 30, 57.0f }, { frameAt (2.2), frameAt (2.2) + 30, 57.0f } });
    // With lines every 0.5 s the four onsets are about 0.1, 0.2, 0.1 and 0.15 s off, so a range of
    // 0 to 100 % takes them all and 0 to 0 % none.
    auto& second = addClip (2, 1, 0.0, 800, { { frameAt (2.6), frameAt (2.6) + 30, 60.0f }, { frameAt (3.35), frameAt (3.35) + 30, 60.0f } });
    showNotes();
    // A copy to compare with after cancelling, when the boxes have to be back in their places too.
    const auto committedBoxes = panel.noteBoxes;

    panel.showAutoTimeCorrectPanel();
    ASSERT_TRUE (timingDialog.isVisible());
    timingDialog.rangeSlider.setMinAndMaxValues (0.0, 100.0, juce::sendNotificationSync);
    timingDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    // Makes sure the preview has really moved both clips; otherwise the checks for restored timing
    // would prove nothing.
    ASSERT_FALSE (workingTimingIsCommitted (first));
    ASSERT_FALSE (workingTimingIsCommitted (second));

    // No note lies on a line: nothing passes, and nothing of the last preview may stay.
    timingDialog.rangeSlider.setMinAndMaxValues (0.0, 0.0, juce::sendNotificationSync);
    EXPECT_EQ (timingDialog.filterLabel.getText(), "Filtered Notes: 0/4");
    EXPECT_TRUE (workingTimingIsCommitted (first));
    EXPECT_TRUE (workingTimingIsCommitted (second));

    // Goes through the same once more and cancels right after an empty result, so cancelling is
    // also tried when the last preview moved no note.
    timingDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    timingDialog.rangeSlider.setMinAndMaxValues (0.0, 100.0, juce::sendNotificationSync);
    timingDialog.rangeSlider.setMinAndMaxValues (0.0, 0.0, juce::sendNotificationSync);
    timingDialog.cancel();

    EXPECT_FALSE (timingDialog.isVisible());
    EXPECT_TRUE (workingTimingIsCommitted (first));
    EXPECT_TRUE (workingTimingIsCommitted (second));
    EXPECT_EQ (panel.noteBoxes, committedBoxes);
    EXPECT_TRUE (model.undoSteps.empty());
    // -1 marks a clip without a live edit under way.
    for (const auto& [id, clip] : model.noteModels)
        EXPECT_EQ (clip->liveEditStart, -1) << id;
}

TEST_F (CorrectionCanvas, TimingOkMovesTheOnsetsInOneUndoStep)
{
    auto& clip = addClip (1, 0, 0.0, 800, { { frameAt (1.1), frameAt (1.1) + 30, 57.0f }, { frameAt (2.2), frameAt (2.2) + 30, 57.0f } });
    showNotes();
    // Read before the dialog opens, as a preview already moves the onset.
    const float before = model.placements[0]->frameToTime (clip.notes[1].start);

    panel.showAutoTimeCorrectPanel();
    timingDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    timingDialog.applyCorrection();

    ASSERT_EQ (model.undoSteps.size(), 1u);
    // Working and committed timing agree again, this time because the moved timing has been
    // committed; the shifted onset below confirms it.
    EXPECT_TRUE (workingTimingIsCommitted (clip));
    const float after = model.placements[0]->frameToTime (clip.notes[1].start);
    EXPECT_LT (std::abs (after - 2.0f), std::abs (before - 2.0f));
    EXPECT_FALSE (panel.correctionPanelVisible);
}

//==============================================================================
// The pitch dialog.

TEST_F (CorrectionCanvas, ThePitchDialogsTitleCountsTheSelection)
{
    std::vector<Note> notes;
    // Notes of 30 frames with gaps of 10 between them, six in all, so that five can be selected
    // with one left over.
    for (int i = 0; i < 6; ++i)
        notes.push_back ({ 10 + 40 * i, 40 + 40 * i, 57.2f });
    addClip (1, 0, 0.0, 400, notes);
    showNotes();

    // Covers the title without a count, the singular and the plural.
    const std::pair<std::vector<int>, const char*> cases[] {
        { {}, "Automatic Pitch Correction" },
        { { 2 }, "Automatic Pitch Correction - (1 Selected Note)" },
        { { 0, 1, 2, 3, 4 }, "Automatic Pitch Correction - (5 Selected Notes)" },
    };

    for (const auto& [selection, title] : cases)
    {
        panel.selectedNotes.deselectAll();
        for (const int box : selection)
            panel.selectedNotes.addToSelection (box);
        // The title is read after a fresh opening for each selection, and cancel closes the dialog
        // again before the next case.
        panel.showAutoPitchCorrectPanel();
        EXPECT_EQ (pitchDialog.title.getText(), title);
        pitchDialog.cancel();
    }
}

TEST_F (CorrectionCanvas, EveryOpeningStartsAtAmountZeroAndShowsTheStoredFilter)
{
    // 12 notes 0.3 semitones (60 %) off, 28 notes 0.05 (10 %) off.
    std::vector<Note> notes;
    // Half a semitone is 100 %, so 0.3 is 60 % and 0.05 is 10 %. A filter from 40 to 100 % passes
    // just the first 12 notes.
    for (int i = 0; i < 40; ++i)
        notes.push_back ({ 10 + 20 * i, 25 + 20 * i, i < 12 ? 57.3f : 57.05f });
    auto& clip = addClip (1, 0, 0.0, 900, notes);
    showNotes();
    // Stored before the dialog opens, since the opening is what reads the filter.
    settings.properties->setValue ("AutoPitchCorrectMinThs", 40.0);
    settings.properties->setValue ("AutoPitchCorrectMaxThs", 100.0);

    panel.showAutoPitchCorrectPanel();
    EXPECT_TRUE (pitchDialog.isVisible());
    EXPECT_TRUE (panel.correctionPanelVisible);
    EXPECT_EQ (pitchDialog.filterLabel.getText(), "Filtered Notes: 12/40");
    EXPECT_EQ (pitchDialog.rangeBox.getText(), "40 - 100 %");
    // 6 px inside the visible area's top right, where the corner button sits 30 px from it.
    EXPECT_EQ (pitchDialog.getRight(), panel.autoPitchCorrectButton.getX() + 30 - 6);
    EXPECT_EQ (pitchDialog.getY(), panel.autoPitchCorrectButton.getY());

    pitchDialog.amountSlider.setValue (80.0, juce::sendNotificationSync);
    EXPECT_NE (clip.pitch, clip.committedPitch);
    pitchDialog.cancel();

    panel.showAutoPitchCorrectPanel();
    // The amount of the cancelled session is not taken over, so the preview made on opening leaves
    // the pitch at its committed values.
    EXPECT_EQ (pitchDialog.amountSlider.getValue(), 0.0);
    EXPECT_EQ (clip.pitch, clip.committedPitch);
    pitchDialog.cancel();
}

TEST_F (CorrectionCanvas, TypedRangesSetTheDeviationRange)
{
    addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f } });
    showNotes();
    panel.showAutoPitchCorrectPanel();

    // A row gives the range before typing, the typed text and the range expected after it.
    struct Case
    {
        double fromMin, fromMax;
        const char* typed;
        double min, max;
    };
    // Text without a number leaves the range alone, and a missing lower bound counts as 0. A
    // single number serves as both ends, but from 10 - 40 the value 50 gives 40 - 50, with the
    // minimum staying at the old maximum.
    const Case cases[] {
        { 0, 100, "20-40", 20, 40 }, { 0, 100, "letters", 0, 100 }, { 0, 100, "-30", 0, 30 },
        { 0, 100, "50", 50, 50 },    { 10, 40, "50", 40, 50 },
    };

    for (const auto& c : cases)
    {
        // Puts the range back before each case, so that no case depends on the one before it.
        pitchDialog.rangeSlider.setMinAndMaxValues (c.fromMin, c.fromMax, juce::sendNotificationSync);
        pitchDialog.rangeBox.setText (c.typed, juce::sendNotificationSync);
        // Lets work posted by the text change run before the slider is read.
        runMessageLoop (30);
        EXPECT_EQ (pitchDialog.rangeSlider.getMinValue(), c.min) << c.typed;
        EXPECT_EQ (pitchDialog.rangeSlider.getMaxValue(), c.max) << c.typed;
        // The preview followed and stored the range.
        EXPECT_EQ (settings.properties->getDoubleValue ("AutoPitchCorrectMinThs"), c.min) << c.typed;
        EXPECT_EQ (settings.properties->getDoubleValue ("AutoPitchCorrectMaxThs"), c.max) << c.typed;
    }
}

TEST_F (CorrectionCanvas, TheSnapTogglesFollowTheSideBarAndExcludeEachOther)
{
    addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f } });
    showNotes();
    auto& bar = document->sideBar;

    panel.showAutoPitchCorrectPanel();
    EXPECT_EQ (pitchDialog.snapToScaleToggle.getButtonText(), "Snap To Scale");
    EXPECT_FALSE (pitchDialog.snapToScaleToggle.isEnabled());
    // With neither a scale nor a reference there is nothing to snap to, so both toggles are
    // disabled.
    EXPECT_FALSE (pitchDialog.snapToMidiReferenceToggle.isEnabled());

    // C major, chosen in the side bar's boxes while the dialog is open: A (57) is a tone of it.
    bar.keyBox.popupFinished (2);
    // Finishes the popup with the id of an item, as a choice by the user does. Here 2 is Major; 1,
    // used at the end of this test, means no scale.
    bar.scaleBox.popupFinished (2);
    EXPECT_EQ (pitchDialog.snapToScaleToggle.getButtonText(), "Snap To Scale (C - Major)");
    ASSERT_TRUE (pitchDialog.snapToScaleToggle.isEnabled());
    pitchDialog.snapToScaleToggle.setToggleState (true, juce::sendNotificationSync);
    pitchDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    // A belongs to C major, so 57.3 goes to 57, as it would without the scale.
    EXPECT_NEAR (pitchInside (1, 0), 57.0f, 0.01f);

    // Eb (id 105, key index 103) major has no A: the preview follows to Bb (58).
    bar.keyBox.popupFinished (105);
    EXPECT_EQ (pitchDialog.snapToScaleToggle.getButtonText(), "Snap To Scale (Eb - Major)");
    EXPECT_TRUE (pitchDialog.snapToScaleToggle.getToggleState());
    // Around 57.3 the scale has Ab (56), 1.3 semitones away, and Bb (58), 0.7 away. The preview
    // has followed without another touch of the dialog.
    EXPECT_NEAR (pitchInside (1, 0), 58.0f, 0.01f) << "the preview aims at the new scale";
    // The highlight on the canvas follows as well: 63 is an Eb and belongs to the scale, 64 is an
    // E and does not.
    EXPECT_EQ (panel.scaleHighlightNotes.count (63), 1u);
    EXPECT_EQ (panel.scaleHighlightNotes.count (64), 0u);

    // The settings switch to Latin names: the key box and the toggle follow.
    settings.properties->setValue ("LatinPitchLabels", true);
    // The change of the setting reaches the side bar and the dialog through the message loop, so
    // it has to run before the text is checked.
    runMessageLoop (50);
    EXPECT_EQ (pitchDialog.snapToScaleToggle.getButtonText(), "Snap To Scale (Mib - Major)");

    panel.setAutoCorrectEnabled (true);
    EXPECT_TRUE (pitchDialog.snapToMidiReferenceToggle.isEnabled());

    auto& toScale = pitchDialog.snapToScaleToggle;
    auto& toReference = pitchDialog.snapToMidiReferenceToggle;
    // A click first flips the toggle and then reports it, so the state is set silently and the
    // handler called afterwards.
    toScale.setToggleState (true, juce::dontSendNotification);
    pitchDialog.snapToggleClicked (&toScale);
    toReference.setToggleState (true, juce::dontSendNotification);
    pitchDialog.snapToggleClicked (&toReference);
    EXPECT_FALSE (toScale.getToggleState());
    toScale.setToggleState (true, juce::dontSendNotification);
    pitchDialog.snapToggleClicked (&toScale);
    EXPECT_FALSE (toReference.getToggleState());
    // Switching one toggle off does not switch the other on; both may be off at once.
    toScale.setToggleState (false, juce::dontSendNotification);
    pitchDialog.snapToggleClicked (&toScale);
    EXPECT_FALSE (toScale.getToggleState());
    EXPECT_FALSE (toReference.getToggleState());

    // The reference goes: its toggle is disabled and off; the scale goes in the side bar: the same.
    toReference.setToggleState (true, juce::dontSendNotification);
    panel.setAutoCorrectEnabled (false);
    EXPECT_FALSE (toReference.isEnabled());
    EXPECT_FALSE (toReference.getToggleState());
    // Switched on silently for the same reason: dropping the scale has to clear the toggle and not
    // just disable it.
    toScale.setToggleState (true, juce::dontSendNotification);
    bar.scaleBox.popupFinished (1);
    EXPECT_EQ (toScale.getButtonText(), "Snap To Scale");
    EXPECT_FALSE (toScale.isEnabled());
    EXPECT_FALSE (toScale.getToggleState());
    EXPECT_TRUE (panel.scaleHighlightNotes.empty());
    pitchDialog.cancel();
}

/** Presses and releases a button at its centre, as the mouse does; a disabled button stays as it is. */
void clickButton (juce::Button& button, juce::int64 timeMs)
{
    // The events go through the button's own mouse handling, so a disabled button really ignores
    // them, which calling its handler directly would not show.
    viewtest::SyntheticMouse mouse (button);
    const auto centre = button.getLocalBounds().toFloat().getCentre();
    mouse.press (centre.x, centre.y, timeMs);
    // Callers pass times a second apart, so that clicks following one another stay separate.
    mouse.release (centre.x, centre.y, timeMs + 60);
}

/** A MIDI file of one track, "Lead Vocal", holding note 60 over the first second at 120 BPM. */
juce::File writeReferenceFile (const juce::File& file)
{
    juce::MidiFile midi;
    // Sets the scale of the times below: at 480 ticks per quarter note the note-off at tick 960
    // comes after two quarters.
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence track;
    // 500000 microseconds per quarter note are 120 BPM, so two quarters last one second.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    // Text meta event type 3 is the track name in the MIDI file standard.
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Lead Vocal"), 0.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 960.0);
    // Links the note-on to its note-off once both are in the sequence.
    track.updateMatchedPairs();
    midi.addTrack (track);
    // An output stream opened on an existing file appends to it, so the file is removed first.
    file.deleteFile();
    // Flushed and closed when the function returns, before the caller loads the file.
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    return file;
}

TEST_F (CorrectionCanvas, ALoadedMidiReferenceIsASnapTargetThatFollowsItsTransposition)
{
    addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f } });
    showNotes();
    auto& bar = document->sideBar;
    auto& toReference = pitchDialog.snapToMidiReferenceToggle;

    panel.showAutoPitchCorrectPanel();
    // The toggle is disabled without a reference, so the click has to leave it off.
    clickButton (toReference, 1000);
    EXPECT_FALSE (toReference.getToggleState()) << "no reference yet";
    pitchDialog.cancel();

    // Deletes the file again at the end of the test.
    const juce::TemporaryFile midi (".mid");
    ASSERT_TRUE (bar.loadMidiReference (writeReferenceFile (midi.getFile())));
    panel.showAutoPitchCorrectPanel();
    ASSERT_TRUE (toReference.isEnabled());
    clickButton (toReference, 2000);
    ASSERT_TRUE (toReference.getToggleState());
    pitchDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    // The note covers about 0.06 to 0.35 s and so lies under the reference note of the first
    // second; it goes to 60, not to the nearest semitone 57.
    EXPECT_NEAR (pitchInside (1, 0), 60.0f, 0.01f);

    // The open dialog previews again as the reference moves.
    bar.transposeSlider.setValue (2.0, juce::sendNotificationSync);
    // The reference note 60 transposed by 2 gives 62, without the dialog being touched.
    EXPECT_NEAR (pitchInside (1, 0), 62.0f, 0.01f);

    clickButton (pitchDialog.okButton, 3000);
    EXPECT_FALSE (pitchDialog.isVisible());
    // The previews made on the way leave no steps of their own; OK makes the single one.
    ASSERT_EQ (model.undoSteps.size(), 1u);
    // OK also updates the pitch stored with the note, not just the pitch curve.
    EXPECT_NEAR (model.noteModels[1]->notes[0].pitch, 62.0f, 0.01f);

    // Hiding the reference takes the target away again.
    bar.showMidiReferenceToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (toReference.isEnabled());
    EXPECT_FALSE (toReference.getToggleState());
}

TEST_F (CorrectionCanvas, AReferencePitchChangedInTheSideBarRecountsTheOpenPitchDialog)
{
    // 0.3 semitones off A: 60 % of half a semitone at 440 Hz, under 20 % at 450 Hz.
    addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f } });
    showNotes();

    panel.showAutoPitchCorrectPanel();
    // At 60 % the note lies within 50 to 100 %.
    pitchDialog.rangeSlider.setMinAndMaxValues (50.0, 100.0, juce::sendNotificationSync);
    EXPECT_EQ (pitchDialog.filterLabel.getText(), "Filtered Notes: 1/1");

    // 450 Hz lies 12 * log2 (450 / 440), about 0.39 semitones, above 440 Hz. The semitones move up
    // by that much, so the note is now about 0.09 off its target or 18 %, below the range.
    document->sideBar.referenceField.setText ("450", juce::sendNotificationSync);
    EXPECT_EQ (pitchDialog.filterLabel.getText(), "Filtered Notes: 0/1");
    pitchDialog.cancel();
}

TEST_F (CorrectionCanvas, TheSideBarsGridAndTempoReachTheOpenTimingDialog)
{
    // Note 0 on the line at 0.5 s, halfway between two lines of a 1/4 at 60 BPM; note 1
    // 50 ms after the line at 1 s: 20 % of half a 1/4 at 120 BPM, 80 % of half a 1/16, 40 %
    // of half a 1/16 at 60 BPM.
    addClip (1, 0, 0.0, 800, { { frameAt (0.5), frameAt (0.5) + 30, 57.0f }, { frameAt (1.05), frameAt (1.05) + 30, 57.0f } });
    showNotes();
    auto& bar = document->sideBar;
    ASSERT_EQ (bar.gridBox.getSelectedId(), 1);

    // Mode 1 is the timing mode; the grid and tempo matter to its dialog.
    panel.setEditMode (1, false);
    panel.showAutoTimeCorrectPanel();
    timingDialog.rangeSlider.setMinAndMaxValues (0.0, 50.0, juce::sendNotificationSync);
    EXPECT_EQ (timingDialog.filterLabel.getText(), "Filtered Notes: 2/2");

    // The change column merely labels a failure. The same count can stand for different notes: at
    // 1/16 and 120 BPM note 0 passes, at 1/4 and 60 BPM note 1 does.
    struct Case { const char* change; int grid; const char* tempo; const char* shownGrid; const char* counts; };
    const Case cases[] { { "grid 1/16", 3, "120", "1/16", "Filtered Notes: 1/2" },
                         { "tempo 60", 3, "60", "1/16", "Filtered Notes: 2/2" },
                         { "grid 1/4", 1, "60", "1/4", "Filtered Notes: 1/2" },
                         { "tempo 120", 1, "120", "1/4", "Filtered Notes: 2/2" },
                         { "grid 1/16 again", 3, "120", "1/16", "Filtered Notes: 1/2" } };
    for (const auto& c : cases)
    {
        // A control is set just where it differs from the row, so that one row changes either the
        // grid or the tempo and shows that this one alone reaches the dialog.
        if (bar.gridBox.getSelectedId() != c.grid)
            bar.gridBox.setSelectedId (c.grid, juce::sendNotificationSync);
        // The field shows its tempo with two decimals, so 120 is compared as 120.00.
        if (bar.tempoField.getText() != juce::String (c.tempo) + ".00")
            bar.tempoField.setText (c.tempo, juce::sendNotificationSync);
        EXPECT_EQ (timingDialog.gridBox.getText(), c.shownGrid) << c.change;
        EXPECT_EQ (timingDialog.filterLabel.getText(), c.counts) << c.change;
    }

    // OK applies the grid the dialog shows.
    timingDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    // Note 1 is 80 % off at this grid and would be left out by the former range, so the range is
    // opened fully before OK.
    timingDialog.rangeSlider.setMinAndMaxValues (0.0, 100.0, juce::sendNotificationSync);
    clickButton (timingDialog.okButton, 1000);
    ASSERT_EQ (model.undoSteps.size(), 1u);
    const auto& clip = *model.noteModels[1];
    // The 1/16 lines around 1.05 s are 1.0 s and 1.125 s; the nearer one is 1.0 s.
    EXPECT_NEAR (model.placements[0]->frameToTime (clip.notes[1].start), 1.0f, 0.01f);
}

TEST_F (CorrectionCanvas, CancelRestoresTheCommittedPitchAndKeepsTheLastPreviewsSettings)
{
    auto& clip = addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f }, { 100, 150, 58.4f } });
    showNotes();

    panel.showAutoPitchCorrectPanel();
    pitchDialog.maskToggle.setToggleState (true, juce::sendNotificationSync);
    pitchDialog.rangeSlider.setMinAndMaxValues (20.0, 80.0, juce::sendNotificationSync);
    pitchDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    // Confirms that the preview did change the pitch, so the restored pitch below means something.
    ASSERT_NE (clip.pitch, clip.committedPitch);

    pitchDialog.cancel();

    EXPECT_FALSE (pitchDialog.isVisible());
    // A cancelled dialog is taken off the canvas and not merely hidden.
    EXPECT_EQ (pitchDialog.getParentComponent(), nullptr);
    EXPECT_FALSE (panel.correctionPanelVisible);
    EXPECT_EQ (clip.pitch, clip.committedPitch);
    EXPECT_TRUE (panel.correctionMask.empty());
    EXPECT_EQ (clip.liveEditStart, -1);
    EXPECT_TRUE (model.undoSteps.empty());
    // The range and the mask were stored by the previews, so cancelling the pitch does not take
    // them back.
    EXPECT_EQ (settings.properties->getDoubleValue ("AutoPitchCorrectMinThs"), 20.0);
    EXPECT_EQ (settings.properties->getDoubleValue ("AutoPitchCorrectMaxThs"), 80.0);
    EXPECT_TRUE (settings.properties->getBoolValue ("AutoPitchCorrectMaskUnaffected"));
}

TEST_F (CorrectionCanvas, OkMakesOneUndoStepOverEveryClip)
{
    addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f } });
    // The first clip of 400 frames ends at about 2.3 s, so the second at 3 s does not overlap it.
    addClip (2, 1, 3.0, 400, { { 10, 60, 60.4f } });
    showNotes();

    panel.showAutoPitchCorrectPanel();
    pitchDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    pitchDialog.applyCorrection();

    ASSERT_EQ (model.undoSteps.size(), 1u);
    // One step holds a record per changed clip, so a single undo covers both.
    EXPECT_EQ (model.undoSteps[0].records.size(), 2u);
    // A step over several placements carries -1, where the double click on one placement stores
    // that placement's id.
    EXPECT_EQ (model.undoSteps[0].placementId, -1);
    EXPECT_NEAR (pitchInside (1, 0), 57.0f, 0.01f);
    EXPECT_NEAR (pitchInside (2, 0), 60.0f, 0.01f);
    EXPECT_FALSE (pitchDialog.isVisible());
}

TEST_F (CorrectionCanvas, TheDialogsKeysAreThoseInForceOfTheirCommands)
{
    addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f } });
    showNotes();
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey), k ('k', 0, 'k');

    panel.showAutoPitchCorrectPanel();
    // A key the dialog does not use is reported as not handled, so it can pass on to others.
    EXPECT_FALSE (pitchDialog.keyPressed (k));
    EXPECT_TRUE (pitchDialog.keyPressed (escapeKey));
    EXPECT_FALSE (pitchDialog.isVisible());

    panel.showAutoPitchCorrectPanel();
    pitchDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    EXPECT_TRUE (pitchDialog.keyPressed (returnKey));
    EXPECT_EQ (model.undoSteps.size(), 1u);

    // The user moved "Auto Correct - OK" to K: Return passes on, K applies.
    panel.correctionLink.currentKeyOf = [] (int id) {
        // Replaces the key of one command; other commands, such as the one behind Escape, keep
        // their built-in keys.
        return id == 1285 ? ShortcutKey::fromKeyPress (juce::KeyPress ('k', 0, 'k')) : getBuiltInKeyOf (id);
    };
    panel.showAutoPitchCorrectPanel();
    pitchDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    // The former key must no longer be swallowed once the command has moved to another one.
    EXPECT_FALSE (pitchDialog.keyPressed (returnKey));
    EXPECT_TRUE (pitchDialog.isVisible());
    EXPECT_TRUE (pitchDialog.keyPressed (k));
    EXPECT_FALSE (pitchDialog.isVisible());
}

TEST_F (CorrectionCanvas, TheDocumentsCommandTableGivesTheDialogsKeys)
{
    addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f } });
    showNotes();
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), k ('k', 0, 'k');

    ASSERT_NE (document->shortcutsPanel, nullptr);
    // This test leaves the dialog's key lookup as the document set it up and changes the command
    // table behind it.
    auto* okRow = document->shortcutsPanel->commandTable.findRow (1285);
    ASSERT_NE (okRow, nullptr);
    EXPECT_EQ (okRow->currentKey, ShortcutKey::fromKeyPress (returnKey));
    // Written straight into the row before the dialog opens, so the opened dialog has to take its
    // key from the table.
    okRow->currentKey = ShortcutKey::fromKeyPress (k);

    panel.showAutoPitchCorrectPanel();
    EXPECT_FALSE (pitchDialog.keyPressed (returnKey));
    EXPECT_TRUE (pitchDialog.isVisible());
    EXPECT_TRUE (pitchDialog.keyPressed (k));
    EXPECT_FALSE (pitchDialog.isVisible());
    // The amount is still 0 from the opening, yet OK records its step.
    EXPECT_EQ (model.undoSteps.size(), 1u);
}

//==============================================================================
// The timing dialog.

TEST_F (CorrectionCanvas, TheTimingDialogsGridIsTheSideBarsGrid)
{
    addClip (1, 0, 0.0, 800, { { frameAt (1.1), frameAt (1.1) + 30, 57.0f } });
    showNotes();

    // A stand-in side bar: it takes the choice, hands the grid to the canvas and refreshes
    // the dialog, as the side bar's grid box does.
    int sideBarGrid = 12;
    // The lambda refers to a local variable of this test, while the canvas belongs to the fixture;
    // it is replaced by nullptr before the test ends.
    panel.correctionLink.chooseGrid = [&] (int id) {
        sideBarGrid = id;
        panel.gridType = id;
        // Set without a notification, or the box would report the choice again and call this
        // function in a loop.
        timingDialog.gridBox.setSelectedId (id, juce::dontSendNotification);
        timingDialog.updatePreview();
    };
    // Grid 12 is the one shown as 1/8 T below. It is set before the opening, which takes over the
    // canvas's grid.
    panel.gridType = sideBarGrid;
    panel.setEditMode (1, false);
    panel.showAutoTimeCorrectPanel();
    EXPECT_EQ (timingDialog.gridBox.getText(), "1/8 T");
    EXPECT_EQ (timingDialog.title.getText(), "Automatic Timing Correction");

    // Here the choice goes the other way, from the dialog to the side bar and from there to the
    // canvas.
    timingDialog.gridBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (sideBarGrid, 3);
    EXPECT_EQ (panel.gridType, 3);
    EXPECT_EQ (timingDialog.gridBox.getText(), "1/16");

    // Without a side bar the canvas takes the grid itself.
    panel.correctionLink.chooseGrid = nullptr;
    timingDialog.gridBox.setSelectedId (20, juce::sendNotificationSync);
    EXPECT_EQ (panel.gridType, 20);

    // "Use Midi Onsets" is never shown.
    EXPECT_EQ (timingDialog.useMidiOnsetsToggle.getParentComponent(), nullptr);
    timingDialog.cancel();
}

TEST_F (CorrectionCanvas, ATimingDialogWithoutNotesCountsNothingAndRecordsNothing)
{
    // No clip has been added, so the canvas has no boxes at all.
    showNotes();
    panel.setEditMode (1, false);
    panel.showAutoTimeCorrectPanel();
    EXPECT_EQ (timingDialog.filterLabel.getText(), "Filtered Notes: 0/0");
    timingDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    // OK still closes the dialog, but with no note to move it leaves no empty undo step behind.
    timingDialog.applyCorrection();
    EXPECT_TRUE (model.undoSteps.empty());
    EXPECT_FALSE (timingDialog.isVisible());
}

TEST_F (CorrectionCanvas, ResetFilterOpensTheRangeAndKeepsAmountAndMask)
{
    addClip (1, 0, 0.0, 800, { { frameAt (1.1), frameAt (1.1) + 30, 57.0f } });
    showNotes();
    panel.setEditMode (1, false);
    panel.showAutoTimeCorrectPanel();
    // Range, amount and mask are all moved from their values after opening, so it shows which of
    // them the reset touches.
    timingDialog.rangeSlider.setMinAndMaxValues (30.0, 60.0, juce::sendNotificationSync);
    timingDialog.amountSlider.setValue (40.0, juce::sendNotificationSync);
    timingDialog.maskToggle.setToggleState (true, juce::sendNotificationSync);

    timingDialog.resetFilter();

    EXPECT_EQ (timingDialog.rangeBox.getText(), "0 - 100 %");
    EXPECT_EQ (timingDialog.amountSlider.getValue(), 40.0);
    EXPECT_TRUE (timingDialog.maskToggle.getToggleState());
    // The opened range has been stored too, so the next opening would start with it.
    EXPECT_EQ (settings.properties->getDoubleValue ("AutoTimeCorrectMaxThs"), 100.0);
    timingDialog.cancel();
}

TEST_F (CorrectionCanvas, TheDialogPaintsItsFilterAreaOnItsBackgroundInsideItsBorder)
{
    showNotes();
    panel.showAutoPitchCorrectPanel();
    const auto probe = gui::PixelProbe::ofPainting (pitchDialog);
    // The expected colours go through the same brightness adjustment as the interface, so the
    // comparison does not depend on the current brightness setting.
    const auto adjusted = [] (juce::uint32 argb) { return BrightnessManager::adjust (juce::Colour (argb)); };

    EXPECT_LE (gui::PixelProbe::difference (probe.at (0, 0), adjusted (0xff262626)), 2);
    // The opposite corner of a dialog 290 px wide and 292 px high.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (289, 291), adjusted (0xff262626)), 2);
    EXPECT_LE (gui::PixelProbe::difference (probe.at (5, 150), adjusted (0xff303030)), 2);
    // The filter area runs from 6 px above the filter label (y 121) to 8 px below the mask
    // toggle (bottom 247), from x 13 to 13 px before the right edge.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (16, 117), adjusted (0xff2b2b2b)), 2);
    // The area spans y 115 (121 - 6) to 255 (247 + 8). Rows 117 and 252 are just inside it, and
    // row 258 below is already plain background.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (16, 252), adjusted (0xff2b2b2b)), 2);
    EXPECT_LE (gui::PixelProbe::difference (probe.at (16, 258), adjusted (0xff303030)), 2);
    // With a width of 290 px the area ends at x 277, so x 280 is background again.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (280, 150), adjusted (0xff303030)), 2);
    pitchDialog.cancel();
}

//==============================================================================
// What closes a dialog.

TEST_F (CorrectionCanvas, TheCommandOpensAndCancelsTheDialogOfTheModeAndOtherActionsCancelIt)
{
    auto& clip = addClip (1, 0, 0.0, 400, { { 10, 60, 57.3f } });
    showNotes();

    EXPECT_TRUE (panel.toggleAutoCorrectionPanel());
    EXPECT_TRUE (pitchDialog.isVisible());
    EXPECT_EQ (pitchDialog.getParentComponent(), &panel);
    pitchDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    // The same command closes an open dialog as a cancel, so the previewed pitch is taken back.
    EXPECT_TRUE (panel.toggleAutoCorrectionPanel());
    EXPECT_FALSE (pitchDialog.isVisible());
    EXPECT_EQ (clip.pitch, clip.committedPitch);

    // A change of edit mode cancels it.
    panel.showAutoPitchCorrectPanel();
    pitchDialog.amountSlider.setValue (100.0, juce::sendNotificationSync);
    // The preview is taken back before the canvas goes on in the new mode, so no half-finished
    // pitch edit is left behind.
    panel.setEditMode (1, false);
    EXPECT_FALSE (pitchDialog.isVisible());
    EXPECT_EQ (clip.pitch, clip.committedPitch);

    // In the Timing mode the command opens the timing dialog; an undo cancels it.
    EXPECT_TRUE (panel.toggleAutoCorrectionPanel());
    EXPECT_TRUE (timingDialog.isVisible());
    panel.undoStep (false);
    EXPECT_FALSE (timingDialog.isVisible());
    EXPECT_FALSE (panel.correctionPanelVisible);

    panel.setEditMode (2, false);
    // Mode 2 has no correction dialog; the command returns false and opens nothing.
    EXPECT_FALSE (panel.toggleAutoCorrectionPanel());
    EXPECT_FALSE (pitchDialog.isVisible() || timingDialog.isVisible());
}

} // namespace
} // namespace kaloret
