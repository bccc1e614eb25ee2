#include "model/AraNotes.h"

#include "model/ClipPlacement.h"
#include "model/NoteModel.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    /** Fewer frames than this up to the end of the first voiced run make no note. */
    constexpr int minimumCountedFrames = 8;

    /** The clip-local time of a frame; a note may end on the frame after the last one. */
    float frameTimeAt (const NoteModel& model, int frame)
    {
        if (model.frameTimes.empty())
            return 0.0f;

        const auto last = static_cast<int> (model.frameTimes.size()) - 1;
        return model.frameTimes[static_cast<size_t> (std::clamp (frame, 0, last))];
    }
} // namespace

float pitchToFrequency (float pitch, float referenceFrequency)
{
    return std::pow (2.0f, (pitch - 69.0f) / 12.0f) * referenceFrequency;
}

std::vector<AraNoteRecord> buildAraNotes (const NoteModel& model, const ClipPlacement* placement,
                                          float referenceFrequency)
{
    std::vector<AraNoteRecord> records;

    int lo = 0, hi = 0;
    if (placement != nullptr)
    {
        lo = placement->startFrame;
        hi = placement->getEndFrame();
    }

    // The walk reads the voiced flags and the amplitude; a damaged list shorter than the
    // notes ends the notes where it ends.
    const auto frameCount = static_cast<int> (std::min (model.voicedFlags.size(), model.amplitude.size()));

    for (const auto& note : model.notes)
    {
        const int s = std::max (0, static_cast<int> (note.start));
        const int e = std::min (frameCount, static_cast<int> (note.end));

        if (s >= e || ! std::isfinite (note.pitch))
            continue;

        int v = -1, w = -1, n = 0;
        float sum = 0.0f;

        for (int i = s; i < e; ++i)
        {
            const bool voiced = model.voicedFlags[static_cast<size_t> (i)];

            if (v >= 0 && ! voiced)
            {
                w = i;
                break;
            }

            if (v < 0 && voiced)
                v = i;

            const auto gain = static_cast<size_t> (i) < model.muteGain.size() ? model.muteGain[static_cast<size_t> (i)] : 1.0f;
            ++n;
            sum += model.amplitude[static_cast<size_t> (i)] * gain;
        }

        if (w < 0)
            w = e;

        if (n < minimumCountedFrames || v < 0 || w <= 0)
            continue;

        AraNoteRecord record;
        record.frequency = pitchToFrequency (note.pitch, referenceFrequency);
        record.pitchNumber = static_cast<std::int32_t> (std::lround (note.pitch));
        record.volume = sum / static_cast<float> (n);

        if (placement == nullptr)
        {
            record.start = frameTimeAt (model, v);
            record.end = frameTimeAt (model, w);
        }
        else
        {
            if (std::min (hi, w) < std::max (v, lo))
                continue;

            record.start = placement->frameToTime (v);
            record.end = placement->frameToTime (w);
        }

        records.push_back (record);
    }

    return records;
}

} // namespace kaloret
