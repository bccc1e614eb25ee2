/*
 * Drives the panel with a synthetic pointer and checks what a gesture on a note's handles leaves
 * behind. A test hovers a handle first, because the press acts on what is hovered, then presses,
 * drags and releases at given milliseconds. Live steps change the working pitch and the value
 * label; the release either records one undo step or puts the committed state back. The tests
 * therefore look at the label, the undo steps and the clip's frames together. Clicks with the
 * right button and double clicks are checked in the same way.
 */
#include "CanvasModelSupport.h"

#include "model/EditModel.h"
#include "view/HandleDrag.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The working pitch averaged over a stretch of frames. */
float meanPitch (const NoteModel& clip, int from, int to)
{
    float sum = 0.0f;
    for (int f = from; f < to; ++f)
        sum += clip.pitch[(size_t) f];
    return sum / (float) (to - from);
}

TEST (HandleDragGesture, EachHandleRecordsOneStepWithItsValueAndLabel)
{
    struct Case
    {
        const char* what;
        int handle;
        float dy;
        bool sibilants;
        const char* label;
        int code; // -1: nothing recorded
        float value;
    };

    // The same 35 px upwards give a whole semitone on the formants but only a tenth of one on the
    // fine pitch. Vibrato is recorded as a factor, so 110 % is 1.1.
    for (const auto& c : { Case { "Fine Pitch", HandleDrag::finePitch, -35.0f, false, "+10 cent", 0, 0.1f },
                           Case { "Formants", HandleDrag::formants, -35.0f, false, "+1.0 st", 6, 1.0f },
                           Case { "Amplitude", HandleDrag::level, -6.0f, false, "+0.2 dB", 7, 0.2f },
                           Case { "Vibrato", HandleDrag::vibrato, -14.0f, false, "110 %", 2, 1.1f },
                           Case { "Sibilants", HandleDrag::level, -6.0f, true, "No Sibilants", -1, 0.0f } })
    {
        SCOPED_TRACE (c.what);
        EditingDocument doc;
        // Pins the panel size for which the drag distances below are chosen.
        ASSERT_EQ (doc.panel.getHeight(), 2100);
        doc.panel.sibilantsEditing = c.sibilants;
        doc.hoverHandle (1, c.handle);
        ASSERT_EQ (doc.panel.hoveredHandle, c.handle);

        doc.dragHandle (c.dy);

        EXPECT_EQ (doc.panel.valueLabel, c.label);
        if (c.code < 0)
        {
            // With sibilants editing on, the amplitude handle finds none in this note: the label
            // says so and the release leaves no undo step.
            EXPECT_TRUE (doc.model.undoSteps.empty());
            continue;
        }
        ASSERT_EQ (doc.model.undoSteps.size(), 1u);
        const auto& step = doc.model.undoSteps.back();
        EXPECT_EQ (step.placementId, 3);
        ASSERT_FALSE (step.records.empty());
        EXPECT_EQ ((int) step.records.front().type, c.code);
        EXPECT_NEAR (step.records.front().value, c.value, 1.0e-4);
        // The release must also end the drag, or later moves would still count as part of it.
        EXPECT_EQ (doc.panel.draggedHandle, -1);
    }
}

TEST (HandleDragGesture, LeftSlopeMovesTheStartAndRightSlopeTheEnd)
{
    struct Case
    {
        int handle;
        bool startMoves;
    };

    // Both slopes record the same type, so only the pitch at the two ends tells them apart.
    for (const auto& c : { Case { HandleDrag::leftSlope, true }, Case { HandleDrag::rightSlope, false } })
    {
        SCOPED_TRACE (c.handle);
        EditingDocument doc;
        const auto& clip = doc.clip();
        // The second note covers frames 400 to 600; five frames at each end are averaged. The clip
        // is held by reference, so the same call after the drag reads the changed pitch.
        const float startBefore = meanPitch (clip, 400, 405), endBefore = meanPitch (clip, 595, 600);
        doc.hoverHandle (1, c.handle);
        doc.dragHandle (-35.0f);

        ASSERT_EQ (doc.model.undoSteps.size(), 1u);
        EXPECT_EQ ((int) doc.model.undoSteps.back().records.front().type, 1);
        const float startRise = meanPitch (clip, 400, 405) - startBefore, endRise = meanPitch (clip, 595, 600) - endBefore;
        // The dragged end has to rise by more than half a semitone while the opposite end stays
        // within a tenth.
        EXPECT_GT (c.startMoves ? startRise : endRise, 0.5f);
        EXPECT_NEAR (c.startMoves ? endRise : startRise, 0.0f, 0.1f);
    }
}

