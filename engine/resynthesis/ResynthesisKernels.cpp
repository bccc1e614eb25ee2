// No contraction into fused multiply-adds: the AVX-512 builds have them, and every width is
// to give the same bits.
#if defined(__clang__)
 #pragma clang fp contract(off)
#else
 #pragma GCC optimize ("fp-contract=off")
#endif

#include "engine/resynthesis/ResynthesisKernels.h"

#include "engine/resynthesis/ResynthesisConstants.h"
#include "engine/resynthesis/ResynthesisLanes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#if KALORET_WIDE_LANES
 #include <immintrin.h>
#endif

namespace kaloret
{

namespace
{
    using namespace lanes;

    //==============================================================================
    // The loops run whole vectors and a zero-padded tail (n lanes of the last vector are
    // real). They are plain loops, not lambdas, so they inline into each width's target.
    template <typename Floats>
    KALORET_LANE_FUNCTION float phaseAndMagnitudeLoop (const float* real, const float* imag, float* phase,
                                                       float* magnitude, int count, int peakCount)
    {
        constexpr int lanes = lanesIn<Floats>;
        Floats peak {};
        for (int i = 0; i < count; i += lanes)
        {
            const int n = std::min (lanes, count - i);
            const Floats re = load<Floats> (real + i, n);
            const Floats im = load<Floats> (imag + i, n);
            store (phase + i, atan2Lanes (im, re), n);
            const Floats m = squareRoot (re * re + im * im);
            store (magnitude + i, m, n);

            const int inPeak = std::min (n, peakCount - i);
            if (inPeak == lanes)
                peak = peak > m ? peak : m;
            else
                for (int l = 0; l < inPeak; ++l)
                    peak[l] = std::max (peak[l], m[l]);
        }

        float largest = 0.0f;
        for (int l = 0; l < lanes; ++l)
            largest = std::max (largest, peak[l]);
        return largest;
    }

    // Drops before and at each lane of eight: entry m, lane l of counts holds the bits of m
    // set in lanes 0 .. l, every lane of totals all the bits set in m.
    struct DropCounts
    {
        DropCounts()
        {
            for (int m = 0; m < 256; ++m)
                for (int l = 0; l < 8; ++l)
                {
                    counts[(size_t) m][(size_t) l] = __builtin_popcount ((unsigned) m & ((2u << l) - 1u));
                    totals[(size_t) m][(size_t) l] = __builtin_popcount ((unsigned) m);
                }
        }

        alignas (32) std::array<std::array<int, 8>, 256> counts;
        alignas (32) std::array<std::array<int, 8>, 256> totals;
    };

    const DropCounts dropCounts;

    // The first lanes of a table row (the wide builds do not assume a population count
    // instruction, and a row read is one load).
    template <typename Ints>
    KALORET_LANE_FUNCTION Ints tableRow (const std::array<int, 8>& row)
    {
        Ints v;
        std::memcpy (&v, row.data(), sizeof (v));
        return v;
    }

    // The drops up to each lane (before) and in the whole vector (total) from the drops' bits.
    template <typename Ints>
    KALORET_LANE_FUNCTION void dropsOf (int bits, Ints& before, Ints& total)
    {
        if constexpr (sizeof (Ints) <= 32)
        {
            before = tableRow<Ints> (dropCounts.counts[(size_t) bits]);
            total = tableRow<Ints> (dropCounts.totals[(size_t) bits]);
        }
        else
        {
            const size_t low = (size_t) (bits & 255), high = (size_t) (bits >> 8);
            int both[16];
            std::memcpy (both, dropCounts.counts[low].data(), 8 * sizeof (int));
            std::memcpy (both + 8, dropCounts.counts[high].data(), 8 * sizeof (int));
            std::memcpy (&before, both, sizeof (before));
            const int lowTotal = dropCounts.totals[low][0];
            before += (laneIndices<Floats16>() >= 8) ? lowTotal : 0;
            total = Ints {} + (lowTotal + dropCounts.totals[high][0]);
        }
    }

    // The running state of a forward unwrap across vectors: the raw phases of the vector
    // before (its last lane the sample before; minus infinity before the first, which no
    // sample drops from) and the 2 pi turns so far in every lane. Kept in registers: a lane
    // read at a varying place or a count through memory would chain every vector to a store
    // of the one before.
    template <typename Floats>
    struct UnwrapState
    {
        Floats previous = splat<Floats> (-__builtin_inff());
        IntsOf<Floats> turns {};
    };

    // The offset of a lane is its turns times 2 pi, as unwrapForwardPhase gives it.
    template <typename Floats>
    KALORET_LANE_FUNCTION Floats unwrapLanes (Floats raw, UnwrapState<Floats>& state, int n)
    {
        using Ints = IntsOf<Floats>;
        constexpr int lanes = lanesIn<Floats>;
        const Floats before = shiftInOne (raw, state.previous);
        const int bits = laneBits (raw < before - pi) & (int) ((1u << n) - 1u);
        Ints drops, total;
        dropsOf (bits, drops, total);
        const Ints turns = state.turns + drops;
        state.turns += total;
        state.previous = n == lanes ? raw : splat<Floats> (raw[n - 1]);
        return raw + __builtin_convertvector (turns, Floats) * twoPi;
    }

    // The phase (not yet unwrapped) and magnitude of overlapped samples [i, i + n) of a band
    // track, with the running peak. wholePeak: all n lanes are known to count for the peak.
    template <typename Floats, bool wholePeak>
    KALORET_LANE_FUNCTION void trackLanes (Floats re, Floats im, int i, int n, int peakCount, float* phase,
                                           float* magnitude, Floats& peak)
    {
        constexpr int lanes = lanesIn<Floats>;
        store (phase + i, atan2Lanes (im, re), n);
        const Floats m = squareRoot (re * re + im * im);
        store (magnitude + i, m, n);

        const int inPeak = wholePeak ? lanes : std::min (n, peakCount - i);
        if (inPeak == lanes)
            peak = peak > m ? peak : m;
        else
            for (int l = 0; l < inPeak; ++l)
                peak[l] = std::max (peak[l], m[l]);
    }

    // The overlap of a hop as overlapThreeSegments builds it, from the newest segment and
    // what the middle and oldest frames left: sample i < half is pending[i] (middle plus
    // oldest, summed a hop ago), sample half + i the middle frame's tail plus the newest
    // segment, and an odd h leaves its last sample to the middle frame alone. The middle
    // segment's samples from 2 half on are its tail.
    struct BandTrackParts
    {
        const float* newestReal;
        const float* newestImag;
        BandCarry real, imag;
        int h, half, tailStart;
        float* phase;
        float* magnitude;
    };

    // Samples [i, i + n) below half; the newest and middle frames' shares of the next hop's
    // first half take their place.
    template <typename Floats, bool wholePeak>
    KALORET_LANE_FUNCTION void pendingLanes (const BandTrackParts& b, int i, int n, Floats& peak)
    {
        const Floats re = load<Floats> (b.real.pending + i, n);
        const Floats im = load<Floats> (b.imag.pending + i, n);
        trackLanes<Floats, wholePeak> (re, im, i, n, b.h, b.phase, b.magnitude, peak);
        const int fromTail = b.h + b.half - b.tailStart + i;
        store (b.real.pending + i, load<Floats> (b.newestReal + b.half + i, n) + load<Floats> (b.real.tail + fromTail, n), n);
        store (b.imag.pending + i, load<Floats> (b.newestImag + b.half + i, n) + load<Floats> (b.imag.tail + fromTail, n), n);
    }

