/*
 * Collects two features per frame and turns each into a curve of changes. The add methods append
 * to spectra and energies while the pass runs, and the two curve methods then difference and
 * smooth what was kept. Both features have to be added once per frame, in order, for the curves to
 * share their indices.
 */
#include "engine/FrameFeatureAnalyser.h"

#include "engine/CorrelationCoefficient.h"
#include "engine/SincLowPass.h"
#include "engine/Windows.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

FrameFeatureAnalyser::FrameFeatureAnalyser (int c)
    : frameSize (4096 * c),
      shortFrameSize (1024 * c),
      energyEndBin (100 * c),
      window ((size_t) frameSize),
      transform (frameSize, true),
      shortWindow ((size_t) shortFrameSize),
      shortTransform (shortFrameSize, true)
{
    fillHannWindow (frameSize, window.data());
    fillHannWindow (shortFrameSize, shortWindow.data());
}

FrameFeatureAnalyser::~FrameFeatureAnalyser() = default;

void FrameFeatureAnalyser::addFrameSpectrum (const float* x, int n)
{
    // Centres the transform on the frame. n must be at least frameSize, or the start turns
    // negative and the read begins before x.
    const auto start = n / 2 - frameSize / 2;
    auto* in = transform.getInputBuffer();

    for (int i = 0; i < frameSize; ++i)
    {
        // The transform takes interleaved complex values, so the real signal goes to the even
        // places and zeros to the odd ones.
        in[2 * i] = window[(size_t) i] * x[start + i];
        in[2 * i + 1] = 0.0f;
    }

    transform.forwardOnBuffers();
    addWindowedSpectrum (transform.getOutputBuffer());
}

void FrameFeatureAnalyser::addWindowedSpectrum (const float* spectrum)
{
    std::vector<float> kept;
    kept.reserve ((size_t) (spectrumEndBin - spectrumFirstBin));

    for (int k = spectrumFirstBin; k < spectrumEndBin; ++k)
        kept.push_back (std::sqrt (spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1]));

    spectra.push_back (std::move (kept));
}

void FrameFeatureAnalyser::addCentreEnergy (const float* x, int n)
{
    // For c = 1 and n = 4096 this is 2048 - 512 = 1536, so samples 1536 to 2559 are measured.
    const auto start = n / 2 - shortFrameSize / 2;

    auto* in = shortTransform.getInputBuffer();
    const auto* spectrum = shortTransform.getOutputBuffer();

    for (int i = 0; i < shortFrameSize; ++i)
    {
        in[2 * i] = shortWindow[(size_t) i] * x[start + i];
        in[2 * i + 1] = 0.0f;
    }

    shortTransform.forwardOnBuffers();

    const auto floorLog = std::log10 (0.5f);
    float sum = 0.0f;

    for (int k = energyFirstBin; k < energyEndBin; ++k)
    {
        const auto magnitude = std::sqrt (spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1]);
        // Adding 0.5 keeps the logarithm finite, and subtracting the floor makes a silent bin
        // count as 0. A magnitude of 4.5 gives log10 (5) - log10 (0.5) = 1.
        sum += std::log10 (magnitude + 0.5f) - floorLog;
    }

    energies.push_back ((1.0f / (float) (energyEndBin - energyFirstBin)) * sum);
}

std::vector<float> FrameFeatureAnalyser::spectralChange() const
{
    const auto n = (int) spectra.size();
    std::vector<float> similarity ((size_t) n, 0.0f);

    // Each spectrum meets up to 26 others: its own sums are made once.
    std::vector<CorrelationSums> sums;
    sums.reserve ((size_t) n);

    for (const auto& spectrum : spectra)
        sums.push_back (makeCorrelationSums (spectrum.data(), (int) spectrum.size()));

    for (int i = 0; i < n; ++i)
    {
        // Starting at 0 discards negative correlations. It is also the result for the last 14
        // frames, which have no partner: with 100 frames, frame 85 meets only frame 99 and frame
        // 86 none.
        float best = 0.0f;
        const auto count = (int) spectra[(size_t) i].size();

        for (int j = i + similarityFirstOffset; j < i + similarityEndOffset && j < n; ++j)
            best = std::max (best, correlationCoefficient (spectra[(size_t) i].data(), sums[(size_t) i],
                                                           spectra[(size_t) j].data(), sums[(size_t) j], count));

        similarity[(size_t) i] = best;
    }

    std::vector<float> steps;

    // A step is negative where the match gets worse: similarities 0.9 and 0.4 give -0.5.
    for (int i = 0; i + 1 < n; ++i)
        steps.push_back (similarity[(size_t) i + 1] - similarity[(size_t) i]);

    return convolveSame (steps, makeWindowedSincLowPass (spectralKernelTaps, spectralKernelCutoff), false);
}

std::vector<float> FrameFeatureAnalyser::energyChange()
{
    // The largest element of an empty list cannot be read, so this case leaves early.
    if (energies.empty())
        return {};

    const auto largest = *std::max_element (energies.begin(), energies.end());
    // The small addend prevents a division by zero when every frame is silent. Energies 2, 4 and 1
    // become about 0.5, 1 and 0.25, with steps 0.5 and -0.75. Energies added after this would be
    // on another scale than the normalised ones.
    const auto scale = 1.0f / (largest + 0.0000001f);

    for (auto& e : energies)
        e *= scale;

    std::vector<float> steps;

    for (size_t i = 0; i + 1 < energies.size(); ++i)
        steps.push_back (energies[i + 1] - energies[i]);

    return convolveSame (steps, makeWindowedSincLowPass (energyKernelTaps, energyKernelCutoff), false);
}

} // namespace kaloret
