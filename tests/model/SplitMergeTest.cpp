/*
 * Checks the clip edits behind splitting and merging: cutting a note at a frame, joining a note
 * with the next one, and searching selected notes for frames to cut. A cut or join rewrites notes,
 * bounds and fades, refits the neighbours' bounds and returns a record of the bounds before and
 * after. The selection edits build on these, return their records in a fixed order and bring the
 * analysed notes up to date, which a single split does not. Split frames come from maxima of
 * boundary strength or, for trills, from steep pitch movement.
 */
#include "ResetAndSplitFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{
    std::vector<std::pair<int, int>> noteRangesOf (const NoteModel& clip)
    {
        std::vector<std::pair<int, int>> ranges;
        for (const auto& note : clip.notes)
            ranges.emplace_back (note.start, note.end);
        return ranges;
    }

    /** Every list parallel to the notes has one entry per note, working and committed bounds
        agree and every fade is built from its bounds. */
    void expectConsistentNotes (const NoteModel& clip)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; here it keeps the
        // loop below from indexing past a shorter list.
        ASSERT_EQ (clip.noteBounds.size(), clip.notes.size());
        ASSERT_EQ (clip.committedNoteBounds.size(), clip.notes.size());
        ASSERT_EQ (clip.noteFades.size(), clip.notes.size());
        EXPECT_EQ (clip.noteBounds, clip.committedNoteBounds);

        for (size_t n = 0; n < clip.notes.size(); ++n)
        {
            EXPECT_EQ (clip.noteFades[n], makeNoteFades (clip.noteBounds[n])) << n;
            if (n > 0)
                EXPECT_EQ (clip.notes[n - 1].end, clip.notes[n].start) << n;
        }
    }

    /** A curve over [0, end) whose trill slopes (the rise over 15 frames divided by 16) from
        frame start + 8 on are exactly the given values. */
    std::vector<float> makeCurveWithSlopes (int start, int end, const std::vector<float>& slopes)
    {
        std::vector<float> x (static_cast<size_t> (end), 60.0f);
        // Must run upwards, as each value builds on the one 15 frames earlier. With start 10,
        // slope 0 sets x[25] to x[10] + 16 * slope, and that rise belongs to frame 18. Past the
        // given slopes the rise is 0.
        for (int j = start + 15; j < end; ++j)
        {
            const auto d = static_cast<size_t> (j - start - 15);
            x[static_cast<size_t> (j)] = x[static_cast<size_t> (j - 15)] + 16.0f * (d < slopes.size() ? slopes[d] : 0.0f);
        }
        return x;
    }
} // namespace

