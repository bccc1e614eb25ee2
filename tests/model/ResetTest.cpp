/*
 * Tests the resets of one clip directly, without the model's undo list: pitch, formants and
 * amplitude return to the analysis or to zero in a note's core, and fade to the unchanged
 * neighbours at its ends. Each test prepares a clip that differs from its analysis, calls one
 * reset and compares curves, bounds and the returned record with a copy from before. The helpers
 * at the top cut ranges from curves and lay out boundary data as the pitch record stores it. The
 * last test gives selections with nothing to reset.
 */
#include "ResetAndSplitFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{
    constexpr int clipFrames = 180;

    // The index is not checked, so the frame must lie inside the curve.
    float at (const std::vector<float>& curve, int frame) { return curve[static_cast<size_t> (frame)]; }

    // The end is exclusive, like the bounds' own end, so a note's boundsStart and boundsEnd can be
    // passed as they are.
    std::vector<float> slice (const std::vector<float>& curve, int start, int end)
    {
        return { curve.begin() + start, curve.begin() + end };
    }

    /** Adds an offset to every frame of a curve and its committed copy, as a committed edit of
        every note would. */
    void shiftCurves (std::vector<float>& working, std::vector<float>& committed, float offset)
    {
        for (auto& value : working)
            value += offset;
        committed = working;
    }

    /** A sung clip whose pitch was moved 2 semitones up everywhere. */
    struct ShiftedClip
    {
        ShiftedClip()
            : clip (addSungClip (fixture, 4))
        {
            // The analysed pitch is left as it was, so the clip lies 2 semitones above its
            // analysis at every frame.
            shiftCurves (clip.pitch, clip.committedPitch, 2.0f);
            clip.updateNotePitches (0, clipFrames);
            // Replaces the copy made during member initialisation, which still held the unshifted
            // pitch.
            before = clip;
        }

        ModelFixture fixture;
        // Initialised from the fixture, so it has to be declared after it, and before the copy
        // that is made from it.
        NoteModel& clip;
        NoteModel before { clip };
    };

    /** The boundary entry (eight ints) of group g of a pitch reset's list. */
    std::vector<int> entryAt (const std::vector<int>& ints, size_t g)
    {
        return { ints.begin() + static_cast<std::ptrdiff_t> (8 * g), ints.begin() + static_cast<std::ptrdiff_t> (8 * g + 8) };
    }

    // A boundary is named by its left note i and takes the fade-out side of that note and the
    // fade-in side of note i + 1. Both notes must exist, so with five notes i is at most 3.
    std::vector<int> entryOf (const std::vector<NoteBounds>& bounds, int i)
    {
        const auto& a = bounds[static_cast<size_t> (i)];
        const auto& b = bounds[static_cast<size_t> (i + 1)];
        return { i, a.fadeOutStart, a.boundsEnd, a.pitchWindowEnd, i + 1, b.boundsStart, b.fadeInEnd, b.pitchWindowStart };
    }
} // namespace

