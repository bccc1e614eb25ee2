/*
 * Checks that undo and redo move clips, placements, harmony rows and processing regions between
 * the states held in edit records. Steps come either from the real edit commands or from records
 * built by hand, which are applied with redoEditRecord and then pushed into the history. Undo
 * writes the before-values of the step at currentStep and moves the index back; redo moves forward
 * and writes the after-values. The clip tests compare whole copies of the clip, live and committed
 * data alike, and the time line tests check ids, timing and regions. Hand-made records must keep
 * the exact number layout of their type.
 */
#include "NoteValueEditFixture.h"

#include "model/AutoTimingCorrection.h"
#include "model/ProcessingRegions.h"
#include "model/SelectionCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace kaloret
{
namespace
{
    constexpr int clipFrames = 120;
    constexpr int clipId = 4;

    // Takes the half-open range from start up to but not including end, without a bounds check, so
    // both must lie within the curve.
    std::vector<float> framesOf (const std::vector<float>& curve, int start, int end)
    {
        return { curve.begin() + start, curve.begin() + end };
    }

    // The order of these six numbers is the layout that split and merge records use for one note,
    // so it must not change on its own.
    std::vector<int> boundsInts (const NoteBounds& b)
    {
        return { b.boundsStart, b.fadeInEnd, b.fadeOutStart, b.boundsEnd, b.pitchWindowStart, b.pitchWindowEnd };
    }

    std::vector<int> joined (std::initializer_list<std::vector<int>> groups)
    {
        std::vector<int> all;
        for (const auto& group : groups)
            all.insert (all.end(), group.begin(), group.end());
        return all;
    }

    /** Records a hand-made record as an edit would: its after-values applied and counted,
        then one step in the history. */
    void commitByHand (ModelFixture& fixture, const EditRecord& record, int placementId = 0)
    {
        // The clip must exist, as the result of the lookup is dereferenced at once.
        fixture.model.findNoteModel (record.clipId)->redoEditRecord (record);
        // Steps after currentStep are not dropped here, so call this only while the history stands
        // at its last step; otherwise undone steps would stay in the middle of the list.
        fixture.model.undoSteps.push_back ({ placementId, { record } });
        fixture.model.currentStep = static_cast<int> (fixture.model.undoSteps.size()) - 1;
    }

    // Copies the stretch of the curve as before-values and adds the same change to each for the
    // after-values. A change of 0 gives two equal lists, which timingRecord then alters itself.
    EditRecord curveRecord (std::uint32_t type, const std::vector<float>& curve, int start, int end, float change)
    {
        EditRecord record;
        record.type = type;
        record.clipId = clipId;
        record.startFrame = start;
        record.valuesBefore = framesOf (curve, start, end);
        record.valuesAfter = record.valuesBefore;
        for (auto& value : record.valuesAfter)
            value += change;
        return record;
    }

    EditRecord timingRecord (std::uint32_t type, const NoteModel& clip, int start, int end, int endFrame)
    {
        auto record = curveRecord (type, clip.frameTimes, start, end, 0.0f);
        // The shift grows by 0.001 per frame, from 0.001 on the first to 0.020 on the last of 20
        // frames, so each frame has its own value and a copy that is off by one frame shows up.
        for (size_t k = 0; k < record.valuesAfter.size(); ++k)
            record.valuesAfter[k] += 0.001f * static_cast<float> (k + 1);
        // One integer per frame beside the time values, so both lists must have the same length.
        record.intsBefore.assign (record.valuesBefore.size(), 256);
        record.intsAfter.assign (record.valuesBefore.size(), 300);
        record.auxBefore = clip.timeOffset;
        record.auxAfter = 0.25f;
        // Sets how far the edit counts reach, apart from the number of values: the timingChange
        // case stores frames 20 to 39 but passes 45.
        record.endFrame = endFrame;
        return record;
    }

    /** A clip with five notes, five sibilants, three overtone curves and a placement. */
    struct UndoFixture
    {
        UndoFixture()
            : clip (addEditableClip (fixture, clipId, clipFrames, fiveTestNotes(),
                                     { { 18, 19 }, { 38, 40 }, { 58, 59 }, { 78, 82 }, { 98, 99 } }))
        {
            for (int overtone = 0; overtone < 3; ++overtone)
            {
                // The whole part tells the overtones apart and the fraction the frames: overtone 2
                // at frame 35 holds about 2.35. A block written to the wrong overtone or offset
                // therefore cannot match.
                std::vector<float> curve (clipFrames);
                for (int j = 0; j < clipFrames; ++j)
                    curve[static_cast<size_t> (j)] = static_cast<float> (overtone) + 0.01f * static_cast<float> (j);
                clip.overtoneMagnitudes.push_back (curve);
            }
            // Live and committed curves must start equal, because the hand-made records read their
            // before-values from the committed ones and undo writes both.
            clip.committedOvertoneMagnitudes = clip.overtoneMagnitudes;
            // Makes the modes of notes 1 to 3 differ at the start, so undoing a mode change over
            // all three has to bring back each note's own mode.
            clip.notes[1].sibilantMode = 1;
            fixture.addPlacement (0, clipId, 0.0, 1.2);
        }

        // Declared before the references, because the constructor adds the clip to it and model is
        // bound to its member.
        ModelFixture fixture;
        EditModel& model = fixture.model;
        NoteModel& clip;
    };

    // The edit counts are compared separately from the rest of the clip state, so a wrong counter
    // fails even when all curves match.
    void expectSameState (const NoteModel& actual, const NoteModel& expected)
    {
        expectSameClipState (actual, expected);
        EXPECT_EQ (actual.editCounts, expected.editCounts);
    }

    //==============================================================================
    struct RoundTripCase
    {
        const char* name;
        std::function<void (UndoFixture&)> edit;
    };

    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    void PrintTo (const RoundTripCase& c, std::ostream* os) { *os << c.name; }

    // Each edit must add exactly one undo step and change at least one of the fields that the
    // round trip compares, or the test stops before its first undo.
    const RoundTripCase roundTrips[] = {
        { "NotePitch", [] (UndoFixture& f) { applyPitchToSelection (f.model, { { clipId, { 1, 2 } } }, 0.8f, true, 0); } },
        { "NoteSlope", [] (UndoFixture& f) { applyEndSlopeToSelection (f.model, { { clipId, { 2, 3 } } }, -1.2f, true, 0); } },
        { "NoteVibrato", [] (UndoFixture& f) { applyVibratoToSelection (f.model, { { clipId, { 3 } } }, 0.3f, true, 0); } },
        { "NoteFormants", [] (UndoFixture& f) { f.model.applyNoteFormants ({ { clipId, { 0, 4 } } }, 1.5f, true, 0); } },
        { "NoteAmplitude", [] (UndoFixture& f) { applyNoteAmplitudeToSelection (f.model, { { clipId, { 1 } } }, -7.0f, true, 0); } },
        { "NoteSibilantAmplitude", [] (UndoFixture& f) { applySibilantAmplitudeToSelection (f.model, { { clipId, { 1, 2, 3 } } }, 5.0f, true, 0); } },
        { "NoteMute", [] (UndoFixture& f) { toggleMuteOfSelection (f.model, { { clipId, { 2, 3 } } }, 0); } },
        { "NoteSibilantsProcessing", [] (UndoFixture& f) { setSibilantModeOfSelection (f.model, { { clipId, { 1, 2, 3 } } }, 0, -1); } },
        { "PitchDrawing", [] (UndoFixture& f)
          {
              // The integers come in groups of four: a note index, then its fade-out start, bounds
              // end and pitch window end for the left note, or bounds start, fade-in end and pitch
              // window start for the right one. Here the junction of notes 1 and 2 moves from
              // 46..54 to 44..52.
              auto record = curveRecord (pitchDrawing, f.clip.committedPitch, 40, 60, 0.5f);
              record.intsBefore = { 1, 46, 54, 46, 2, 46, 54, 54 };
              record.intsAfter = { 1, 44, 52, 44, 2, 44, 52, 52 };
              commitByHand (f.fixture, record);
          } },
        { "AutoPitchCorrect", [] (UndoFixture& f)
          {
              auto record = curveRecord (autoPitchCorrect, f.clip.committedPitch, 20, 60, -0.3f);
              // Two frame ranges, 20 to 30 and 50 to 55, which decide where the edit is counted;
              // the curve itself is changed from 20 to 60.
              record.intsBefore = { 20, 30, 50, 55 };
              commitByHand (f.fixture, record);
          } },
        { "AutoTimingCorrect", [] (UndoFixture& f) { commitByHand (f.fixture, timingRecord (autoTimingCorrect, f.clip, 20, 40, -1)); } },
        { "TimingChange", [] (UndoFixture& f) { commitByHand (f.fixture, timingRecord (timingChange, f.clip, 20, 40, 45)); } },
        { "ResetTimingChanges", [] (UndoFixture& f) { commitByHand (f.fixture, timingRecord (resetTimingChanges, f.clip, 0, 120, -1)); } },
        // The timing builders themselves, each after a live preview.
        { "AutoTimingCorrectCommand", [] (UndoFixture& f)
          {
              TimingCorrectionItem group;
              group.firstNote = 1;
              group.anchorNote = 2;
              group.lastNote = 3;
              group.shift = 0.015f;
              // The live call must add no step, and the step of the commit must lead back to the
              // state before the preview, since the copy to compare with was taken before both
              // calls.
              applyAutoTimingCorrection (f.model, { { clipId, { group } } }, false);
              applyAutoTimingCorrection (f.model, { { clipId, { group } } }, true);
          } },
        { "LocalTimingDrag", [] (UndoFixture& f)
          {
              // The preview uses another distance than the commit, so preview values left in the
              // clip or in the record would break the comparison.
              f.clip.applyTimingDrag ({ 0, 1 }, 0, true, 2, 0.04f, false, 0);
              f.clip.applyTimingDrag ({ 0, 1 }, 0, true, 2, 0.0217f, true, 0);
          } },
        { "RippleTimingDrag", [] (UndoFixture& f)
          {
              // Ends with a smaller distance than its preview, as in the local drag, but moves to
              // the left.
              f.clip.makeTimingChangeEdit ({ 1, 2 }, 2, false, 0, -0.1f, false, 0);
              f.clip.makeTimingChangeEdit ({ 1, 2 }, 2, false, 0, -0.0311f, true, 0);
          } },
        { "ResetPitchChanges", [] (UndoFixture& f)
          {
              auto record = curveRecord (resetPitchChanges, f.clip.committedPitch, 60, 80, 0.25f);
              // The junction of notes 2 and 3: its fades narrow from 66..74 to 67..73, while the
              // pitch window values 66 and 74 stay as they are.
              record.intsBefore = { 2, 66, 74, 66, 3, 66, 74, 74 };
              record.intsAfter = { 2, 67, 73, 66, 3, 67, 73, 74 };
              commitByHand (f.fixture, record);
          } },
        { "ResetFormantChanges", [] (UndoFixture& f) { commitByHand (f.fixture, curveRecord (resetFormantChanges, f.clip.committedFormantShift, 10, 50, 2.0f)); } },
        { "ResetAmplitude", [] (UndoFixture& f) { commitByHand (f.fixture, curveRecord (resetAmplitude, f.clip.committedAmplitude, 30, 90, 0.1f)); } },
        { "OvertoneMagnitude", [] (UndoFixture& f)
          {
              EditRecord record;
              record.type = overtoneMagnitude;
              record.clipId = clipId;
              record.startFrame = 30;
              // The blocks of the two overtones are stored one after the other, ten frames each,
              // in the order of the overtone numbers in intsBefore. Values 0 to 9 belong to
              // overtone 0 and values 10 to 19 to overtone 2.
              const auto first = framesOf (f.clip.committedOvertoneMagnitudes[0], 30, 40);
              const auto third = framesOf (f.clip.committedOvertoneMagnitudes[2], 30, 40);
              record.valuesBefore = first;
              record.valuesBefore.insert (record.valuesBefore.end(), third.begin(), third.end());
              record.valuesAfter.assign (20, 0.0f);
              for (size_t k = 0; k < 20; ++k)
                  record.valuesAfter[k] = 9.0f + static_cast<float> (k);
              record.intsBefore = { 0, 2 };
              record.intsAfter = record.intsBefore;
              commitByHand (f.fixture, record);
          } },
        { "NoteSplit", [] (UndoFixture& f)
          {
              // Note 1 (30..50) split at 40; note 0 and note 2 keep their bounds.
              const auto& b = f.clip.noteBounds;
              EditRecord record;
              record.type = noteSplit;
              record.clipId = clipId;
              record.index = 1;
              // For a split this is the frame where the note is cut, not the end of a value range.
              record.endFrame = 40;
              // The bounds of the note to be split come first, then those of its left and right
              // neighbours. After the split two groups lead instead of one: the left piece keeps
              // the fade-in 26..34 and gets a fade-out at 37..43 around frame 40, and the right
              // piece starts with that same stretch as its fade-in.
              record.intsBefore = joined ({ boundsInts (b[1]), boundsInts (b[0]), boundsInts (b[2]) });
              record.intsAfter = joined ({ { 26, 34, 37, 43, 34, 37 }, { 37, 43, 46, 54, 43, 46 },
                                           boundsInts (b[0]), boundsInts (b[2]) });
              commitByHand (f.fixture, record);
          } },
        { "NoteMerge", [] (UndoFixture& f)
          {
              // Notes 2 (50..70) and 3 (70..90) joined; note 4 has no group.
              const auto& b = f.clip.noteBounds;
              EditRecord record;
              record.type = noteMerge;
              record.clipId = clipId;
              record.index = 2;
              // The frame where the two notes met, which undo needs to part them again.
              record.endFrame = 70;
              // A merge is laid out the other way round: two leading groups before, one after. The
              // joined note takes its start 46..54 from note 2 and its end 86..94 from note 3. A
              // leading -1 marks a neighbour group that is not to be restored.
              record.intsBefore = joined ({ boundsInts (b[2]), boundsInts (b[3]), boundsInts (b[1]), { -1, 0, 0, 0, 0, 0 } });
              record.intsAfter = joined ({ { 46, 54, 86, 94, 54, 86 }, boundsInts (b[1]), { -1, 0, 0, 0, 0, 0 } });
              commitByHand (f.fixture, record);
          } },
    };

    // Lets single tests reuse an edit of the table by name. A misspelt name throws and so fails
    // the test instead of skipping the edit.
    const RoundTripCase& findRoundTrip (const std::string& name)
    {
        for (const auto& c : roundTrips)
            if (name == c.name)
                return c;
        throw std::logic_error ("no round trip " + name);
    }

    class UndoRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};
} // namespace

