/*
 * Checks the edits of note values (pitch, slopes, vibrato, amplitude, mute, formants, sibilant
 * amplitude) against curves worked out frame by frame in the tests. A test builds a clip, makes an
 * edit for a set of note indices and compares the result with a copy taken before. Index -1 stands
 * for the temporary note, which takes the place of the other selected notes. Where an edit has a
 * last argument, true also writes the committed curve and fills the record's values, while false
 * changes just the working curve. The expected frames follow from the test bounds: note 2 covers
 * 50 to 70, fades in over 46 to 54 and fades out over 66 to 74.
 */
#include "NoteValueEditFixture.h"

#include "model/NoteValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{
    // The last note's bounds end at 114, so the final 6 frames belong to no note and show a write
    // that runs too far.
    constexpr int editClipFrames = 120;

    // Holds a clip of five touching notes together with its state before the edit. The copy is
    // taken in the constructor, so a test that changes the clip's curves by hand before the edit
    // has to make a copy of its own.
    struct FiveNoteClip
    {
        FiveNoteClip (const std::vector<UnvoicedSegment>& unvoiced = {})
            : clip (addEditableClip (fixture, 3, editClipFrames, fiveTestNotes(), unvoiced)),
              before (clip)
        {
        }

        // The order of these members matters: they are initialised as declared, clip refers to a
        // model that the fixture adds, and before is copied from clip.
        ModelFixture fixture;
        NoteModel& clip;
        NoteModel before; // a copy of the clip as it was built
    };

    float at (const std::vector<float>& curve, int frame) { return curve[static_cast<size_t> (frame)]; }
} // namespace

//==============================================================================
TEST (NoteSelectionFrameRange, CoversTheBoundsOfTheSelectedNotes)
{
    FiveNoteClip c;
    setTestTemporaryNote (c.clip, 55, 65);

    struct Case { std::set<int> selection; std::pair<int, int> expected; };
    // The range runs from the first selected note's bounds to the last one's, with what lies
    // between included: { 1, 3 } gives 30 - 4 = 26 to 90 + 4 = 94, across the unselected note 2.
    // An index without a note leaves the start at the clip's length and the end at 0, so a loop
    // over the range does nothing.
    const Case cases[] = {
        { {}, { 0, 0 } },
        { { 2 }, { 46, 74 } },
        { { 1, 3 }, { 26, 94 } },
        { { 0 }, { 6, 34 } },
        { { -1 }, { 51, 69 } },
        { { -1, 4 }, { 51, 69 } },        // the temporary note wins
        { { 9 }, { editClipFrames, 0 } },     // no such note: nothing covered
    };

    for (const auto& k : cases)
        EXPECT_EQ (c.clip.getSelectionFrameRange (k.selection), k.expected) << ::testing::PrintToString (k.selection);
}

//==============================================================================
TEST (NoteValueLiveEdits, LeaveTheCommittedCurveAndMarkTheLiveRangeUnlessTheyChangeAmplitude)
{
    using Curve = std::vector<float> NoteModel::*;

    // Each row pairs an edit with the working and committed curves it concerns, held as member
    // pointers so that one loop can check them all. The lambdas capture nothing, which lets them
    // convert to the plain function pointer.
    const struct
    {
        const char* name;
        EditRecord (*edit) (NoteModel&, const std::set<int>&);
        Curve working, committed;
        std::set<int> selection;
        std::pair<int, int> liveRange; // (7, 9): the range set before stays
    } table[] = {
        { "pitch", [] (NoteModel& m, const std::set<int>& s) { return m.makePitchEdit (s, 2.0f, false); },
          &NoteModel::pitch, &NoteModel::committedPitch, { 2, 3 }, { 46, 94 } },
        { "end slope", [] (NoteModel& m, const std::set<int>& s) { return m.makeEndSlopeEdit (s, 1.0f, false); },
          &NoteModel::pitch, &NoteModel::committedPitch, { 2, 3 }, { 46, 94 } },
        { "start slope", [] (NoteModel& m, const std::set<int>& s) { return m.makeStartSlopeEdit (s, 1.0f, false); },
          &NoteModel::pitch, &NoteModel::committedPitch, { 2, 3 }, { 46, 94 } },
        { "vibrato", [] (NoteModel& m, const std::set<int>& s) { return m.makeVibratoEdit (s, 0.0f, false); },
          &NoteModel::pitch, &NoteModel::committedPitch, { 2 }, { 46, 74 } },
        { "formants", [] (NoteModel& m, const std::set<int>& s) { return m.makeFormantEdit (s, 1.0f, false); },
          &NoteModel::formantShift, &NoteModel::committedFormantShift, { 2 }, { 46, 74 } },
        { "amplitude", [] (NoteModel& m, const std::set<int>& s) { return m.makeAmplitudeEdit (s, 3.0f, false); },
          &NoteModel::amplitude, &NoteModel::committedAmplitude, { 2 }, { 7, 9 } },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        FiveNoteClip c;
        // No selection in the table has the range 7 to 9, so finding it afterwards proves that the
        // edit did not set the live range.
        c.clip.liveEditStart = 7;
        c.clip.liveEditEnd = 9;

        // A live edit has nothing to undo yet: its record is empty and the committed curve keeps
        // its values, while the working curve must differ.
        EXPECT_TRUE (row.edit (c.clip, row.selection).isEmpty());
        EXPECT_EQ (c.clip.*row.committed, c.before.*row.committed);
        EXPECT_NE (c.clip.*row.working, c.before.*row.working);
        EXPECT_EQ (c.clip.liveEditStart, row.liveRange.first);
        EXPECT_EQ (c.clip.liveEditEnd, row.liveRange.second);
    }
}

