#pragma once

#include <vector>

namespace kaloret
{

/** Settings of a generated voice: a harmonic tone with a vowel-like formant envelope. */
struct HarmonicVoiceSettings
{
    double sampleRate = 44100.0;
    int numSamples = 44100;
    double fundamental = 200.0;     // Hz
    double vibratoCents = 0.0;      // peak deviation
    double vibratoRate = 5.5;       // Hz
    double glideCents = 0.0;        // linear glide over the whole clip
    bool formants = true;           // vowel envelope; flat harmonics otherwise
    int maxHarmonics = 0;           // 0: every harmonic below 0.45 of the rate
    double level = 0.5;             // peak of the result
    double attackSeconds = 0.02;    // fade in and out
};

/** A generated voice and the fundamental it was made with, sample by sample. */
struct HarmonicVoice
{
    std::vector<float> samples;
    std::vector<float> fundamental; // Hz at every sample
    double sampleRate = 44100.0;
};

/** Makes harmonic test voices whose pitch and spectral envelope are known exactly. */
class HarmonicToneGenerator
{
public:
    /** Generates the voice described by the settings. */
    static HarmonicVoice generate (const HarmonicVoiceSettings& settings);

    /** The linear gain of the vowel envelope at a frequency (1 at 0 Hz). */
    static double envelopeGain (double frequency);
};

} // namespace kaloret