//==============================================================================
TEST_P (UndoRoundTrip, UndoAndRedoRestoreTheStatesBitExactly)
{
    UndoFixture f;
    // A full copy, since f.clip is a reference and changes with the edit.
    const NoteModel before (f.clip);

    GetParam().edit (f);
    ASSERT_EQ (f.model.undoSteps.size(), 1u);
    const NoteModel after (f.clip);
    // Guards against an edit without effect, for which the undo and redo checks below would pass
    // trivially. The edit counts are left out, so a change in them alone is not enough.
    ASSERT_NE (after.pitch == before.pitch && after.amplitude == before.amplitude
                   && after.formantShift == before.formantShift && after.muteGain == before.muteGain
                   && after.frameTimes == before.frameTimes && after.notes == before.notes
                   && after.noteBounds == before.noteBounds && after.overtoneMagnitudes == before.overtoneMagnitudes,
               true) << "the edit changed nothing";

    // Three rounds show that undo and redo store values rather than add and subtract differences,
    // which could drift by rounding.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        f.model.undo (true);
        EXPECT_EQ (f.model.currentStep, -1);
        expectSameState (f.clip, before);

        f.model.redo (true);
        EXPECT_EQ (f.model.currentStep, 0);
        expectSameState (f.clip, after);
    }
}