//==============================================================================
TEST (NotePitchEdit, MovesTheCoreExactlyAndFadesIntoUnselectedNeighbours)
{
    FiveNoteClip c;
    const auto& fades = c.clip.noteFades[2];

    const auto record = c.clip.makePitchEdit ({ 2 }, 1.0f, true);

    // Builds the expected curve from the note's own fade weights: 8 frames of fade-in, 12 frames
    // with the full semitone and 8 frames of fade-out. Frames outside 46 to 74 must keep their
    // exact values.
    for (int j = 0; j < editClipFrames; ++j)
    {
        float expected = at (c.before.pitch, j);
        if (j >= 46 && j < 54)
            expected += 1.0f * fades.fadeIn[static_cast<size_t> (j - 46)];
        else if (j >= 54 && j < 66)
            expected += 1.0f;
        else if (j >= 66 && j < 74)
            expected += 1.0f * fades.fadeOut[static_cast<size_t> (j - 66)];

        EXPECT_EQ (at (c.clip.pitch, j), expected) << "frame " << j;
    }

    EXPECT_EQ (c.clip.committedPitch, c.clip.pitch);
    EXPECT_NE (at (c.clip.pitch, 47), at (c.before.pitch, 47) + 1.0f); // really faded

    EXPECT_EQ (record.type, static_cast<std::uint32_t> (notePitch));
    EXPECT_EQ (record.clipId, 3);
    EXPECT_EQ (record.value, 1.0f);
    EXPECT_EQ (record.startFrame, 46);
    // The end frame stays at -1 here; the length of the range shows in the value lists, which hold
    // 74 - 46 = 28 frames.
    EXPECT_EQ (record.endFrame, -1);
    EXPECT_FALSE (record.temporary);
    EXPECT_EQ (record.valuesBefore, std::vector<float> (c.before.committedPitch.begin() + 46, c.before.committedPitch.begin() + 74));
    EXPECT_EQ (record.valuesAfter, std::vector<float> (c.clip.committedPitch.begin() + 46, c.clip.committedPitch.begin() + 74));

    // The note's own value follows the curve; the neighbours keep theirs within their cores.
    EXPECT_NEAR (c.clip.notes[2].pitch, c.before.notes[2].pitch + 1.0f, 1e-4f);
}

TEST (NotePitchEdit, AdjacentSelectedNotesKeepTheFullOffsetAcrossTheirBoundary)
{
    // Notes 1 and 2 meet at frame 50. Their fades there would cover 46 to 54, but since both are
    // selected the offset must stay whole from note 1's fade-in end at 34 to note 2's fade-out
    // start at 66.
    FiveNoteClip c;
    c.clip.makePitchEdit ({ 1, 2 }, -0.75f, true);

    for (int j = 34; j < 66; ++j)
        EXPECT_EQ (at (c.clip.pitch, j), at (c.before.pitch, j) - 0.75f) << "frame " << j;

    for (int j : { 25, 74, 100 })
        EXPECT_EQ (at (c.clip.pitch, j), at (c.before.pitch, j)) << "frame " << j;

    // The offset is negative, so a partly faded frame lies above the fully moved pitch.
    EXPECT_GT (at (c.clip.pitch, 27), at (c.before.pitch, 27) - 0.75f); // faded towards note 0
}

TEST (NotePitchEdit, TheColourFollowsWhereTheFadesReachIntoNeighbours)
{
    FiveNoteClip c;
    c.clip.makePitchEdit ({ 1 }, 0.6f, true);

    // Note 1's fade-in reaches frames 26..29 of note 0, its fade-out frames 50..52 of note 2 (its last weight is 0).
    for (int j : { 27, 29, 50, 52 })
    {
        // The colour is measured against the note that owns the frame, not the one that was
        // edited: frames below 30 belong to note 0, frames 50 and 52 to note 2.
        const auto& note = c.clip.notes[j < 30 ? 0 : 2];
        // The colour grows with the distance from the note's pitch and stops at 1: a distance of
        // 0.5 semitones gives 0.4, and from 1.25 on it is 1.
        EXPECT_EQ (at (c.clip.pitchColour, j), std::min (1.0f, std::abs (note.pitch - at (c.clip.pitch, j)) * 0.8f)) << "frame " << j;
        EXPECT_NE (at (c.clip.pitchColour, j), at (c.before.pitchColour, j)) << "frame " << j;
    }
    EXPECT_EQ (at (c.clip.pitchColour, 60), at (c.before.pitchColour, 60));
}