//==============================================================================
TEST (NoteSplit, TheFirstNoteStoresSixMinusOnesForTheMissingNoteBeforeIt)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 6);
    const NoteModel before (clip);

    const auto record = clip.splitNote (0, 25);

    EXPECT_EQ (record.type, noteSplit);
    EXPECT_EQ (record.clipId, 6);
    EXPECT_EQ (record.index, 0);
    EXPECT_EQ (record.startFrame, 25);
    EXPECT_EQ (record.endFrame, 25);
    EXPECT_TRUE (record.valuesBefore.empty() && record.valuesAfter.empty());

    // Six ints per note: the note to be cut, the one before it, the one after it. A missing
    // neighbour keeps its group, filled with -1, so the positions stay fixed.
    ASSERT_EQ (record.intsBefore.size(), 18u);
    EXPECT_EQ (boundsGroup (record.intsBefore, 0), boundsInts (before.noteBounds[0]));
    EXPECT_EQ (boundsGroup (record.intsBefore, 1), missingBounds());
    EXPECT_EQ (boundsGroup (record.intsBefore, 2), boundsInts (before.noteBounds[1]));

    // One group more than before: both parts, then the neighbours in the same order. The note
    // after the cut is now index 2.
    ASSERT_EQ (record.intsAfter.size(), 24u);
    EXPECT_EQ (boundsGroup (record.intsAfter, 0), boundsInts (clip.noteBounds[0]));
    EXPECT_EQ (boundsGroup (record.intsAfter, 1), boundsInts (clip.noteBounds[1]));
    EXPECT_EQ (boundsGroup (record.intsAfter, 2), missingBounds());
    EXPECT_EQ (boundsGroup (record.intsAfter, 3), boundsInts (clip.noteBounds[2]));

    ASSERT_EQ (clip.getNoteCount(), 6);
    EXPECT_EQ (noteRangesOf (clip).front(), std::make_pair (10, 25));
    EXPECT_EQ (noteRangesOf (clip)[1], std::make_pair (25, 40));
    EXPECT_TRUE (clip.notes[1].flag1 && clip.notes[1].flag2);
    EXPECT_NEAR (clip.notes[0].pitch, longNotePitch (0), 0.2f);
    EXPECT_NEAR (clip.notes[1].pitch, longNotePitch (0), 0.2f);
    expectConsistentNotes (clip);

    // The two parts meet in one transition around the split frame.
    EXPECT_EQ (clip.noteBounds[0].boundsStart, before.noteBounds[0].boundsStart);
    // The first part fades out over exactly the frames where the second fades in, so both ends of
    // the two ranges have to agree.
    EXPECT_LT (clip.noteBounds[0].fadeOutStart, 25);
    EXPECT_GT (clip.noteBounds[0].boundsEnd, 25);
    EXPECT_EQ (clip.noteBounds[1].boundsStart, clip.noteBounds[0].fadeOutStart);
    EXPECT_EQ (clip.noteBounds[1].fadeInEnd, clip.noteBounds[0].boundsEnd);

    // The analysed notes wait for the caller.
    EXPECT_EQ (clip.analysedNotes, before.analysedNotes);
}

TEST (NoteSplit, AtAnUnvoicedFrameThePartsFadesMeetAtThatFrame)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0, fiveLongNotes(), 180, { { 53, 57 } });

    clip.splitNote (1, 55);

    // Fade-out and fade-in shrink to zero length at 55, so the parts do not overlap, and the pitch
    // windows stay clear of that frame on both sides.
    EXPECT_EQ (clip.noteBounds[1].fadeOutStart, 55);
    EXPECT_EQ (clip.noteBounds[1].boundsEnd, 55);
    EXPECT_EQ (clip.noteBounds[2].boundsStart, 55);
    EXPECT_EQ (clip.noteBounds[2].fadeInEnd, 55);
    EXPECT_LT (clip.noteBounds[1].pitchWindowEnd, 55);
    EXPECT_GT (clip.noteBounds[2].pitchWindowStart, 55);
    expectConsistentNotes (clip);
}

TEST (NoteSplit, TheNeighboursAreReboundedAgainstThePartBesideThem)
{
    // On a plain rising curve every zone reaches its limits, 45 % of the note on each side of
    // the boundary. Note 1 (40 .. 100) split at 60: the boundary at 40 is refined against the
    // first part's 20 frames (its zone ends at 40 + 9), the one at 100 against the second
    // part's 40 (its zone starts at 100 - 18).
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0, { { 10, 40 }, { 40, 100 }, { 100, 130 } }, 150);
    for (size_t j = 0; j < clip.pitch.size(); ++j)
        clip.pitch[j] = 55.0f + 0.1f * (float) j;

    clip.splitNote (1, 60);

    // Note 0 has 30 frames, and 45 % of that, 13.5, becomes 14. The 9 is 45 % of the first part's
    // 20 frames; against the uncut note of 60 frames it would be 27.
    EXPECT_EQ (clip.noteBounds[0].fadeOutStart, 40 - 14);
    EXPECT_EQ (clip.noteBounds[0].boundsEnd, 40 + 9);
    EXPECT_EQ (clip.noteBounds[0].pitchWindowEnd, 40 - 14);
    // The old note 2 is now index 3. Its start zone reaches 18 frames, 45 % of 40, into the second
    // part and 14 into its own 30 frames.
    EXPECT_EQ (clip.noteBounds[3].boundsStart, 100 - 18);
    EXPECT_EQ (clip.noteBounds[3].fadeInEnd, 100 + 14);
    EXPECT_EQ (clip.noteBounds[3].pitchWindowStart, 100 + 14);
    expectConsistentNotes (clip);
}