    // Samples [i, i + n) from half to 2 half.
    template <typename Floats, bool wholePeak>
    KALORET_LANE_FUNCTION void overlapLanes (const BandTrackParts& b, int i, int n, Floats& peak)
    {
        const int fromTail = b.half + i - b.tailStart;
        const Floats re = load<Floats> (b.real.tail + fromTail, n) + load<Floats> (b.newestReal + i - b.half, n);
        const Floats im = load<Floats> (b.imag.tail + fromTail, n) + load<Floats> (b.newestImag + i - b.half, n);
        trackLanes<Floats, wholePeak> (re, im, i, n, b.h, b.phase, b.magnitude, peak);
    }

    // Whole vectors, then the part of one that is left: the whole ones know their length, and
    // those below sample h that they all count for the peak.
    template <typename Floats>
    KALORET_LANE_FUNCTION float bandTrackOf (const BandTrackParts& b)
    {
        constexpr int lanes = lanesIn<Floats>;
        Floats peak {};

        int i = 0;
        for (; i + lanes <= b.half; i += lanes)
            pendingLanes<Floats, true> (b, i, lanes, peak);
        if (i < b.half)
            pendingLanes<Floats, false> (b, i, b.half - i, peak);

        const int end = b.tailStart + 1;
        for (i = b.half; i + lanes <= std::min (end, b.h); i += lanes)
            overlapLanes<Floats, true> (b, i, lanes, peak);
        for (; i + lanes <= end; i += lanes)
            overlapLanes<Floats, false> (b, i, lanes, peak);
        if (i < end)
            overlapLanes<Floats, false> (b, i, end - i, peak);

        if (b.h > b.tailStart)
        {
            const int fromTail = b.half + b.h - b.tailStart;
            const Floats re = load<Floats> (b.real.tail + fromTail, 1);
            const Floats im = load<Floats> (b.imag.tail + fromTail, 1);
            trackLanes<Floats, false> (re, im, b.h, 1, b.h, b.phase, b.magnitude, peak);
        }

        // The unwrap in a pass of its own: within the pass above, each vector's arc tangent
        // and unwrap made one chain too long for the processor to overlap enough vectors.
        UnwrapState<Floats> state;
        for (i = 0; i + lanes <= b.h + 1; i += lanes)
            store (b.phase + i, unwrapLanes (load<Floats> (b.phase + i), state, lanes), lanes);
        if (i < b.h + 1)
            store (b.phase + i, unwrapLanes (load<Floats> (b.phase + i, b.h + 1 - i), state, b.h + 1 - i), b.h + 1 - i);

        float largest = 0.0f;
        for (int l = 0; l < lanes; ++l)
            largest = std::max (largest, peak[l]);
        return largest;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION float bandTrackLoop (const float* newestReal, const float* newestImag, BandCarry real,
                                               BandCarry imag, int h, float* phase, float* magnitude)
    {
        const int half = h / 2;
        const BandTrackParts parts { newestReal, newestImag, real, imag, h, half, 2 * half, phase, magnitude };

        const float largest = bandTrackOf<Floats> (parts);

        // The newest segment's tail for the next hop.
        const auto tailBytes = (size_t) bandTailLength (h) * sizeof (float);
        std::memcpy (real.tail, newestReal + parts.tailStart, tailBytes);
        std::memcpy (imag.tail, newestImag + parts.tailStart, tailBytes);
        return largest;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void atan2Loop (const float* y, const float* x, float* out, int count)
    {
        constexpr int lanes = lanesIn<Floats>;
        for (int i = 0; i < count; i += lanes)
        {
            const int n = std::min (lanes, count - i);
            store (out + i, atan2Lanes (load<Floats> (y + i, n), load<Floats> (x + i, n)), n);
        }
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void cosineLoop (const float* in, float* out, int count)
    {
        constexpr int lanes = lanesIn<Floats>;
        for (int i = 0; i < count; i += lanes)
        {
            const int n = std::min (lanes, count - i);
            store (out + i, cosLanes (load<Floats> (in + i, n)), n);
        }
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void sineCosineLoop (const float* in, float* sine, float* cosine, int count)
    {
        constexpr int lanes = lanesIn<Floats>;
        for (int i = 0; i < count; i += lanes)
        {
            const int n = std::min (lanes, count - i);
            Floats s, c;
            sinCosLanes (load<Floats> (in + i, n), s, c);
            store (sine + i, s, n);
            store (cosine + i, c, n);
        }
    }

    //==============================================================================
    // Line i: subBlock samples start[i] + rise[i] t, a chunk of lanes at a time.
    template <typename Chunk>
    KALORET_LANE_FUNCTION void fillLines (const float* start, const float* rise, int lines, int subBlock, float* out)
    {
        constexpr int lanes = lanesIn<Chunk>;
        const Chunk steps = __builtin_convertvector (laneIndices<Chunk>(), Chunk);
        for (int i = 0; i < lines; ++i)
        {
            const Chunk from = splat<Chunk> (start[i]);
            const Chunk slope = splat<Chunk> (rise[i]);
            float* line = out + i * subBlock;
            for (int t = 0; t < subBlock; t += lanes)
                store (line + t, from + slope * (steps + (float) t), lanes);
        }
    }

    // Lines of two samples, four at a time: each start and rise spread over its two lanes.
    template <typename Floats>
    KALORET_LANE_FUNCTION void fillPairLines (const float* start, const float* rise, int lines, float* out)
    {
        int i = 0;
        for (; i + 4 <= lines; i += 4)
        {
            const Floats4 from = load<Floats4> (start + i);
            const Floats4 slope = load<Floats4> (rise + i);
            if constexpr (lanesIn<Floats> >= 8)
            {
                const Floats8 steps = { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f };
                const Floats8 from8 = __builtin_shufflevector (from, from, 0, 0, 1, 1, 2, 2, 3, 3);
                const Floats8 slope8 = __builtin_shufflevector (slope, slope, 0, 0, 1, 1, 2, 2, 3, 3);
                store (out + 2 * i, from8 + slope8 * steps, 8);
            }
            else
            {
                const Floats4 steps = { 0.0f, 1.0f, 0.0f, 1.0f };
                const Floats4 fromLow = __builtin_shufflevector (from, from, 0, 0, 1, 1);
                const Floats4 slopeLow = __builtin_shufflevector (slope, slope, 0, 0, 1, 1);
                const Floats4 fromHigh = __builtin_shufflevector (from, from, 2, 2, 3, 3);
                const Floats4 slopeHigh = __builtin_shufflevector (slope, slope, 2, 2, 3, 3);
                store (out + 2 * i, fromLow + slopeLow * steps, 4);
                store (out + 2 * i + 4, fromHigh + slopeHigh * steps, 4);
            }
        }
        for (; i < lines; ++i)
            for (int t = 0; t < 2; ++t)
                out[i * 2 + t] = start[i] + rise[i] * (float) t;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void expandStepsLoop (const float* start, const float* rise, int count, int q, float* out)
    {
        constexpr int lanes = lanesIn<Floats>;
        if (lanes >= 8 && q % 8 == 0)
            fillLines<Floats8> (start, rise, count, q, out);
        else if (q % 4 == 0)
            fillLines<Floats4> (start, rise, count, q, out);
        else if (q == 2)
            fillPairLines<Floats> (start, rise, count, out);
        else
            for (int i = 0; i < count; ++i)
                for (int t = 0; t < q; ++t)
                    out[i * q + t] = start[i] + rise[i] * (float) t;
    }

    // The window sums of both histories at n positions from `from` and from to, a window
    // further (the rest of the lanes zero).
    template <typename Floats>
    KALORET_LANE_FUNCTION void windowSumLanes (const float* historyCosine, const float* historySine, int length,
                                               int from, int to, int n, Floats& sumCosine, Floats& sumSine)
    {
        constexpr int lanes = lanesIn<Floats>;
        if (n == lanes && from + lanes <= length && to + lanes <= length)
        {
            sumCosine = load<Floats> (historyCosine + to) - load<Floats> (historyCosine + from);
            sumSine = load<Floats> (historySine + to) - load<Floats> (historySine + from);
            return;
        }
        float cosine[lanes] = {}, sine[lanes] = {};
        for (int l = 0; l < n; ++l)
        {
            cosine[l] = historyCosine[to] - historyCosine[from];
            sine[l] = historySine[to] - historySine[from];
            from = from + 1 == length ? 0 : from + 1;
            to = to + 1 == length ? 0 : to + 1;
        }
        sumCosine = load<Floats> (cosine);
        sumSine = load<Floats> (sine);
    }

    // The sub-block lines of a phase correction: the window sums' angles into start, the
    // wrapped rise per sample towards the next angle into rise (angles - 1 of them). The
    // sums go to their angles in registers.
    template <typename Floats>
    KALORET_LANE_FUNCTION void correctionLinesLoop (const float* historyCosine, const float* historySine, int length,
                                                    int from, int window, int angles, int subBlock, float* start,
                                                    float* rise)
    {
        constexpr int lanes = lanesIn<Floats>;
        int to = from + window;
        to = to >= length ? to - length : to;
        for (int i = 0; i < angles; i += lanes)
        {
            const int n = std::min (lanes, angles - i);
            Floats sumCosine, sumSine;
            windowSumLanes<Floats> (historyCosine, historySine, length, from, to, n, sumCosine, sumSine);
            store (start + i, atan2Lanes (sumSine, sumCosine), n);
            from += lanes;
            from = from >= length ? from - length : from;
            to += lanes;
            to = to >= length ? to - length : to;
        }

        const float perSample = 1.0f / (float) subBlock;
        const int lines = angles - 1;
        for (int i = 0; i < lines; i += lanes)
        {
            const int n = std::min (lanes, lines - i);
            const Floats step = load<Floats> (start + i + 1, n) - load<Floats> (start + i, n);
            store (rise + i, wrapPhaseLanes (step) * perSample, n);
        }
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void phaseCorrectionLoop (const float* historyCosine, const float* historySine, int length,
                                                    int from, int window, int angles, int subBlock, float* scratch,
                                                    float* correction)
    {
        constexpr int lanes = lanesIn<Floats>;
        // The rise per sample of each sub-block's line goes into the cosine sums' place.
        float* angle = scratch + 2 * angles;
        float* rise = scratch;
        correctionLinesLoop<Floats> (historyCosine, historySine, length, from, window, angles, subBlock, angle, rise);
        const int lines = angles - 1;

        // Eight or four samples of a line at a time: the sub-blocks are 8 or 16 samples long.
        if (lanes >= 8 && subBlock % 8 == 0)
            fillLines<Floats8> (angle, rise, lines, subBlock, correction);
        else if (subBlock % 4 == 0)
            fillLines<Floats4> (angle, rise, lines, subBlock, correction);
        else
            for (int i = 0; i < lines; ++i)
                for (int t = 0; t < subBlock; ++t)
                    correction[i * subBlock + t] = angle[i] + rise[i] * (float) t;
    }

    //==============================================================================
    template <typename Floats, bool corrected, bool faded>
    KALORET_LANE_FUNCTION void accumulateLoop (const float* phase, const float* magnitude, const float* correction,
                                               const float* fade, float offset, float c, float slope, float* out,
                                               int count)
    {
        using Ints = IntsOf<Floats>;
        constexpr int lanes = lanesIn<Floats>;
        const Ints indices = laneIndices<Floats>();
        for (int i = 0; i < count; i += lanes)
        {
            const int n = std::min (lanes, count - i);
            Floats waveform = load<Floats> (phase + i, n);
            if constexpr (corrected)
            {
                if constexpr (faded)
                    waveform = waveform + load<Floats> (correction + i, n) * load<Floats> (fade + i, n);
                else
                    waveform = waveform + load<Floats> (correction + i, n);
            }
            waveform = waveform + offset;

            const Floats index = __builtin_convertvector (indices + i, Floats);
            const Floats bent = load<Floats> (magnitude + i, n) + c + slope * index;
            store (out + i, load<Floats> (out + i, n) + bent * cosLanes (waveform), n);
        }
    }

    // The correction of samples [i, i + lanes) from its sub-block lines, as fillLines draws
    // them: start + rise t, t the place in the sub-block. Sub-blocks span whole vectors
    // (wholeLines) or whole halves of one (at most two lines per vector).
    template <typename Floats, bool wholeLines>
    KALORET_LANE_FUNCTION Floats correctionLanes (const float* start, const float* rise, int lines, int subBlock,
                                                  int shift, int i, IntsOf<Floats> indices)
    {
        const int line = i >> shift;
        const Floats place = __builtin_convertvector ((indices + i) & (subBlock - 1), Floats);
        if constexpr (wholeLines)
            return splat<Floats> (start[line]) + splat<Floats> (rise[line]) * place;

        const int next = line + 1 < lines ? line + 1 : line; // past the last line the lanes are unused
        const auto upper = indices >= subBlock;
        const Floats from = upper ? splat<Floats> (start[next]) : splat<Floats> (start[line]);
        const Floats slope = upper ? splat<Floats> (rise[next]) : splat<Floats> (rise[line]);
        return from + slope * place;
    }

    // What one harmonic's sum on its correction lines reads.
    struct HarmonicOnLines
    {
        const float* phase;
        const float* magnitude;
        const float* start;
        const float* rise;
        const float* fade;
        int subBlock, shift, lines;
        float offset, c, slope;
        float* out;
    };

    // Samples [i, i + n) of the sum.
    template <typename Floats, bool faded, bool wholeLines>
    KALORET_LANE_FUNCTION void accumulateOnLinesLanes (const HarmonicOnLines& a, int i, int n)
    {
        const auto indices = laneIndices<Floats>();
        const Floats correction = correctionLanes<Floats, wholeLines> (a.start, a.rise, a.lines, a.subBlock, a.shift,
                                                                      i, indices);
        Floats waveform = load<Floats> (a.phase + i, n);
        if constexpr (faded)
            waveform = waveform + correction * load<Floats> (a.fade + i, n);
        else
            waveform = waveform + correction;
        waveform = waveform + a.offset;

        const Floats index = __builtin_convertvector (indices + i, Floats);
        const Floats bent = load<Floats> (a.magnitude + i, n) + a.c + a.slope * index;
        store (a.out + i, load<Floats> (a.out + i, n) + bent * cosLanes (waveform), n);
    }

    // Whole vectors, then the part of one that is left.
    template <typename Floats, bool faded, bool wholeLines>
    KALORET_LANE_FUNCTION void accumulateOnLinesOf (const HarmonicOnLines& a, int count)
    {
        constexpr int lanes = lanesIn<Floats>;
        int i = 0;
        for (; i + lanes <= count; i += lanes)
            accumulateOnLinesLanes<Floats, faded, wholeLines> (a, i, lanes);
        if (i < count)
            accumulateOnLinesLanes<Floats, faded, wholeLines> (a, i, count - i);
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION Floats broadcast (float v);

    // Sub-blocks of whole vectors, perLine of them: each line's start and rise are read once,
    // and the places in the line and the sample numbers are counted in floats (exact: they
    // stay far below 2^24), as the vector-by-vector form computes them. The start and rise
    // are broadcast without splat's addition: a correction that differs from splat's only in
    // the sign of a zero gives the same cosine.
    template <typename Floats, bool faded, int perLine>
    KALORET_LANE_FUNCTION void accumulateOnWholeLines (const HarmonicOnLines& a)
    {
        constexpr int lanes = lanesIn<Floats>;
        const Floats steps = __builtin_convertvector (laneIndices<Floats>(), Floats);
        Floats index = steps;
        for (int line = 0; line < a.lines; ++line)
        {
            const Floats from = broadcast<Floats> (a.start[line]);
            const Floats slope = broadcast<Floats> (a.rise[line]);
            #pragma GCC unroll 4
            for (int v = 0; v < perLine; ++v)
            {
                const int i = (line * perLine + v) * lanes;
                const Floats correction = from + slope * (steps + (float) (v * lanes));
                Floats waveform = load<Floats> (a.phase + i);
                if constexpr (faded)
                    waveform = waveform + correction * load<Floats> (a.fade + i);
                else
                    waveform = waveform + correction;
                waveform = waveform + a.offset;

                const Floats bent = load<Floats> (a.magnitude + i) + a.c + a.slope * index;
                store (a.out + i, load<Floats> (a.out + i) + bent * cosLanes (waveform), lanes);
                index = index + (float) lanes;
            }
        }
    }

    template <typename Floats, bool faded>
    KALORET_LANE_FUNCTION void accumulateOnLinesLoop (const float* phase, const float* magnitude, const float* start,
                                                      const float* rise, int subBlock, const float* fade, float offset,
                                                      float c, float slope, float* out, int count)
    {
        const int shift = __builtin_ctz ((unsigned) subBlock);
        const HarmonicOnLines a { phase, magnitude, start, rise, fade, subBlock, shift, count >> shift, offset, c, slope,
                                  out };
        constexpr int lanes = lanesIn<Floats>;
        if (subBlock == lanes)
            accumulateOnWholeLines<Floats, faded, 1> (a);
        else if (subBlock == 2 * lanes)
            accumulateOnWholeLines<Floats, faded, 2> (a);
        else if (subBlock == 4 * lanes)
            accumulateOnWholeLines<Floats, faded, 4> (a);
        else if (subBlock >= lanes)
            accumulateOnLinesOf<Floats, faded, true> (a, count);
        else
            accumulateOnLinesOf<Floats, faded, false> (a, count);
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void accumulateHarmonicLoop (const float* phase, const float* magnitude, const float* correction,
                                                       const float* fade, float offset, float c, float slope, float* out,
                                                       int count)
    {
        if (correction == nullptr)
            accumulateLoop<Floats, false, false> (phase, magnitude, correction, fade, offset, c, slope, out, count);
        else if (fade == nullptr)
            accumulateLoop<Floats, true, false> (phase, magnitude, correction, fade, offset, c, slope, out, count);
        else
            accumulateLoop<Floats, true, true> (phase, magnitude, correction, fade, offset, c, slope, out, count);
    }

    //==============================================================================
    // Every kernel in every width.
    #define KALORET_KERNELS_OF_WIDTH(WIDTH, TARGET)                                                                    \
        TARGET float phaseAndMagnitude##WIDTH (const float* re, const float* im, float* phase, float* magnitude,         \
                                               int count, int peakCount)                                               \
        {                                                                                                              \
            return phaseAndMagnitudeLoop<Floats##WIDTH> (re, im, phase, magnitude, count, peakCount);                  \
        }                                                                                                              \
        TARGET float bandTrack##WIDTH (const float* newestRe, const float* newestIm, BandCarry re, BandCarry im, int h, \
                                       float* phase, float* magnitude)                                                 \
        {                                                                                                              \
            return bandTrackLoop<Floats##WIDTH> (newestRe, newestIm, re, im, h, phase, magnitude);                     \
        }                                                                                                              \
        TARGET void atan2Of##WIDTH (const float* y, const float* x, float* out, int count)                             \
        {                                                                                                              \
            atan2Loop<Floats##WIDTH> (y, x, out, count);                                                               \
        }                                                                                                              \
        TARGET void cosine##WIDTH (const float* in, float* out, int count) { cosineLoop<Floats##WIDTH> (in, out, count); } \
        TARGET void sineCosine##WIDTH (const float* in, float* sine, float* cosine, int count)                         \
        {                                                                                                              \
            sineCosineLoop<Floats##WIDTH> (in, sine, cosine, count);                                                   \
        }                                                                                                              \
        TARGET void phaseCorrection##WIDTH (const float* historyCosine, const float* historySine, int length, int from, \
                                            int window, int angles, int subBlock, float* scratch, float* correction)   \
        {                                                                                                              \
            phaseCorrectionLoop<Floats##WIDTH> (historyCosine, historySine, length, from, window, angles, subBlock,    \
                                                scratch, correction);                                                  \
        }                                                                                                              \
        TARGET void correctionLines##WIDTH (const float* historyCosine, const float* historySine, int length, int from, \
                                            int window, int angles, int subBlock, float* start, float* rise)           \
        {                                                                                                              \
            correctionLinesLoop<Floats##WIDTH> (historyCosine, historySine, length, from, window, angles, subBlock,    \
                                                start, rise);                                                          \
        }                                                                                                              \
        TARGET void accumulateOnLines##WIDTH (const float* phase, const float* magnitude, const float* start,           \
                                              const float* rise, int subBlock, const float* fade, float offset,        \
                                              float c, float slope, float* out, int count)                             \
        {                                                                                                              \
            if (fade == nullptr)                                                                                       \
                accumulateOnLinesLoop<Floats##WIDTH, false> (phase, magnitude, start, rise, subBlock, fade, offset, c,  \
                                                             slope, out, count);                                       \
            else                                                                                                       \
                accumulateOnLinesLoop<Floats##WIDTH, true> (phase, magnitude, start, rise, subBlock, fade, offset, c,   \
                                                            slope, out, count);                                        \
        }                                                                                                              \
        TARGET void expandSteps##WIDTH (const float* start, const float* rise, int count, int q, float* out)          \
        {                                                                                                              \
            expandStepsLoop<Floats##WIDTH> (start, rise, count, q, out);                                               \
        }                                                                                                              \
        TARGET void accumulateHarmonic##WIDTH (const float* phase, const float* magnitude, const float* correction,     \
                                               const float* fade, float offset, float c, float slope, float* out,      \
                                               int count)                                                              \
        {                                                                                                              \
            accumulateHarmonicLoop<Floats##WIDTH> (phase, magnitude, correction, fade, offset, c, slope, out, count);  \
        }

    KALORET_KERNELS_OF_WIDTH (4, )

   #if KALORET_SSE41_LANES
    // The same four-lane kernels for processors with SSE4.1: the same templates, so the same
    // operations and bits.
    using Floats4Sse41 = Floats4;
    KALORET_KERNELS_OF_WIDTH (4Sse41, __attribute__ ((target ("sse4.1"))))

    bool findSse41()
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("sse4.1");
    }
   #else
    bool findSse41() { return false; }
   #endif

   #if KALORET_WIDE_LANES
    KALORET_KERNELS_OF_WIDTH (8, __attribute__ ((target ("avx2"))))
    KALORET_KERNELS_OF_WIDTH (16, __attribute__ ((target ("avx512f"))))

    int findWidestWidth()
    {
        __builtin_cpu_init();
        if (__builtin_cpu_supports ("avx512f"))
            return 16;
        return __builtin_cpu_supports ("avx2") ? 8 : 4;
    }
   #else
    int findWidestWidth() { return 4; }
   #endif

    #undef KALORET_KERNELS_OF_WIDTH

    const int widestWidth = findWidestWidth();
    std::atomic<int> widthInUse { widestWidth };
    const bool sse41Available = findSse41();
    std::atomic<bool> sse41InUse { sse41Available };

   #if KALORET_WIDE_LANES
    //==============================================================================
    // The band segments: Horner's scheme with fused multiply-adds, four chains per block to
    // hide their latency, then the rotation by z^first and the window without fusing, as the
    // evaluator's own loop does them. z^(first n) for n = n0 + 8a + b is the product of two
    // root-table entries, one per group of eight samples and one per place in the group.
    const bool fusedMultiplyAdd = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");

    struct GroupRoots
    {
        GroupRoots (const BandSegmentTables& tables, int first)
        {
            const int mask = tables.transformSize - 1;
            for (int b = 0; b < 16; ++b)
            {
                const int index = (int) (((long long) first * (b % 8)) & mask);
                real[b] = tables.rootReal[index];
                imag[b] = tables.rootImag[index];
            }
        }

        float real[16], imag[16]; // the eight places twice
    };

    inline int rootIndex (const BandSegmentTables& tables, int first, int t)
    {
        return (int) (((long long) first * (tables.start + t)) & (tables.transformSize - 1));
    }

    __attribute__ ((target ("avx2,fma"))) int bandSegmentBlocks8 (const BandSegmentTables& tables, const float* cr,
                                                                  const float* ci, int first, int count, float* real,
                                                                  float* imag)
    {
        constexpr int lanes = 8;
        const GroupRoots roots (tables, first);
        const __m256 groupReal = _mm256_loadu_ps (roots.real);
        const __m256 groupImag = _mm256_loadu_ps (roots.imag);
        const int length = tables.length;
        int t = 0;

        for (; t + 4 * lanes <= length; t += 4 * lanes)
        {
            __m256 zR[4], zI[4], aR[4], aI[4];
            for (int v = 0; v < 4; ++v)
            {
                zR[v] = _mm256_loadu_ps (tables.stepReal + t + v * lanes);
                zI[v] = _mm256_loadu_ps (tables.stepImag + t + v * lanes);
                aR[v] = _mm256_set1_ps (cr[count - 1]);
                aI[v] = _mm256_set1_ps (ci[count - 1]);
            }

            for (int m = count - 2; m >= 0; --m)
            {
                const __m256 cR = _mm256_set1_ps (cr[m]);
                const __m256 cI = _mm256_set1_ps (ci[m]);
                #pragma GCC unroll 4
                for (int v = 0; v < 4; ++v)
                {
                    const __m256 r = _mm256_fmadd_ps (aR[v], zR[v], _mm256_fnmadd_ps (aI[v], zI[v], cR));
                    aI[v] = _mm256_fmadd_ps (aR[v], zI[v], _mm256_fmadd_ps (aI[v], zR[v], cI));
                    aR[v] = r;
                }
            }

            for (int v = 0; v < 4; ++v)
            {
                const int index = rootIndex (tables, first, t + v * lanes);
                const __m256 baseReal = _mm256_set1_ps (tables.rootReal[index]);
                const __m256 baseImag = _mm256_set1_ps (tables.rootImag[index]);
                const __m256 c = _mm256_sub_ps (_mm256_mul_ps (baseReal, groupReal), _mm256_mul_ps (baseImag, groupImag));
                const __m256 s = _mm256_add_ps (_mm256_mul_ps (baseReal, groupImag), _mm256_mul_ps (baseImag, groupReal));
                const __m256 w = _mm256_loadu_ps (tables.window + t + v * lanes);
                _mm256_storeu_ps (real + t + v * lanes,
                                  _mm256_mul_ps (_mm256_sub_ps (_mm256_mul_ps (aR[v], c), _mm256_mul_ps (aI[v], s)), w));
                _mm256_storeu_ps (imag + t + v * lanes,
                                  _mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (aR[v], s), _mm256_mul_ps (aI[v], c)), w));
            }
        }
        return t;
    }

    template <int chains>
    __attribute__ ((target ("avx512f"), always_inline)) inline void bandSegmentBlock16 (
        const BandSegmentTables& tables, const GroupRoots& roots, const float* cr, const float* ci, int first, int count,
        int t, float* real, float* imag)
    {
        constexpr int lanes = 16;
        __m512 zR[chains], zI[chains], aR[chains], aI[chains];
        for (int v = 0; v < chains; ++v)
        {
            zR[v] = _mm512_loadu_ps (tables.stepReal + t + v * lanes);
            zI[v] = _mm512_loadu_ps (tables.stepImag + t + v * lanes);
            aR[v] = _mm512_set1_ps (cr[count - 1]);
            aI[v] = _mm512_set1_ps (ci[count - 1]);
        }

        for (int m = count - 2; m >= 0; --m)
        {
            const __m512 cR = _mm512_set1_ps (cr[m]);
            const __m512 cI = _mm512_set1_ps (ci[m]);
            #pragma GCC unroll 4
            for (int v = 0; v < chains; ++v)
            {
                const __m512 r = _mm512_fmadd_ps (aR[v], zR[v], _mm512_fnmadd_ps (aI[v], zI[v], cR));
                aI[v] = _mm512_fmadd_ps (aR[v], zI[v], _mm512_fmadd_ps (aI[v], zR[v], cI));
                aR[v] = r;
            }
        }

        const __m512 groupReal = _mm512_loadu_ps (roots.real);
        const __m512 groupImag = _mm512_loadu_ps (roots.imag);
        for (int v = 0; v < chains; ++v)
        {
            // Two groups of eight per vector: the base root of each in its half.
            const int low = rootIndex (tables, first, t + v * lanes);
            const int high = rootIndex (tables, first, t + v * lanes + 8);
            const __m512 baseReal = _mm512_mask_blend_ps ((__mmask16) 0xff00, _mm512_set1_ps (tables.rootReal[low]),
                                                          _mm512_set1_ps (tables.rootReal[high]));
            const __m512 baseImag = _mm512_mask_blend_ps ((__mmask16) 0xff00, _mm512_set1_ps (tables.rootImag[low]),
                                                          _mm512_set1_ps (tables.rootImag[high]));
            const __m512 c = _mm512_sub_ps (_mm512_mul_ps (baseReal, groupReal), _mm512_mul_ps (baseImag, groupImag));
            const __m512 s = _mm512_add_ps (_mm512_mul_ps (baseReal, groupImag), _mm512_mul_ps (baseImag, groupReal));
            const __m512 w = _mm512_loadu_ps (tables.window + t + v * lanes);
            _mm512_storeu_ps (real + t + v * lanes,
                              _mm512_mul_ps (_mm512_sub_ps (_mm512_mul_ps (aR[v], c), _mm512_mul_ps (aI[v], s)), w));
            _mm512_storeu_ps (imag + t + v * lanes,
                              _mm512_mul_ps (_mm512_add_ps (_mm512_mul_ps (aR[v], s), _mm512_mul_ps (aI[v], c)), w));
        }
    }

    __attribute__ ((target ("avx512f"))) int bandSegmentBlocks16 (const BandSegmentTables& tables, const float* cr,
                                                                  const float* ci, int first, int count, float* real,
                                                                  float* imag)
    {
        const GroupRoots roots (tables, first);
        const int length = tables.length;
        int t = 0;
        for (; t + 64 <= length; t += 64)
            bandSegmentBlock16<4> (tables, roots, cr, ci, first, count, t, real, imag);
        if (t + 32 <= length)
        {
            bandSegmentBlock16<2> (tables, roots, cr, ci, first, count, t, real, imag);
            t += 32;
        }
        return t;
    }
   #endif

    //==============================================================================
    // Narrow bands at baseband: the envelope at every s-th sample, six-point interpolation
    // between, the centre bin's carrier and the window.

    // Lane l of a vector of samples from a node boundary lies in node step l >> shift; the
    // tap-th of its nodes is that step's first node plus tap.
    template <int shift, int tap>
    struct NodeTapOrder
    {
        static constexpr int lane (int l) { return (l >> shift) + tap; }
    };

    template <typename Floats, int shift, int tap>
    KALORET_LANE_FUNCTION Floats nodeTap (Floats low, Floats high)
    {
        constexpr int n = lanesIn<Floats>;
        return shuffleLanes (low, high, NodeTapOrder<shift, tap> {}, std::make_integer_sequence<int, n> {});
    }

    // A broadcast that keeps the value's bits (splat adds it to zero, turning -0 into +0) and
    // needs no addition.
    template <typename Floats>
    KALORET_LANE_FUNCTION Floats broadcast (float v)
    {
       #if defined(__SSE__)
        if constexpr (lanesIn<Floats> == 4)
            return (Floats) _mm_set1_ps (v); // the lane loop becomes a chain of inserts there
       #endif
        Floats r;
        for (int l = 0; l < lanesIn<Floats>; ++l)
            r[l] = v;
        return r;
    }

    constexpr int taps = resynthesis::envelopeNodes;
    constexpr int weightRow = resynthesis::envelopeWeightRow;

    // Written out tap by tap: as loops over arrays, the taps went through the stack.
    template <typename Floats>
    struct NodeWeights
    {
        Floats w0, w1, w2, w3, w4, w5;
    };
    static_assert (taps == 6, "the interpolation is written out for six nodes");

    template <typename Floats>
    KALORET_LANE_FUNCTION NodeWeights<Floats> loadNodeWeights (const float* weights)
    {
        return { load<Floats> (weights), load<Floats> (weights + weightRow), load<Floats> (weights + 2 * weightRow),
                 load<Floats> (weights + 3 * weightRow), load<Floats> (weights + 4 * weightRow),
                 load<Floats> (weights + 5 * weightRow) };
    }

    template <typename Floats, int shift>
    KALORET_LANE_FUNCTION Floats interpolateNodes (const float* envelope, int node, const NodeWeights<Floats>& w)
    {
        constexpr int lanes = lanesIn<Floats>;
        if constexpr ((1 << shift) < lanes)
        {
            const Floats low = load<Floats> (envelope + node);
            const Floats high = load<Floats> (envelope + node + lanes);
            Floats sum = nodeTap<Floats, shift, 0> (low, high) * w.w0;
            sum = mulAdd (nodeTap<Floats, shift, 1> (low, high), w.w1, sum);
            sum = mulAdd (nodeTap<Floats, shift, 2> (low, high), w.w2, sum);
            sum = mulAdd (nodeTap<Floats, shift, 3> (low, high), w.w3, sum);
            sum = mulAdd (nodeTap<Floats, shift, 4> (low, high), w.w4, sum);
            return mulAdd (nodeTap<Floats, shift, 5> (low, high), w.w5, sum);
        }
        else
        {
            Floats sum = broadcast<Floats> (envelope[node]) * w.w0;
            sum = mulAdd (broadcast<Floats> (envelope[node + 1]), w.w1, sum);
            sum = mulAdd (broadcast<Floats> (envelope[node + 2]), w.w2, sum);
            sum = mulAdd (broadcast<Floats> (envelope[node + 3]), w.w3, sum);
            sum = mulAdd (broadcast<Floats> (envelope[node + 4]), w.w4, sum);
            return mulAdd (broadcast<Floats> (envelope[node + 5]), w.w5, sum);
        }
    }

    // The envelope at vectors x lanes nodes: the bins from the centre up by Horner's scheme in
    // z, those below it in the conjugate of z, which needs no division. The upper side's
    // chains run first and then the lower side's, the vectors' chains side by side, so that
    // the latency of one multiply-add hides behind the others and each coefficient is
    // broadcast once for all vectors; each chain keeps its own order.
    template <typename Floats, int vectors>
    KALORET_LANE_FUNCTION void envelopeAtNodes (const float* __restrict nodeReal, const float* __restrict nodeImag,
                                                const float* cr, const float* ci, int count,
                                                float* __restrict envelopeReal, float* __restrict envelopeImag)
    {
        constexpr int lanes = lanesIn<Floats>;
        const int half = count / 2;
        Floats zr[vectors], zi[vectors], ar[vectors], ai[vectors];
        for (int v = 0; v < vectors; ++v)
        {
            zr[v] = load<Floats> (nodeReal + v * lanes);
            zi[v] = load<Floats> (nodeImag + v * lanes);
            ar[v] = broadcast<Floats> (cr[count - 1]);
            ai[v] = broadcast<Floats> (ci[count - 1]);
        }

        for (int up = count - 2; up >= half; --up)
        {
            const Floats upReal = broadcast<Floats> (cr[up]), upImag = broadcast<Floats> (ci[up]);
            for (int v = 0; v < vectors; ++v)
            {
                const Floats r = mulAdd (ar[v], zr[v], negMulAdd (ai[v], zi[v], upReal));
                ai[v] = mulAdd (ar[v], zi[v], mulAdd (ai[v], zr[v], upImag));
                ar[v] = r;
            }
        }

        if (half > 0)
        {
            Floats br[vectors], bi[vectors];
            for (int v = 0; v < vectors; ++v)
            {
                br[v] = broadcast<Floats> (cr[0]);
                bi[v] = broadcast<Floats> (ci[0]);
            }
            for (int down = 1; down < half; ++down)
            {
                const Floats downReal = broadcast<Floats> (cr[down]), downImag = broadcast<Floats> (ci[down]);
                for (int v = 0; v < vectors; ++v)
                {
                    const Floats d = mulAdd (br[v], zr[v], mulAdd (bi[v], zi[v], downReal));
                    bi[v] = mulAdd (bi[v], zr[v], negMulAdd (br[v], zi[v], downImag));
                    br[v] = d;
                }
            }
            for (int v = 0; v < vectors; ++v)
            {
                const Floats r = mulAdd (br[v], zr[v], mulAdd (bi[v], zi[v], ar[v]));
                ai[v] = mulAdd (bi[v], zr[v], negMulAdd (br[v], zi[v], ai[v]));
                ar[v] = r;
            }
        }

        for (int v = 0; v < vectors; ++v)
        {
            store (envelopeReal + v * lanes, ar[v], lanes);
            store (envelopeImag + v * lanes, ai[v], lanes);
        }
    }

    template <typename Floats, int shift>
    KALORET_LANE_FUNCTION void basebandSegmentLoop (const BasebandSegmentTables& t, const float* cr, const float* ci,
                                                    int first, int count, float* __restrict real,
                                                    float* __restrict imag)
    {
        constexpr int lanes = lanesIn<Floats>;
        constexpr int step = 1 << shift;
        const int half = count / 2;
        const int centre = first + half;
        const int mask = t.transformSize - 1;
        float* __restrict envelopeReal = t.envelopeReal;
        float* __restrict envelopeImag = t.envelopeImag;
        const float* __restrict nodeReal = t.nodeReal;
        const float* __restrict nodeImag = t.nodeImag;
        const int nodeCount = t.nodeCount;

        // The envelope sum_m c[m] z^(m - half) at the nodes, two vectors at a time below
        // sixteen lanes (the node count is a multiple of 16; more vectors side by side run
        // out of registers).
        constexpr int together = lanes < 16 ? 2 : 1;
        for (int j = 0; j < nodeCount; j += together * lanes)
            envelopeAtNodes<Floats, together> (nodeReal + j, nodeImag + j, cr, ci, count, envelopeReal + j,
                                               envelopeImag + j);

        // The carrier z^(centre n) is a root per group of sixteen samples times a root per
        // place in the group, the same groups at every width.
        constexpr int group = 16;
        const float* __restrict rootReal = t.rootReal;
        const float* __restrict rootImag = t.rootImag;
        const float* __restrict windowTable = t.window;
        const float* __restrict weights = t.weights;
        const int start = t.start;
        const int length = t.length;
        float placeReal[group], placeImag[group];
        for (int l = 0; l < group; ++l)
        {
            const int index = (int) (((long long) centre * l) & mask);
            placeReal[l] = rootReal[index];
            placeImag[l] = rootImag[index];
        }

        // Within a node step of at most a vector's samples, the weights stay the same. The
        // group's root is read once for all its vectors.
        constexpr int perGroup = group / lanes;
        NodeWeights<Floats> w = loadNodeWeights<Floats> (weights);
        for (int g = 0; g < length; g += group)
        {
            const int index = (int) (((long long) centre * (start + g)) & mask);
            const Floats baseReal = broadcast<Floats> (rootReal[index]);
            const Floats baseImag = broadcast<Floats> (rootImag[index]);
            // The envelope of all the group's vectors before any store: their common nodes
            // are then read once.
            Floats er[perGroup], ei[perGroup];
            #pragma GCC unroll 4
            for (int v = 0; v < perGroup; ++v)
            {
                if constexpr (step > lanes)
                    w = loadNodeWeights<Floats> (weights + ((g + v * lanes) & (step - 1)));
                // i >> shift for i = g + v lanes, split into g's part and the vector's: g is a
                // whole number of steps up to 16, and a step of 32 holds the whole group.
                const int node = (g >> shift) + ((v * lanes) >> shift);
                er[v] = interpolateNodes<Floats, shift> (envelopeReal, node, w);
                ei[v] = interpolateNodes<Floats, shift> (envelopeImag, node, w);
            }
            #pragma GCC unroll 4
            for (int v = 0; v < perGroup; ++v)
            {
                const int i = g + v * lanes;
                const Floats laneReal = load<Floats> (placeReal + v * lanes);
                const Floats laneImag = load<Floats> (placeImag + v * lanes);
                const Floats kr = negMulAdd (baseImag, laneImag, baseReal * laneReal);
                const Floats ki = mulAdd (baseReal, laneImag, baseImag * laneReal);
                const Floats window = load<Floats> (windowTable + i);
                store (real + i, negMulAdd (ei[v], ki, er[v] * kr) * window, lanes);
                store (imag + i, mulAdd (er[v], ki, ei[v] * kr) * window, lanes);
            }
        }
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void basebandSegmentOfStep (const BasebandSegmentTables& t, const float* cr, const float* ci,
                                                      int first, int count, float* real, float* imag)
    {
        switch (t.stepShift)
        {
            case 1: basebandSegmentLoop<Floats, 1> (t, cr, ci, first, count, real, imag); break;
            case 2: basebandSegmentLoop<Floats, 2> (t, cr, ci, first, count, real, imag); break;
            case 3: basebandSegmentLoop<Floats, 3> (t, cr, ci, first, count, real, imag); break;
            case 4: basebandSegmentLoop<Floats, 4> (t, cr, ci, first, count, real, imag); break;
            default: basebandSegmentLoop<Floats, 5> (t, cr, ci, first, count, real, imag); break;
        }
    }

    void basebandSegment4 (const BasebandSegmentTables& t, const float* cr, const float* ci, int first, int count,
                           float* real, float* imag)
    {
        basebandSegmentOfStep<Floats4> (t, cr, ci, first, count, real, imag);
    }

   #if KALORET_SSE41_LANES
    __attribute__ ((target ("sse4.1"))) void basebandSegment4Sse41 (const BasebandSegmentTables& t, const float* cr,
                                                                    const float* ci, int first, int count,
                                                                    float* real, float* imag)
    {
        basebandSegmentOfStep<Floats4> (t, cr, ci, first, count, real, imag);
    }
   #endif

   #if KALORET_WIDE_LANES
    __attribute__ ((target ("avx2,fma"))) void basebandSegment8 (const BasebandSegmentTables& t, const float* cr,
                                                                 const float* ci, int first, int count, float* real,
                                                                 float* imag)
    {
        basebandSegmentOfStep<Floats8> (t, cr, ci, first, count, real, imag);
    }

    __attribute__ ((target ("avx512f"))) void basebandSegment16 (const BasebandSegmentTables& t, const float* cr,
                                                                 const float* ci, int first, int count, float* real,
                                                                 float* imag)
    {
        basebandSegmentOfStep<Floats16> (t, cr, ci, first, count, real, imag);
    }
   #endif
}

