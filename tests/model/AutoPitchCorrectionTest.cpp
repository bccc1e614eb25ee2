/*
 * Checks automatic pitch correction from the choice of a target note up to an undoable edit over
 * several clips. A run filters the selected notes by deviation and length, picks a target for each
 * from a scale, a MIDI reference or plain rounding, and writes the faded shift into the live pitch
 * curve. A preview leaves the committed curve alone and returns an empty record; a commit copies
 * the result there and returns what undo needs. Expected values rest on flat test notes whose
 * measured pitch is known exactly, so a shift can be read off frame by frame.
 */
#include "NoteValueEditFixture.h"

#include "model/AutoPitchCorrection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kaloret
{
namespace
{
    constexpr int clipFrames = 120;

    /** Five notes of 20 frames (10..110) in a clip of 120 frames, 10 ms apart; each note's
        frames hold its own flat pitch, so that its measured pitch is exactly that value. The
        frames between and around the notes wander, so a write there shows. */
    struct AutoPitchClip
    {
        // The default pitches are whole semitones, so a note left at 62 has no deviation and falls
        // out under a minimum above 0. Tests change just the notes they care about.
        explicit AutoPitchClip (std::vector<float> notePitches = { 62.0f, 62.0f, 62.0f, 62.0f, 62.0f }, int clipId = 3)
            : clip (addEditableClip (fixture, clipId, clipFrames, fiveTestNotes()))
        {
            setNotePitches (clip, notePitches);
        }

        static void setNotePitches (NoteModel& clip, const std::vector<float>& notePitches)
        {
            // The list may be shorter than the clip's notes but not longer, since its index also
            // picks the note. Note ends are exclusive.
            for (size_t n = 0; n < notePitches.size(); ++n)
                for (int j = clip.notes[n].start; j < clip.notes[n].end; ++j)
                    clip.pitch[static_cast<size_t> (j)] = notePitches[n];

            // Live, committed and analysed curves start out identical, so any later difference
            // between them comes from the edit under test.
            clip.committedPitch = clip.pitch;
            clip.analysedPitch = clip.pitch;
            clip.frameDuration = 0.01f;
            clip.updateNotePitches (0, clip.getFrameCount());
            // The notes are copied after they have been measured; copied earlier, the analysed
            // notes would lack the pitches just written.
            clip.analysedNotes = clip.notes;
            clip.updateNoteDeviation (-1, -1);
        }

        EditRecord run (const std::set<int>& noteSet, float minDeviation, float maxDeviation, float minLength,
                        float amount, const std::vector<int>& targets = {}, bool useReference = false, bool commit = false)
        {
            // Cleared first, so that the set describes the latest run alone even when a test runs
            // several times on one clip.
            corrected.clear();
            return clip.makeAutoPitchCorrectEdit (noteSet, minDeviation, maxDeviation, minLength, amount, targets,
                                                  useReference, commit, corrected);
        }

        /** What the run added to the committed pitch at a frame. */
        float offsetAt (int frame) const
        {
            // Useful after a preview only. A commit makes the two curves equal and this would read
            // 0, which is why the committing tests subtract the analysed curve instead.
            return clip.pitch[static_cast<size_t> (frame)] - clip.committedPitch[static_cast<size_t> (frame)];
        }

        // Must stay declared before the clip reference: members are initialised in declaration
        // order, and the constructor obtains the clip through this fixture.
        ModelFixture fixture;
        NoteModel& clip;
        std::set<int> corrected;
    };
} // namespace

//==============================================================================
TEST (NearestTargetNote, PicksTheNearestElementAndTiesGoUp)
{
    struct Case
    {
        const char* name;
        float x;
        std::vector<int> targets;
        float expected;
    };
    // The target lists are in ascending order. A pitch outside the list goes to its nearer end,
    // and one halfway between two elements goes to the upper: 61.0 is 1 away from both 60 and 62
    // and gives 62. In the uneven list 66.4 is 1.4 above 65 but 0.6 below 67, so 67 wins. Without
    // any targets the pitch is rounded, again upwards from the half.
    const Case cases[] = {
        { "oneElement", 13.7f, { 60 }, 60.0f },
        { "belowTheFirst", 10.0f, { 60, 62, 64 }, 60.0f },
        { "aboveTheLast", 99.0f, { 60, 62, 64 }, 64.0f },
        { "tieGoesUp", 61.0f, { 60, 62, 64 }, 62.0f },
        { "tieInTheUpperPair", 63.0f, { 60, 62, 64 }, 64.0f },
        { "exactHitOfTheFirst", 60.0f, { 60, 62, 64 }, 60.0f },
        { "exactHitOfAMiddle", 62.0f, { 60, 62, 64 }, 62.0f },
        { "exactHitOfTheLast", 64.0f, { 60, 62, 64 }, 64.0f },
        { "nearerLower", 60.9f, { 60, 62, 64 }, 60.0f },
        { "nearerUpper", 61.1f, { 60, 62, 64 }, 62.0f },
        { "unevenSteps", 66.4f, { 60, 62, 64, 65, 67, 69, 71, 72 }, 67.0f },
        { "searchesLeft", 60.6f, { 55, 57, 59, 60, 62, 64, 65, 67, 69 }, 60.0f },
        { "searchesRight", 68.5f, { 55, 57, 59, 60, 62, 64, 65, 67, 69 }, 69.0f },
        { "emptyRounds", 60.5f, {}, 61.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (nearestTargetNote (c.x, c.targets), c.expected) << c.name;
}

//==============================================================================
// One note (index 2, frames 50..70, bounds 46..74, core 54..66) among neighbours at 62.
TEST (AutoPitchCorrection, TargetsAndFilters)
{
    // NaN serves as the mark because 0 would be an ordinary shift. It never compares equal to
    // itself, so it has to be tested with isnan.
    constexpr float noShift = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        float pitch;
        float minDeviation, maxDeviation, minLength, amount;
        std::vector<int> targets;
        float expectedShift; // NaN: not corrected
    };
    // The deviation limits are not applied to the distance from the scale target: 58.7 moves by
    // 1.3 to reach 60 although the maximum is 0.5. They fit the distance from the nearest
    // semitone, here 0.3. Both limits are inclusive, and the cases that test them use pitches such
    // as 60.25 and 60.375, which a float holds exactly, so rounding cannot tip the comparison. The
    // length cases bracket a note of 20 frames of 10 ms, 0.2 s.
    const Case cases[] = {
        { "roundsDown", 60.3f, 0.1f, 0.5f, 0.0f, 1.0f, {}, -0.3f },
        { "halfTheAmount", 60.3f, 0.1f, 0.5f, 0.0f, 0.5f, {}, -0.15f },
        { "halfGoesUp", 60.5f, 0.1f, 0.5f, 0.0f, 1.0f, {}, 0.5f },
        { "scaleTieGoesUp", 61.0f, 0.0f, 0.5f, 0.0f, 1.0f, { 60, 62, 64 }, 1.0f },
        { "scaleBelowTheFirst", 58.7f, 0.0f, 0.5f, 0.0f, 1.0f, { 60, 62, 64 }, 1.3f },
        { "scaleAboveTheLast", 66.2f, 0.0f, 0.5f, 0.0f, 1.0f, { 60, 62, 64 }, -2.2f },
        { "deviationAtTheMinimum", 60.25f, 0.25f, 0.5f, 0.0f, 1.0f, {}, -0.25f },
        { "deviationAtTheMaximum", 60.5f, 0.1f, 0.5f, 0.0f, 1.0f, {}, 0.5f },
        { "deviationBelowTheMinimum", 60.125f, 0.25f, 0.5f, 0.0f, 1.0f, {}, noShift },
        { "deviationAboveTheMaximum", 60.375f, 0.1f, 0.25f, 0.0f, 1.0f, {}, noShift },
        { "maximumBelowTheMinimum", 60.3f, 0.5f, 0.1f, 0.0f, 1.0f, {}, noShift },
        { "longEnough", 60.3f, 0.1f, 0.5f, 0.19f, 1.0f, {}, -0.3f },
        { "tooShort", 60.3f, 0.1f, 0.5f, 0.21f, 1.0f, {}, noShift },
    };

    for (const auto& c : cases)
    {
        AutoPitchClip f ({ 62.0f, 62.0f, c.pitch, 62.0f, 62.0f });
        const auto record = f.run ({ 2 }, c.minDeviation, c.maxDeviation, c.minLength, c.amount, c.targets);

        // These runs do not commit, so the record stays empty even when the note was corrected.
        EXPECT_TRUE (record.isEmpty()) << c.name;

        if (std::isnan (c.expectedShift))
        {
            EXPECT_TRUE (f.corrected.empty()) << c.name;
            // Compares the whole curve, so a rejected note must leave no write anywhere in the
            // clip.
            EXPECT_EQ (f.clip.pitch, f.clip.committedPitch) << c.name;
            continue;
        }

        EXPECT_EQ (f.corrected, std::set<int> { 2 }) << c.name;
        for (int k = 54; k < 66; ++k)
            EXPECT_NEAR (f.offsetAt (k), c.expectedShift, 1e-5f) << c.name << " frame " << k;

        // The shift fades in and out over the note's bounds and reaches no further.
        EXPECT_EQ (f.offsetAt (45), 0.0f) << c.name;
        // The bounds are half open: 74 is the first frame after them, so the shift must be exactly
        // 0 there, while 73 still carries part of it.
        EXPECT_EQ (f.offsetAt (74), 0.0f) << c.name;
        EXPECT_LT (std::abs (f.offsetAt (47)), std::abs (c.expectedShift)) << c.name;
        EXPECT_LT (std::abs (f.offsetAt (73)), std::abs (c.expectedShift)) << c.name;
    }
}

TEST (AutoPitchCorrection, ANoteExactlyAtTheMinimumLengthIsCorrected)
{
    AutoPitchClip probe;
    // Taken from the frame times rather than written as 0.2, because the difference of two floats
    // may miss 0.2 by a rounding step and the test needs the exact limit.
    const float length = probe.clip.frameTimes[70] - probe.clip.frameTimes[50]; // note 2, as the builder measures it

    // The limit is inclusive: a minimum equal to the length corrects the note, and the next larger
    // float already rejects it.
    for (const auto& [minLength, corrected] : { std::pair { length, true },
                                                std::pair { std::nextafter (length, 1.0f), false } })
    {
        AutoPitchClip f ({ 62.0f, 62.0f, 60.3f, 62.0f, 62.0f });
        f.run ({ 2 }, 0.1f, 0.5f, minLength, 1.0f);
        EXPECT_EQ (f.corrected == std::set<int> { 2 }, corrected) << minLength;
        EXPECT_EQ (f.corrected.empty(), ! corrected) << minLength;
    }
}

TEST (AutoPitchCorrection, ConsecutiveCorrectedNotesBlendWithoutADip)
{
    // Notes 1 and 2 move by -0.2 and +0.3; they meet in [46, 54), note 2's fade-in.
    AutoPitchClip f ({ 62.0f, 61.2f, 61.7f, 62.0f, 62.0f });
    // Committed, because the segment list checked at the end comes from the record. 61.2 rounds to
    // 61 and 61.7 to 62.
    const auto record = f.run ({ 1, 2 }, 0.0f, 0.5f, 0.0f, 1.0f, {}, false, true);

    EXPECT_EQ (f.corrected, (std::set<int> { 1, 2 }));

    const auto& fadeIn = f.clip.noteFades[2].fadeIn;
    ASSERT_EQ (fadeIn.size(), 8u);

    for (int k = 34; k < 46; ++k)
        EXPECT_NEAR (f.clip.pitch[static_cast<size_t> (k)], 61.0f, 1e-5f) << k;

    // Starts below any offset expected here, so the first frame passes the rising check.
    float previous = -1.0f;
    for (int k = 46; k < 54; ++k)
    {
        const auto offset = f.clip.pitch[static_cast<size_t> (k)] - f.clip.analysedPitch[static_cast<size_t> (k)];
        // A crossfade of the two shifts: -0.2 * (1 - f) + 0.3 * f equals -0.2 + 0.5 * f. It begins
        // near -0.2 and ends near +0.3. Fading note 1 out and note 2 in separately, one after the
        // other, would pass through 0 and leave an uncorrected spot between them.
        EXPECT_NEAR (offset, -0.2f + 0.5f * fadeIn[static_cast<size_t> (k - 46)], 1e-5f) << k;
        EXPECT_GE (offset, previous - 1e-6f) << k; // never back towards 0 and down again
        previous = offset;
    }

    for (int k = 54; k < 66; ++k)
        EXPECT_NEAR (f.clip.pitch[static_cast<size_t> (k)], 62.0f, 1e-5f) << k;

    // Note 1 fades in from its unselected neighbour, has no exit of its own; note 2 blends in
    // and fades out towards note 3.
    EXPECT_EQ (record.intsBefore, (std::vector<int> { 26, 34, 34, 46, 46, 54, 54, 66, 66, 74 }));
}

TEST (AutoPitchCorrection, TheClipsFirstAndLastNotesKeepTheShiftToTheirEdges)
{
    AutoPitchClip f ({ 60.3f, 62.0f, 62.0f, 62.0f, 60.3f });
    const auto record = f.run ({ 0, 4 }, 0.1f, 0.5f, 0.0f, 1.0f, {}, false, true);

    // First note: frames 6..9 lie in its bounds before its start and are left alone; from
    // its start on the full shift applies.
    for (int k = 6; k < 10; ++k)
        EXPECT_EQ (f.clip.pitch[static_cast<size_t> (k)], f.clip.analysedPitch[static_cast<size_t> (k)]) << k;
    // Frames 10 to 13 would be the second half of a fade-in if there were a note before this one.
    // Without a neighbour to blend from, they get the full shift.
    for (int k = 10; k < 26; ++k)
        EXPECT_NEAR (f.clip.pitch[static_cast<size_t> (k)], 60.0f, 1e-5f) << k;

    // Last note (90..110): full shift up to its end frame, nothing after it.
    for (int k = 94; k < 110; ++k)
        EXPECT_NEAR (f.clip.pitch[static_cast<size_t> (k)], 60.0f, 1e-5f) << k;
    for (int k = 110; k < clipFrames; ++k)
        EXPECT_EQ (f.clip.pitch[static_cast<size_t> (k)], f.clip.analysedPitch[static_cast<size_t> (k)]) << k;

    // Pairs of start and end frames, end exclusive, three for each note. The outer ones stop at
    // the note edges 10 and 110 instead of the bounds 6 and 114. The inner ones, 26 to 34 and 86
    // to 94, fade towards the uncorrected neighbours. Nothing is listed between 34 and 86.
    EXPECT_EQ (record.intsBefore, (std::vector<int> { 10, 14, 14, 26, 26, 34, 86, 94, 94, 106, 106, 110 }));
}

TEST (AutoPitchCorrection, ANoteEndingAtTheFrameCountHasItsFullLength)
{
    // The last note ends at the frame count, which has no frame time of its own: its end is
    // where the last frame ends, so it lasts 30 frames of 10 ms.
    ModelFixture fixture;
    auto& clip = addEditableClip (fixture, 1, clipFrames, { { 10, 90 }, { 90, clipFrames } });
    AutoPitchClip::setNotePitches (clip, { 62.0f, 60.3f });

    struct Case { float minLength; bool corrected; };
    // The two minimum lengths bracket the expected 0.3 s.
    for (const auto& c : { Case { 0.29f, true }, Case { 0.31f, false } })
    {
        std::set<int> corrected;
        clip.makeAutoPitchCorrectEdit ({ 1 }, 0.1f, 0.5f, c.minLength, 1.0f, {}, false, false, corrected);
        EXPECT_EQ (corrected.count (1) == 1, c.corrected) << c.minLength;
    }

    // Corrected, it keeps the shift up to the last frame.
    std::set<int> corrected;
    clip.makeAutoPitchCorrectEdit ({ 1 }, 0.1f, 0.5f, 0.0f, 1.0f, {}, false, false, corrected);
    // The note's fade-in ends at 94. No note follows, so there is no fade-out and the last frame
    // is checked at full shift too.
    for (int k = 94; k < clipFrames; ++k)
        EXPECT_NEAR (clip.pitch[static_cast<size_t> (k)], 60.0f, 1e-5f) << k;
}

TEST (AutoPitchCorrection, TargetsFromTheMidiReference)
{
    // Note 2 sounds from 0.5 s to 0.7 s.
    struct Case
    {
        const char* name;
        std::vector<MidiReferenceNote> notes;
        double transposition;
        float expected;
    };
    // The first two numbers of a reference note are its start and its duration: 0.45 and 0.3 cover
    // 0.45 s to 0.75 s and overlap the note, while 0.8 and 0.3 begin after it has ended. The
    // transposition is added before the note is used, so 64 with -2 gives 62. When two notes
    // overlap equally, pitch decides: 60.3 is 1.3 from 59 but 6.7 from 67.
    const Case cases[] = {
        { "overlappingNote", { { 0.45f, 0.3f, 64, 1.0f } }, 0.0, 64.0f },
        { "transposed", { { 0.45f, 0.3f, 64, 1.0f } }, -2.0, 62.0f },
        { "nearerPitchWins", { { 0.5f, 0.2f, 67, 1.0f }, { 0.5f, 0.2f, 59, 1.0f } }, 0.0, 59.0f },
        { "noOverlapRounds", { { 0.8f, 0.3f, 64, 1.0f } }, 0.0, 60.0f },
        { "noReferenceRounds", {}, 0.0, 60.0f },
    };

    for (const auto& c : cases)
    {
        AutoPitchClip f ({ 62.0f, 62.0f, 60.3f, 62.0f, 62.0f });
        f.fixture.document.defaultReferenceNotes = c.notes;
        f.fixture.document.referenceTransposition = c.transposition;

        // Scale targets are ignored while the reference is used.
        f.run ({ 2 }, 0.0f, 0.5f, 0.0f, 1.0f, { 70 }, true);
        // Even without an overlapping reference note the result is 60 by rounding, not the scale
        // target 70. The shift to 64 is 3.7, again far beyond the maximum deviation of 0.5, which
        // does not limit it.
        EXPECT_EQ (f.corrected, std::set<int> { 2 }) << c.name;
        EXPECT_NEAR (f.clip.pitch[60], c.expected, 1e-5f) << c.name;
    }
}

TEST (AutoPitchCorrection, PreviewShowsTheResultWithoutCommitting)
{
    AutoPitchClip f ({ 62.0f, 62.0f, 60.3f, 62.4f, 62.0f });
    const auto committed = f.clip.committedPitch;

    f.run ({ 2, 3 }, 0.1f, 0.5f, 0.0f, 1.0f);
    // Works from the committed 60.3 and 62.4: half of -0.3 gives 60.15 and half of -0.4 gives
    // 62.2. Starting from the first preview instead, the notes would already be at 60 and 62 with
    // nothing left to correct.
    const auto record = f.run ({ 2, 3 }, 0.1f, 0.5f, 0.0f, 0.5f); // previews never pile up

    EXPECT_EQ (record.type, static_cast<std::uint32_t> (noAction));
    EXPECT_EQ (f.clip.committedPitch, committed);
    EXPECT_NEAR (f.clip.pitch[60], 60.15f, 1e-5f);
    EXPECT_NEAR (f.clip.pitch[80], 62.2f, 1e-5f);
    // The live range runs from the start of note 2's bounds to the end of note 3's.
    EXPECT_EQ (f.clip.liveEditStart, 46);
    EXPECT_EQ (f.clip.liveEditEnd, 94);
    // The notes' own pitches follow the preview as well, not just the curve.
    EXPECT_NEAR (f.clip.notes[2].pitch, 60.15f, 1e-5f);
    EXPECT_NEAR (f.clip.notes[3].pitch, 62.2f, 1e-5f);
    EXPECT_TRUE (f.fixture.model.undoSteps.empty());

    // A preview that corrects nothing takes the earlier one back.
    f.run ({ 2, 3 }, 0.1f, 0.5f, 0.0f, 0.0f);
    // An amount of 0 gives no shift, yet the run must still restore the frames the earlier preview
    // had changed.
    EXPECT_EQ (f.clip.pitch, committed);
}

TEST (AutoPitchCorrection, CommitRecordsTheSelectionRange)
{
    AutoPitchClip f ({ 62.0f, 62.0f, 60.3f, 62.0f, 62.0f });
    const auto committed = f.clip.committedPitch;

    // Note 3 is considered but not corrected; the range still covers it.
    const auto record = f.run ({ 2, 3 }, 0.1f, 0.5f, 0.0f, 1.0f, {}, false, true);

    EXPECT_EQ (record.type, static_cast<std::uint32_t> (autoPitchCorrect));
    EXPECT_EQ (record.clipId, 3);
    EXPECT_EQ (record.startFrame, 46);
    EXPECT_EQ (record.endFrame, -1);
    // 48 values, frames 46 to 93. They reach past the written segments, which stop at 74, because
    // the range comes from the selection and not from the corrected notes.
    EXPECT_EQ (record.valuesBefore, std::vector<float> (committed.begin() + 46, committed.begin() + 94));
    EXPECT_EQ (record.valuesAfter, std::vector<float> (f.clip.pitch.begin() + 46, f.clip.pitch.begin() + 94));
    EXPECT_EQ (record.intsBefore, (std::vector<int> { 46, 54, 54, 66, 66, 74 }));
    // After a commit the live curve is the committed one, so a later preview starts from the
    // corrected pitches.
    EXPECT_EQ (f.clip.committedPitch, f.clip.pitch);
    EXPECT_EQ (f.corrected, std::set<int> { 2 });
    EXPECT_EQ (f.clip.liveEditStart, 46);
    EXPECT_EQ (f.clip.liveEditEnd, 94);
}

//==============================================================================
TEST (AutoPitchCorrectionCommand, PreviewThenApplyOverSeveralClips)
{
    ModelFixture fixture;
    auto& first = addEditableClip (fixture, 2, clipFrames, fiveTestNotes());
    auto& second = addEditableClip (fixture, 7, clipFrames, fiveTestNotes());
    AutoPitchClip::setNotePitches (first, { 60.3f, 62.0f, 62.0f, 62.0f, 62.0f });
    AutoPitchClip::setNotePitches (second, { 62.0f, 62.0f, 61.2f, 62.0f, 62.0f });
    const NoteModel firstBefore = first, secondBefore = second;

    // Filled with stale entries on purpose. Note 4 of clip 2 and note 1 of clip 9 must not survive
    // the call.
    std::map<int, std::set<int>> corrected { { 2, { 4 } }, { 9, { 1 } } };
    const SelectionMap selection { { 2, { 0, 1 } }, { 7, { 2 } }, { 9, { 0 } } };

    applyAutoPitchCorrectionToSelection (fixture.model, selection, 0.1f, 0.5f, 0.0f, 1.0f, { 60, 62 }, false, 5, false, corrected);

    EXPECT_TRUE (fixture.model.undoSteps.empty());
    // Each selected clip gets its entry replaced. Clip 9 is selected but was not added to the
    // model, so its entry remains with an empty set. Note 1 of clip 2 is already at 62 and stays
    // below the minimum deviation.
    EXPECT_EQ (corrected, (std::map<int, std::set<int>> { { 2, { 0 } }, { 7, { 2 } }, { 9, {} } }));
    EXPECT_NEAR (first.pitch[20], 60.0f, 1e-5f);
    EXPECT_NEAR (second.pitch[60], 62.0f, 1e-5f); // 61.2 goes to the nearer allowed 62
    EXPECT_EQ (first.committedPitch, firstBefore.committedPitch);

    applyAutoPitchCorrectionToSelection (fixture.model, selection, 0.1f, 0.5f, 0.0f, 1.0f, { 60, 62 }, false, 5, true, corrected);

    // One command over several clips makes one undo step, so a single undo takes back both. Clip 9
    // contributes no record.
    ASSERT_EQ (fixture.model.undoSteps.size(), 1u);
    const auto& step = fixture.model.undoSteps[0];
    EXPECT_EQ (step.placementId, 5);
    ASSERT_EQ (step.records.size(), 2u);
    EXPECT_EQ (step.records[0].clipId, 2);
    EXPECT_EQ (step.records[1].clipId, 7);
    EXPECT_EQ (fixture.model.listUndoSteps().at (0).first, "Auto Pitch Correct");
    EXPECT_EQ (first.committedPitch, first.pitch);

    // The edited frames are counted over the written segments only.
    EXPECT_EQ (first.editCounts[9], 0);
    // The count is 1, not 2: the preview before the commit wrote the same frames without counting
    // as an edit. Clip 2's segments together cover frames 10 to 33.
    EXPECT_EQ (first.editCounts[10], 1);
    EXPECT_EQ (first.editCounts[33], 1);
    EXPECT_EQ (first.editCounts[34], 0);
}

TEST (AutoPitchCorrectionCommand, UndoAndRedoRoundTrip)
{
    ModelFixture fixture;
    auto& clip = addEditableClip (fixture, 4, clipFrames, fiveTestNotes());
    AutoPitchClip::setNotePitches (clip, { 60.3f, 61.2f, 61.7f, 62.0f, 60.6f });
    // A copy by value, because clip refers to the live object that the command, undo and redo
    // change.
    const NoteModel before = clip;

    std::map<int, std::set<int>> corrected;
    applyAutoPitchCorrectionToSelection (fixture.model, { { 4, { 0, 1, 2, 3, 4 } } }, 0.1f, 0.5f, 0.0f, 1.0f, {},
                                         false, -1, true, corrected);
    const NoteModel after = clip;
    // Guards the round trip: had the command changed nothing, the comparisons after undo and redo
    // would pass without proving anything.
    ASSERT_NE (after.committedPitch, before.committedPitch);

    fixture.model.undo (true);
    expectSameClipState (clip, before);
    EXPECT_EQ (clip.editCounts, before.editCounts);

    fixture.model.redo (true);
    expectSameClipState (clip, after);
    EXPECT_EQ (clip.editCounts, after.editCounts);
}

} // namespace kaloret
