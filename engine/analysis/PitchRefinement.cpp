#include "engine/analysis/PitchRefinement.h"

#include "engine/analysis/AnalysisMath.h"
#include "engine/analysis/PitchTrackSelection.h"
#include "engine/dsp/SincLowPass.h"
#include "engine/dsp/TargetClones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#if defined(__x86_64__)
 #include <immintrin.h>
#endif

namespace kaloret
{

namespace
{
    constexpr float pi = 3.14159265358979f;
    constexpr float tiny = 1.0e-6f;
    constexpr float harmonicFloor = 0.05f;
    constexpr int prominenceHarmonics = 6;
    constexpr int classFrameCount = 50;
    constexpr float protectedVoicingScore = 0.85f;
    constexpr float aperiodicDifference = 0.4f;
    constexpr float aperiodicProminence = 1.5f;
    constexpr float sibilantFrequency = 2000.0f;

    int nearest (float v) noexcept { return (int) std::lround (v); }

    /** Whether finishing the track reads what refinement finds for frame idx.

        Finishing only withdraws voicing: a frame unvoiced now lies in a gap then, and that
        gap's bridging overwrites its lag. Bridging reads the lags 4 to 6 frames after the
        first voiced frame behind a gap and 4 to 6 frames before the last one ahead of a gap
        (every such frame is voiced now), and the first and last frames stand in for the
        clip's ends (frames 0 and 1 take frame 2's lag). The prominence is read only over
        the unvoiced segments (widened by a frame here). */
    bool refinementIsRead (const PitchTrackState& track, int idx)
    {
        const auto n = (int) track.trackLag.size();
        const auto& voiced = track.voicedFlags;

        if ((int) voiced.size() != n || idx < 3 || idx > n - 2 || voiced[(size_t) idx])
            return true;

        auto anyVoiced = [&] (int first, int last)
        {
            for (int i = std::max (first, 0); i <= std::min (last, n - 1); ++i)
                if (voiced[(size_t) i])
                    return true;

            return false;
        };

        if (anyVoiced (idx - 6, idx - 4) || anyVoiced (idx + 4, idx + 6))
            return true;

        // The segments are in frame order: the first one that does not end before the frame.
        const auto& segments = track.unvoicedSegments;
        const auto next = std::partition_point (segments.begin(), segments.end(),
                                                [idx] (const UnvoicedSegment& s) { return s.last + 1 < idx; });
        return next != segments.end() && next->first - 1 <= idx;
    }

    /** Writes value[l] for each l from first below count whose taken[l] is 1, in order, from
        out + written on; returns the new count written. */
    int packTakenOneByOne (const float* value, const float* taken, int first, int count, float* out, int written) noexcept
    {
        for (int l = first; l < count; ++l)
        {
            out[written] = value[l];
            written += (int) taken[l];
        }

        return written;
    }

   #if defined(__x86_64__)
    /** For every mask of eight lanes, the lanes it holds, in order, then zeros. */
    struct LeftPackTable
    {
        alignas (32) int32_t lanes[256][8];
    };

    const LeftPackTable& getLeftPackTable()
    {
        static const LeftPackTable table = []
        {
            LeftPackTable t {};

            for (int mask = 0; mask < 256; ++mask)
                for (int q = 0, c = 0; q < 8; ++q)
                    if ((mask & (1 << q)) != 0)
                        t.lanes[mask][c++] = q;

            return t;
        }();

        return table;
    }

    /** Writes value[l] for each l < count whose taken[l] is 1, in order, to out; returns how
        many. Eight at a time by a permute; it may write up to eight floats past its values. */
    __attribute__ ((target ("avx2")))
    int packTakenEights (const float* value, const float* taken, int count, float* out) noexcept
    {
        const auto& table = getLeftPackTable();
        int written = 0, l = 0;

        for (; l + 8 <= count; l += 8)
        {
            const auto mask = _mm256_movemask_ps (_mm256_cmp_ps (_mm256_loadu_ps (taken + l), _mm256_setzero_ps(), _CMP_GT_OQ));
            const auto order = _mm256_load_si256 (reinterpret_cast<const __m256i*> (table.lanes[mask]));
            _mm256_storeu_ps (out + written, _mm256_permutevar8x32_ps (_mm256_loadu_ps (value + l), order));
            written += __builtin_popcount ((unsigned) mask);
        }

        return packTakenOneByOne (value, taken, l, count, out, written);
    }

