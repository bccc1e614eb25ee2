/*
 * Ranks the 24 major and minor keys by how well they fit a list of pitches. detectScales folds the
 * pitches into twelve bins, weighs the bins against each key profile at all twelve tonics, and
 * scores each tonic by correlating those strengths with the profile again. The sorted candidates
 * carry the key code, the scale and the score.
 */
#include "model/KeyDetection.h"

#include "engine/dsp/CorrelationCoefficient.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

const std::vector<float> majorKeyProfile { 6.35f, 2.23f, 3.48f, 2.33f, 4.38f, 4.09f, 2.52f, 5.19f, 2.39f, 3.66f, 2.29f, 2.88f };

const std::vector<float> minorKeyProfile { 6.33f, 2.68f, 3.52f, 5.38f, 2.60f, 3.53f, 2.54f, 4.75f, 3.98f, 2.69f, 3.34f, 3.17f };

namespace
{
    constexpr int pitchClassCount = 12;

    // Adding 12 before the modulo keeps the index from going negative: for tonic 7 and bin 0 it is
    // 5, the profile's entry five semitones above the tonic.
    std::vector<float> keyStrengths (const std::vector<float>& histogram, const std::vector<float>& profile)
    {
        std::vector<float> strengths ((size_t) pitchClassCount, 0.0f);

        for (int tonic = 0; tonic < pitchClassCount; ++tonic)
            for (int k = 0; k < pitchClassCount; ++k)
                strengths[(size_t) tonic] += histogram[(size_t) k] * profile[(size_t) ((k - tonic + pitchClassCount) % pitchClassCount)];

        return strengths;
    }

    // Turns the strengths so that the tonic comes first, as in the profile, then maps the
    // correlation from -1..1 to 0..1; 0.5 becomes 0.75.
    float scoreFromTonic (const std::vector<float>& strengths, int tonic, const std::vector<float>& profile)
    {
        std::vector<float> rotated ((size_t) pitchClassCount);

        for (int j = 0; j < pitchClassCount; ++j)
            rotated[(size_t) j] = strengths[(size_t) ((tonic + j) % pitchClassCount)];

        return (pearsonCorrelation (rotated, profile) + 1.0f) * 0.5f;
    }

    // Major keys on these tonics read better with a flat root (Eb, Ab, Bb).
    bool spellsMajorWithFlat (int tonic)
    {
        return tonic == 3 || tonic == 8 || tonic == 10;
    }
}

std::vector<float> buildPitchClassHistogram (const std::vector<float>& pitches)
{
    std::vector<float> histogram ((size_t) pitchClassCount, 0.0f);

    for (const auto p : pitches)
    {
        if (! std::isfinite (p))
            continue;

        // Each finite pitch adds 1 in total: 60.25 gives 0.75 to bin 0 and 0.25 to bin 1, and 71.5
        // wraps, half to bin 11 and half to bin 0.
        const auto lo = std::max (0.0f, std::floor (p));
        const auto hi = std::max (0.0f, std::ceil (p));
        const auto loBin = (size_t) std::fmod (lo, (float) pitchClassCount);

        // A whole pitch needs its own case, because both split weights would be 0 and it would not
        // count.
        if (lo == hi)
        {
            histogram[loBin] += 1.0f;
        }
        else
        {
            histogram[loBin] += hi - p;
            histogram[(size_t) std::fmod (hi, (float) pitchClassCount)] += p - lo;
        }
    }

    return histogram;
}

float pearsonCorrelation (const std::vector<float>& x, const std::vector<float>& y)
{
    // Limits the count to the shorter vector so that neither is read past its end.
    const auto count = std::min (x.size(), y.size());
    return correlationCoefficient (x.data(), y.data(), (int) count);
}

std::vector<ScaleCandidate> detectScales (const std::vector<float>& pitches)
{
    const auto histogram = buildPitchClassHistogram (pitches);
    const auto majorStrength = keyStrengths (histogram, majorKeyProfile);
    const auto minorStrength = keyStrengths (histogram, minorKeyProfile);

    std::vector<ScaleCandidate> candidates;
    candidates.reserve (2 * pitchClassCount);

    for (int i = 0; i < pitchClassCount; ++i)
    {
        // Only major keys get the flat code, such as 103 for tonic 3; minor keys keep the plain
        // pitch class.
        candidates.push_back ({ spellsMajorWithFlat (i) ? i + 100 : i, 0, scoreFromTonic (majorStrength, i, majorKeyProfile) });
        candidates.push_back ({ i, 1, scoreFromTonic (minorStrength, i, minorKeyProfile) });
    }

    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const ScaleCandidate& a, const ScaleCandidate& b) { return a.score > b.score; });

    return candidates;
}

} // namespace kaloret