TEST (HandleDragGesture, ReleasesThatRecordNothingLeaveTheNoteAsItWas)
{
    struct Case
    {
        const char* what;
        bool snap;
        int dragModifiers, releaseModifiers;
        float dy;
        const char* label;
        float recorded; // NAN: nothing
    };

    // 40 px up at 100 px per semitone.
    const int left = Pointer::left, shift = juce::ModifierKeys::shiftModifier, command = juce::ModifierKeys::commandModifier;
    const float none = std::nanf ("");
    // Snapping rounds 0.4 semitones to 0, and shift suspends it only while held. The modifiers at
    // release decide: without shift the value snaps back to 0, and with command the change is
    // dropped, although the label showed +0.4 st in both cases.
    for (const auto& c : { Case { "no movement", true, left, left, 0.0f, "0 st", none },
                           Case { "snapped below half a semitone", true, left, left, -40.0f, "0 st", none },
                           Case { "free with shift", true, left | shift, left | shift, -40.0f, "+0.4 st", 0.4f },
                           Case { "shift let go before release", true, left | shift, left, -40.0f, "+0.4 st", none },
                           Case { "command at release", false, left, left | command, -40.0f, "+0.4 st", none },
                           Case { "free without snapping", false, left, left, -40.0f, "+0.4 st", 0.4f } })
    {
        SCOPED_TRACE (c.what);
        EditingDocument doc (100.0f);
        doc.panel.snapToSemitones = c.snap;
        // A copy, not a reference, so that it keeps the pitch from before the drag.
        const auto committed = doc.clip().committedPitch;
        doc.hoverHandle (1, HandleDrag::body);
        ASSERT_EQ (doc.panel.hoveredHandle, HandleDrag::body);

        const auto from = doc.lastPosition();
        auto& pointer = doc.pointer;
        pointer.press (from, 0, c.dragModifiers);
        // Both steps come more than 30 ms after the press; earlier ones would be ignored.
        pointer.drag (from.translated (0.0f, c.dy), 50, c.dragModifiers);
        pointer.drag (from.translated (0.0f, c.dy), 60, c.dragModifiers);
        EXPECT_EQ (doc.panel.valueLabel, c.label);
        pointer.release (from.translated (0.0f, c.dy), 70, c.releaseModifiers);

        if (std::isnan (c.recorded))
        {
            EXPECT_TRUE (doc.model.undoSteps.empty());
            // The working pitch has to be restored too, since the live steps may have changed it
            // before the release.
            EXPECT_EQ (doc.clip().pitch, committed);
        }
        else
        {
            ASSERT_EQ (doc.model.undoSteps.size(), 1u);
            EXPECT_NEAR (doc.model.undoSteps.back().records.front().value, c.recorded, 1.0e-4);
            // The note starts at pitch 57, so the mean of its middle frames shows the recorded
            // shift directly.
            EXPECT_NEAR (meanPitch (doc.clip(), 450, 550) - 57.0f, 0.4f, 0.05f);
        }
    }
}

TEST (HandleDragGesture, StepsWithin30MsOfThePressAreIgnored)
{
    EditingDocument doc;
    const auto before = doc.clip().pitch;
    doc.hoverHandle (1, HandleDrag::formants);
    const auto from = doc.lastPosition();
    doc.pointer.press (from, 1000);
    // Exactly 30 ms after the press still counts as too early; the step at 31 ms is the first one
    // taken.
    doc.pointer.drag (from.translated (0.0f, -35.0f), 1030);
    EXPECT_EQ (doc.panel.draggedHandle, -1);
    EXPECT_TRUE (doc.panel.valueLabel.isEmpty());

    doc.pointer.drag (from.translated (0.0f, -35.0f), 1031);
    EXPECT_EQ (doc.panel.draggedHandle, HandleDrag::formants);
    // The ignored step loses no distance: the value is measured from the press, so the full 35 px
    // count at once.
    EXPECT_EQ (doc.panel.valueLabel, "+1.0 st");
    EXPECT_EQ (doc.clip().pitch, before); // formants move, not the pitch
}