   #endif

    int packTaken (const float* value, const float* taken, int count, float* out) noexcept
    {
       #if defined(__x86_64__)
        static const bool eights = __builtin_cpu_supports ("avx2");

        if (eights)
            return packTakenEights (value, taken, count, out);
       #endif

        return packTakenOneByOne (value, taken, 0, count, out, 0);
    }

    /** The largest of m over bins first .. end - 1, limited to the half spectrum; 0 when empty. */
    float maxOver (const std::vector<float>& m, int first, int end, int halfSize) noexcept
    {
        first = std::max (first, 0);
        end = std::min (end, halfSize);
        return end > first ? largestOf (m.data() + first, end - first, 0.0f) : 0.0f;
    }
}


    /** Bin k of the whole spectrum of a real frame, from its bins 0 .. F / 2. */
    void binOf (const float* halfSpectrum, int k, int F, float& re, float& im) noexcept
    {
        if (k <= F / 2)
        {
            re = halfSpectrum[2 * k];
            im = halfSpectrum[2 * k + 1];
        }
        else
        {
            re = halfSpectrum[2 * (F - k)];
            im = -halfSpectrum[2 * (F - k) + 1];
        }
    }

    using Lanes8 = float __attribute__ ((vector_size (8 * sizeof (float))));
    using Lanes16 = float __attribute__ ((vector_size (16 * sizeof (float))));

    /** Four chains hide the latency of each chain's steps; with eight lanes they fit AVX2's
        sixteen registers. */
    constexpr int hornerChains = 4;

    /** Samples start .. start + count - 1 (count a multiple of the lanes times the chains)
        of the band whose bins y[0 .. width - 1] are the spectrum's bins first .. first +
        width - 1: sample n is w^(first n) p(w^n), w = e^(2 pi i / F), p the polynomial of the
        bins, found by Horner's rule on several samples side by side. The roots hold w^m. */
    template <typename Lanes>
    inline __attribute__ ((always_inline))
    void hornerOnHop (const float* yr, const float* yi, int width, const float* rootsReal, const float* rootsImag,
                      int first, int start, int count, int F, float* zr, float* zi) noexcept
    {
        constexpr int lanes = (int) (sizeof (Lanes) / sizeof (float));
        constexpr int chains = hornerChains;

        // The carrier w^(first n) of each lane: the table's root of the lane's place in its
        // group of eight times the root of the group's first sample, groups of eight on any
        // width, so that every machine finds the same values.
        Lanes laneReal, laneImag;

        for (int q = 0; q < lanes; ++q)
        {
            const auto index = (int) (((long long) first * (q % 8)) % F);
            laneReal[q] = rootsReal[index];
            laneImag[q] = rootsImag[index];
        }

        const auto* hopReal = rootsReal + start;
        const auto* hopImag = rootsImag + start;

        for (int l0 = 0; l0 < count; l0 += chains * lanes)
        {
            Lanes ur[chains], ui[chains], pr[chains], pj[chains];

            for (int c = 0; c < chains; ++c)
            {
                std::memcpy (&ur[c], hopReal + l0 + c * lanes, sizeof (Lanes));
                std::memcpy (&ui[c], hopImag + l0 + c * lanes, sizeof (Lanes));
                pr[c] = Lanes {} + yr[width - 1];
                pj[c] = Lanes {} + yi[width - 1];
            }

            for (int m = width - 2; m >= 0; --m)
            {
                const auto br = yr[m], bi = yi[m];

                for (int c = 0; c < chains; ++c)
                {
                    const auto t = pr[c] * ur[c] - pj[c] * ui[c] + br;
                    pj[c] = pr[c] * ui[c] + pj[c] * ur[c] + bi;
                    pr[c] = t;
                }
            }

            for (int c = 0; c < chains; ++c)
            {
                const auto at = l0 + c * lanes;
                Lanes gr, gi;

                for (int eighth = 0; eighth < lanes; eighth += 8)
                {
                    const auto index = (int) (((long long) first * (start + at + eighth)) % F);

                    for (int q = eighth; q < eighth + 8; ++q)
                    {
                        gr[q] = rootsReal[index];
                        gi[q] = rootsImag[index];
                    }
                }

                const Lanes kr = laneReal * gr - laneImag * gi, ki = laneReal * gi + laneImag * gr;
                const Lanes outReal = pr[c] * kr - pj[c] * ki, outImag = pr[c] * ki + pj[c] * kr;
                std::memcpy (zr + at, &outReal, sizeof (Lanes));
                std::memcpy (zi + at, &outImag, sizeof (Lanes));
            }
        }
    }