void computeBasebandSegment (const BasebandSegmentTables& tables, const float* coefficientsReal,
                             const float* coefficientsImag, int first, int count, float* real, float* imag)
{
   #if KALORET_WIDE_LANES
    const int width = widthInUse.load (std::memory_order_relaxed);
    if (width == 16)
        return basebandSegment16 (tables, coefficientsReal, coefficientsImag, first, count, real, imag);
    if (width == 8 && fusedMultiplyAdd)
        return basebandSegment8 (tables, coefficientsReal, coefficientsImag, first, count, real, imag);
   #endif
   #if KALORET_SSE41_LANES
    if (sse41InUse.load (std::memory_order_relaxed))
        return basebandSegment4Sse41 (tables, coefficientsReal, coefficientsImag, first, count, real, imag);
   #endif
    basebandSegment4 (tables, coefficientsReal, coefficientsImag, first, count, real, imag);
}

int getWidestResynthesisKernelWidth()
{
    return widestWidth;
}

int useResynthesisKernelWidth (int lanes)
{
    int width = 4;
    for (int w : { 8, 16 })
        if (w <= lanes && w <= widestWidth)
            width = w;
    widthInUse.store (width, std::memory_order_relaxed);
    return width;
}

int getResynthesisKernelWidth()
{
    return widthInUse.load (std::memory_order_relaxed);
}