TEST (NotePitchEdit, TheTemporaryNoteAloneIsMovedAndGetsItsPitchBack)
{
    FiveNoteClip c;
    setTestTemporaryNote (c.clip, 55, 65);

    const auto record = c.clip.makePitchEdit ({ -1, 0 }, 1.5f, true);

    EXPECT_TRUE (record.temporary);
    EXPECT_EQ (record.startFrame, 51);
    // The temporary note's bounds are 55 - 4 = 51 and 65 + 4 = 69, which makes 18 frames.
    EXPECT_EQ (record.valuesBefore.size(), 18u);

    // Note 0 is not moved: the record covers the temporary note only.
    for (int j = 0; j < 51; ++j)
        EXPECT_EQ (at (c.clip.pitch, j), at (c.before.pitch, j));

    const auto& temp = c.clip.tempNote;
    // The temporary note's pitch must be the median taken over the edited curve, with the analysed
    // amplitude as before.
    EXPECT_EQ (temp.pitch, noteMedianValue (temp.start, temp.end, temp.start, temp.end,
                                            c.clip.pitch, c.clip.analysedAmplitude, c.clip.voicedFlags));
    // The median rises by less than the full 1.5, because the note is short: its fades meet near
    // the middle and leave only frames 59 and 60 with the whole offset. Hence the loose bound of
    // 0.5.
    EXPECT_GT (temp.pitch, noteMedianValue (55, 65, 55, 65, c.before.pitch, c.before.analysedAmplitude, c.before.voicedFlags) + 0.5f);
}

//==============================================================================
TEST (NoteSlopeEdit, SegmentsPlaceEachNoteInItsRun)
{
    FiveNoteClip c;

    // Selected notes with consecutive indices form a run, and each gets its start and end as
    // fractions of the run's length. Notes 0 and 1 make a run of 40 frames, so note 0 ends at 20 /
    // 40 = 0.5, where note 1 begins.
    const auto segments = c.clip.buildSlopeSegments ({ 0, 1, 3 });
    ASSERT_EQ (segments.size(), 3u);
    EXPECT_EQ (segments.at (0), std::make_pair (0.0f, 0.5f));
    EXPECT_EQ (segments.at (1), std::make_pair (0.5f, 1.0f));
    EXPECT_EQ (segments.at (3), std::make_pair (0.0f, 1.0f)); // a run of its own

    // With -1 selected, the map holds that key alone, with a whole ramp of its own, and note 2 is
    // left out.
    EXPECT_EQ (c.clip.buildSlopeSegments ({ -1, 2 }), (std::map<int, std::pair<float, float>> { { -1, { 0.0f, 1.0f } } }));
}

TEST (NoteSlopeEdit, EndSlopeKeepsTheRunStartAndRisesToTheValue)
{
    FiveNoteClip c;
    const float x = 2.0f;
    // The run covers 30 to 90, so the offset climbs from 0 to 2 over 60 frames, and note 3 enters
    // at 2 * 40 / 60 = 1.333.
    const auto record = c.clip.makeEndSlopeEdit ({ 1, 2, 3 }, x, true);

    EXPECT_EQ (record.type, static_cast<std::uint32_t> (noteSlope));
    EXPECT_EQ (record.startFrame, 26);

    auto offset = [&] (int j) { return at (c.clip.pitch, j) - at (c.before.pitch, j); };

    EXPECT_EQ (at (c.clip.pitch, 30), at (c.before.pitch, 30)); // 0 at the run's start
    for (int j = 26; j < 30; ++j)
        EXPECT_EQ (at (c.clip.pitch, j), at (c.before.pitch, j)); // the end slope leaves the run's lead-in

    // The offset must not fall anywhere on the way up, also where one note's ramp hands over to
    // the next at 50 and 70. The small slack is for float rounding.
    for (int j = 31; j < 86; ++j)
        EXPECT_GT (offset (j), offset (j - 1) - 1e-5f) << "frame " << j;

    // Note 3's ramp ends one step short of x at its fade-out, which then fades x out.
    const float step = (x - x * 40.0f / 60.0f) / 16.0f;
    // Note 3 climbs the remaining 0.667 in the 16 frames before its fade-out, so a step is about
    // 0.0417 and frame 85 stands at about 1.958.
    EXPECT_NEAR (offset (85), x - step, 1e-4f);
    for (int j = 86; j < 94; ++j)
        EXPECT_NEAR (offset (j), x * c.clip.noteFades[3].fadeOut[static_cast<size_t> (j - 86)], 1e-4f);
    EXPECT_EQ (at (c.clip.pitch, 94), at (c.before.pitch, 94));
}

TEST (NoteSlopeEdit, EndSlopeOfASingleNoteAddsNothingAtItsStart)
{
    FiveNoteClip c;
    c.clip.makeEndSlopeEdit ({ 2 }, 3.0f, true);

    EXPECT_EQ (at (c.clip.pitch, 50), at (c.before.pitch, 50));
    // Frame 65 is the last one before the fade-out, so most of the 3 semitones must have been
    // reached there.
    EXPECT_GT (at (c.clip.pitch, 65) - at (c.before.pitch, 65), 2.0f);
}

