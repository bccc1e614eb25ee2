/*
 * Synthesises a harmonic tone with vibrato, glide and optional vowel resonances, and returns the
 * exact fundamental of each sample beside the audio. A first pass sums the harmonics in double
 * precision; a second scales by the peak, known only then, and fades both ends.
 */
#include "HarmonicToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace kaloret
{

// Each resonance has gain 1 at 0 Hz and F / B at its centre, about 8.1 for the first, before the
// others multiply in.
double HarmonicToneGenerator::envelopeGain (double f)
{
    // An open vowel: three resonances in cascade.
    static const double formants[][2] = { { 730.0, 90.0 }, { 1090.0, 110.0 }, { 2440.0, 170.0 } };
    double gain = 1.0;
    for (const auto& formant : formants)
    {
        const double F = formant[0], B = formant[1];
        gain *= F * F / std::sqrt ((F * F - f * f) * (F * F - f * f) + B * B * f * f);
    }
    return gain;
}

HarmonicVoice HarmonicToneGenerator::generate (const HarmonicVoiceSettings& s)
{
    HarmonicVoice voice;
    voice.sampleRate = s.sampleRate;
    const int count = std::max (0, s.numSamples);
    voice.samples.assign ((size_t) count, 0.0f);
    voice.fundamental.assign ((size_t) count, 0.0f);

    const double twoPi = 6.283185307179586;
    // The harmonic count is set for the highest pitch the tone can reach; a downward glide cannot
    // raise it, so it is ignored. A steady 220 Hz at 44100 Hz gives floor (19845 / 220) = 90
    // harmonics.
    const double highest = s.fundamental * std::pow (2.0, (std::abs (s.vibratoCents) + std::max (0.0, s.glideCents)) / 1200.0);
    int harmonics = (int) std::floor (0.45 * s.sampleRate / highest);
    if (s.maxHarmonics > 0)
        harmonics = std::min (harmonics, s.maxHarmonics);
    harmonics = std::max (1, harmonics);

    std::vector<double> gains ((size_t) harmonics + 1, 0.0);
    std::vector<std::complex<double>> offsets ((size_t) harmonics + 1);
    for (int k = 1; k <= harmonics; ++k)
        offsets[(size_t) k] = std::polar (1.0, 0.37 * k * k); // a fixed, not too peaky phase spread

    double phase = 0.0;
    const int gainUpdate = 16;
    const double duration = count / s.sampleRate;
    std::vector<double> raw ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const double t = i / s.sampleRate;
        const double cents = s.vibratoCents * std::sin (twoPi * s.vibratoRate * t) + (duration > 0.0 ? s.glideCents * t / duration : 0.0);
        const double f0 = s.fundamental * std::pow (2.0, cents / 1200.0);
        voice.fundamental[(size_t) i] = (float) f0;

        // Gains are refreshed every 16 samples to save work, starting at sample 0 so that they are
        // set before use. The limit silences even the one guaranteed harmonic when it lies too
        // high.
        if (i % gainUpdate == 0)
            for (int k = 1; k <= harmonics; ++k)
            {
                const double f = k * f0;
                gains[(size_t) k] = f < 0.48 * s.sampleRate ? (s.formants ? envelopeGain (f) : 1.0) : 0.0;
            }

        // Multiplying by step once per harmonic turns the rotor to k times the phase without a
        // sine call for each.
        const std::complex<double> step = std::polar (1.0, phase);
        std::complex<double> rotor = step;
        double value = 0.0;
        for (int k = 1; k <= harmonics; ++k)
        {
            value += gains[(size_t) k] * (rotor * offsets[(size_t) k]).real();
            rotor *= step;
        }
        raw[(size_t) i] = value;
        // Accumulating the phase keeps the wave continuous while the pitch moves. Wrapping by a
        // full turn changes nothing for whole multiples of it.
        phase = std::fmod (phase + twoPi * f0 / s.sampleRate, twoPi);
    }

    double peak = 0.0;
    for (auto v : raw)
        peak = std::max (peak, std::abs (v));
    const double scale = peak > 0.0 ? s.level / peak : 0.0;
    // Half the length at most, so the two fades cannot overlap. With a ramp of 0 neither branch
    // below is taken, which avoids dividing by zero.
    const int ramp = std::min (count / 2, (int) (s.attackSeconds * s.sampleRate));

    for (int i = 0; i < count; ++i)
    {
        double fade = 1.0;
        if (i < ramp)
            fade = (double) i / ramp;
        else if (i >= count - ramp)
            fade = (double) (count - 1 - i) / ramp;
        voice.samples[(size_t) i] = (float) (raw[(size_t) i] * scale * fade);
    }

    return voice;
}

} // namespace kaloret