    /** Samples start .. start + count - 1 of the unscaled inverse transform of the spectrum's
        bins first .. end - 1 alone, into analyticReal and analyticImag. A band narrow enough
        is evaluated directly on the samples read, which costs far less than a whole
        transform for the one hop read. */
    KALORET_VECTOR_CLONES
    void analyticSignal (PitchTrackState::RefinementBuffers& r, const float* spectrum, int first, int end, int start, int count)
    {
        const auto F = r.forwardTransform.size;
        auto* zr = r.analyticReal.data();
        auto* zi = r.analyticImag.data();

        // Sixteen lanes where AVX-512 gives the registers; each lane's sums are the same.
        static const bool wide = __builtin_cpu_supports ("avx512f");
        const auto group = (wide ? 16 : 8) * hornerChains;

        const auto width = end - first;

        if (width <= 0)
        {
            std::fill (zr, zr + count, 0.0f);
            std::fill (zi, zi + count, 0.0f);
            return;
        }

        if (width * count <= 12 * F && count % group == 0 && start + count <= F)
        {
            auto* yr = r.bandReal.data();
            auto* yi = r.bandImag.data();

            for (int m = 0; m < width; ++m)
                binOf (spectrum, first + m, F, yr[m], yi[m]);

            if (wide)
                hornerOnHop<Lanes16> (yr, yi, width, r.rootsReal.data(), r.rootsImag.data(), first, start, count, F, zr, zi);
            else
                hornerOnHop<Lanes8> (yr, yi, width, r.rootsReal.data(), r.rootsImag.data(), first, start, count, F, zr, zi);

            return;
        }

        // The band's input is zero outside the band: it is cleared again after each use.
        auto* band = r.inverseTransform.getInputBuffer();
        const auto* analytic = r.inverseTransform.getOutputBuffer();

        for (int k = first; k < end; ++k)
            binOf (spectrum, k, F, band[2 * k], band[2 * k + 1]);

        r.inverseTransform.inverseOnBuffers();

        if (end > first)
            std::fill (band + 2 * first, band + 2 * end, 0.0f);

        for (int l = 0; l < count; ++l)
        {
            zr[l] = analytic[2 * (start + l)];
            zi[l] = analytic[2 * (start + l) + 1];
        }
    }
//==============================================================================
void refineFramePeriod (PitchTrackState& track, int sampleOffset, const float* frame)
{
    const auto G = track.hopSize;
    const auto idx = (long) std::lround ((double) sampleOffset / (double) G);

    if (idx < 0 || idx >= (long) track.trackLag.size())
        return;

    const auto refined = measureFramePeriod (track, track.refinement, (int) idx, frame);
    track.refinedLag[(size_t) idx] = refined.lag;
    track.harmonicProminence.push_back (refined.harmonicProminence);
}

KALORET_VECTOR_CLONES
RefinedPeriod measureFramePeriod (const PitchTrackState& track, PitchTrackState::RefinementBuffers& r,
                                  int idx, const float* frame)
{
    const auto F = track.frameSize;
    const auto G = track.hopSize;
    const auto half = F / 2;
    auto e = track.trackLag[(size_t) idx];

    // Without a period there are no harmonic bands to measure (and none to round to bins).
    if (! refinementIsRead (track, idx) || ! std::isfinite (e) || e <= 0.0f)
        return { e, 0.0f };

    const auto b = (float) F / e;

    // The frame is real: bins 0 .. half of its spectrum stay in the transform's buffer for
    // the harmonic bands below.
    auto* in = r.forwardTransform.getRealBuffer();
    const auto* spectrum = r.forwardTransform.getSpectrumBuffer();

    for (int i = 0; i < F; ++i)
        in[i] = frame[i] * r.window[(size_t) i];

    r.forwardTransform.forward();

    // Only the bins around the first harmonics are looked at: their magnitudes are made as
    // the bands reach them.
    int madeMagnitudes = 0;

    auto largestMagnitude = [&] (int first, int end)
    {
        const auto needed = std::clamp (end, 0, half);

        for (int k = madeMagnitudes; k < needed; ++k)
            r.magnitude[(size_t) k] = std::sqrt (spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1]);

        madeMagnitudes = std::max (madeMagnitudes, needed);
        return maxOver (r.magnitude, first, end, half);
    };