TEST (NoteSlopeEdit, TheFirstNoteOfAStartSlopeRampsFromItsFadeInEndToItsEnd)
{
    // The first note of a run holds its start offset a until its fade-in ends, then falls to
    // its end offset b over end - fadeInEnd frames, one step after every frame.
    for (const auto& selection : { std::set<int> { 2 }, std::set<int> { 2, 3 } })
    {
        FiveNoteClip c;
        const float x = 1.5f;
        const auto segment = c.clip.buildSlopeSegments (selection).at (2);
        // A start slope weighs the value by what is left of the run. With note 2 alone the offset
        // falls from 1.5 to 0; with notes 2 and 3 the run is twice as long and note 2 falls from
        // 1.5 to 0.75.
        const float a = (1.0f - segment.first) * x, b = (1.0f - segment.second) * x;
        const auto& bounds = c.clip.noteBounds[2];
        const auto& note = c.clip.notes[2];

        c.clip.makeStartSlopeEdit (selection, x, true);

        // The ramp covers 70 - 54 = 16 frames, which gives steps of 0.09375 for the single note
        // and 0.046875 for the pair.
        const float step = (a - b) / (float) (note.end - bounds.fadeInEnd);
        float expected = a;
        for (int j = bounds.fadeInEnd; j < note.end; ++j)
        {
            EXPECT_NEAR (at (c.clip.pitch, j) - at (c.before.pitch, j), expected, 1.0e-5f)
                << selection.size() << " selected, frame " << j;
            // Stepping after the check leaves the full offset on the first frame and keeps frame
            // 69 one step away from the end offset.
            expected -= step;
        }
    }
}

TEST (NoteSlopeEdit, StartSlopeMovesTheRunStartAndFallsToNothingAtItsEnd)
{
    FiveNoteClip c;
    const float x = -1.5f;
    c.clip.makeStartSlopeEdit ({ 1, 2, 3 }, x, true);

    auto offset = [&] (int j) { return at (c.clip.pitch, j) - at (c.before.pitch, j); };

    EXPECT_NEAR (offset (34), x, 1e-5f); // the full value at note 1's fade-in end
    for (int j = 26; j < 34; ++j)
        EXPECT_NEAR (offset (j), x * c.clip.noteFades[1].fadeIn[static_cast<size_t> (j - 26)], 1e-5f);

    // Note 3 takes the last third of the run, from -0.5 to 0 over its 20 frames, so a step is
    // -0.025 and its last frame, 89, is still one step away from 0.
    const float lastStep = (x / 3.0f) / 20.0f;
    EXPECT_NEAR (offset (89), lastStep, 1e-5f); // towards 0 at note 3's end
    // The offset has reached 0 at the run's end, so nothing may be faded into the frames after it.
    for (int j = 90; j < editClipFrames; ++j)
        EXPECT_EQ (at (c.clip.pitch, j), at (c.before.pitch, j));
}

TEST (NoteSlopeEdit, ARunOfZeroFramesDividesByOne)
{
    ModelFixture fixture;
    // Note 1 is empty at frame 30, so its run has no length to divide by. Its test bounds also
    // cross over: the fade-in ends at 34 while the fade-out starts at 26.
    auto& clip = addEditableClip (fixture, 0, 60, { { 10, 30 }, { 30, 30 }, { 30, 50 } });

    const auto segments = clip.buildSlopeSegments ({ 1 });
    EXPECT_EQ (segments.at (1), std::make_pair (0.0f, 0.0f));

    clip.makeEndSlopeEdit ({ 1 }, 4.0f, true);
    clip.makeStartSlopeEdit ({ 1 }, 4.0f, true);

    // A division by zero would leave infinities or NaNs in the curve and from there in the note
    // pitches; both are checked after the two slopes.
    for (const auto value : clip.pitch)
        ASSERT_TRUE (std::isfinite (value));
    for (const auto& note : clip.notes)
        ASSERT_TRUE (std::isfinite (note.pitch));
}

//==============================================================================
TEST (NoteVibratoEdit, FactorZeroFlattensTheCoreToTheCentrePitch)
{
    FiveNoteClip c;
    // The median over the pitch window 54 to 66 of the note 50 to 70, taken before the edit,
    // because the edit draws the pitch towards the old centre.
    const auto centre = noteMedianValue (54, 66, 50, 70, c.before.committedPitch, c.before.analysedAmplitude, c.before.voicedFlags);

    const auto record = c.clip.makeVibratoEdit ({ 2 }, 0.0f, true);
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (noteVibrato));
    // The record starts at the note's full bounds, although the first frame that changes lies
    // after 50.
    EXPECT_EQ (record.startFrame, 46);

    for (int j = 54; j < 66; ++j)
        EXPECT_EQ (at (c.clip.pitch, j), centre) << "frame " << j;

    // The shortened fades start halfway into the note's own fade-in and end halfway into its fade-out.
    for (int j = 0; j <= 50; ++j)
        EXPECT_EQ (at (c.clip.pitch, j), at (c.before.pitch, j)) << "frame " << j;
    EXPECT_NE (at (c.clip.pitch, 52), at (c.before.pitch, 52));
    for (int j = 70; j < editClipFrames; ++j)
        EXPECT_EQ (at (c.clip.pitch, j), at (c.before.pitch, j)) << "frame " << j;
}

