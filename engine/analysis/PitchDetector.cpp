#include "engine/analysis/PitchDetector.h"

#include "engine/analysis/AnalysisMath.h"
#include "engine/dsp/TargetClones.h"
#include "engine/dsp/Windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kaloret
{

namespace
{
    // Bands and constants of the spectral features.
    constexpr int lowBandBins = 400;
    constexpr int crestFirstBin = 2;
    constexpr int crestCount = 1598;
    constexpr float crestDivisor = 1600.0f;
    constexpr float crestFloor = 0.1f;
    constexpr float ratioFloor = 0.000001f;
    constexpr float logFloor = 0.000000001f;
    constexpr int correlationBins = 300;
    // The magnitude bins the features read, whatever the frame's size.
    constexpr int featureBins = std::max (crestFirstBin + crestCount, correlationBins);
    constexpr float harmonicPositions[] = { 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f };

    int nearest (float v)   { return (int) std::lround (v); }
}

int PitchDetector::lagTransformSizeFor (int frame, int lags)
{
    const auto needed = frame + lags;
    const auto x = (int) std::floor (std::log2 ((double) std::max (1, needed / 32)));
    const auto base = 1 << (x + 1);

    for (auto t : { 16, 18, 20, 24, 25, 27, 30, 32 })
        if (t * base >= needed)
            return t * base;

    return 32 * base;
}

PitchDetector::PitchDetector (int frame, int hop, int lagsMax, int lagsMin)
    : frameSize (frame), hopSize (hop), maxLag (lagsMax), minLag (lagsMin),
      lagTransformSize (lagTransformSizeFor (frame, lagsMax)),
      prefixEnergy ((size_t) frame + 1),
      lagTransform (lagTransformSize),
      difference ((size_t) lagsMax), normalised ((size_t) lagsMax), runningSums ((size_t) lagsMax),
      spectralTransform (frame),
      rawSpectrum (2 * (size_t) frame),
      cepstralTransform (frame),
      cosineTransform ((frame / 2) % 32 == 0 && frame / 2 >= 500 ? frame / 2 : 1),
      cepstrum ((size_t) frame / 2 + 1),
      magnitude ((size_t) std::max (frame, featureBins)),
      envelope ((size_t) frame),
      window ((size_t) frame),
      envelopeFeatureBins (envelopeBinsReadFor (frame, lagsMin))
{
    fillHannWindow (frameSize, window.data());
}

int PitchDetector::envelopeBinsReadFor (int frame, int lagsMin)
{
    // The windows grow with the bins per period, so the shortest lag's widest one ends last.
    const auto bins = (float) frame / (float) std::max (1, lagsMin);
    const auto widest = std::size (harmonicPositions) - 1;
    const auto end = nearest (harmonicPositions[widest] * bins) + nearest (0.2f * bins);
    return std::max (1, std::min (frame / 2 + 1, end));
}

PitchDetector::~PitchDetector() = default;

KALORET_VECTOR_CLONES
void PitchDetector::computeDifference (const float* c)
{
    const auto F = frameSize;
    const auto N = lagTransformSize;
    const auto L = maxLag;
    auto* energy = prefixEnergy.data();

    energy[0] = 0.0f;

    if (F >= 2 * L)
    {
        // Only the energies before lag L and those of the last L samples are read: two short
        // chains side by side, the middle in lanes.
        float bottom = 0.0f, top = 0.0f;

        for (int i = 0; i < L; ++i)
        {
            bottom += c[i] * c[i];
            top += c[F - L + i] * c[F - L + i];
            energy[i + 1] = bottom;
            energy[F - L + i + 1] = top;
        }

        const auto base = energy[L] + sumOfSquaresOf (c + L, F - 2 * L);
        energy[F - L] = base;

        for (int i = F - L + 1; i <= F; ++i)
            energy[i] += base;
    }
    else
    {
        float running = 0.0f;

        for (int i = 0; i < F; ++i)
        {
            running += c[i] * c[i];
            energy[i + 1] = running;
        }
    }

    // The autocorrelation through the power spectrum: real in, real out. The input's
    // zero padding, written at construction, stays: the output has a buffer of its own.
    auto* in = lagTransform.getRealBuffer();
    const auto* out = lagTransform.getCorrelationBuffer();

    // The detector clips straight into the transform's input.
    if (c != in)
        std::copy (c, c + F, in);

    lagTransform.autocorrelate();

    const auto total = prefixEnergy[(size_t) F];
    const auto invN = 1.0f / (float) N;
    auto differenceAt = [&] (int tau)
    {
        return total + prefixEnergy[(size_t) (F - 1 - tau)] - prefixEnergy[(size_t) tau] - 2.0f * out[tau] * invN;
    };

    const auto first = differenceAt (0);
    const auto lift = 2.0f * std::abs (first);
    difference[0] = first + lift;

    for (int tau = 1; tau < maxLag; ++tau)
        difference[(size_t) tau] = differenceAt (tau) + lift;
}

std::vector<PitchDetector::Candidate> PitchDetector::selectCandidates (const float* d, int lagsMin, int lagsMax)
{
    std::vector<Candidate> found;

    // The minima are marked 64 lags at a time without branches, then only the marked ones
    // visited: the ups and downs of a noisy difference defeat branch prediction.
    constexpr int chunk = 64;
    unsigned char marks[chunk];

    for (int start = std::max (1, lagsMin); start <= lagsMax - 2; start += chunk)
    {
        const auto count = std::min (chunk, lagsMax - 1 - start);
        int marked = 0;

        for (int j = 0; j < count; ++j)
        {
            const auto tau = start + j;
            marks[j] = (unsigned char) ((d[tau] <= d[tau - 1]) & (d[tau] < d[tau + 1]));
            marked += marks[j];
        }

        for (int j = 0; marked > 0; ++j)
            if (marks[j] != 0)
            {
                found.push_back ({ start + j, d[start + j] });
                --marked;
            }
    }

    // Close minima without a real peak between them are one dip: keep the earlier.
    for (int i = (int) found.size() - 2; i >= 0; --i)
    {
        const auto a = found[(size_t) i].lag;
        const auto b = found[(size_t) i + 1].lag;

        if (b - a >= 10)
            continue;

        const auto limit = 1.1f * (d[a] + d[b]) / 2.0f;
        const bool peakBetween = std::any_of (d + a, d + b + 1, [limit] (float v) { return v > limit; });

        if (! peakBetween)
            found.erase (found.begin() + i + 1);
    }

    return found;
}

std::vector<PitchDetector::Candidate> PitchDetector::findCandidates() const
{
    return selectCandidates (normalised.data(), minLag, maxLag);
}

void PitchDetector::analyseFrame (int frameIndex, const float* x, const float* y, bool high)
{
    auto* in = spectralTransform.getRealBuffer();
    const auto* half = spectralTransform.getSpectrumBuffer();

    for (int i = 0; i < frameSize; ++i)
        in[i] = x[i] * window[(size_t) i];

    spectralTransform.forward();

    // The whole spectrum, for getFrameSpectrum: the upper bins are the lower ones' conjugates.
    const auto bins = std::min (spectralTransform.getNumBins(), frameSize);
    std::copy (half, half + 2 * bins, rawSpectrum.begin());

    for (int k = bins; k < frameSize; ++k)
    {
        rawSpectrum[2 * (size_t) k] = half[2 * (frameSize - k)];
        rawSpectrum[2 * (size_t) k + 1] = -half[2 * (frameSize - k) + 1];
    }

    appendFrame (measureFrame (x, y, high, rawSpectrum.data(), frameSize));
}

void PitchDetector::analyseFrame (int, const float* x, const float* y, bool high, const float* spectrumToUse)
{
    std::copy (spectrumToUse, spectrumToUse + 2 * frameSize, rawSpectrum.begin());
    appendFrame (measureFrame (x, y, high, rawSpectrum.data(), frameSize));
}

PitchDetector::FrameMeasures PitchDetector::measureFrame (const float* x, const float* y, bool high, const float* spectrum)
{
    return measureFrame (x, y, high, spectrum, envelopeFeatureBins);
}

void PitchDetector::appendFrame (FrameMeasures&& m, bool keepFeatures)
{
    peakLevel.push_back (m.peakLevel);
    zeroCrossingRate.push_back (m.zeroCrossingRate);
    peakLevelCopy.push_back (m.peakLevel);
    candidates.push_back (std::move (m.candidates));

    if (keepFeatures)
        candidateFeatures.push_back (std::move (m.features));

    minDifference.push_back (m.minDifference);
    voicingFeatures.push_back (m.voicing);
    ++frameCount;
}

KALORET_VECTOR_CLONES
PitchDetector::FrameMeasures PitchDetector::measureFrame (const float* x, const float* y, bool high, const float* spectrum,
                                                          int envelopeBins)
{
    FrameMeasures result;
    const auto F = frameSize;
    const auto G = hopSize;

    // 1. Level and zero crossings of the centre.
    const auto peak = largestMagnitudeOf (x + F / 2 - G, 2 * G);
    const auto mean = sumOf (x + F / 2 - G, 2 * G) / (float) (2 * G);
    // The first sample counts as a crossing; then every change of sign, counted without
    // branches, which the signs of audio defeat.
    int crossings = 1;

    for (int i = F / 2 - G + 1; i < F / 2 + G; ++i)
        crossings += (int) ((x[i] - mean > 0.0f) != (x[i - 1] - mean > 0.0f));

    const auto zcr = (float) crossings / (float) (high ? G : 2 * G);

    // 2. Centre clipping of the low-passed frame.
    const auto m1 = largestMagnitudeOf (y, F / 2);
    const auto m2 = largestMagnitudeOf (y + F / 2, F - F / 2);

    const auto e = 0.2f * std::min (m1, m2);

    // The three steps in turn, as selects: the signs of audio defeat branch prediction, and
    // masks keep the loop on vector registers. |v| < e is -e < v < e, also for NaNs.
    using analysismath::select;
    using analysismath::Lanes8;
    auto* clippedFrame = lagTransform.getRealBuffer();
    constexpr int lanes = analysismath::lanes;
    int i = 0;

    // The spectrum was written frames ago and is read after the difference function: its
    // cache lines are asked for here, one per step, so that they arrive meanwhile.
    const auto lastLine = spectrum + 2 * (F / 2);

    for (; i + lanes <= F; i += lanes)
    {
        __builtin_prefetch (std::min (spectrum + 2 * i, lastLine));
        Lanes8 v;
        std::memcpy (&v, y + i, sizeof (v));
        v = v > e ? v - e : v;
        v = (v > -e) & (v < e) ? Lanes8 {} : v;
        v = v < -e ? v + e : v;
        std::memcpy (clippedFrame + i, &v, sizeof (v));
    }

    for (; i < F; ++i)
    {
        auto v = y[i];
        v = select (v > e, v - e, v);
        v = select (std::abs (v) < e, 0.0f, v);
        v = select (v < -e, v + e, v);
        clippedFrame[i] = v;
    }

    // 3, 4. Difference function and its cumulative mean normalisation.
    computeDifference (clippedFrame);

    // The running sums in order, then the divisions side by side.
    normalised[0] = 1.0f;
    float running = 0.0f;

    for (int tau = 1; tau < maxLag; ++tau)
    {
        running += difference[(size_t) tau];
        runningSums[(size_t) tau] = running;
    }

    for (int tau = 1; tau < maxLag; ++tau)
    {
        const auto value = (float) tau * difference[(size_t) tau] / runningSums[(size_t) tau];

        // A silent frame has no difference at all: 1 everywhere keeps it free of candidates.
        normalised[(size_t) tau] = select (std::isfinite (value), value, 1.0f);
    }

    // 5, 6. Candidates and the smallest difference.
    auto frameCandidates = findCandidates();
    auto minDiff = smallestOf (normalised.data() + 1, maxLag - 1, normalised[0]);

    // 7. Magnitude spectrum of the windowed raw frame, bins 0 .. F / 2: the features read no others.
    const auto H = F / 2;

    int overflows = 0;

    for (int k = 0; k <= H; ++k)
    {
        const auto re = spectrum[2 * k], im = spectrum[2 * k + 1];
        const auto m = std::sqrt (re * re + im * im);
        overflows |= (int) (m > std::numeric_limits<float>::max());
        magnitude[(size_t) k] = m;
    }

    // Squares beyond the float range: a second look, which audio almost never needs.
    if (overflows != 0)
        for (int k = 0; k <= H; ++k)
            if (std::isinf (magnitude[(size_t) k]))
                magnitude[(size_t) k] = std::hypot (spectrum[2 * k], spectrum[2 * k + 1]);

    if (high)
        for (int k = 0; k <= H; ++k)
            magnitude[(size_t) k] *= 0.5f;

    // Frames too short for the crest's and the correlation's bins read their mirror images,
    // and beyond the frame's own bins the spectrum repeats.
    const auto mirroredEnd = std::min (F, featureBins);

    auto fillUpperBins = [&]
    {
        for (int k = H + 1; k < mirroredEnd; ++k)
            magnitude[(size_t) k] = magnitude[(size_t) (F - k)];

        for (int k = F; k < featureBins; ++k)
            magnitude[(size_t) k] = magnitude[(size_t) (k % F)];
    };

    fillUpperBins();

    // 8. High/low energy ratio over the same frequencies at both rates.
    const auto B = high ? F / 4 : F / 2;
    const auto low = sumOf (magnitude.data(), lowBandBins);
    const auto highBand = sumOf (magnitude.data() + lowBandBins, B - lowBandBins);

    const auto highLowRatio = highBand / (low + ratioFloor);

    // 9. Spectral crest. Adding the floor keeps the order of the values, so the largest
    // one floored is the floored largest one.
    const auto* crestBins = magnitude.data() + crestFirstBin;
    const auto crestSum = sumOfPlus (crestBins, crestCount, crestFloor);
    const auto crestMax = largestOf (crestBins, crestCount, -std::numeric_limits<float>::max()) + crestFloor;

    const auto spectralCrest = crestMax / (crestSum / crestDivisor);

    // 10, 11. Log spectrum, cepstrally smoothed. The log spectrum is real and even, so its
    // cepstrum is real; the kept part of it is real, so the envelope is even.
    log10OfPlus (magnitude.data(), magnitude.data(), H + 1, logFloor);
    fillUpperBins();

    const auto Q = std::min (high ? 1000 : 500, F);
    const auto invF = 1.0f / (float) F;

    if (cosineTransform.size == H && Q <= H)
    {
        // Both transforms of a real even sequence, as cosine transforms at half the length:
        // the cepstrum's values 0 .. Q - 1 (the first one halved) are twice the cosine
        // transform's, and the envelope is the cosine transform of the kept ones doubled
        // (value 0 counts half in it).
        cosineTransform.transform (magnitude.data(), cepstrum.data(), Q);
        const auto scale = 2.0f * invF;

        for (int i = 0; i < Q; ++i)
            cepstrum[(size_t) i] *= scale;

        // The values from Q on stay zero from construction.
        cosineTransform.transform (cepstrum.data(), envelope.data(), std::min (envelopeBins, H + 1));
    }
    else
    {
        auto* logSpectrum = cepstralTransform.getSpectrumBuffer();
        auto* values = cepstralTransform.getRealBuffer();

        for (int k = 0; k <= H; ++k)
        {
            logSpectrum[2 * k] = magnitude[(size_t) k];
            logSpectrum[2 * k + 1] = 0.0f;
        }

        cepstralTransform.inverse();

        // The output becomes the next input: halve the first value, keep Q values scaled.
        values[0] = (values[0] * 0.5f) * invF;

        for (int i = 1; i < Q; ++i)
            values[i] = values[i] * invF;

        std::fill (values + Q, values + F, 0.0f);
        cepstralTransform.forward();

        for (int i = 0; i <= H; ++i)
            envelope[(size_t) i] = logSpectrum[2 * i];
    }

    for (int i = H + 1; i < envelopeBins; ++i)
        envelope[(size_t) i] = envelope[(size_t) (F - i)];

    // 12.
    if (std::isnan (minDiff))
        minDiff = 1.0f;

    // 13. Features per candidate.
    std::vector<CandidateFeatures> features;
    features.reserve (frameCandidates.size());
    auto runMin = std::numeric_limits<float>::max();
    int previousStart = 0;

    for (size_t j = 0; j < frameCandidates.size(); ++j)
    {
        const auto tau = frameCandidates[j].lag;
        const auto v = frameCandidates[j].difference;
        CandidateFeatures f {};

        f[0] = v - minDiff;

        if (tau - 9 >= previousStart)
            runMin = smallestOf (normalised.data() + previousStart, tau - 9 - previousStart + 1, runMin);

        previousStart = tau - 8;
        f[1] = v - runMin;

        const auto bins = (float) F / (float) tau;
        const auto C = nearest (0.2f * bins);

        for (size_t q = 0; q < std::size (harmonicPositions); ++q)
        {
            const auto D = nearest (harmonicPositions[q] * bins);
            const auto first = std::max (0, D - C);
            const auto end = std::min (F / 2, D + C);
            const auto largest = end > first ? largestOf (envelope.data() + first, end - first, -std::numeric_limits<float>::max())
                                             : -std::numeric_limits<float>::max();

            f[2 + q] = end > first ? 2.0f * largest : 0.0f;
        }

        const auto shift = std::min (correlationBins, nearest (bins));
        f[10] = correlationInLanesOf (magnitude.data() + shift, magnitude.data(), correlationBins - shift);
        f[11] = (float) j;

        features.push_back (f);
    }

    // 14. The lists are kept for the whole clip: no spare capacity.
    frameCandidates.shrink_to_fit();
    result.peakLevel = peak;
    result.zeroCrossingRate = zcr;
    result.minDifference = minDiff;
    result.voicing = { peak, zcr, highLowRatio, minDiff, spectralCrest };
    result.candidates = std::move (frameCandidates);
    result.features = std::move (features);
    return result;
}

} // namespace kaloret
