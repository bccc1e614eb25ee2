#include "support/VoiceConstants.h"

#include <cmath>

namespace kaloret::testsignals
{

namespace
{
    // Average formants of adult men, adult women and children (first three from classic
    // vowel measurements, the upper two typical of each voice). Rows: a, e, i, o, u.
    constexpr double formantFrequencies[3][5][5] = {
        { { 730, 1090, 2440, 3400, 4000 },
          { 530, 1840, 2480, 3400, 4000 },
          { 270, 2290, 3010, 3500, 4000 },
          { 570, 840, 2410, 3400, 4000 },
          { 300, 870, 2240, 3400, 4000 } },
        { { 850, 1220, 2810, 3900, 4600 },
          { 610, 2330, 2990, 3900, 4600 },
          { 310, 2790, 3310, 4000, 4600 },
          { 590, 920, 2710, 3900, 4600 },
          { 370, 950, 2670, 3900, 4600 } },
        { { 1030, 1370, 3170, 4300, 5000 },
          { 690, 2610, 3570, 4300, 5000 },
          { 370, 3200, 3730, 4400, 5000 },
          { 680, 1060, 3180, 4300, 5000 },
          { 430, 1170, 3260, 4300, 5000 } },
    };

    // Bandwidths per voice, the same for every vowel.
    constexpr double formantBandwidths[3][5] = {
        { 60, 90, 120, 180, 250 },
        { 70, 100, 140, 200, 260 },
        { 90, 120, 160, 220, 280 },
    };

    // A man's l (a dark lateral) and the nasal murmurs of n and m: a low first formant, weak
    // and broad ones above; women's and children's sit higher by these factors.
    constexpr double consonantFrequencies[3][5] = { { 360, 1100, 2600, 3400, 4000 },
                                                     { 250, 1500, 2500, 3400, 4000 },
                                                     { 250, 1000, 2200, 3400, 4000 } };
    constexpr double consonantBandwidthFactor = 2.0;
    constexpr double consonantRangeFactors[3] = { 1.0, 1.15, 1.3 };

    // MIDI 37 is 69.3 Hz, 65 is 349 Hz, 53 is 175 Hz, 81 is 880 Hz, 57 is 220 Hz, 83 is 988 Hz.
    constexpr PitchRange pitchRanges[3] = { { 37.0, 65.0 }, { 53.0, 81.0 }, { 57.0, 83.0 } };

    // Breath: broad aspiration; s: a high hiss; sh: a lower, darker hiss; f: weak and flat;
    // t: a bright burst; k: a burst centred lower, near the velar place.
    constexpr NoiseShape noiseShapes[6] = { { 400, 1500, 0.4 }, { 3500, 7000, 1.5 }, { 1800, 3000, 1.5 }, { 1200, 5000, 0.5 },
                                            { 2000, 4500, 0.8 }, { 800, 2000, 0.8 } };
} // namespace

FormantSet getFormants (VoiceRange range, Vowel vowel)
{
    const auto r = (int) range;
    const auto v = (int) vowel;
    FormantSet set;
    for (int k = 0; k < 5; ++k)
    {
        set.frequencies[(size_t) k] = formantFrequencies[r][v][k];
        set.bandwidths[(size_t) k] = formantBandwidths[r][k];
    }
    return set;
}

FormantSet getFormants (VoiceRange range, VoicedConsonant consonant)
{
    if (consonant == VoicedConsonant::none)
        return getFormants (range, Vowel::a);

    const auto r = (int) range;
    const auto c = (int) consonant - 1;
    FormantSet set;
    for (int k = 0; k < 5; ++k)
    {
        set.frequencies[(size_t) k] = consonantRangeFactors[r] * consonantFrequencies[c][k];
        set.bandwidths[(size_t) k] = consonantBandwidthFactor * formantBandwidths[r][k];
    }
    return set;
}

PitchRange getPitchRange (VoiceRange range) { return pitchRanges[(int) range]; }

NoiseShape getNoiseShape (UnvoicedKind kind) { return noiseShapes[(int) kind]; }

double pitchToHz (double semitones) { return 440.0 * std::pow (2.0, (semitones - 69.0) / 12.0); }

double hzToPitch (double hz) { return 69.0 + 12.0 * std::log2 (hz / 440.0); }

const char* getName (Vowel vowel)
{
    static const char* const names[] = { "a", "e", "i", "o", "u" };
    return names[(int) vowel];
}

const char* getName (VoiceRange range)
{
    static const char* const names[] = { "man", "woman", "child" };
    return names[(int) range];
}

const char* getName (UnvoicedKind kind)
{
    static const char* const names[] = { "breath", "s", "sh", "f", "t", "k" };
    return names[(int) kind];
}

const char* getName (VoicedConsonant consonant)
{
    static const char* const names[] = { "none", "l", "n", "m" };
    return names[(int) consonant];
}

} // namespace kaloret::testsignals