TEST (NoteSplit, WithoutANoteAfterItTheSecondPartEndsWhereTheOldNoteReached)
{
    // The second part keeps the old note's fade-out start and pitch window end and ends at
    // the later of its fade-out start and its bounds end.
    struct Case { std::int32_t fadeOutStart, boundsEnd, expectedEnd; };
    // max (105, 102) is 105 and max (95, 108) is 108, so a different one of the two values decides
    // in each case.
    for (const auto& c : { Case { 105, 102, 105 }, Case { 95, 108, 108 } })
    {
        ModelFixture fixture;
        auto& clip = addSungClip (fixture, 0, { { 10, 40 }, { 40, 100 } }, 150);
        for (size_t j = 0; j < clip.pitch.size(); ++j)
            clip.pitch[j] = 55.0f + 0.1f * (float) j;
        auto old = clip.noteBounds[1];
        old.fadeOutStart = c.fadeOutStart;
        old.boundsEnd = c.boundsEnd;
        clip.noteBounds[1] = clip.committedNoteBounds[1] = old;

        clip.splitNote (1, 60);

        ASSERT_EQ (clip.getNoteCount(), 3);
        EXPECT_EQ (clip.noteBounds[2].boundsEnd, c.expectedEnd) << c.fadeOutStart << " / " << c.boundsEnd;
        EXPECT_EQ (clip.noteBounds[2].fadeOutStart, c.fadeOutStart);
        EXPECT_EQ (clip.noteBounds[2].pitchWindowEnd, old.pitchWindowEnd);
    }
}

TEST (NoteMerge, TheLastTwoNotesStoreSixMinusOnesForTheMissingNoteAfterThem)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 2);
    // Set only on the first of the two notes; the merged note takes its mode from that one.
    clip.notes[3].sibilantMode = -1;
    const NoteModel before (clip);

    // Joins note 3 (100 .. 130) with note 4 (130 .. 160). The record is indexed by the first note,
    // and both its frames hold the old boundary.
    const auto record = clip.makeMergeEdit (3);

    EXPECT_EQ (record.type, noteMerge);
    EXPECT_EQ (record.clipId, 2);
    EXPECT_EQ (record.index, 3);
    EXPECT_EQ (record.startFrame, 130);
    EXPECT_EQ (record.endFrame, 130);

    // The reverse of a split: 24 ints before, for two notes and their neighbours, and 18 after,
    // for one note and its neighbours. The group order is the same: the notes concerned, the one
    // before, the one after.
    ASSERT_EQ (record.intsBefore.size(), 24u);
    EXPECT_EQ (boundsGroup (record.intsBefore, 0), boundsInts (before.noteBounds[3]));
    EXPECT_EQ (boundsGroup (record.intsBefore, 1), boundsInts (before.noteBounds[4]));
    EXPECT_EQ (boundsGroup (record.intsBefore, 2), boundsInts (before.noteBounds[2]));
    EXPECT_EQ (boundsGroup (record.intsBefore, 3), missingBounds());

    ASSERT_EQ (record.intsAfter.size(), 18u);
    EXPECT_EQ (boundsGroup (record.intsAfter, 0), boundsInts (clip.noteBounds[3]));
    EXPECT_EQ (boundsGroup (record.intsAfter, 1), boundsInts (clip.noteBounds[2]));
    EXPECT_EQ (boundsGroup (record.intsAfter, 2), missingBounds());

    ASSERT_EQ (clip.getNoteCount(), 4);
    EXPECT_EQ (noteRangesOf (clip).back(), std::make_pair (100, 160));
    EXPECT_EQ (clip.notes[3].sibilantMode, -1);
    expectConsistentNotes (clip);

    // The merged note ends where the absorbed one did and reaches across the old boundary.
    const auto& merged = clip.noteBounds[3];
    EXPECT_EQ (merged.fadeOutStart, before.noteBounds[4].fadeOutStart);
    EXPECT_EQ (merged.pitchWindowEnd, before.noteBounds[4].pitchWindowEnd);
    EXPECT_EQ (merged.boundsEnd, before.noteBounds[4].boundsEnd);
    EXPECT_LT (merged.fadeInEnd, 130);
}

