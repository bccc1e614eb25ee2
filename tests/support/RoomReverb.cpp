/*
 * Builds a decaying noise response and convolves signals with it. The constructor fills the
 * response from the seed, after a silent pre-delay, and scales it to unit energy; process leaves
 * it unchanged, transforms it anew on each call and adds up FFT-filtered blocks of the input. The
 * result has no direct sound, so a caller who wants that must mix the input back in.
 */
#include "support/RoomReverb.h"

#include "support/ComplexFFT.h"
#include "support/SeededRandom.h"

#include <algorithm>
#include <cmath>

namespace kaloret::testsignals
{

namespace
{
    constexpr double preDelaySeconds = 0.008;
    constexpr double longestResponseSeconds = 3.0;
} // namespace

RoomReverb::RoomReverb (double sampleRate, double reverbTime, std::uint64_t seed)
{
    // Clamping bounds the response, and with it the FFT size, and keeps the decay formula from
    // dividing by zero.
    reverbTime = std::clamp (reverbTime, 0.01, longestResponseSeconds);
    const auto preDelay = (size_t) std::lround (preDelaySeconds * sampleRate);
    const auto length = preDelay + (size_t) std::lround (reverbTime * sampleRate);
    impulseResponse.assign (length, 0.0f);

    SeededRandom random (seed);
    // 60 dB of decay in reverbTime: amplitude falls as exp (-ln (1000) t / reverbTime).
    const auto decayPerSample = std::log (1000.0) / (reverbTime * sampleRate);
    double smoothed = 0.0;
    double energy = 0.0;
    for (size_t n = preDelay; n < length; ++n)
    {
        // A touch of smoothing takes the edge off the highs, as walls absorb them.
        smoothed += 0.6 * (random.nextGaussian() - smoothed);
        const auto value = smoothed * std::exp (-decayPerSample * (double) (n - preDelay));
        impulseResponse[n] = (float) value;
        energy += value * value;
    }

    if (energy > 0.0)
    {
        // Unit energy keeps the level of noise-like input about the same whatever the reverb time.
        const auto scale = 1.0 / std::sqrt (energy);
        for (auto& x : impulseResponse)
            x = (float) (x * scale);
    }
}

std::vector<float> RoomReverb::process (const std::vector<float>& input) const
{
    std::vector<float> output (input.size(), 0.0f);
    if (input.empty() || impulseResponse.empty())
        return output;

    // Overlap-add with blocks as long as the response.
    const auto responseLength = impulseResponse.size();
    const ComplexFFT fft (ComplexFFT::orderFor (2 * responseLength));
    const auto fftSize = (size_t) fft.getSize();
    // The longest block whose filtered result fits the FFT without wrapping round: with 8192
    // points and a response of 3000, the block is 5193, and 5193 + 3000 - 1 = 8192.
    const auto blockLength = fftSize - responseLength + 1;

    std::vector<std::complex<double>> response (fftSize);
    for (size_t n = 0; n < responseLength; ++n)
        response[n] = impulseResponse[n];
    fft.perform (response, false);

    std::vector<std::complex<double>> block (fftSize);
    for (size_t start = 0; start < input.size(); start += blockLength)
    {
        const auto count = std::min (blockLength, input.size() - start);
        // The block still holds the previous inverse transform, and the samples need zeros after
        // them for the tail.
        std::fill (block.begin(), block.end(), std::complex<double>());
        for (size_t n = 0; n < count; ++n)
            block[n] = input[start + n];
        fft.perform (block, false);
        for (size_t k = 0; k < fftSize; ++k)
            block[k] *= response[k];
        fft.perform (block, true);

        const auto end = std::min (input.size(), start + fftSize);
        // A result runs past its block by the response's tail, so it is added to what earlier
        // blocks left there.
        for (size_t n = start; n < end; ++n)
            output[n] += (float) block[n - start].real();
    }
    return output;
}

} // namespace kaloret::testsignals