    float a[3];

    for (int i = 1; i <= 3; ++i)
        a[i - 1] = largestMagnitude (nearest ((float) i * b - b / 2.0f), nearest ((float) i * b + b / 2.0f));

    const auto g = std::max ({ a[0], a[1], a[2] });
    // Up to G - 1 increments per harmonic, written in place of pushed, eight at a time: the
    // buffer holds 3 F.
    r.increments.resize (std::max (r.increments.size(), (size_t) (3 * G + 8)));
    auto* increments = r.increments.data();
    int incrementCount = 0;

    for (int j = 1; j <= 3; ++j)
    {
        if ((a[j - 1] + tiny) / (g + tiny) < harmonicFloor)
            continue;

        // The analytic signal of harmonic j alone, on the hop at the frame's centre.
        const auto first = std::max (nearest ((float) j * b - b / 2.0f), 0);
        const auto end = std::min (nearest ((float) j * b + b / 2.0f), F);
        const auto start = half - G / 2;
        analyticSignal (r, spectrum, first, end, start, G);

        atan2Of (r.analyticImag.data(), r.analyticReal.data(), r.phase.data(), G);

        // Increments far from the harmonic's expected one are phase wraps or noise.
        const auto low = pi * ((float) j * b - b / 4.0f) / (float) half;
        const auto high = pi * ((float) j * b + b / 4.0f) / (float) half;

        // Every increment side by side first, then the accepted ones gathered in order.
        const auto* phase = r.phase.data();
        auto* value = r.analyticReal.data();
        auto* taken = r.analyticImag.data();

        for (int l = 0; l + 1 < G; ++l)
        {
            const auto d = phase[l + 1] - phase[l];
            value[l] = d / (float) j;
            taken[l] = (low < d && d < high) ? 1.0f : 0.0f;
        }

        incrementCount += packTaken (value, taken, G - 1, increments + incrementCount);
    }

    if (incrementCount >= 2)
    {
        // Only the middle value is needed: a partial sort finds the same one.
        const auto middle = increments + incrementCount / 2;
        std::nth_element (increments, middle, increments + incrementCount);
        const auto med = *middle;
        e = (float) F / ((med / pi) * (float) half);
    }

    const auto bins = (float) F / e;
    const auto q = bins / 4.0f;
    float sum = 0.0f;

    for (int l = 1; l <= prominenceHarmonics; ++l)
    {
        const auto c = (float) l * bins;
        const auto peak = largestMagnitude (nearest (c - q), nearest (c + q));
        const auto left = largestMagnitude (nearest (c - 2.0f * q), nearest (c - q));
        const auto right = largestMagnitude (nearest (c + q), nearest (c + 2.0f * q));
        sum += (peak + tiny) / (std::max (left, right) + tiny);
    }

    return { e, sum / (float) prominenceHarmonics };
}