bool useSse41ResynthesisKernels (bool use)
{
    sse41InUse.store (use && sse41Available, std::memory_order_relaxed);
    return use && sse41Available;
}

float sanitiseFundamentalBin (float x)
{
    return (x >= 1.0f) ? x : 1.0f; // NaN fails the comparison
}

float wrapPhase (float v)
{
    const float shifted = v + pi;
    return shifted + twoPi * std::floor (shifted / -twoPi) + pi;
}

void unwrapForwardPhase (float* phase, int count)
{
    // The offset is the turns so far times 2 pi: one rounding, however many turns.
    int turns = 0;
    float previous = count > 0 ? phase[0] : 0.0f;

    for (int j = 1; j < count; ++j)
    {
        const float raw = phase[j];
        turns += raw < previous - pi ? 1 : 0; // a select, not a branch: drops come at random
        previous = raw;
        phase[j] = raw + (float) turns * twoPi;
    }
}

BinRange fundamentalBandRange (float x, int frameSize)
{
    x = sanitiseFundamentalBin (x);
    const float limit = (float) frameSize;
    BinRange range;
    range.first = (int) std::min (limit, std::round (x * 0.5f));
    range.end = (int) std::min (limit, std::round (x * 1.5f));
    return range;
}

int countActiveBands (int maxHarmonics, int frameSize, float minimumBin)
{
    minimumBin = sanitiseFundamentalBin (minimumBin);
    const float below = std::floor ((float) (frameSize / 2) / minimumBin);
    return (int) std::min ((float) maxHarmonics, below);
}