TEST (NoteVibratoEdit, TheShortenedFadesFrameByFrame)
{
    // Note 2 runs 50 .. 70 with fades ending at 54 and starting at 66. Its bounds 46 and 74
    // shorten to 50 and 70; bounds 45 and 75 to 49 and 70 (halves cut towards zero). The
    // fades are Hann halves raised to 1.3.
    struct Case { int boundsStart, boundsEnd, start, end; };
    // In the second case both halves are 9 / 2 = 4, but the start is 45 + 4 = 49 while the end is
    // 66 + 4 = 70. The fade-in then has 5 frames and the fade-out 4.
    for (const auto& b : { Case { 46, 74, 50, 70 }, Case { 45, 75, 49, 70 } })
    {
        FiveNoteClip c;
        // Both lists of bounds get the same values, so the working and committed bounds still
        // agree when the edit runs.
        for (auto* bounds : { &c.clip.noteBounds[2], &c.clip.committedNoteBounds[2] })
        {
            bounds->boundsStart = b.boundsStart;
            bounds->boundsEnd = b.boundsEnd;
        }

        const auto& before = c.before.committedPitch;
        // The edit adds (centre - pitch) * k. A factor of 0.5 gives k = 0.5 and removes half of
        // each core frame's distance from the centre.
        const float x = 0.5f, k = 1.0f - x;
        const auto p = noteMedianValue (54, 66, 50, 70, before, c.before.analysedAmplitude, c.before.voicedFlags);
        // The weight at position i of a symmetric Hann window, 0 at both ends. The fade-in uses
        // the first half of a window of 2 * a frames, the fade-out the second half of one of 2 * d
        // frames.
        auto hann = [] (int i, int length) { return (1.0f - std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) (length - 1))) / 2.0f; };
        const int a = 54 - b.start, d = b.end - 66;

        c.clip.makeVibratoEdit ({ 2 }, x, true);

        for (int j = 44; j < 76; ++j)
        {
            // In the fades the added amount comes from the pitch at the core's edge (frame 54 or
            // 66) and is only scaled by the weight. A frame's own distance from the centre counts
            // in the core alone.
            float expected = at (before, j);
            if (j >= b.start && j < 54)
                expected += (p - at (before, 54)) * k * std::pow (hann (j - b.start, 2 * a), 1.3f);
            else if (j >= 54 && j < 66)
                expected += (p - at (before, j)) * k;
            else if (j >= 66 && j < b.end)
                expected += (p - at (before, 66)) * k * std::pow (hann (d + j - 66, 2 * d), 1.3f);
            EXPECT_NEAR (at (c.clip.committedPitch, j), expected, 1.0e-5f) << "bounds from " << b.boundsStart << ", frame " << j;
            EXPECT_EQ (at (c.clip.pitch, j), at (c.clip.committedPitch, j)) << "frame " << j;
        }
    }
}

TEST (NoteVibratoEdit, FactorOneChangesNothing)
{
    FiveNoteClip c;
    // With a factor of 1, k is 0 and nothing is added, so even a committed edit of all five notes
    // must leave the whole clip state bit for bit the same.
    c.clip.makeVibratoEdit ({ 0, 1, 2, 3, 4 }, 1.0f, true);
    expectSameClipState (c.clip, c.before);
}

TEST (NoteVibratoEdit, FactorsAboveOneDeepenTheVibrato)
{
    FiveNoteClip c;
    const auto centre = noteMedianValue (54, 66, 50, 70, c.before.committedPitch, c.before.analysedAmplitude, c.before.voicedFlags);
    // A factor of 2 gives k = -1, which adds each frame's distance from the centre once more and
    // so doubles it.
    c.clip.makeVibratoEdit ({ 2 }, 2.0f, false);

    for (int j = 54; j < 66; ++j)
        EXPECT_NEAR (at (c.clip.pitch, j) - centre, 2.0f * (at (c.before.pitch, j) - centre), 1e-4f);
    // The live range covers the note's full bounds, not the shortened fades.
    EXPECT_EQ (c.clip.liveEditStart, 46);
    EXPECT_EQ (c.clip.liveEditEnd, 74);
}

//==============================================================================
TEST (NoteAmplitudeEdit, ZeroDecibelsChangesNothing)
{
    FiveNoteClip c;
    const auto record = c.clip.makeAmplitudeEdit ({ 1, 2, 4 }, 0.0f, true);

    expectSameClipState (c.clip, c.before);
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (noteAmplitude));
    // A gain of 0 dB multiplies by 1. The committed edit still returns a typed record, whose two
    // lists are equal.
    EXPECT_EQ (record.valuesBefore, record.valuesAfter);
}