//==============================================================================
std::vector<std::pair<int, int>> findUnvoicedGaps (const std::vector<bool>& voiced)
{
    std::vector<std::pair<int, int>> gaps;
    const auto n = (int) voiced.size();

    for (int i = 0; i < n;)
    {
        if (voiced[(size_t) i])
        {
            ++i;
            continue;
        }

        int k = i;

        while (k < n && ! voiced[(size_t) k])
            ++k;

        gaps.emplace_back (i, k < n ? k : n - 1);
        i = k;
    }

    return gaps;
}

int periodClass (float lag, double sampleRate, int frameSize) noexcept
{
    const auto value = 12.0f * (std::log2 (lag * (float) sampleRate / (float) frameSize) - std::log2 (440.0f)) + 69.0f;

    if (! std::isfinite (value))
        return value > 0.0f ? 100000 : -100000;

    return (int) std::lround (std::clamp (value, -100000.0f, 100000.0f));
}

bool applyRangeCheck (const std::vector<float>& trackLag, const std::vector<float>& voicingScore,
                      std::vector<bool>& voiced, double sampleRate, int frameSize)
{
    const auto n = (int) voiced.size();
    std::vector<int> classes ((size_t) n);
    std::map<int, int> counts;

    for (int i = 0; i < n; ++i)
    {
        classes[(size_t) i] = periodClass (trackLag[(size_t) i], sampleRate, frameSize);

        if (voiced[(size_t) i])
            ++counts[classes[(size_t) i]];
    }

    if (counts.empty())
        return false;

    const auto cmin = counts.begin()->first;
    const auto cmax = counts.rbegin()->first;

    if (cmax <= cmin)
        return false;

    auto countOf = [&counts] (int c) { auto it = counts.find (c); return it == counts.end() ? 0 : it->second; };

    auto lo = cmax - 1;

    for (int c = cmin; c <= cmax; ++c)
    {
        if (countOf (c) > classFrameCount)
        {
            lo = c == cmin ? cmin - 1 : c - 2;
            break;
        }
    }

    auto hi = cmin + 2;

    for (int c = cmax; c >= cmin + 1; --c)
    {
        if (countOf (c) > classFrameCount)
        {
            hi = c == cmax ? cmax + 1 : c + 2;
            break;
        }
    }

    if (hi <= lo)
        return false;

    // Walks outwards from every gap, withdrawing voicing until a frame lies in range or is
    // clearly voiced.
    auto withdraw = [&] (int k)
    {
        const auto c = classes[(size_t) k];

        if ((c >= lo && c <= hi) || voicingScore[(size_t) k] > protectedVoicingScore)
            return false;

        voiced[(size_t) k] = false;
        return true;
    };

    for (const auto& [g1, g2] : findUnvoicedGaps (voiced))
    {
        for (int k = g1; k >= 0 && withdraw (k); --k) {}
        for (int k = g2; k < n && withdraw (k); ++k) {}
    }

    return true;
}

void bridgeUnvoicedGaps (std::vector<float>& q, const std::vector<std::pair<int, int>>& gaps)
{
    const auto n = (int) q.size();

    auto meanOf = [&q] (int first, int end)
    {
        float sum = 0.0f;

        for (int i = first; i < end; ++i)
            sum += q[(size_t) i];

        return sum / (float) (end - first);
    };

    for (const auto& [g1, g2] : gaps)
    {
        const auto a = std::max (g1 - 7, 0);
        const auto b = std::max (g1 - 4, 0);
        const auto t = std::min (g2 + 4, n - 1);
        const auto o = std::min (g2 + 7, n - 1);

        auto u = a >= b ? q[(size_t) a] : meanOf (a, b);
        auto v = t >= o ? q[(size_t) o] : meanOf (t, o);

        if (u < 0.0f)
            u = v;

        if (v < 0.0f)
            v = u;

        if (a == 0)
            u = v;
        else if (o == n - 1)
            v = u;

        const auto mid = (a + o) / 2;

        for (int i = a; i < mid; ++i)
            q[(size_t) i] = u;

        for (int i = mid; i < o; ++i)
            q[(size_t) i] = v;
    }

    // Frames never refined take the nearest positive lag, looking back first. The search
    // consults the clip's first and last frames too.
    for (int i = 0; i < n; ++i)
    {
        if (q[(size_t) i] >= 0.0f)
            continue;

        auto h = std::max (i - 1, 0);
        auto k = i == n - 1 ? i : i + 1;

        for (;;)
        {
            if (q[(size_t) h] > 0.0f)
            {
                q[(size_t) i] = q[(size_t) h];
                break;
            }

            if (q[(size_t) k] > 0.0f)
            {
                q[(size_t) i] = q[(size_t) k];
                break;
            }

            if (h <= 0 && k >= n - 1)
                break;

            if (h > 0)
                --h;

            if (k < n - 1)
                ++k;
        }
    }
}

