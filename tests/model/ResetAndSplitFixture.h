#pragma once

#include "NoteValueEditFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kaloret
{

/** Notes of the structural-edit tests: five of 30 frames from frame 10 on, in 180 frames. */
inline const std::vector<std::pair<int, int>>& fiveLongNotes()
{
    static const std::vector<std::pair<int, int>> notes { { 10, 40 }, { 40, 70 }, { 70, 100 }, { 100, 130 }, { 130, 160 } };
    return notes;
}

/** The pitch of each of the five long notes, a few semitones apart. */
inline float longNotePitch (int note)
{
    static const float pitches[] { 57.0f, 62.0f, 65.0f, 60.0f, 64.0f };
    return pitches[std::clamp (note, 0, 4)];
}

/** Adds a clip of sung notes: each note holds its own pitch with a little vibrato, the bounds
    come from the refined boundaries as the analysis makes them, and the frame timing is that of
    an unedited clip at 44100 Hz. */
inline NoteModel& addSungClip (ModelFixture& fixture, int clipId,
                               const std::vector<std::pair<int, int>>& noteRanges = fiveLongNotes(),
                               int frameCount = 180, const std::vector<UnvoicedSegment>& unvoiced = {})
{
    auto& clip = addEditableClip (fixture, clipId, frameCount, noteRanges, unvoiced);

    for (int j = 0; j < frameCount; ++j)
    {
        int note = 0;
        while (note + 1 < static_cast<int> (noteRanges.size()) && j >= noteRanges[static_cast<size_t> (note + 1)].first)
            ++note;

        clip.pitch[static_cast<size_t> (j)] = longNotePitch (note) + 0.15f * std::sin (0.9f * static_cast<float> (j));
        clip.frameTimes[static_cast<size_t> (j)] = static_cast<float> (j) * 256.0f / 44100.0f;
    }

    clip.committedPitch = clip.pitch;
    clip.analysedPitch = clip.pitch;
    clip.committedFrameTimes = clip.frameTimes;
    clip.sampleRate = 44100.0;
    clip.hopSize = 256;

    clip.buildNoteBounds();
    clip.updateNotePitches (0, frameCount);
    clip.rebuildAnalysedNotes();
    clip.updateNoteDeviation (-1, -1);
    return clip;
}

inline std::vector<int> boundsInts (const NoteBounds& b)
{
    return { b.boundsStart, b.fadeInEnd, b.fadeOutStart, b.boundsEnd, b.pitchWindowStart, b.pitchWindowEnd };
}

/** The six ints of group g of a record's bounds list. */
inline std::vector<int> boundsGroup (const std::vector<int>& ints, size_t g)
{
    if (ints.size() < 6 * (g + 1))
        return {};
    return { ints.begin() + static_cast<std::ptrdiff_t> (6 * g), ints.begin() + static_cast<std::ptrdiff_t> (6 * g + 6) };
}

inline const std::vector<int>& missingBounds()
{
    static const std::vector<int> missing (6, -1);
    return missing;
}

/** The record types of the current undo step, in stored order. */
inline std::vector<std::uint32_t> currentStepTypes (const EditModel& model)
{
    std::vector<std::uint32_t> types;
    if (model.currentStep >= 0)
        for (const auto& record : model.undoSteps[static_cast<size_t> (model.currentStep)].records)
            types.push_back (record.type);
    return types;
}

} // namespace kaloret