TEST (NoteAmplitudeEdit, MinusSixDecibelsHalvesTheCoreAndFadesStayAtOrAboveZero)
{
    FiveNoteClip c;
    // Quiet neighbours: scaling by the core's change would drive them below zero.
    for (int j = 40; j < 54; ++j)
        c.clip.amplitude[static_cast<size_t> (j)] = c.clip.committedAmplitude[static_cast<size_t> (j)] = 0.01f;
    // The core is a hundred times louder than the frames before it. Halving it takes 0.5 away, and
    // even a small share of that is more than the 0.01 in the fade-in.
    for (int j = 54; j < 66; ++j)
        c.clip.amplitude[static_cast<size_t> (j)] = c.clip.committedAmplitude[static_cast<size_t> (j)] = 1.0f;
    // The copy in c predates the values written above, so this test needs its own.
    const NoteModel before (c.clip);

    const auto record = c.clip.makeAmplitudeEdit ({ 2 }, -6.0206f, true);

    for (int j = 54; j < 66; ++j)
        EXPECT_NEAR (at (c.clip.amplitude, j), 0.5f, 1e-5f) << "frame " << j;

    // Records that some frame was really held at 0; without it, the check for values of at least
    // zero could pass although no frame had reached the limit.
    bool clamped = false;
    for (int j = 46; j < 74; ++j)
    {
        EXPECT_GE (at (c.clip.amplitude, j), 0.0f) << "frame " << j;
        clamped = clamped || at (c.clip.amplitude, j) == 0.0f;
        // The loudness has to follow the edited amplitude over the whole range: an amplitude of
        // 0.5 gives about 0.595, and a clamped frame gives 0.
        EXPECT_EQ (at (c.clip.loudness, j), std::pow (std::abs (at (c.clip.amplitude, j)), 0.75f));
    }
    EXPECT_TRUE (clamped);
    EXPECT_EQ (at (c.clip.amplitude, 46), at (before.amplitude, 46)); // the fade starts at weight 0

    EXPECT_EQ (c.clip.committedAmplitude, c.clip.amplitude);
    for (int j : { 45, 74, 80 })
        EXPECT_EQ (at (c.clip.amplitude, j), at (before.amplitude, j));
    EXPECT_EQ (record.startFrame, 46);
    EXPECT_EQ (record.valuesAfter.size(), 28u);
}

//==============================================================================
TEST (NoteMuteEdit, MutesBetweenSoundingNeighboursAndTogglesBack)
{
    FiveNoteClip c;
    const auto& fades = c.clip.noteFades[2];

    const auto muted = c.clip.makeMuteEdit ({ 2 });

    // The neighbours sound at gain 1, so the fades run from 1 down to 0 and back up: a fade-in
    // weight of 0.25 leaves a gain of 0.75.
    for (int j = 0; j < editClipFrames; ++j)
    {
        float expected = 1.0f;
        if (j >= 46 && j < 54)
            expected = (1.0f - fades.fadeIn[static_cast<size_t> (j - 46)]) * 1.0f;
        else if (j >= 54 && j < 66)
            expected = 0.0f;
        else if (j >= 66 && j < 74)
            expected = (1.0f - fades.fadeOut[static_cast<size_t> (j - 66)]) * 1.0f;

        EXPECT_EQ (at (c.clip.muteGain, j), expected) << "frame " << j;
    }

    EXPECT_EQ (muted.type, static_cast<std::uint32_t> (noteMute));
    EXPECT_EQ (muted.value, 0.0f);
    EXPECT_EQ (muted.startFrame, 46);
    EXPECT_EQ (muted.valuesBefore, std::vector<float> (28, 1.0f));
    EXPECT_EQ (muted.valuesAfter, std::vector<float> (c.clip.muteGain.begin() + 46, c.clip.muteGain.begin() + 74));

    // Mostly muted now: the same command unmutes.
    const auto unmuted = c.clip.makeMuteEdit ({ 2 });
    // Unmuting must give exactly 1 in the fades too, and its record must start from the values
    // that the mute left behind.
    EXPECT_EQ (c.clip.muteGain, c.before.muteGain);
    EXPECT_EQ (unmuted.valuesBefore, muted.valuesAfter);
}

TEST (NoteMuteEdit, SelectedNeighboursAreSilentAcrossTheirBoundary)
{
    FiveNoteClip c;
    c.clip.makeMuteEdit ({ 1, 2 });

    // The gain may not rise at frame 50, where the two muted notes meet. It fades only at the
    // outer ends, from 26 and up to 74.
    for (int j = 34; j < 66; ++j)
        EXPECT_EQ (at (c.clip.muteGain, j), 0.0f) << "frame " << j;
    EXPECT_EQ (at (c.clip.muteGain, 26), 1.0f);
    EXPECT_EQ (at (c.clip.muteGain, 74), 1.0f);
}