int harmonicBandSize (int band, float maximumBin, int frameSize)
{
    maximumBin = sanitiseFundamentalBin (maximumBin);
    const double extent = (2.0 * band + 2.0) * (double) maximumBin;
    int size = resynthesis::smallestBandSize;

    while (size < frameSize && (double) size < extent)
        size *= 2;

    return std::min (size, frameSize);
}

int makeHarmonicBandEdges (float x, int activeBands, int frameSize, int* edges)
{
    x = sanitiseFundamentalBin (x);
    const int half = frameSize / 2;
    const float below = std::floor ((float) half / x);
    const int limit = (int) std::min ((float) activeBands, below);

    int count = 0;
    edges[count++] = 0;

    for (int k = 0; k + 1 < limit; ++k)
        edges[count++] = (int) std::round (((float) k + 0.5f) * x);

    edges[count++] = half;
    return count - 1;
}

// The kernel of the width in use, and at four lanes of the instruction set in use.
#if KALORET_SSE41_LANES
 #define KALORET_FOUR_LANES(name) (sse41InUse.load (std::memory_order_relaxed) ? name##4Sse41 : name##4)
#else
 #define KALORET_FOUR_LANES(name) name##4
#endif
#if KALORET_WIDE_LANES
 #define KALORET_DISPATCH(name)                                                                                         \
     (widthInUse.load (std::memory_order_relaxed) == 16                                                                 \
          ? name##16                                                                                                    \
          : (widthInUse.load (std::memory_order_relaxed) == 8 ? name##8 : KALORET_FOUR_LANES (name)))
#else
 #define KALORET_DISPATCH(name) KALORET_FOUR_LANES (name)
#endif

float computePhaseAndMagnitude (const float* real, const float* imag, float* phase, float* magnitude, int count,
                                int peakCount)
{
    return KALORET_DISPATCH (phaseAndMagnitude) (real, imag, phase, magnitude, count, peakCount);
}

int bandTailLength (int h)
{
    // The middle frame's samples from 2 (h/2) to half + h, and the oldest share of the next
    // hop up to 2h - 1.
    const int half = h / 2;
    return std::max (2 * h - 2 * half, h - half + 1);
}

float computeBandTrack (const float* newestReal, const float* newestImag, BandCarry real, BandCarry imag, int h,
                        float* phase, float* magnitude)
{
    return KALORET_DISPATCH (bandTrack) (newestReal, newestImag, real, imag, h, phase, magnitude);
}

void computeAtan2 (const float* y, const float* x, float* out, int count)
{
    KALORET_DISPATCH (atan2Of) (y, x, out, count);
}

void computeCosine (const float* in, float* out, int count)
{
    KALORET_DISPATCH (cosine) (in, out, count);
}

void computeSineCosine (const float* in, float* sine, float* cosine, int count)
{
    KALORET_DISPATCH (sineCosine) (in, sine, cosine, count);
}

void computePhaseCorrection (const float* historyCosine, const float* historySine, int length, int from, int window,
                             int angles, int subBlock, float* scratch, float* correction)
{
    KALORET_DISPATCH (phaseCorrection) (historyCosine, historySine, length, from, window, angles, subBlock, scratch,
                                        correction);
}

int computeBandSegmentBlocks (const BandSegmentTables& tables, const float* coefficientsReal,
                              const float* coefficientsImag, int first, int count, float* real, float* imag)
{
   #if KALORET_WIDE_LANES
    const int width = widthInUse.load (std::memory_order_relaxed);
    if (width == 16)
        return bandSegmentBlocks16 (tables, coefficientsReal, coefficientsImag, first, count, real, imag);
    if (width == 8 && fusedMultiplyAdd)
        return bandSegmentBlocks8 (tables, coefficientsReal, coefficientsImag, first, count, real, imag);
   #endif
    return 0;
}

void computePhaseCorrectionLines (const float* historyCosine, const float* historySine, int length, int from,
                                  int window, int angles, int subBlock, float* start, float* rise)
{
    KALORET_DISPATCH (correctionLines) (historyCosine, historySine, length, from, window, angles, subBlock, start,
                                        rise);
}

void accumulateHarmonicOnLines (const float* phase, const float* magnitude, const float* start, const float* rise,
                                int subBlock, const float* fade, float offset, float c, float slope, float* out,
                                int count)
{
    KALORET_DISPATCH (accumulateOnLines) (phase, magnitude, start, rise, subBlock, fade, offset, c, slope, out, count);
}

void expandSteps (const float* start, const float* rise, int count, int q, float* out)
{
    KALORET_DISPATCH (expandSteps) (start, rise, count, q, out);
}

void accumulateHarmonic (const float* phase, const float* magnitude, const float* correction, const float* fade,
                         float offset, float c, float slope, float* out, int count)
{
    KALORET_DISPATCH (accumulateHarmonic) (phase, magnitude, correction, fade, offset, c, slope, out, count);
}

#undef KALORET_DISPATCH
#undef KALORET_FOUR_LANES

} // namespace kaloret
