// Building the note model of a long take: time, and the memory its curves hold.

#include "model/ClipAnalysis.h"
#include "model/NoteModel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace kaloret
{
namespace
{

/** An analysis of the given length at 44100 Hz with a note every 50 frames and a gentle vibrato. */
ClipAnalysis makeLongAnalysis (double seconds)
{
    ClipAnalysis a;
    a.analysisRate = 44100.0;
    a.frameSize = 4096;
    a.hopSize = 256;

    // Rounds up, so a partial hop still counts as a frame: 60 s gives 10335.9 hops, hence 10336
    // frames.
    const auto frames = static_cast<int> (std::ceil (seconds * a.analysisRate / a.hopSize));

    for (int j = 0; j < frames; ++j)
    {
        const auto note = j / 50;
        const auto pitch = 57.0 + (note % 12) + 0.3 * std::sin (j * 0.2);
        // Turns a semitone number into a fractional bin: 57 is 220 Hz, and 220 * 4096 / 44100 is
        // about 20.43. The constants repeat frameSize and analysisRate above and must change with
        // them.
        a.fundamentalBins.push_back (static_cast<float> (440.0 * std::pow (2.0, (pitch - 69.0) / 12.0) * 4096.0 / 44100.0));
        // One unvoiced frame opens each note, at frames 0, 50, 100 and so on.
        a.voicedFlags.push_back (j % 50 != 0);
        a.silentFlags.push_back (false);
        a.sibilantHarmonics.push_back (0);
        a.peakLevel.push_back (0.5f);
        a.peakLevelCopy.push_back (0.5f);
    }

    // The last note is cut at the end of the take: with 10336 frames it is the 207th and runs from
    // 10300 to 10336.
    for (int start = 0; start < frames; start += 50)
        a.notes.push_back ({ start, std::min (start + 50, frames), 0.0f, true, true, 0 });

    // The subtraction is unsigned, so the take must have at least 4 frames.
    a.boundaryStrength.assign ((size_t) frames - 4, 0.5f);
    a.boundaryStrengthAlt.assign ((size_t) frames - 4, 0.5f);
    return a;
}

// Counts capacity, not size, so that memory reserved by growth is included.
template <typename T>
size_t bytesOf (const std::vector<T>& v) { return v.capacity() * sizeof (T); }

// std::vector<bool> packs its flags and gives its capacity in bits; the template above would count
// a whole bool for each.
size_t bytesOf (const std::vector<bool>& v) { return v.capacity() / 8; }

size_t bytesOf (const std::vector<NoteFades>& fades)
{
    // The outer capacity covers only the NoteFades objects; the buffers of their two curves are
    // added one by one.
    size_t total = fades.capacity() * sizeof (NoteFades);
    for (const auto& f : fades)
        total += bytesOf (f.fadeIn) + bytesOf (f.fadeOut);
    return total;
}

/** The heap memory the model's lists hold. */
size_t modelBytes (const NoteModel& m)
{
    // The sum is kept by hand: a list added to NoteModel counts only once it is named here.
    return sizeof (NoteModel)
        + bytesOf (m.analysedAmplitude) + bytesOf (m.analysedLoudness) + bytesOf (m.amplitude)
        + bytesOf (m.committedAmplitude) + bytesOf (m.loudness) + bytesOf (m.muteGain)
        + bytesOf (m.fundamentalBins) + bytesOf (m.frequency) + bytesOf (m.committedPitch)
        + bytesOf (m.analysedPitch) + bytesOf (m.pitch) + bytesOf (m.committedFormantShift)
        + bytesOf (m.formantShift) + bytesOf (m.frameTimes) + bytesOf (m.committedFrameTimes)
        + bytesOf (m.frameSteps) + bytesOf (m.committedFrameSteps) + bytesOf (m.peakLevel)
        + bytesOf (m.voicedFlags) + bytesOf (m.silentFlags) + bytesOf (m.unvoicedSegments)
        + bytesOf (m.sibilantHarmonics) + bytesOf (m.notes) + bytesOf (m.analysedNotes)
        + bytesOf (m.boundaryStrength) + bytesOf (m.boundaryStrengthAlt) + bytesOf (m.noteBounds)
        + bytesOf (m.committedNoteBounds) + bytesOf (m.noteFades) + bytesOf (m.editCounts)
        + bytesOf (m.pitchColour);
}

void BM_NoteModelFromAnalysis (benchmark::State& state)
{
    const auto analysis = makeLongAnalysis (static_cast<double> (state.range (0)));
    size_t bytes = 0;

    for (auto _ : state)
    {
        // The model is built and destroyed inside the loop, so the time covers both, and the walk
        // over its lists too. The analysis is made once, outside.
        NoteModel model (nullptr, 0, analysis, 440.0f);
        bytes = modelBytes (model);
        benchmark::DoNotOptimize (model.pitchColour.data());
    }

    state.counters["frames"] = static_cast<double> (analysis.fundamentalBins.size());
    state.counters["modelMB"] = static_cast<double> (bytes) / (1024.0 * 1024.0);
}

BENCHMARK (BM_NoteModelFromAnalysis)->Arg (60)->Arg (3600)->Unit (benchmark::kMillisecond);

} // namespace
} // namespace kaloret