TEST (NoteMuteEdit, FadesStartFromTheGainAtTheNotesReach)
{
    FiveNoteClip c;
    c.clip.muteGain.assign (editClipFrames, 0.0f);
    // Only the first frame of the note's reach has this gain; the rest are 0. It still sets the
    // level from which the whole fade-in starts.
    c.clip.muteGain[46] = 0.25f; // h
    const auto& fades = c.clip.noteFades[2];

    c.clip.makeMuteEdit ({ 2 }); // mean below 0.5: unmute

    for (int j = 46; j < 54; ++j)
    {
        const auto w = fades.fadeIn[static_cast<size_t> (j - 46)];
        // The gain goes from 0.25 at weight 0 to 1 at weight 1, so a weight of 0.5 gives 0.625.
        EXPECT_EQ (at (c.clip.muteGain, j), (1.0f - 0.25f) * w + 0.25f) << "frame " << j;
    }
    for (int j = 54; j < 66; ++j)
        EXPECT_EQ (at (c.clip.muteGain, j), 1.0f);
    for (int j = 66; j < 74; ++j)
        EXPECT_EQ (at (c.clip.muteGain, j), fades.fadeOut[static_cast<size_t> (j - 66)]); // o = 0
}

//==============================================================================
TEST (NoteFormantEdit, APositiveOffsetLowersTheStoredShift)
{
    FiveNoteClip c;
    const auto& fades = c.clip.noteFades[2];
    const auto record = c.clip.makeFormantEdit ({ 2 }, 2.0f, true);

    // The stored shift has the opposite sign of the edit's value: +2 puts -2 in the core, with the
    // fades scaled in the same way.
    for (int j = 0; j < editClipFrames; ++j)
    {
        float expected = 0.0f;
        if (j >= 46 && j < 54)
            expected = 0.0f - 2.0f * fades.fadeIn[static_cast<size_t> (j - 46)];
        else if (j >= 54 && j < 66)
            expected = -2.0f;
        else if (j >= 66 && j < 74)
            expected = 0.0f - 2.0f * fades.fadeOut[static_cast<size_t> (j - 66)];

        EXPECT_EQ (at (c.clip.committedFormantShift, j), expected) << "frame " << j;
    }

    EXPECT_EQ (c.clip.formantShift, c.clip.committedFormantShift);
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (noteFormants));
    EXPECT_EQ (record.valuesBefore, std::vector<float> (28, 0.0f));

    // The live edit starts from the committed shift of -2 and takes 1 more away. The working curve
    // shows -3 at frame 60, while the committed one stays at -2.
    c.clip.makeFormantEdit ({ 2 }, 1.0f, false);
    EXPECT_EQ (c.clip.liveEditStart, 46);
    EXPECT_EQ (c.clip.liveEditEnd, 74);
    EXPECT_EQ (at (c.clip.committedFormantShift, 60), -2.0f);
    EXPECT_EQ (at (c.clip.formantShift, 60), -3.0f);
}

//==============================================================================
TEST (NoteSibilantEdit, NotesWithoutUnvoicedSegmentsGiveTheEmptyRecord)
{
    FiveNoteClip c ({ { 38, 39 } }); // inside note 1 only

    // Notes 2 and 3 begin at frame 50, past the segment, so there is nothing to scale. Committed,
    // live and with no selection, the edit must return an empty record and leave the clip as it
    // was.
    EXPECT_TRUE (c.clip.makeSibilantAmplitudeEdit ({ 2, 3 }, -6.0f, true).isEmpty());
    EXPECT_TRUE (c.clip.makeSibilantAmplitudeEdit ({ 2, 3 }, -6.0f, false).isEmpty());
    EXPECT_TRUE (c.clip.makeSibilantAmplitudeEdit ({}, -6.0f, true).isEmpty());
    expectSameClipState (c.clip, c.before);
}

TEST (NoteSibilantEdit, AnEightFrameRangeIsAllFade)
{
    // A segment's last frame is inclusive and the widened end is exclusive: 60 - 4 = 56 and 60 + 4
    // = 64. Two fades of 4 frames fill these 8 frames completely.
    FiveNoteClip c ({ { 60, 60 } }); // widened to [56, 64)
    const auto gain = std::pow (10.0f, -6.0206f * 0.05f);

    const auto record = c.clip.makeSibilantAmplitudeEdit ({ 2 }, -6.0206f, true);

    ASSERT_FALSE (record.isEmpty());
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (noteSibilantAmplitude));
    EXPECT_EQ (record.startFrame, 56);
    EXPECT_EQ (record.valuesBefore.size(), 8u);
    EXPECT_FALSE (record.temporary);

    auto ratio = [&] (int j) { return at (c.clip.amplitude, j) / at (c.before.amplitude, j); };

    EXPECT_EQ (at (c.clip.amplitude, 56), at (c.before.amplitude, 56)); // weight 0
    // The gain falls through the fade-in until frame 60, where the fade-out begins at full weight,
    // and then climbs back. This is why the full halving is expected at frame 60 alone.
    for (int j = 57; j <= 60; ++j)
        EXPECT_LT (ratio (j), ratio (j - 1));
    for (int j = 61; j < 64; ++j)
        EXPECT_GT (ratio (j), ratio (j - 1));
    EXPECT_NEAR (at (c.clip.amplitude, 60), gain * at (c.before.amplitude, 60), 1e-6f);
    EXPECT_GT (ratio (63), 0.9f);
    EXPECT_EQ (at (c.clip.amplitude, 64), at (c.before.amplitude, 64));
    EXPECT_EQ (at (c.clip.amplitude, 55), at (c.before.amplitude, 55));
    EXPECT_EQ (c.clip.committedAmplitude, c.clip.amplitude);
}