TEST (NoteSplit, SplitThenMergeGivesBackTheNotesAndBounds)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    const NoteModel before (clip);

    // Cutting note 2 (70 .. 100) at 85 makes notes 2 and 3, and joining at index 2 takes the
    // second part away again. The whole bounds list is compared, so the refitted neighbours must
    // come back too.
    clip.splitNote (2, 85);
    clip.makeMergeEdit (2);

    EXPECT_EQ (clip.notes, before.notes);
    EXPECT_EQ (clip.noteBounds, before.noteBounds);
    EXPECT_EQ (clip.noteFades, before.noteFades);
}

//==============================================================================
TEST (SplitNotes, AfterASplitTheSearchGoesOnInTheNextSelectedNote)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    clip.boundaryStrength.assign (180, 0.0f);
    clip.boundaryStrengthAlt.assign (180, 0.0f);

    clip.boundaryStrength[50] = 0.5f;    // note 1: a weaker maximum...
    clip.boundaryStrength[55] = 0.8f;    // ...and the strongest
    clip.boundaryStrength[85] = 0.9f;    // note 2, not selected
    clip.boundaryStrength[125] = 0.9f;   // note 3, but within 6 frames of its end
    clip.boundaryStrengthAlt[110] = 0.3f; // note 3 falls back to the other curve;
    clip.boundaryStrengthAlt[118] = 0.3f; // of equal maxima the first wins

    // Note 1 is cut first, at its strongest frame 55, which moves note 3 to index 4. There frame
    // 125 is only 5 frames from the end at 130 and is ruled out, so the first curve offers nothing
    // and the second one decides with frame 110.
    const auto records = clip.makeSplitNotesEdit ({ 1, 3 });

    // The later cut stands first. Its index 4 fits only once the cut in records[1] has been made,
    // so the records cannot be replayed front to back.
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[0].index, 4); // note 3 after note 1 split
    EXPECT_EQ (records[0].endFrame, 110);
    EXPECT_EQ (records[1].index, 1);
    EXPECT_EQ (records[1].endFrame, 55);

    const std::vector<std::pair<int, int>> expected { { 10, 40 }, { 40, 55 }, { 55, 70 }, { 70, 100 },
                                                      { 100, 110 }, { 110, 130 }, { 130, 160 } };
    EXPECT_EQ (noteRangesOf (clip), expected);
    expectConsistentNotes (clip);

    ASSERT_EQ (clip.analysedNotes.size(), clip.notes.size());
    for (size_t n = 0; n < clip.notes.size(); ++n)
        EXPECT_EQ (clip.analysedNotes[n].start, clip.notes[n].start) << n;
}

TEST (SplitNotes, NotesOfTwelveFramesOrFewerHaveNoCandidate)
{
    struct Case { int length; int expectedSplit; };
    // The results fit candidates from start + 6 up to, but not including, end - 6. With start 10,
    // length 12 gives 16 .. 16, which is empty; 13 gives 16 .. 17, the single frame 16; 20 gives
    // 16 .. 24, where the first of equal maxima is taken.
    const Case cases[] = { { 12, -1 }, { 13, 16 }, { 20, 16 } };

    for (const auto& k : cases)
    {
        ModelFixture fixture;
        auto& clip = addSungClip (fixture, 0, { { 10, 10 + k.length }, { 10 + k.length, 60 } }, 60);
        clip.boundaryStrength.assign (60, 0.5f); // every frame is a maximum; the first counts
        clip.boundaryStrengthAlt.assign (60, 0.5f);

        const auto records = clip.makeSplitNotesEdit ({ 0 });

        if (k.expectedSplit < 0)
        {
            EXPECT_TRUE (records.empty()) << k.length;
            EXPECT_EQ (clip.getNoteCount(), 2) << k.length;
        }
        else
        {
            ASSERT_EQ (records.size(), 1u) << k.length;
            EXPECT_EQ (records[0].endFrame, k.expectedSplit) << k.length;
        }
    }
}