// Test names may hold only letters, digits and underscores, so the case names must too, and they
// must be unique.
INSTANTIATE_TEST_SUITE_P (Families, UndoRoundTrip, ::testing::ValuesIn (roundTrips),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (UndoCounters, AmplitudeEditsAreNotCountedButTheAmplitudeResetIs)
{
    UndoFixture f;
    const std::vector<int> zeros (clipFrames, 0);

    applyNoteAmplitudeToSelection (f.model, { { clipId, { 1 } } }, 3.0f, true, 0);
    EXPECT_EQ (f.clip.editCounts, zeros);
    f.model.undo (true);
    EXPECT_EQ (f.clip.editCounts, zeros);

    // Starting from 2 lets a missed decrement and one taken twice both show, which a start from 0
    // would hide behind the lower limit.
    f.clip.editCounts.assign (clipFrames, 2);
    commitByHand (f.fixture, curveRecord (resetAmplitude, f.clip.committedAmplitude, 30, 40, 0.1f));
    EXPECT_EQ (f.clip.editCounts[35], 3);
    f.model.undo (true);
    EXPECT_EQ (f.clip.editCounts, std::vector<int> (clipFrames, 2));
}

TEST (UndoCounters, UndoStopsAtZeroAndRedoAddsWithoutACap)
{
    UndoFixture f;

    // A step led by an amplitude record counts nothing, not even its pitch record.
    auto amplitude = f.clip.makeAmplitudeEdit ({ 1 }, 2.0f, true);
    auto pitch = f.clip.makePitchEdit ({ 1 }, 0.5f, true);
    // The amplitude record must come first, because the first record decides whether the new step
    // is counted.
    f.model.addUndoStep ({ amplitude, pitch }, 0);
    EXPECT_EQ (f.clip.editCounts, std::vector<int> (clipFrames, 0));

    f.model.undo (true);
    EXPECT_EQ (f.clip.editCounts, std::vector<int> (clipFrames, 0)); // not -1

    // Redo goes by the single records and not by the first one, so the pitch record now counts:
    // frame 30 in note 1 rises from 0 to 1, while frame 60 in note 2 is outside.
    f.model.redo (true);
    EXPECT_EQ (f.clip.editCounts[30], 1);
    EXPECT_EQ (f.clip.editCounts[60], 0);
    // This undo takes the 1 back to 0 and the redo adds it again, so repeated rounds do not pile
    // up.
    f.model.undo (true);
    f.model.redo (true);
    EXPECT_EQ (f.clip.editCounts[30], 1);
}

TEST (UndoCounters, TimingRecordsCountUpToTheirEndFrame)
{
    UndoFixture f;
    // The values cover frames 20 to 39, but counting runs on to the end frame 45, which is itself
    // excluded.
    commitByHand (f.fixture, timingRecord (timingChange, f.clip, 20, 40, 45));
    EXPECT_EQ (f.clip.editCounts[44], 1);
    EXPECT_EQ (f.clip.editCounts[45], 0);

    f.model.undo (true);
    EXPECT_EQ (f.clip.editCounts, std::vector<int> (clipFrames, 0));
}

TEST (UndoCounters, AutoPitchCorrectionCountsItsFrameRanges)
{
    UndoFixture f;
    auto record = curveRecord (autoPitchCorrect, f.clip.committedPitch, 20, 60, -0.3f);
    record.intsBefore = { 20, 30, 50, 55 };
    f.model.addUndoStep ({ record }, 0);
    // Frame 25 lies in the first range. Frame 40 lies between the two ranges and stays uncounted,
    // although the pitch values of the record cover it.
    EXPECT_EQ (f.clip.editCounts[25], 1);
    EXPECT_EQ (f.clip.editCounts[40], 0);

    // Stands in for a live edit still in progress; undo has to reset it to -1.
    f.clip.liveEditStart = 3;
    f.model.undo (true);
    EXPECT_EQ (f.clip.editCounts, std::vector<int> (clipFrames, 0));
    EXPECT_EQ (f.clip.liveEditStart, -1);
}

//==============================================================================
TEST (NoteListUndo, SplitThenUndoKeepsCountAndBounds)
{
    UndoFixture f;
    const NoteModel before (f.clip);
    findRoundTrip ("NoteSplit").edit (f);

    ASSERT_EQ (f.clip.getNoteCount(), 6);
    EXPECT_EQ (f.clip.notes[1].end, 40);
    // The right piece starts at the cut frame and takes over the old end, so the two pieces meet
    // without a gap.
    EXPECT_EQ (f.clip.notes[2].start, 40);
    EXPECT_EQ (f.clip.notes[2].end, 50);
    EXPECT_EQ (f.clip.notes[2].flag1, true);
    // The second group of the record's after-integers, now at index 2; the former note 2 has moved
    // on to index 3.
    EXPECT_EQ (f.clip.noteBounds[2], (NoteBounds { 37, 43, 46, 54, 43, 46 }));
    EXPECT_EQ (f.clip.committedNoteBounds, f.clip.noteBounds);
    // The fades are not part of the record, so they must be derived again from the restored
    // bounds, or sound and bounds would disagree.
    EXPECT_EQ (f.clip.noteFades[2], makeNoteFades (f.clip.noteBounds[2]));

    f.model.undo (true);
    EXPECT_EQ (f.clip.getNoteCount(), 5);
    EXPECT_EQ (f.clip.notes, before.notes);
    EXPECT_EQ (f.clip.noteFades.size(), 5u);
}

TEST (NoteListUndo, JunctionBoundsAndSettingNoteBoundsWriteBothListsAndFades)
{
    UndoFixture f;
    // The first group gives note 1 the fade-out start 44, bounds end 52 and pitch window end 45.
    // The second gives note 2 the bounds start 43, fade-in end 51 and pitch window start 53. The
    // other half of each note keeps its values, and the indices 9 and -1 are passed over.
    f.clip.restoreJunctionBounds ({ 1, 44, 52, 45, 2, 43, 51, 53, /* no such note: */ 9, 1, 2, 3, -1, 1, 2, 3 });

    EXPECT_EQ (f.clip.noteBounds[1], (NoteBounds { 26, 34, 44, 52, 34, 45 }));
    EXPECT_EQ (f.clip.noteBounds[2], (NoteBounds { 43, 51, 66, 74, 53, 66 }));
    EXPECT_EQ (f.clip.committedNoteBounds, f.clip.noteBounds);
    EXPECT_EQ (f.clip.noteFades[1], makeNoteFades (f.clip.noteBounds[1]));
    EXPECT_EQ (f.clip.noteFades[2], makeNoteFades (f.clip.noteBounds[2]));

    f.clip.setNoteBounds (4, { 80, 95, 100, 115, 95, 100 });
    EXPECT_EQ (f.clip.committedNoteBounds[4], (NoteBounds { 80, 95, 100, 115, 95, 100 }));
    // The fade-in has one value per frame from 80 up to 95, hence 15.
    EXPECT_EQ (f.clip.noteFades[4].fadeIn.size(), 15u);
    f.clip.setNoteBounds (5, {}); // no such note
    EXPECT_EQ (f.clip.noteBounds.size(), 5u);
}

TEST (NoteListUndo, OvertoneBlocksGoToTheirOwnOvertone)
{
    UndoFixture f;
    const NoteModel before (f.clip);
    findRoundTrip ("OvertoneMagnitude").edit (f);

    EXPECT_EQ (framesOf (f.clip.overtoneMagnitudes[0], 30, 40), (std::vector<float> { 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }));
    EXPECT_EQ (framesOf (f.clip.committedOvertoneMagnitudes[2], 30, 40), (std::vector<float> { 19, 20, 21, 22, 23, 24, 25, 26, 27, 28 }));
    // Overtone 1 is not named in the record and must be untouched, although it lies between the
    // two that are.
    EXPECT_EQ (f.clip.overtoneMagnitudes[1], before.overtoneMagnitudes[1]);
}

TEST (NoteListUndo, SibilantModeUndoRestoresMixedOldModes)
{
    UndoFixture f;
    // Three different modes, so restoring a single shared old mode would fail for at least two
    // notes.
    f.clip.notes[1].sibilantMode = 0;
    f.clip.notes[2].sibilantMode = 1;
    f.clip.notes[3].sibilantMode = -1;

    // Command 603 stands for mode -1 and 601 for mode 0. The result is dereferenced unchecked, so
    // the command number must be one that maps to a mode.
    setSibilantModeOfSelection (f.model, { { clipId, { 1, 2, 3 } } }, 0, *getSibilantModeOfCommand (603));
    EXPECT_EQ (f.clip.notes[2].sibilantMode, -1);

    f.model.undo (true);
    EXPECT_EQ (f.clip.notes[1].sibilantMode, 0);
    EXPECT_EQ (f.clip.notes[2].sibilantMode, 1);
    EXPECT_EQ (f.clip.notes[3].sibilantMode, -1);

    setSibilantModeOfSelection (f.model, { { clipId, { 2, 3 } } }, 0, *getSibilantModeOfCommand (601));
    EXPECT_EQ (f.clip.notes[2].sibilantMode, 0);
    EXPECT_EQ (f.clip.notes[3].sibilantMode, 0);
    f.model.undo (true);
    EXPECT_EQ (f.clip.notes[2].sibilantMode, 1);
    EXPECT_EQ (f.clip.notes[3].sibilantMode, -1);
}

TEST (NoteListUndo, RecordsOfMissingClipsAreSkipped)
{
    UndoFixture f;
    applyPitchToSelection (f.model, { { clipId, { 1 } } }, 1.0f, true, 0);
    // A copy and not a reference, as push_back below may move the records in memory.
    auto stray = f.model.undoSteps[0].records[0];
    stray.clipId = 77;
    f.model.undoSteps[0].records.push_back (stray);

    const NoteModel after (f.clip);
    f.model.undo (true);
    f.model.redo (true);
    // The record of the existing clip must still be undone and redone once, with no trace of the
    // stray one in values or counts.
    expectSameState (f.clip, after);
}

//==============================================================================
TEST (UndoSteps, NothingToUndoOrRedoChangesNothing)
{
    UndoFixture f;

    const auto undone = f.model.undo (true);
    // A start and end of -1 mean that there is no range to show.
    EXPECT_EQ (undone.startTime, -1.0f);
    EXPECT_EQ (undone.endTime, -1.0f);
    EXPECT_TRUE (undone.showPitch);
    EXPECT_EQ (f.model.redo (true).startTime, -1.0f);
    EXPECT_EQ (f.model.currentStep, -1);

    applyPitchToSelection (f.model, { { clipId, { 1 } } }, 1.0f, true, 0);
    EXPECT_EQ (f.model.redo (true).startTime, -1.0f); // already at the last step
    EXPECT_EQ (f.model.currentStep, 0);

    f.model.undoSteps.push_back ({ 0, {} }); // a step without records is simply passed over
    f.model.currentStep = 1;
    f.model.undo (true);
    EXPECT_EQ (f.model.currentStep, 0);
    f.model.redo (true);
    EXPECT_EQ (f.model.currentStep, 1);
}

TEST (UndoSteps, AMultiStepUndoComputesTheRangeAndRebuildsOverlapsOnlyAtTheLastStep)
{
    UndoFixture f;
    // Uses the same clip from 0.5 to 1.0, inside placement 0 at 0 to 1.2, so that overlap ranges
    // exist at all.
    f.fixture.addPlacement (1, clipId, 0.5, 1.0);
    f.model.rebuildClipOverlaps();
    f.model.refreshPlacements (true);
    ASSERT_FALSE (f.model.overlapRanges.empty());

    for (const int note : { 1, 2, 3 })
        applyPitchToSelection (f.model, { { clipId, { note } } }, 0.5f, true, 0);

    // A range that the two placements cannot produce. As long as it is still there, no rebuild has
    // taken place.
    const std::vector<std::pair<float, float>> marker { { 7.0f, 8.0f } };
    f.model.overlapRanges = marker;

    for (int i = 0; i < 2; ++i)
    {
        // With false the step is undone, but range and overlaps are left for the closing call with
        // true, which saves that work when several steps go back at once.
        const auto range = f.model.undo (false);
        EXPECT_EQ (range.startTime, -1.0f);
        EXPECT_EQ (range.endTime, -1.0f);
        EXPECT_EQ (f.model.overlapRanges, marker);
    }

    const auto range = f.model.undo (true);
    EXPECT_EQ (f.model.currentStep, -1);
    EXPECT_NE (f.model.overlapRanges, marker);
    const auto& placement = *f.model.findPlacement (0);
    // The last step undone is the pitch edit of note 1, whose bounds run from 26 to 54. The steps
    // of notes 2 and 3 add nothing to the range.
    EXPECT_EQ (range.startTime, placement.frameToTime (26));
    EXPECT_EQ (range.endTime, placement.frameToTime (54));
    EXPECT_TRUE (range.showPitch);

    f.model.overlapRanges = marker;
    f.model.redo (false);
    EXPECT_EQ (f.model.overlapRanges, marker);
    const auto redone = f.model.redo (true);
    // The second redo repeats the edit of note 2, whose bounds start at 46.
    EXPECT_EQ (redone.startTime, placement.frameToTime (46));
    EXPECT_NE (f.model.overlapRanges, marker);
}

TEST (UndoSteps, RangesFollowTheFirstRecordAndTheStepsPlacement)
{
    UndoFixture f;
    const auto& placement = *f.model.findPlacement (0);

    // Timing steps show no pitch.
    commitByHand (f.fixture, timingRecord (timingChange, f.clip, 20, 40, 45));
    auto range = f.model.undo (true);
    EXPECT_EQ (range.startTime, placement.frameToTime (20));
    // The end comes from the start frame plus the 20 stored values, so 40, and not from the end
    // frame 45 that limits the counting.
    EXPECT_EQ (range.endTime, placement.frameToTime (40));
    EXPECT_FALSE (range.showPitch);

    // A several-note step spans the start frames of its records.
    EditRecord header;
    // A leading record without a clip of its own; the range has to be taken from the records
    // behind it.
    header.type = splitNotes;
    header.clipId = -1;
    EditRecord first, second;
    first.type = second.type = noteSplit;
    first.clipId = second.clipId = clipId;
    // The later frame is put first on purpose: the range must come from the smallest and largest
    // start frame, not from the first and last record.
    first.startFrame = 80;
    second.startFrame = 30;
    f.model.undoSteps = { { 0, { header, first, second } } };
    f.model.currentStep = 0;
    range = f.model.undo (true);
    EXPECT_EQ (range.startTime, placement.frameToTime (30));
    EXPECT_EQ (range.endTime, placement.frameToTime (80));

    // One start frame gives no range at all: the fallback is skipped.
    f.model.undoSteps = { { 0, { header, first } } };
    f.model.currentStep = 0;
    range = f.model.undo (true);
    EXPECT_EQ (range.startTime, -1.0f);

    // Without the placement there is no range.
    applyPitchToSelection (f.model, { { clipId, { 1 } } }, 1.0f, true, 5);
    // The step names placement 5, which does not exist, so its frames cannot be turned into times.
    EXPECT_EQ (f.model.undo (true).startTime, -1.0f);

    // Time-line steps give their own times.
    EditRecord region;
    region.type = processingRegion;
    region.auxBefore = 2.5f;
    region.auxAfter = 2.5f;
    f.model.addUndoStep ({ region }, -1);
    // No placement is needed here, because the aux values are already times on the time line; the
    // step carries -1.
    range = f.model.undo (true);
    EXPECT_EQ (range.startTime, 2.5f);
    EXPECT_EQ (range.endTime, 2.5f);
}

TEST (UndoSteps, HarmonyRowsComeBackInBothCopies)
{
    UndoFixture f;
    const auto beforeRows = f.model.committedHarmonyRows;
    f.model.setHarmonyRow (0, true);
    const auto afterRows = f.model.committedHarmonyRows;
    ASSERT_NE (afterRows, beforeRows);

    f.model.harmonyRows[0] = { { 3.0f, 4.0f } }; // a live edit left over
    auto range = f.model.undo (true);
    EXPECT_EQ (f.model.committedHarmonyRows, beforeRows);
    // The live copy is overwritten as well, so the leftover (3, 4) must be gone.
    EXPECT_EQ (f.model.harmonyRows, beforeRows);
    EXPECT_TRUE (range.showPitch);

    range = f.model.redo (true);
    EXPECT_EQ (f.model.committedHarmonyRows, afterRows);
    EXPECT_EQ (f.model.harmonyRows, afterRows);
    // The flag depends on the direction for this step: true after undo, false after redo.
    EXPECT_FALSE (range.showPitch);
}

//==============================================================================
namespace
{
    /** The placements and regions of a document with clip 0 on the time line. */
    struct TimelineFixture
    {
        TimelineFixture()
        {
            addEditableClip (fixture, 0, 1000, {});
            fixture.document.processingRegions = { { 0.0f, 10.0f } };
        }

        // Lists the placements on the time line. Archived ones are held in removedPlacements and
        // so do not appear.
        std::vector<int> activeIds() const
        {
            std::vector<int> ids;
            for (const auto& entry : fixture.model.placements)
                ids.push_back (entry.first);
            return ids;
        }

        ModelFixture fixture;
        EditModel& model = fixture.model;
        RecordingDocumentServices& document = fixture.document;
    };

    using Regions = std::vector<std::pair<float, float>>;
} // namespace

TEST (AudioTransferUndo, ACutInTwoComesBackUnderTheSameIds)
{
    TimelineFixture t;
    t.fixture.addPlacement (0, 0, 0.0, 10.0);
    t.fixture.addPlacement (1, 0, 4.0, 6.0);  // the arriving clip
    t.fixture.addPlacement (2, 0, 6.0, 10.0, 6.0); // the right-hand piece
    // Together with the three placements this builds the state after the transfer by hand: 0 ends
    // at 4, the arriving clip fills 4 to 6 and the right-hand piece runs from 6 to 10.
    t.model.placements[0]->end = 4.0;
    t.model.placements[0]->sourceEnd = 4.0;

    EditRecord record;
    record.type = audioTransfer;
    record.auxBefore = 4.0f;
    record.auxAfter = 6.0f;
    record.intsBefore = { 0 };
    record.intsAfter = { 1, 2 };
    // Four numbers for placement 0 come first: start, offset, end and source end. Whatever follows
    // them is read as region pairs, so the count of leading numbers must match the ids in
    // intsBefore.
    record.valuesBefore = { 0.0f, 0.0f, 10.0f, 10.0f, /* regions */ 0.0f, 3.0f };
    // For a placement cut in two the four numbers describe the cut: 4 is the new end of the left
    // piece and 6 is where the right-hand piece begins.
    record.valuesAfter = { 4.0f, 4.0f, 6.0f, 6.0f, /* regions */ 0.0f, 8.0f };
    t.model.undoSteps = { { 1, { record } } };
    t.model.currentStep = 0;

    const auto range = t.model.undo (true);
    EXPECT_EQ (t.activeIds(), (std::vector<int> { 0 }));
    EXPECT_EQ (t.model.placements[0]->end, 10.0);
    EXPECT_EQ (t.model.placements[0]->sourceEnd, 10.0);
    // Neither the fixture's (0, 10) nor the (0, 8) of the after-values, so the region list must
    // come from the before-values.
    EXPECT_EQ (t.document.processingRegions, (Regions { { 0.0f, 3.0f } }));
    EXPECT_EQ (t.document.workingProcessingRegions, t.document.processingRegions);
    EXPECT_EQ (range.startTime, 4.0f);
    EXPECT_EQ (range.endTime, 6.0f);
    EXPECT_EQ (t.document.updatedEngines, (std::vector<int> { 0 }));

    // Undo archives the piece instead of destroying it. The address is kept to show that redo
    // brings back that object and does not build a new one.
    auto* piece = t.model.removedPlacements.at (2).get();
    t.model.redo (true);
    EXPECT_EQ (t.activeIds(), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (t.model.placements.at (2).get(), piece); // the same object under the same id
    EXPECT_EQ (t.model.placements[0]->end, 4.0);
    EXPECT_EQ (t.document.processingRegions, (Regions { { 0.0f, 8.0f } }));
    EXPECT_EQ (t.document.regionWritesWithoutLock, 0);
}

TEST (AudioTransferUndo, CoveredPlacementsReturnAndTrimmedOnesGetTheirTimingBack)
{
    TimelineFixture t;
    t.fixture.addPlacement (0, 0, 2.0, 3.0);  // covered completely, archived by the transfer
    t.model.archivePlacement (0);
    t.fixture.addPlacement (1, 0, 5.0, 9.0, 1.0); // trimmed at its start
    t.fixture.addPlacement (2, 0, 1.0, 5.0);  // the arriving clip

    EditRecord record;
    record.type = audioTransfer;
    record.intsBefore = { 0, 1 };
    record.intsAfter = { 0, -1, 2, -1 };
    // Two groups of four, in the order of the ids in intsBefore. Placement 0 was covered whole and
    // keeps its timing, so its group is zeros; placement 1 gets start 4, offset 0 and end 9 back.
    record.valuesBefore = { 0, 0, 0, 0, 4.0f, 0.0f, 9.0f, 9.0f };
    record.valuesAfter = { 0, 0, 0, 0, 5.0f, 1.0f, 9.0f, 9.0f };
    t.model.undoSteps = { { 2, { record } } };
    t.model.currentStep = 0;

    t.model.undo (true);
    EXPECT_EQ (t.activeIds(), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (t.model.placements[1]->start, 4.0);
    EXPECT_EQ (t.model.placements[1]->offset, 0.0);
    // Nothing follows the eight timing values, which means an empty region list, so the fixture's
    // region is removed rather than kept.
    EXPECT_TRUE (t.document.processingRegions.empty());

    t.model.redo (true);
    // Redo archives the covered placement 0 again and brings back the arriving clip 2.
    EXPECT_EQ (t.activeIds(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ (t.model.placements[1]->start, 5.0);
    EXPECT_EQ (t.model.placements[1]->offset, 1.0);
}

TEST (DeleteNotesUndo, RedoLeavesTheRegionsOfTheWholeCommand)
{
    TimelineFixture t;
    t.fixture.addPlacement (0, 0, 0.0, 4.0);  // trimmed to 0..2, its 6..8 part split off as 3
    t.fixture.addPlacement (3, 0, 6.0, 8.0, 6.0);
    t.fixture.addPlacement (1, 0, 10.0, 12.0); // every note deleted
    t.model.archivePlacement (1);
    t.model.placements[0]->end = 2.0;

    // The flattened region lists along the command: the first record cuts out 2 to 6, the second
    // then also 10 to 12.
    const std::vector<float> before { 0.0f, 20.0f };
    const std::vector<float> afterFirst { 0.0f, 2.0f, 6.0f, 20.0f };
    const std::vector<float> afterSecond { 0.0f, 2.0f, 6.0f, 10.0f, 12.0f, 20.0f };

    EditRecord trimmed;
    trimmed.type = deleteNotesAction;
    trimmed.clipId = 0;
    trimmed.intsBefore = { 1 };
    // The id of the part that was split off; undo archives it and redo brings it back.
    trimmed.intsAfter = { 3 };
    trimmed.valuesBefore = { 0.0f, 0.0f, 8.0f, 8.0f };
    trimmed.valuesBefore.insert (trimmed.valuesBefore.end(), before.begin(), before.end());
    trimmed.valuesAfter = { 0.0f, 0.0f, 2.0f, 2.0f };
    trimmed.valuesAfter.insert (trimmed.valuesAfter.end(), afterFirst.begin(), afterFirst.end());
    trimmed.auxBefore = 2.0f;
    trimmed.auxAfter = 6.0f;

    EditRecord removed;
    removed.type = deleteNotesAction;
    removed.clipId = 1;
    removed.intsBefore = { 0 };
    removed.valuesBefore = { 0, 0, 0, 0 };
    // The second record starts from the regions that the first one left. Undo must therefore end
    // with the list before the first record, and redo with the list after the second.
    removed.valuesBefore.insert (removed.valuesBefore.end(), afterFirst.begin(), afterFirst.end());
    removed.valuesAfter = { 0, 0, 0, 0 };
    removed.valuesAfter.insert (removed.valuesAfter.end(), afterSecond.begin(), afterSecond.end());

    // Both records form one step without a placement, so a single undo takes back the whole
    // command.
    t.model.undoSteps = { { -1, { trimmed, removed } } };
    t.model.currentStep = 0;
    t.document.processingRegions = { { 0.0f, 2.0f }, { 6.0f, 10.0f }, { 12.0f, 20.0f } };

    const auto range = t.model.undo (true);
    EXPECT_EQ (t.activeIds(), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (t.model.placements[0]->end, 8.0);
    EXPECT_EQ (TimeRanges::flatten (t.document.processingRegions), before);
    // The range is the stretch from 2 to 6 in the aux fields of the first record.
    EXPECT_EQ (range.startTime, 2.0f);
    EXPECT_EQ (range.endTime, 6.0f);

    t.model.redo (true);
    EXPECT_EQ (t.activeIds(), (std::vector<int> { 0, 3 }));
    EXPECT_EQ (t.model.placements[0]->end, 2.0);
    // Ending with the list of the first record would bring back the region between 10 and 12,
    // whose placement is archived again.
    EXPECT_EQ (TimeRanges::flatten (t.document.processingRegions), afterSecond);
    EXPECT_EQ (TimeRanges::flatten (t.document.workingProcessingRegions), afterSecond);
    EXPECT_EQ (t.document.regionWritesWithoutLock, 0);

    const auto engines = t.document.updatedEngines;
    // The list has gathered the updates of both the undo and the redo, so 0 and 1 appear twice
    // each in total.
    EXPECT_EQ (std::count (engines.begin(), engines.end(), 0), 2);
    EXPECT_EQ (std::count (engines.begin(), engines.end(), 1), 2);
}

} // namespace kaloret
