#pragma once

#include "RecordingDocumentServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace kaloret
{

/** Curves that differ from frame to frame, so that a write to the wrong frame shows. */
inline float testPitchAt (int frame) { return 60.0f + 0.4f * std::sin (0.37f * static_cast<float> (frame)); }
inline float testAmplitudeAt (int frame) { return 0.5f + 0.2f * std::sin (0.11f * static_cast<float> (frame)); }

/** The bounds every test note gets: its edits reach 4 frames past each end (inside the clip),
    so neighbouring notes share an 8-frame transition. */
inline NoteBounds makeTestBounds (const Note& note, int frameCount)
{
    NoteBounds bounds;
    bounds.boundsStart = std::max (0, note.start - 4);
    bounds.fadeInEnd = note.start + 4;
    bounds.fadeOutStart = note.end - 4;
    bounds.boundsEnd = std::min (frameCount, note.end + 4);
    bounds.pitchWindowStart = note.start + 4;
    bounds.pitchWindowEnd = note.end - 4;
    return bounds;
}

/** Adds a clip whose every per-frame list is filled, with notes over the given (start, end)
    frames and unvoiced segments {first, last} (frames voiced elsewhere). */
inline NoteModel& addEditableClip (ModelFixture& fixture, int clipId, int frameCount,
                                   const std::vector<std::pair<int, int>>& noteRanges,
                                   const std::vector<UnvoicedSegment>& unvoiced = {})
{
    auto& clip = fixture.addClip (clipId, frameCount);
    const auto n = static_cast<size_t> (frameCount);

    clip.pitch.resize (n);
    clip.amplitude.resize (n);
    for (int j = 0; j < frameCount; ++j)
    {
        clip.pitch[static_cast<size_t> (j)] = testPitchAt (j);
        clip.amplitude[static_cast<size_t> (j)] = testAmplitudeAt (j);
    }

    clip.committedPitch = clip.pitch;
    clip.analysedPitch = clip.pitch;
    clip.committedAmplitude = clip.amplitude;
    clip.analysedAmplitude = clip.amplitude;
    clip.muteGain.assign (n, 1.0f);
    clip.formantShift.assign (n, 0.0f);
    clip.committedFormantShift.assign (n, 0.0f);
    clip.committedFrameTimes = clip.frameTimes;
    clip.frameSteps.assign (n, 256);
    clip.committedFrameSteps = clip.frameSteps;
    clip.pitchColour.assign (n, 1.0f);
    clip.voicedFlags.assign (n, true);
    clip.silentFlags.assign (n, false);
    clip.updateAmplitudeCurve (-1, -1);

    clip.unvoicedSegments = unvoiced;
    for (const auto& segment : unvoiced)
        for (int j = segment.first; j <= segment.last && j < frameCount; ++j)
            clip.voicedFlags[static_cast<size_t> (j)] = false;

    for (const auto& range : noteRanges)
    {
        Note note;
        note.start = range.first;
        note.end = range.second;
        note.flag1 = note.flag2 = true;
        clip.notes.push_back (note);

        const auto bounds = makeTestBounds (note, frameCount);
        clip.noteBounds.push_back (bounds);
        clip.noteFades.push_back (makeNoteFades (bounds));
    }

    clip.committedNoteBounds = clip.noteBounds;
    clip.updateNotePitches (0, frameCount);
    clip.analysedNotes = clip.notes;
    clip.updateNoteDeviation (-1, -1);
    return clip;
}

/** Makes the clip's temporary note over [start, end) with the test bounds. */
inline void setTestTemporaryNote (NoteModel& clip, int start, int end)
{
    clip.tempNote = {};
    clip.tempNote.start = start;
    clip.tempNote.end = end;
    clip.tempNoteBounds = makeTestBounds (clip.tempNote, clip.getFrameCount());
    clip.tempNoteFades = makeNoteFades (clip.tempNoteBounds);
}

/** Five notes of 20 frames from frame 10 on, in a clip of 120 frames. */
inline const std::vector<std::pair<int, int>>& fiveTestNotes()
{
    static const std::vector<std::pair<int, int>> notes { { 10, 30 }, { 30, 50 }, { 50, 70 }, { 70, 90 }, { 90, 110 } };
    return notes;
}

/** Every list that an edit or its undo may touch is bit for bit the same in both clips. */
inline void expectSameClipState (const NoteModel& actual, const NoteModel& expected)
{
    EXPECT_EQ (actual.pitch, expected.pitch);
    EXPECT_EQ (actual.committedPitch, expected.committedPitch);
    EXPECT_EQ (actual.amplitude, expected.amplitude);
    EXPECT_EQ (actual.committedAmplitude, expected.committedAmplitude);
    EXPECT_EQ (actual.loudness, expected.loudness);
    EXPECT_EQ (actual.formantShift, expected.formantShift);
    EXPECT_EQ (actual.committedFormantShift, expected.committedFormantShift);
    EXPECT_EQ (actual.muteGain, expected.muteGain);
    EXPECT_EQ (actual.frameTimes, expected.frameTimes);
    EXPECT_EQ (actual.committedFrameTimes, expected.committedFrameTimes);
    EXPECT_EQ (actual.frameSteps, expected.frameSteps);
    EXPECT_EQ (actual.committedFrameSteps, expected.committedFrameSteps);
    EXPECT_EQ (actual.timeOffset, expected.timeOffset);
    EXPECT_EQ (actual.committedTimeOffset, expected.committedTimeOffset);
    EXPECT_EQ (actual.notes, expected.notes);
    EXPECT_EQ (actual.noteBounds, expected.noteBounds);
    EXPECT_EQ (actual.committedNoteBounds, expected.committedNoteBounds);
    EXPECT_EQ (actual.noteFades, expected.noteFades);
    EXPECT_EQ (actual.tempNote, expected.tempNote);
    EXPECT_EQ (actual.pitchColour, expected.pitchColour);
    EXPECT_EQ (actual.overtoneMagnitudes, expected.overtoneMagnitudes);
    EXPECT_EQ (actual.committedOvertoneMagnitudes, expected.committedOvertoneMagnitudes);
}

} // namespace kaloret