TEST (NoteSibilantEdit, LongRangesHoldTheFullGainBetweenTheirFades)
{
    FiveNoteClip c ({ { 55, 64 } }); // [51, 68)
    const auto gain = std::pow (10.0f, 4.0f * 0.05f);

    c.clip.makeSibilantAmplitudeEdit ({ 2 }, 4.0f, true);

    // The fades take frames 51 to 54 and 64 to 67. Between them each amplitude is multiplied by
    // the whole gain, 10 to the power of 0.2, about 1.585.
    for (int j = 55; j < 64; ++j)
        EXPECT_EQ (at (c.clip.amplitude, j), gain * at (c.before.amplitude, j)) << "frame " << j;
}

TEST (NoteSibilantEdit, OnlyTheRunsOfSelectedNotesAreTouched)
{
    FiveNoteClip c ({ { 18, 19 }, { 38, 39 }, { 58, 59 }, { 78, 79 }, { 98, 99 } });

    const auto record = c.clip.makeSibilantAmplitudeEdit ({ 0, 2, 4 }, -10.0f, true);
    EXPECT_EQ (record.startFrame, 14);
    // One record spans the selected notes' ranges, from 18 - 4 = 14 to 99 + 4 = 103. Its 89 values
    // thus include the frames of notes 1 and 3, which the edit itself must leave alone.
    EXPECT_EQ (record.valuesBefore.size(), static_cast<size_t> (103 - 14));

    for (int j = 30; j < 50; ++j) // note 1
        EXPECT_EQ (at (c.clip.amplitude, j), at (c.before.amplitude, j)) << "frame " << j;
    for (int j = 70; j < 90; ++j) // note 3
        EXPECT_EQ (at (c.clip.amplitude, j), at (c.before.amplitude, j)) << "frame " << j;
    for (int j : { 18, 58, 98 })
        EXPECT_LT (at (c.clip.amplitude, j), at (c.before.amplitude, j)) << "frame " << j;
}

TEST (NoteSibilantEdit, LiveEditSaysSibilantsExistWithoutValues)
{
    FiveNoteClip c ({ { 58, 59 } });
    c.clip.liveEditStart = c.clip.liveEditEnd = -1;

    const auto record = c.clip.makeSibilantAmplitudeEdit ({ 2 }, -6.0f, false);

    // The other live edits return an empty record. This one keeps its type, so the caller can tell
    // that there was something to scale, but has no values. Like the amplitude edit, it leaves the
    // live range as it was.
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (noteSibilantAmplitude));
    EXPECT_TRUE (record.valuesBefore.empty());
    EXPECT_TRUE (record.valuesAfter.empty());
    EXPECT_EQ (c.clip.committedAmplitude, c.before.committedAmplitude);
    EXPECT_LT (at (c.clip.amplitude, 58), at (c.before.amplitude, 58));
    EXPECT_EQ (c.clip.liveEditStart, -1);
}

TEST (NoteSibilantEdit, OnlyTheTemporaryNoteMarksTheRecordTemporary)
{
    FiveNoteClip c ({ { 58, 59 } });
    setTestTemporaryNote (c.clip, 54, 66); // fadeInEnd 58, fadeOutStart 62

    const auto temporary = c.clip.makeSibilantAmplitudeEdit ({ -1 }, -3.0f, true);
    EXPECT_TRUE (temporary.temporary);
    // The widened segment starts at 58 - 4 = 54, inside the temporary note.
    EXPECT_EQ (temporary.startFrame, 54);

    // The temporary note is still there; the record's mark depends on the selection and not on
    // whether such a note exists.
    const auto ordinary = c.clip.makeSibilantAmplitudeEdit ({ 2 }, -3.0f, true);
    EXPECT_FALSE (ordinary.temporary);
}

TEST (NoteSibilantEdit, RangesAtTheClipEdgesKeepTheirFadesInside)
{
    ModelFixture fixture;
    // Widening would give -3 or lower at the start and 15 at the end of a clip of 12 frames, so
    // both ranges must be cut to the clip, and their fades have to fit what is left.
    auto& clip = addEditableClip (fixture, 0, 12, { { 0, 12 } }, { { 0, 1 }, { 11, 11 } });
    const NoteModel before (clip);

    const auto record = clip.makeSibilantAmplitudeEdit ({ 0 }, -20.0f, true);

    ASSERT_FALSE (record.isEmpty());
    EXPECT_EQ (record.startFrame, 0);
    for (size_t j = 0; j < clip.amplitude.size(); ++j)
    {
        EXPECT_TRUE (std::isfinite (clip.amplitude[j]));
        EXPECT_GE (clip.amplitude[j], 0.0f);
        // A gain of -20 dB is 0.1, so with weights from 0 to 1 a frame can only keep its amplitude
        // or become quieter. A louder or negative value would mean a wrong fade weight.
        EXPECT_LE (clip.amplitude[j], before.amplitude[j]);
    }
}

} // namespace kaloret