//==============================================================================
TEST (TrillFrames, KeepTheSteeperOfCandidatesCloserThanTenFrames)
{
    // Stays below the slope limit of 0.025, so frames without a peak cannot become candidates.
    constexpr float flat = 0.01f;

    struct Case
    {
        const char* name;
        int length;
        std::vector<std::pair<int, float>> peaks; // slope index, slope
        std::vector<int> unvoiced;                // slope indices of unvoiced frames
        std::vector<int> expected;                // slope indices kept
    };

    // In "pairs are judged as found", 5 beats 11 and 11 beats 17, both pairs being 6 apart. 17 is
    // dropped for losing to 11, although 11 is dropped as well and 5 is 12 away; comparing with
    // survivors only would keep 5 and 17. Equal slopes keep the earlier one, and a distance of
    // exactly 10 keeps both.
    const Case cases[] = {
        { "9 apart, later steeper", 60, { { 10, 0.05f }, { 19, 0.08f } }, {}, { 19 } },
        { "9 apart, earlier steeper", 60, { { 10, 0.08f }, { 19, 0.05f } }, {}, { 10 } },
        { "10 apart", 60, { { 10, 0.05f }, { 20, 0.08f } }, {}, { 10, 20 } },
        { "equal slopes 5 apart", 60, { { 10, 0.05f }, { 15, 0.05f } }, {}, { 10 } },
        { "pairs are judged as found", 60, { { 5, 0.09f }, { 11, 0.07f }, { 17, 0.05f } }, {}, { 5 } },
        { "slope must exceed 0.025", 60, { { 10, 0.0249f }, { 25, 0.0252f } }, {}, { 25 } },
        { "unvoiced frames do not count", 60, { { 10, 0.05f }, { 25, 0.06f } }, { 25 }, { 10 } },
        { "the first and last slopes are no candidates", 40, { { 0, 0.09f }, { 23, 0.09f } }, {}, {} },
        { "18 frames: none", 18, { { 1, 0.09f } }, {}, {} },
        { "19 frames: one", 19, { { 1, 0.09f } }, {}, { 1 } },
    };

    constexpr int start = 10;

    for (const auto& k : cases)
    {
        const auto end = start + k.length;
        // A note of n frames has n - 16 slopes, and a candidate needs a slope on either side. 18
        // frames give slopes 0 and 1, neither of them inner; 19 give 0 to 2, and slope 1 is. The
        // max keeps a length below 16 from turning into a huge size.
        std::vector<float> slopes (static_cast<size_t> (std::max (k.length - 16, 0)), flat);
        for (const auto& peak : k.peaks)
            slopes[static_cast<size_t> (peak.first)] = peak.second;

        const auto x = makeCurveWithSlopes (start, end + 5, slopes);
        std::vector<bool> voiced (x.size(), true);
        // Slope d belongs to frame start + 8 + d, the offset makeCurveWithSlopes builds with: for
        // start 10, slope 25 is frame 43. The expected slopes below are shifted the same way.
        for (const auto d : k.unvoiced)
            voiced[static_cast<size_t> (start + 8 + d)] = false;

        std::vector<std::int32_t> expected;
        for (const auto d : k.expected)
            expected.push_back (start + 8 + d);

        EXPECT_EQ (splitNotesAtFrames (x, voiced, start, end), expected) << k.name;
    }
}

