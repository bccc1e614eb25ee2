/*
 * Builds short test signals as vectors of float samples and writes sets of channels to audio
 * files. The vowel is made by working out harmonic amplitudes from the formants, passing them to
 * the harmonic tone and scaling the result to the wanted peak. The generators turn a negative
 * count into an empty vector.
 */
#include "ToneGenerators.h"

#include <cmath>
#include <memory>
#include <random>

namespace kaloret::test
{

namespace
{
    constexpr double twoPi = 6.283185307179586;
}

std::vector<float> makeSine (double frequency, double sampleRate, int count, float amplitude, double phase)
{
    std::vector<float> out ((size_t) std::max (0, count));

    for (size_t n = 0; n < out.size(); ++n)
        out[n] = amplitude * (float) std::sin (twoPi * frequency * (double) n / sampleRate + phase);

    return out;
}

std::vector<float> makeHarmonicTone (double fundamental, double sampleRate, int count,
                                     const std::vector<float>& harmonicAmplitudes)
{
    std::vector<float> out ((size_t) std::max (0, count), 0.0f);

    for (size_t h = 0; h < harmonicAmplitudes.size(); ++h)
    {
        // Index h stands for harmonic h + 1. Frequencies rise with h for a positive fundamental,
        // so the first one at or above half the rate ends the loop.
        const auto frequency = fundamental * (double) (h + 1);

        if (frequency >= sampleRate / 2)
            break;

        for (size_t n = 0; n < out.size(); ++n)
            out[n] += harmonicAmplitudes[h] * (float) std::sin (twoPi * frequency * (double) n / sampleRate);
    }

    return out;
}

std::vector<float> makeVowel (double fundamental, double sampleRate, int count,
                              const std::vector<Formant>& formants, float peak)
{
    std::vector<float> amplitudes;

    // At most 60 harmonics: a 200 Hz tone at 44.1 kHz stops at 12000 Hz, well below half the rate.
    for (int h = 1; fundamental * h < sampleRate / 2 && h <= 60; ++h)
    {
        const auto f = fundamental * h;
        double gain = 0.0;

        for (auto& formant : formants)
        {
            const auto x = (f - formant.frequency) / formant.bandwidth;
            // The gain is 1 at the formant's centre, 0.5 one bandwidth away and 0.2 two bandwidths
            // away; overlapping formants add up.
            gain += 1.0 / (1.0 + x * x);
        }

        amplitudes.push_back ((float) gain);
    }

    auto out = makeHarmonicTone (fundamental, sampleRate, count, amplitudes);
    float largest = 0.0f;

    for (auto v : out)
        largest = std::max (largest, std::abs (v));

    // An empty or silent tone has no peak to scale by and is returned as it is.
    if (largest > 0.0f)
        for (auto& v : out)
            v *= peak / largest;

    return out;
}

std::vector<float> makeSilence (int count)
{
    return std::vector<float> ((size_t) std::max (0, count), 0.0f);
}

std::vector<float> makeWhiteNoise (int count, float amplitude, uint32_t seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> out ((size_t) std::max (0, count));

    for (auto& v : out)
        v = distribution (generator);

    return out;
}

std::vector<float> concatenate (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

bool writeAudioFile (juce::AudioFormat& format, const juce::File& file,
                     const std::vector<std::vector<float>>& channels, double sampleRate, int bitsPerSample)
{
    if (channels.empty())
        return false;

    // A JUCE file output stream appends to an existing file, so an old one must go first.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    // Takes the last of the format's quality options, or 0 where it offers none.
    const auto quality = format.getQualityOptions().isEmpty() ? 0 : format.getQualityOptions().size() - 1;
    // The writer owns the stream only once it has been created; until then the unique_ptr frees it
    // on the early return.
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate,
                                                                             (unsigned int) channels.size(),
                                                                             bitsPerSample, {}, quality));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now

    std::vector<const float*> pointers;

    for (auto& channel : channels)
        pointers.push_back (channel.data());

    // The first channel's length counts for all, so no other channel may be shorter.
    return writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels.front().size());
}

bool writeWavFile (const juce::File& file, const std::vector<std::vector<float>>& channels,
                   double sampleRate, int bitsPerSample)
{
    juce::WavAudioFormat wav;
    return writeAudioFile (wav, file, channels, sampleRate, bitsPerSample);
}

} // namespace kaloret::test
