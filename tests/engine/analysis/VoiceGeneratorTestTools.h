#pragma once

#include "support/VoiceConstants.h"
#include "support/VoiceGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kaloret::testsignals
{

/** The tests' own f0 estimate: normalised autocorrelation over one window, the shortest lag
    whose peak comes within 0.5 % of the best one (a later peak wins only when clearly higher), refined by a parabola. 0 when nothing
    periodic is found. */
inline double estimateF0ByAutocorrelation (const float* x, int length, double sampleRate, double lowestHz = 60.0,
                                           double highestHz = 1200.0)
{
    const auto shortest = std::max (2, (int) std::floor (sampleRate / highestHz));
    const auto longest = std::min (length / 2, (int) std::ceil (sampleRate / lowestHz));
    if (longest <= shortest + 2)
        return 0.0;

    const auto window = length - longest - 1;
    std::vector<double> r ((size_t) longest + 2, 0.0);
    for (int lag = shortest - 1; lag <= longest + 1; ++lag)
    {
        double cross = 0.0, a = 0.0, b = 0.0;
        for (int i = 0; i < window; ++i)
        {
            cross += (double) x[i] * x[i + lag];
            a += (double) x[i] * x[i];
            b += (double) x[i + lag] * x[i + lag];
        }
        r[(size_t) lag] = a > 0.0 && b > 0.0 ? cross / std::sqrt (a * b) : 0.0;
    }

    double best = 0.0;
    for (int lag = shortest; lag <= longest; ++lag)
        best = std::max (best, r[(size_t) lag]);
    if (best < 0.5)
        return 0.0;

    for (int lag = shortest; lag <= longest; ++lag)
    {
        const auto v = r[(size_t) lag];
        if (v >= 0.995 * best && v >= r[(size_t) lag - 1] && v >= r[(size_t) lag + 1])
        {
            const auto left = r[(size_t) lag - 1], right = r[(size_t) lag + 1];
            const auto curvature = left - 2.0 * v + right;
            const auto shift = curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0;
            return sampleRate / ((double) lag + shift);
        }
    }
    return 0.0;
}

/** The estimate over the window centred on time t of the first channel, searching lowestHz..highestHz. */
inline double estimateF0At (const GeneratedVoice& voice, double t, double windowSeconds, double lowestHz = 60.0,
                            double highestHz = 1200.0)
{
    const auto length = (int) std::lround (windowSeconds * voice.sampleRate);
    const auto start = (int) std::lround (t * voice.sampleRate) - length / 2;
    if (start < 0 || start + length > voice.audio.getNumSamples())
        return 0.0;
    return estimateF0ByAutocorrelation (voice.audio.getReadPointer (0) + start, length, voice.sampleRate, lowestHz, highestHz);
}

/** A score of one steady note of the given f0 and vowel. */
inline VoiceScore makeSteadyNote (double f0, Vowel vowel, double onset, double offset, double duration)
{
    VoiceScore score;
    ScoreNote note;
    note.onset = onset;
    note.offset = offset;
    note.pitch = hzToPitch (f0);
    note.vowel = vowel;
    score.notes.push_back (note);
    score.duration = duration;
    return score;
}

} // namespace kaloret::testsignals