std::vector<int32_t> findSibilantHarmonics (const std::vector<UnvoicedSegment>& segments,
                                            const std::vector<float>& fundamentalBins,
                                            const std::vector<float>& minDifference,
                                            const std::vector<float>& harmonicProminence,
                                            double sampleRate, int frameSize)
{
    const auto n = (int) fundamentalBins.size();
    std::vector<int32_t> harmonics ((size_t) n, 0);

    auto isAperiodic = [&] (int k)
    {
        return k >= 0 && k < (int) minDifference.size() && k < (int) harmonicProminence.size()
               && minDifference[(size_t) k] > aperiodicDifference && harmonicProminence[(size_t) k] < aperiodicProminence;
    };

    for (const auto& segment : segments)
    {
        const auto s = std::max (segment.first, 0);
        const auto e = std::min (segment.last, n);

        if (e <= s)
            continue;

        float sum = 0.0f;

        for (int k = s; k < e; ++k)
            sum += fundamentalBins[(size_t) k];

        const auto mean = sum / (float) (e - s);
        const auto w = (int32_t) std::lround ((float) frameSize * sibilantFrequency / ((float) sampleRate * mean));

        for (int k = s; k < e; ++k)
            harmonics[(size_t) k] = w;

        int firstAperiodic = -1, lastAperiodic = -1;

        for (int k = s; k < e && firstAperiodic < 0; ++k)
            if (isAperiodic (k))
                firstAperiodic = k;

        for (int k = e; k >= s && lastAperiodic < 0; --k)
            if (isAperiodic (k))
                lastAperiodic = k;

        if (0 < firstAperiodic && firstAperiodic < lastAperiodic)
            for (int k = firstAperiodic; k < lastAperiodic; ++k)
                harmonics[(size_t) k] = 0;
    }

    return harmonics;
}

//==============================================================================
CurvePair finishPitchTrack (PitchTrackState& track, const std::vector<float>& minDifference, double sampleRate)
{
    const auto n = (int) track.trackLag.size();
    const auto F = track.frameSize;
    track.refinedLag.resize ((size_t) n, -1.0f);

    if (n > 2)
        track.refinedLag[0] = track.refinedLag[1] = track.refinedLag[2];

    auto q = track.refinedLag;

    if (applyRangeCheck (track.trackLag, track.voicingScore, track.voicedFlags, sampleRate, F))
        removeShortVoicedRuns (track.voicedFlags);

    bridgeUnvoicedGaps (q, findUnvoicedGaps (track.voicedFlags));

    CurvePair result;
    result.fundamentalBins.resize ((size_t) n);

    for (int i = 0; i < n; ++i)
        result.fundamentalBins[(size_t) i] = std::max ((float) F / q[(size_t) i], 1.0f);

    result.fundamentalBins = convolveSame (result.fundamentalBins, makeWindowedSincLowPass (30, 0.3f), false);

    for (auto& value : result.fundamentalBins)
        value = std::max (value, 1.0f);

    track.sibilantHarmonics = findSibilantHarmonics (track.unvoicedSegments, result.fundamentalBins, minDifference,
                                                     track.harmonicProminence, sampleRate, F);
    result.voicedFlags = track.voicedFlags;
    return result;
}

} // namespace kaloret
