#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <vector>

namespace kaloret::test
{

/** amplitude * sin(2 pi f n / rate + phase) for n = 0 .. count - 1. */
std::vector<float> makeSine (double frequency, double sampleRate, int count, float amplitude = 0.5f, double phase = 0.0);

/** A tone with harmonics 1, 2, ... at the given amplitudes (harmonics above half the
    rate are left out). */
std::vector<float> makeHarmonicTone (double fundamental, double sampleRate, int count,
                                     const std::vector<float>& harmonicAmplitudes);

/** A resonance of a vowel: centre frequency and bandwidth in Hz. */
struct Formant
{
    double frequency;
    double bandwidth;
};

/** A steady vowel: a harmonic tone whose harmonics follow the formants' resonance curve,
    with the given peak level. */
std::vector<float> makeVowel (double fundamental, double sampleRate, int count,
                              const std::vector<Formant>& formants, float peak = 0.5f);

/** count zeros. */
std::vector<float> makeSilence (int count);

/** Uniform white noise in [-amplitude, amplitude], the same for the same seed. */
std::vector<float> makeWhiteNoise (int count, float amplitude, uint32_t seed);

/** The concatenation of a and b. */
std::vector<float> concatenate (std::vector<float> a, const std::vector<float>& b);

/** Writes the channels (all of one length) to a WAV file of the given bit depth;
    false when the file could not be written. */
bool writeWavFile (const juce::File& file, const std::vector<std::vector<float>>& channels,
                   double sampleRate, int bitsPerSample = 24);

/** Writes the channels with the given format (WAV, AIFF, FLAC, Ogg Vorbis writers). */
bool writeAudioFile (juce::AudioFormat& format, const juce::File& file,
                     const std::vector<std::vector<float>>& channels, double sampleRate, int bitsPerSample);

} // namespace kaloret::test
