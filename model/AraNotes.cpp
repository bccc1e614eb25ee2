#include "model/AraNotes.h"

#include "model/BoundaryZone.h"
#include "model/ClipAnalysis.h"
#include "model/ClipPlacement.h"
#include "model/NoteModel.h"
#include "model/NoteValue.h"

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

    /** The frames of a note that lie within the curves. */
    int clampedLength (const Note& note, int frameCount) noexcept
    {
        return std::max (0, std::min (frameCount, static_cast<int> (note.end)) - std::max (0, static_cast<int> (note.start)));
    }

    /** A note's frames from its start to the end of its first voiced run, as they count. */
    struct FirstVoicedRun
    {
        int first = -1;     ///< The first voiced frame, -1 when none.
        int end = -1;       ///< The frame after the run.
        int counted = 0;    ///< Frames walked, the unvoiced lead-in included.
        float sum = 0.0f;   ///< Their amplitude times mute gain.

        bool makesNote() const noexcept { return counted >= minimumCountedFrames && first >= 0 && end > 0; }
    };

    /** Walks the frames s .. e - 1 until the first voiced run ends; without gain nothing
        counts as muted. */
    FirstVoicedRun walkFirstVoicedRun (int s, int e, const std::vector<bool>& voiced,
                                       const std::vector<float>& amplitude, const std::vector<float>* gain)
    {
        FirstVoicedRun run;

        for (int i = s; i < e; ++i)
        {
            const auto frame = static_cast<size_t> (i);

            if (run.first >= 0 && ! voiced[frame])
            {
                run.end = i;
                break;
            }

            if (run.first < 0 && voiced[frame])
                run.first = i;

            const auto g = gain != nullptr && frame < gain->size() ? (*gain)[frame] : 1.0f;
            ++run.counted;
            run.sum += amplitude[frame] * g;
        }

        if (run.end < 0)
            run.end = e;

        return run;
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

        const auto run = walkFirstVoicedRun (s, e, model.voicedFlags, model.amplitude, &model.muteGain);
        if (! run.makesNote())
            continue;

        const int v = run.first, w = run.end;

        AraNoteRecord record;
        record.frequency = pitchToFrequency (note.pitch, referenceFrequency);
        record.pitchNumber = static_cast<std::int32_t> (std::lround (note.pitch));
        record.volume = run.sum / static_cast<float> (run.counted);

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

std::vector<AraNoteRecord> buildAraSourceNotes (const ClipAnalysis& analysis, float referenceFrequency)
{
    std::vector<AraNoteRecord> records;

    if (! (analysis.analysisRate > 0.0) || analysis.hopSize <= 0 || analysis.frameSize <= 0)
        return records;

    // A stored result's notes are kept within its frames before the model does arithmetic
    // on their bounds.
    ClipAnalysis bounded = analysis;
    const auto analysedFrames = static_cast<int32_t> (std::min<size_t> (analysis.voicedFlags.size(), INT32_MAX));
    for (auto& note : bounded.notes)
    {
        note.start = std::clamp (note.start, 0, analysedFrames);
        note.end = std::clamp (note.end, 0, analysedFrames);
    }

    // The note model derives the pitch curve and the amplitude from the analysis; nothing is
    // edited in it, so its amplitude is the analysed one and nothing is muted.
    const NoteModel model (nullptr, -1, bounded, referenceFrequency);
    const auto secondsPerFrame = static_cast<float> (analysis.hopSize / analysis.analysisRate);
    const auto frameCount = static_cast<int> (std::min ({ model.voicedFlags.size(), model.analysedAmplitude.size(),
                                                          model.analysedPitch.size() }));
    const auto& notes = model.notes;

    for (size_t k = 0; k < notes.size(); ++k)
    {
        const auto& note = notes[k];
        const int s = std::max (0, static_cast<int> (note.start));
        const int e = std::min (frameCount, static_cast<int> (note.end));

        if (s >= e)
            continue;

        // The pitch window lies between the transition zones of the note's two boundaries,
        // the one at its start refined as if no note came before.
        const auto nextLength = k + 1 < notes.size() ? clampedLength (notes[k + 1], frameCount) : 0;
        const auto before = refineNoteBoundary (model.analysedPitch, model.voicedFlags, s, 0, e - s);
        const auto after = refineNoteBoundary (model.analysedPitch, model.voicedFlags, e, e - s, nextLength);
        const auto pitch = noteMedianValue (before.zoneEnd, after.zoneStart, s, e,
                                            model.analysedPitch, model.analysedAmplitude, model.voicedFlags);

        if (! std::isfinite (pitch))
            continue;

        const auto run = walkFirstVoicedRun (s, e, model.voicedFlags, model.analysedAmplitude, nullptr);
        if (! run.makesNote())
            continue;

        AraNoteRecord record;
        record.start = static_cast<float> (s) * secondsPerFrame;
        record.end = static_cast<float> (e) * secondsPerFrame;
        record.frequency = pitchToFrequency (pitch, referenceFrequency);
        record.pitchNumber = static_cast<std::int32_t> (std::lround (pitch));
        record.volume = run.sum / static_cast<float> (run.counted);
        records.push_back (record);
    }

    return records;
}

} // namespace kaloret