//==============================================================================
TEST (PitchReset, OneNoteBetweenShiftedNeighboursFadesFromTheirValuesToTheAnalysis)
{
    ShiftedClip c;
    auto& clip = c.clip;

    const auto record = clip.resetPitchOfSelection ({ 2 });
    // A reference, read after the reset: the reset may refine the bounds, and the fades have to
    // fit the refined ones.
    const auto& b = clip.noteBounds[2];
    // Requires at least four frames in each fade, so that the checks of the edges and of the
    // fade-in have something to look at.
    ASSERT_GT (b.fadeInEnd - b.boundsStart, 3);
    ASSERT_GT (b.boundsEnd - b.fadeOutStart, 3);

    // At the edges of the note's reach the neighbours keep their shifted values...
    EXPECT_NEAR (at (clip.committedPitch, b.boundsStart), at (c.before.committedPitch, b.boundsStart), 1.0e-5f);
    // The end is exclusive, so the last frame within reach is one before it.
    EXPECT_NEAR (at (clip.committedPitch, b.boundsEnd - 1), at (c.before.committedPitch, b.boundsEnd - 1), 1.0e-5f);

    // ...the core is the analysis exactly, and the fades lie between the two.
    for (int j = b.fadeInEnd; j < b.fadeOutStart; ++j)
        EXPECT_EQ (at (clip.committedPitch, j), at (clip.analysedPitch, j)) << j;
    // The shift went upwards, so the old value is the upper limit and the analysis the lower one.
    // The small margin allows for rounding in the blend.
    for (int j = b.boundsStart; j < b.fadeInEnd; ++j)
    {
        EXPECT_LE (at (clip.committedPitch, j), at (c.before.committedPitch, j) + 1.0e-5f) << j;
        EXPECT_GE (at (clip.committedPitch, j), at (clip.analysedPitch, j) - 1.0e-5f) << j;
    }

    // Nothing outside the reach changes, and working and committed agree.
    for (int j = 0; j < clipFrames; ++j)
        if (j < b.boundsStart || j >= b.boundsEnd)
            EXPECT_EQ (at (clip.committedPitch, j), at (c.before.committedPitch, j)) << j;
    // Compares whole curves, so a reset that wrote only one of the two would fail here.
    EXPECT_EQ (clip.pitch, clip.committedPitch);

    // Note 2 is back near 65, while its neighbours stay near 64 and 62, two above their sung
    // pitch. The margin leaves room for the vibrato and the fades.
    EXPECT_NEAR (clip.notes[2].pitch, longNotePitch (2), 0.2f);
    EXPECT_NEAR (clip.notes[1].pitch, longNotePitch (1) + 2.0f, 0.2f);
    EXPECT_NEAR (clip.notes[3].pitch, longNotePitch (3) + 2.0f, 0.2f);

    EXPECT_EQ (record.type, resetPitchChanges);
    EXPECT_EQ (record.clipId, 4);
    // The record covers just the note's reach: the start frame plus the stored values give
    // boundsStart up to, but not including, boundsEnd.
    EXPECT_EQ (record.startFrame, b.boundsStart);
    EXPECT_EQ (record.valuesBefore, slice (c.before.committedPitch, b.boundsStart, b.boundsEnd));
    EXPECT_EQ (record.valuesAfter, slice (clip.committedPitch, b.boundsStart, b.boundsEnd));

    // The boundaries on either side of the note, before and after.
    ASSERT_EQ (record.intsBefore.size(), 16u);
    // Two boundaries of eight ints each, 1|2 and then 2|3. The size is asserted because entryAt
    // does not check it.
    ASSERT_EQ (record.intsAfter.size(), 16u);
    EXPECT_EQ (entryAt (record.intsBefore, 0), entryOf (c.before.committedNoteBounds, 1));
    EXPECT_EQ (entryAt (record.intsBefore, 1), entryOf (c.before.committedNoteBounds, 2));
    EXPECT_EQ (entryAt (record.intsAfter, 0), entryOf (clip.committedNoteBounds, 1));
    EXPECT_EQ (entryAt (record.intsAfter, 1), entryOf (clip.committedNoteBounds, 2));
}

TEST (PitchReset, TwoAdjacentSelectedNotesReachTheAnalysisAcrossTheirBoundary)
{
    ShiftedClip c;
    auto& clip = c.clip;

    // Both notes go into one call; with two separate calls each would fade towards the other's
    // value at that time.
    const auto record = clip.resetPitchOfSelection ({ 1, 2 });
    const auto& first = clip.noteBounds[1];
    const auto& second = clip.noteBounds[2];

    // No dip towards the shifted values between the two notes: only the outer ends fade.
    for (int j = first.fadeInEnd; j < second.fadeOutStart; ++j)
        EXPECT_EQ (at (clip.committedPitch, j), at (clip.analysedPitch, j)) << j;

    // Only the outer ends still meet the shifted pitch: the start of note 1 and the last frame of
    // note 2.
    EXPECT_NEAR (at (clip.committedPitch, first.boundsStart), at (c.before.committedPitch, first.boundsStart), 1.0e-5f);
    EXPECT_NEAR (at (clip.committedPitch, second.boundsEnd - 1), at (c.before.committedPitch, second.boundsEnd - 1), 1.0e-5f);
    EXPECT_EQ (record.startFrame, first.boundsStart);
    // One unbroken range for both notes, so the overlap of their reaches is stored once.
    EXPECT_EQ (record.valuesAfter.size(), static_cast<size_t> (second.boundsEnd - first.boundsStart));

    // The later note's block comes first: boundaries 1|2 and 2|3, then 0|1 and 1|2 again.
    ASSERT_EQ (record.intsAfter.size(), 32u);
    // The first int of an entry is its left note, and entries begin at every eighth int: 0, 8, 16
    // and 24.
    EXPECT_EQ (record.intsAfter[0], 1);
    EXPECT_EQ (record.intsAfter[8], 2);
    EXPECT_EQ (record.intsAfter[16], 0);
    EXPECT_EQ (record.intsAfter[24], 1);

    // Both entries of the shared boundary hold the state before and after the whole command.
    EXPECT_EQ (entryAt (record.intsBefore, 0), entryOf (c.before.committedNoteBounds, 1));
    // Entries 0 and 3 describe the same boundary. As they are equal, it does not matter which of
    // them is applied last.
    EXPECT_EQ (entryAt (record.intsBefore, 3), entryOf (c.before.committedNoteBounds, 1));
    EXPECT_EQ (entryAt (record.intsAfter, 0), entryOf (clip.committedNoteBounds, 1));
    EXPECT_EQ (entryAt (record.intsAfter, 3), entryOf (clip.committedNoteBounds, 1));
}