TEST (HandleDragGesture, DraggingAnUnselectedNoteDropsTheSelection)
{
    EditingDocument doc;
    // The notes on both sides are selected, but not the dragged one between them. Had the drag
    // kept the selection, their pitch would move as well.
    doc.panel.selectedNotes.addToSelection (0);
    doc.panel.selectedNotes.addToSelection (2);
    doc.hoverHandle (1, HandleDrag::finePitch);
    doc.dragHandle (-35.0f);

    EXPECT_EQ (doc.panel.selectedNotes.getNumSelected(), 0);
    ASSERT_EQ (doc.model.undoSteps.size(), 1u);
    EXPECT_NEAR (meanPitch (doc.clip(), 450, 550) - 57.0f, 0.1f, 0.02f);
    // The middles of the other two notes must stay at 57, which shows that only the dragged note
    // changed.
    EXPECT_NEAR (meanPitch (doc.clip(), 150, 250), 57.0f, 1.0e-3);
    EXPECT_NEAR (meanPitch (doc.clip(), 750, 850), 57.0f, 1.0e-3);
}

TEST (HandleDragGesture, ARightClickOnTheAmplitudeHandleMutesTheSelectionInOneStep)
{
    EditingDocument doc;
    for (const int box : { 0, 1, 2 })
        doc.panel.selectedNotes.addToSelection (box);
    doc.hoverHandle (1, HandleDrag::level);
    const auto at = doc.lastPosition();
    doc.pointer.press (at, 0, Pointer::right);
    doc.pointer.release (at, 40, Pointer::right);

    ASSERT_EQ (doc.model.undoSteps.size(), 1u);
    EXPECT_EQ ((int) doc.model.undoSteps.back().records.front().type, 9);
    const auto& gain = doc.clip().muteGain;
    // One frame from the middle of each of the three notes, so a note left out of the muting would
    // show.
    for (const int f : { 200, 500, 800 })
        EXPECT_EQ (gain[(size_t) f], 0.0f) << f;
    EXPECT_EQ (doc.panel.selectedNotes.getNumSelected(), 3);
}

TEST (HandleDragGesture, ARightClickBesideTheNotesRequestsThePlayMarker)
{
    EditingDocument doc;
    doc.pointer.move ({ 30.0f, 30.0f });
    doc.pointer.press ({ 30.0f, 30.0f }, 0, Pointer::right);
    // At 300 px per second, x 30 is 0.1 s. The press alone makes the request; no release is sent.
    EXPECT_FLOAT_EQ (doc.panel.markerRequestTime, 30.0f / 300.0f);
}

TEST (DoubleClickCorrection, ADoubleClickInsideANoteHandsItsPlacementOn)
{
    EditingDocument doc;
    int corrected = -1;
    // The callback receives the placement's id, 3, and not the index of the clicked box, 2; -1
    // would mean that it was never called.
    doc.panel.onDoubleClickCorrection = [&] (int placementId) { corrected = placementId; };
    doc.pointer.move (doc.centreOf (2));
    const auto at = doc.centreOf (2);
    doc.pointer.press (at, 0);
    doc.pointer.release (at, 40);
    // The second press carries the click count 2, which makes it a double click; the first pair is
    // an ordinary click.
    doc.pointer.press (at, 100, Pointer::left, 2);
    doc.pointer.release (at, 140, Pointer::left, 2);

    EXPECT_EQ (corrected, 3);
    EXPECT_TRUE (doc.panel.selectedNotes.isSelected (2));
    // No delayed single click may remain pending, or it would act on the note after the double
    // click has been handled.
    EXPECT_FALSE (doc.panel.isTimerRunning (viewconstants::delayedClickTimerId));
}

} // namespace
} // namespace kaloret
