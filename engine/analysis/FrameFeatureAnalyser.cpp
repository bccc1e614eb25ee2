/*
 * Measures two curves over a clip's frames: how strongly each frame's spectrum correlates with
 * later ones, and how much energy its centre holds. Spectra must arrive in frame order, from
 * samples, as a finished transform or as kept magnitudes with ready correlations; each goes into a
 * ring of recent frames and raises the best similarity of earlier ones. Energies are gathered
 * separately. Once all frames are in, spectralChange and energyChange turn the curves into
 * low-passed frame-to-frame steps.
 */
#include "engine/analysis/FrameFeatureAnalyser.h"

#include "engine/analysis/AnalysisMath.h"
#include "engine/dsp/SincLowPass.h"
#include "engine/dsp/TargetClones.h"
#include "engine/dsp/Windows.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

// Members are initialised in the order of their declaration, so the three sizes must be declared
// ahead of the buffers and transforms built from them.
FrameFeatureAnalyser::FrameFeatureAnalyser (int c)
    : frameSize (4096 * c),
      shortFrameSize (1024 * c),
      energyEndBin (100 * c),
      recentSpectra ((size_t) (similarityEndOffset * keptBins)),
      recentSums ((size_t) similarityEndOffset),
      window ((size_t) frameSize),
      transform (frameSize),
      shortWindow ((size_t) shortFrameSize),
      shortTransform (shortFrameSize),
      energyTerms ((size_t) (energyEndBin - energyFirstBin))
{
    fillHannWindow (frameSize, window.data());
    fillHannWindow (shortFrameSize, shortWindow.data());
}

FrameFeatureAnalyser::~FrameFeatureAnalyser() = default;

void FrameFeatureAnalyser::addFrameSpectrum (const float* x, int n)
{
    // Takes the middle of the n samples, so n must be at least frameSize: with c = 1 and n = 8192
    // it reads x[2048] to x[6143].
    const auto start = n / 2 - frameSize / 2;
    auto* in = transform.getRealBuffer();

    for (int i = 0; i < frameSize; ++i)
        in[i] = window[(size_t) i] * x[start + i];

    transform.forward();
    addWindowedSpectrum (transform.getSpectrumBuffer());
}

KALORET_VECTOR_CLONES
CorrelationSums FrameFeatureAnalyser::measureKeptSpectrum (const float* spectrum, float* kept)
{
    for (int k = spectrumFirstBin; k < spectrumEndBin; ++k)
        kept[k - spectrumFirstBin] = std::sqrt (spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1]);

    return makeCorrelationSums (kept, keptBins);
}

void FrameFeatureAnalyser::addWindowedSpectrum (const float* spectrum)
{
    const auto j = getNumSpectra();
    // Overwrites the frame similarityEndOffset back, which the loop below no longer compares with.
    // The sums go into the same slot, so that later frames can reuse them.
    auto* kept = recentSpectra.data() + (size_t) (j % similarityEndOffset) * keptBins;
    const auto sums = measureKeptSpectrum (spectrum, kept);
    recentSums[(size_t) (j % similarityEndOffset)] = sums;
    // Starting from 0 means that negative correlations never show. The value is final only once
    // the last frame in comparison range has been added.
    similarity.push_back (0.0f);

    // The earlier frames this one lies 14 to 39 hops after, each taking the best so far.
    for (int i = std::max (0, j - similarityEndOffset + 1); i <= j - similarityFirstOffset; ++i)
    {
        const auto slot = (size_t) (i % similarityEndOffset);
        auto& best = similarity[(size_t) i];
        best = std::max (best, correlationCoefficient (recentSpectra.data() + slot * keptBins, recentSums[slot], kept, sums,
                                                       keptBins));
    }
}