TEST (PitchReset, BoundariesAroundTheNoteAreRefinedOnTheAnalysedPitch)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    // Pitch and analysed pitch are still equal here, so these are the bounds that a refinement on
    // the analysis should find again.
    const auto analysedBounds = clip.committedNoteBounds;

    // Bounds moved away from the analysis around note 2, as a pitch drawing may leave them.
    for (auto* list : { &clip.noteBounds, &clip.committedNoteBounds })
    {
        (*list)[1].fadeOutStart -= 3;
        (*list)[2].boundsStart -= 3;
        (*list)[2].fadeInEnd += 2;
        (*list)[3].boundsStart += 2;
    }
    // The moved values all belong to boundaries 1|2 and 2|3, so resetting note 2 alone can put
    // them right.
    const auto movedBounds = clip.committedNoteBounds;
    // Without a real difference the equality checks after the reset would prove nothing.
    ASSERT_NE (movedBounds, analysedBounds);

    const auto record = clip.resetPitchOfSelection ({ 2 });

    // The whole lists are compared, so bounds of notes away from the reset must be unchanged too.
    EXPECT_EQ (clip.noteBounds, analysedBounds);
    EXPECT_EQ (clip.committedNoteBounds, analysedBounds);
    // The fades have to match the restored bounds, since they are derived data that is stored
    // apart from them.
    for (size_t n = 0; n < clip.noteBounds.size(); ++n)
        EXPECT_EQ (clip.noteFades[n], makeNoteFades (analysedBounds[n])) << n;

    // The entries before the reset hold the moved bounds, not the analysed ones, so an undo can
    // return to the drawn state.
    EXPECT_EQ (entryAt (record.intsBefore, 0), entryOf (movedBounds, 1));
    EXPECT_EQ (entryAt (record.intsBefore, 1), entryOf (movedBounds, 2));
    EXPECT_EQ (entryAt (record.intsAfter, 0), entryOf (analysedBounds, 1));
    EXPECT_EQ (entryAt (record.intsAfter, 1), entryOf (analysedBounds, 2));
}

TEST (NoteBoundaryReset, WithoutCommitOnlyTheWorkingBoundsMove)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    const auto analysedBounds = clip.committedNoteBounds;

    for (auto* list : { &clip.noteBounds, &clip.committedNoteBounds })
        (*list)[2].boundsStart -= 3;
    const auto movedBounds = clip.committedNoteBounds;
    const auto fades = clip.noteFades;

    // The last argument turns the commit off. The call returns a pair of entry lists, before and
    // after, and both stay empty because no committed bound changes.
    const auto entries = clip.resetNoteBoundaries (clip.notes[2].start, clip.notes[2].end, true, false);

    EXPECT_TRUE (entries.first.empty());
    EXPECT_TRUE (entries.second.empty());
    // The working bounds are back at the analysis while the committed ones keep their moved start,
    // so the two lists differ until something commits.
    EXPECT_EQ (clip.noteBounds[2], analysedBounds[2]);
    EXPECT_EQ (clip.committedNoteBounds, movedBounds);
    EXPECT_EQ (clip.noteFades, fades);
}

//==============================================================================
TEST (FormantReset, ALoneNoteGoesToZeroAndFadesFromItsNeighbours)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 2);
    // A constant curve makes the blend easy to follow: 3 outside the note, 0 in its core and
    // values between in the fades.
    clip.formantShift.assign (clipFrames, 3.0f);
    clip.committedFormantShift = clip.formantShift;
    // A copy from before the reset still fits afterwards, as a formant reset leaves the bounds
    // alone.
    const auto b = clip.noteBounds[2];

    const auto record = clip.resetFormantsOfSelection ({ 2 });

    // The first frame keeps the old value exactly, while the last one is reached by blending and
    // may be off by a rounding error.
    EXPECT_EQ (at (clip.committedFormantShift, b.boundsStart), 3.0f);
    EXPECT_NEAR (at (clip.committedFormantShift, b.boundsEnd - 1), 3.0f, 1.0e-5f);
    for (int j = b.fadeInEnd; j < b.fadeOutStart; ++j)
        EXPECT_EQ (at (clip.committedFormantShift, j), 0.0f) << j;
    for (int j = 0; j < clipFrames; ++j)
        if (j < b.boundsStart || j >= b.boundsEnd)
            EXPECT_EQ (at (clip.committedFormantShift, j), 3.0f) << j;
    EXPECT_EQ (clip.formantShift, clip.committedFormantShift);

    EXPECT_EQ (record.type, resetFormantChanges);
    EXPECT_EQ (record.startFrame, b.boundsStart);
    EXPECT_EQ (record.valuesBefore, std::vector<float> (static_cast<size_t> (b.boundsEnd - b.boundsStart), 3.0f));
    EXPECT_EQ (record.valuesAfter, slice (clip.committedFormantShift, b.boundsStart, b.boundsEnd));
    // No boundary is refined, so the record carries curve values only.
    EXPECT_TRUE (record.intsBefore.empty() && record.intsAfter.empty());
}