TEST (SplitTrills, EachSplitLeavesTheLaterPartToSplitAgain)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0, { { 10, 110 }, { 110, 150 }, { 150, 230 } }, 240);

    // Smooth steps of two semitones: two in note 0, one in note 2.
    auto stepAt = [] (int j, int centre) { return 2.0f / (1.0f + std::exp (-0.6f * static_cast<float> (j - centre))); };
    // Pitch rises from 60 to 62 near frame 45, falls back near 80 and rises again near 190. Note 1
    // (110 .. 150) stays flat and yields no cut. The falling step is found as well, so the
    // direction of the movement does not matter.
    for (int j = 0; j < 240; ++j)
        clip.committedPitch[static_cast<size_t> (j)] = 60.0f + stepAt (j, 45) - stepAt (j, 80) + stepAt (j, 190);
    clip.pitch = clip.committedPitch;

    const auto firstFrames = splitNotesAtFrames (clip.committedPitch, clip.voicedFlags, 10, 110);
    const auto thirdFrames = splitNotesAtFrames (clip.committedPitch, clip.voicedFlags, 150, 230);
    ASSERT_EQ (firstFrames.size(), 2u);
    ASSERT_EQ (thirdFrames.size(), 1u);
    EXPECT_NEAR (firstFrames[0], 45, 2);
    EXPECT_NEAR (firstFrames[1], 80, 2);
    EXPECT_NEAR (thirdFrames[0], 190, 2);

    // The order of the work explains the indices: note 0 is cut at its first frame, then its later
    // part, index 1, at the second, and by then the old note 2 has moved to index 4.
    const auto records = clip.makeSplitTrillsEdit ({ 0, 1, 2 });

    // Last split first: note 2 (now 4), then the later part of note 0, then note 0 itself.
    ASSERT_EQ (records.size(), 3u);
    EXPECT_EQ (records[0].index, 4);
    EXPECT_EQ (records[0].endFrame, thirdFrames[0]);
    EXPECT_EQ (records[1].index, 1);
    EXPECT_EQ (records[1].endFrame, firstFrames[1]);
    EXPECT_EQ (records[2].index, 0);
    EXPECT_EQ (records[2].endFrame, firstFrames[0]);

    const std::vector<std::pair<int, int>> expected { { 10, firstFrames[0] }, { firstFrames[0], firstFrames[1] },
                                                      { firstFrames[1], 110 }, { 110, 150 },
                                                      { 150, thirdFrames[0] }, { thirdFrames[0], 230 } };
    EXPECT_EQ (noteRangesOf (clip), expected);
    EXPECT_EQ (clip.analysedNotes.size(), clip.notes.size());
    expectConsistentNotes (clip);
}

//==============================================================================
TEST (MergeNotes, AGapInTheSelectionIsMergedTooAndRecordsStandInNoteOrder)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);

    // The selection is taken as the run from 1 to 4. Working down from 3 keeps the lower indices
    // valid while notes disappear.
    const auto records = clip.makeMergeNotesEdit ({ 1, 4 });

    // Merged for 3, then 2, then 1; each record goes in front.
    ASSERT_EQ (records.size(), 3u);
    EXPECT_EQ (records[0].index, 1);
    EXPECT_EQ (records[1].index, 2);
    EXPECT_EQ (records[2].index, 3);
    // The end frame is the boundary that was removed: 130 goes first, then 100, then 70, and
    // putting later records in front makes the list ascend.
    EXPECT_EQ (records[0].endFrame, 70);
    EXPECT_EQ (records[1].endFrame, 100);
    EXPECT_EQ (records[2].endFrame, 130);

    const std::vector<std::pair<int, int>> expected { { 10, 40 }, { 40, 160 } };
    EXPECT_EQ (noteRangesOf (clip), expected);
    EXPECT_EQ (clip.analysedNotes.size(), 2u);
    expectConsistentNotes (clip);
}

TEST (MergeNotes, FewerThanTwoNotesMergeNothing)
{
    // An empty selection, a single note, the temporary note and an index past the five notes: none
    // gives a pair to join, so the clip must stay as it was.
    for (const auto& selection : { std::set<int> {}, std::set<int> { 2 }, std::set<int> { -1 }, std::set<int> { 7 } })
    {
        ModelFixture fixture;
        auto& clip = addSungClip (fixture, 0);
        const NoteModel before (clip);

        EXPECT_TRUE (clip.makeMergeNotesEdit (selection).empty());
        expectSameClipState (clip, before);
        EXPECT_EQ (clip.analysedNotes, before.analysedNotes);
    }
}

} // namespace kaloret