// Does the work of addWindowedSpectrum with correlations computed beforehand. correlations[0]
// belongs to frame earliest even when that is negative: with an end offset of 40 and j = 20,
// earliest is -19 and frame 0 reads correlations[19].
void FrameFeatureAnalyser::addKeptSpectrum (const float* keptToCopy, const CorrelationSums& sums, const float* correlations)
{
    const auto j = getNumSpectra();
    auto* kept = recentSpectra.data() + (size_t) (j % similarityEndOffset) * keptBins;
    std::copy (keptToCopy, keptToCopy + keptBins, kept);
    recentSums[(size_t) (j % similarityEndOffset)] = sums;
    similarity.push_back (0.0f);

    const auto earliest = j - similarityEndOffset + 1;

    for (int i = std::max (0, earliest); i <= j - similarityFirstOffset; ++i)
    {
        auto& best = similarity[(size_t) i];
        best = std::max (best, correlations[i - earliest]);
    }
}

// Gives null for a frame not yet added or already overwritten. The pointer leads into the ring, so
// its contents change once similarityEndOffset further frames have come in.
const float* FrameFeatureAnalyser::getKeptSpectrum (int frameIndex) const noexcept
{
    if (frameIndex < 0 || frameIndex >= getNumSpectra() || frameIndex < getNumSpectra() - similarityEndOffset)
        return nullptr;

    return recentSpectra.data() + (size_t) (frameIndex % similarityEndOffset) * keptBins;
}

void FrameFeatureAnalyser::addCentreEnergy (const float* x, int n)
{
    energies.push_back (measureCentreEnergy (x, n));
}

KALORET_VECTOR_CLONES
float FrameFeatureAnalyser::measureCentreEnergy (const float* x, int n)
{
    const auto start = n / 2 - shortFrameSize / 2;

    auto* in = shortTransform.getRealBuffer();
    const auto* spectrum = shortTransform.getSpectrumBuffer();

    for (int i = 0; i < shortFrameSize; ++i)
        in[i] = shortWindow[(size_t) i] * x[start + i];

    shortTransform.forward();

    // Subtracting this makes each term log10 (1 + 2 magnitude): silence gives about 0, a magnitude
    // of 4.5 gives log10 (5 / 0.5) = 1. The added 0.5 also keeps the logarithm's argument above
    // zero.
    const auto floorLog = std::log10 (0.5f);
    const auto count = energyEndBin - energyFirstBin;
    auto* terms = energyTerms.data();

    for (int k = energyFirstBin; k < energyEndBin; ++k)
        terms[k - energyFirstBin] = std::sqrt (spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1]) + 0.5f;

    log10Of (terms, terms, count);

    for (int i = 0; i < count; ++i)
        terms[i] -= floorLog;

    return (1.0f / (float) count) * sumOf (terms, count);
}

std::vector<float> FrameFeatureAnalyser::spectralChange() const
{
    std::vector<float> steps;

    // Written as i + 1 < size because size() - 1 would wrap around for an empty curve.
    for (size_t i = 0; i + 1 < similarity.size(); ++i)
        steps.push_back (similarity[i + 1] - similarity[i]);

    return convolveSame (steps, makeWindowedSincLowPass (spectralKernelTaps, spectralKernelCutoff), false);
}

// Scales the stored energies in place, so call it after the last addCentreEnergy: later values
// would be on another scale. Energies 1, 2, 4 become about 0.25, 0.5, 1, with steps 0.25 and 0.5.
std::vector<float> FrameFeatureAnalyser::energyChange()
{
    if (energies.empty())
        return {};

    const auto largest = *std::max_element (energies.begin(), energies.end());
    // The small addend keeps the scale finite when all energies are 0.
    const auto scale = 1.0f / (largest + 0.0000001f);

    for (auto& e : energies)
        e *= scale;

    std::vector<float> steps;

    for (size_t i = 0; i + 1 < energies.size(); ++i)
        steps.push_back (energies[i + 1] - energies[i]);

    return convolveSame (steps, makeWindowedSincLowPass (energyKernelTaps, energyKernelCutoff), false);
}

} // namespace kaloret