TEST (AmplitudeReset, ALoneNoteGoesBackToTheAnalysisAndItsLoudnessFollows)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 2);
    // Half the analysed level everywhere, so a frame that went back to the analysis can be told
    // from one that did not wherever the level is not zero.
    for (size_t j = 0; j < clip.amplitude.size(); ++j)
        clip.amplitude[j] = clip.analysedAmplitude[j] * 0.5f;
    clip.committedAmplitude = clip.amplitude;
    // Brings the loudness in line with the halved amplitude before the copy is made.
    clip.updateAmplitudeCurve (0, clipFrames);
    const auto before = clip;
    const auto b = clip.noteBounds[2];

    const auto record = clip.resetAmplitudeOfSelection ({ 2 });

    EXPECT_NEAR (at (clip.committedAmplitude, b.boundsStart), at (before.committedAmplitude, b.boundsStart), 1.0e-6f);
    EXPECT_NEAR (at (clip.committedAmplitude, b.boundsEnd - 1), at (before.committedAmplitude, b.boundsEnd - 1), 1.0e-6f);
    for (int j = b.fadeInEnd; j < b.fadeOutStart; ++j)
        EXPECT_EQ (at (clip.committedAmplitude, j), at (clip.analysedAmplitude, j)) << j;
    for (int j = 0; j < clipFrames; ++j)
    {
        if (j < b.boundsStart || j >= b.boundsEnd)
            EXPECT_EQ (at (clip.committedAmplitude, j), at (before.committedAmplitude, j)) << j;
        // Checked on every frame, inside the note's reach and outside. Loudness is the magnitude
        // to the power 0.75, so an amplitude of 0.0625 gives 0.125.
        EXPECT_FLOAT_EQ (at (clip.loudness, j), std::pow (std::abs (at (clip.amplitude, j)), 0.75f)) << j;
    }
    EXPECT_EQ (clip.amplitude, clip.committedAmplitude);

    EXPECT_EQ (record.type, resetAmplitude);
    EXPECT_EQ (record.startFrame, b.boundsStart);
    EXPECT_EQ (record.valuesBefore, slice (before.committedAmplitude, b.boundsStart, b.boundsEnd));
    EXPECT_EQ (record.valuesAfter, slice (clip.committedAmplitude, b.boundsStart, b.boundsEnd));
}

TEST (ChangeResets, NoNoteToResetGivesRecordsWithoutValues)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 1);
    // A temporary note is in place so that index -1 refers to something that a reset could have
    // changed.
    setTestTemporaryNote (clip, 50, 60);
    const NoteModel before (clip);

    // The temporary note and indices past the list are not reset.
    for (const auto& selection : { std::set<int> {}, std::set<int> { -1 }, std::set<int> { 5, 9 } })
    {
        const auto pitchRecord = clip.resetPitchOfSelection (selection);
        EXPECT_EQ (pitchRecord.type, resetPitchChanges);
        // An empty pitch record starts at the clip's length, one past the last frame, while the
        // two other kinds start at 0. Code that reads these records should go by the empty value
        // lists rather than by the start frame.
        EXPECT_EQ (pitchRecord.startFrame, clipFrames);
        EXPECT_TRUE (pitchRecord.valuesBefore.empty() && pitchRecord.valuesAfter.empty());
        EXPECT_TRUE (pitchRecord.intsBefore.empty() && pitchRecord.intsAfter.empty());

        // Both resets run before the loop body, since the list is built first.
        for (const auto& record : { clip.resetFormantsOfSelection (selection), clip.resetAmplitudeOfSelection (selection) })
        {
            EXPECT_EQ (record.startFrame, 0);
            EXPECT_TRUE (record.valuesBefore.empty() && record.valuesAfter.empty());
        }

        // Checked once per selection on the same clip, so a change made by an earlier selection
        // would also show in the later rounds.
        expectSameClipState (clip, before);
    }
}

} // namespace kaloret
