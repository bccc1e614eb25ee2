#pragma once

#include "support/VoiceScore.h"
#include "support/VoiceTruth.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

namespace kaloret::testsignals
{

/** The spectrum of the noise added to a take. */
enum class NoiseColour
{
    white, ///< flat
    pink   ///< falling 3 dB an octave, nearer to the hiss and rumble of a room
};

/** How the generated voice is sung and recorded. */
struct VoiceSettings
{
    double sampleRate = 44100.0;
    int numChannels = 1;                 ///< 1 or 2
    VoiceRange range = VoiceRange::man;  ///< chooses the formants
    std::uint64_t seed = 1;

    double jitter = 0.005;               ///< cycle-to-cycle period deviation (standard deviation, share of the period)
    double shimmer = 0.03;               ///< cycle-to-cycle amplitude deviation (standard deviation, share)
    double breathiness = 0.03;           ///< aspiration noise during voicing, relative to the pulse source
    double openQuotient = 0.6;           ///< share of the glottal cycle the glottis is open
    double speedQuotient = 2.5;          ///< opening time over closing time
    double maxSourceFrequency = 20000.0; ///< the source has no harmonics above this (nor above 0.45 of the rate)

    double reverbMix = 0.0;              ///< level of the room against the direct sound, 0 for a dry take
    double reverbTime = 0.4;             ///< seconds for the room to decay by 60 dB

    double snrDb = std::numeric_limits<double>::infinity(); ///< noise this far below the voice; infinity for none
    NoiseColour noiseColour = NoiseColour::white;
    double peakLevelDb = -3.0;           ///< the loudest sample of the result, in dB full scale
    double voicedThresholdDb = -20.0;    ///< how far a note's envelope may fall and still count as voiced

    bool keepCleanSignal = false;        ///< also return the take before noise was added
    bool keepRoomSignal = false;         ///< also return the room's sound of the sung notes (scaled alike)
};

/** A generated take with its known answer. */
struct GeneratedVoice
{
    juce::AudioBuffer<float> audio;   ///< the take, noise included
    juce::AudioBuffer<float> clean;   ///< the same before noise (scaled alike), when asked for
    juce::AudioBuffer<float> room;    ///< the room's sound of the sung notes, first channel (scaled alike), when asked for and there is a room
    double sampleRate = 44100.0;
    double voiceRms = 0.0;            ///< RMS of the sung notes (first channel, before the room) while they sound, scaled alike
    VoiceTruth truth;                 ///< notes and f0 at any time

    /** The truth at frame times n * hopSize / sampleRate over the whole take. */
    std::vector<TruthFrame> sampleTruth (int hopSize) const;

    /** Per time: true where the truth is unvoiced but the room still rings with the voice,
        its RMS over [t - halfWindow, t + halfWindow) within thresholdDb of voiceRms. The
        room keeps the last pitch sounding after a note, so these times are neither voiced
        nor unvoiced. All false without a kept room signal. */
    std::vector<bool> findRoomTails (const std::vector<double>& times, double halfWindowSeconds,
                                     double thresholdDb = -20.0) const;
};

/** A synthetic singing voice with known pitch and notes.

    A band-limited glottal pulse (Rosenberg shape, built from its harmonics up to the source
    limit) with jitter and shimmer, aspiration noise, and a cascade of five formant
    resonators that follow the vowel of each note; shaped-noise breaths and fricatives
    between notes; an optional room; white noise at a chosen signal-to-noise ratio.
    Everything random comes from the seed, each part from its own stream, so changing the
    noise level leaves the voice as it was.
*/
class VoiceGenerator
{
public:
    /** Sings the score with the given settings. */
    static GeneratedVoice generate (const VoiceScore& score, const VoiceSettings& settings);

    /** Sings the score twice, as a doubled vocal is recorded: the second take comes
        delaySeconds later, detuneCents higher, with its own jitter, shimmer and noise, and
        the two are mixed at equal level. The truth is the first take's. */
    static GeneratedVoice generateDoubled (const VoiceScore& score, const VoiceSettings& settings,
                                           double detuneCents, double delaySeconds);

    /** The complex harmonic coefficients (k = 1, 2, ...) of one glottal-flow-derivative cycle,
        scaled so that the full-band cycle has an RMS of 1. */
    static std::vector<std::complex<double>> makePulseHarmonics (double openQuotient, double speedQuotient);
};

} // namespace kaloret::testsignals
