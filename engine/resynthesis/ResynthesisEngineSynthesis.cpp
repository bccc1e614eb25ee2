// The synthesis half of the resynthesis engine: rebuilds the output harmonics from the
// analysed bands, phase-locks them to the output fundamental and writes the delayed block.

// The hop loops run over runtime lengths; let the vectoriser weigh them as at -O3. No
// contraction into fused multiply-adds: the AVX-512 build has them, and every build is to
// give the same bits.
#if defined(__clang__)
 #pragma clang fp contract(off)
#else
 #pragma GCC optimize ("vect-cost-model=dynamic", "fp-contract=off")
#endif

#include "engine/resynthesis/ResynthesisEngine.h"

#include "engine/resynthesis/HarmonicSynthesisRules.h"
#include "engine/resynthesis/ResynthesisConstants.h"
#include "engine/resynthesis/ResynthesisKernels.h"
#include "engine/dsp/Windows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kaloret
{

namespace
{
    constexpr int breakpointCount = formantBreakpointCount;

    // A band's track read at output sample u of a block whose band samples each stand for
    // samplesPerStep output samples, linearly between band samples.
    inline float trackAt (const float* track, int u, int samplesPerStep)
    {
        const int j = u / samplesPerStep;
        const float fraction = (float) (u - j * samplesPerStep) / (float) samplesPerStep;
        return track[j] + (track[j + 1] - track[j]) * fraction;
    }

    // The same at the starts of count sub-blocks of subBlock samples. The steps are powers of
    // two: there a shift and an exact scaling give what the division gives, in a loop the
    // compiler vectorises.
    void readTrackAtSubBlocks (const float* track, int samplesPerStep, int subBlock, int count, float* out)
    {
        if ((samplesPerStep & (samplesPerStep - 1)) != 0)
        {
            for (int s = 0; s < count; ++s)
                out[s] = trackAt (track, s * subBlock, samplesPerStep);
            return;
        }

        // A step that divides the sub-block puts every start on a band sample: the fraction is
        // zero and the reading is the sample itself.
        if (subBlock % samplesPerStep == 0)
        {
            const int stride = subBlock / samplesPerStep;
            for (int s = 0; s < count; ++s)
                out[s] = track[s * stride];
            return;
        }

        const int shift = __builtin_ctz ((unsigned) samplesPerStep);
        const float reciprocal = 1.0f / (float) samplesPerStep;
        for (int s = 0; s < count; ++s)
        {
            const int u = s * subBlock;
            const int j = u >> shift;
            const float fraction = (float) (u - (j << shift)) * reciprocal;
            out[s] = track[j] + (track[j + 1] - track[j]) * fraction;
        }
    }

    // The stored blocks and phasor histories were written hops before they are read and have
    // left the near caches by then; the hop asks for the lines of the harmonics ahead while
    // it works on this one.
    void prefetchRange (const float* p, int count)
    {
        constexpr int floatsPerLine = 16;
        for (int i = 0; i < count; i += floatsPerLine)
            __builtin_prefetch (p + i);
    }

    void prefetchBlock (const float* phase, const float* magnitude, int count)
    {
        prefetchRange (phase, count);
        prefetchRange (magnitude, count);
    }

    // Harmonics ahead whose lines are asked for: a harmonic's work takes less time than a
    // line coming from the shared cache.
    constexpr int prefetchDistance = 2;

    // The same for lines about to be written.
    void prefetchForWriting (const float* p, int count)
    {
        constexpr int floatsPerLine = 16;
        for (int i = 0; i < count; i += floatsPerLine)
            __builtin_prefetch (p + i, 1);
    }

    // The history entries from position on, count of them, wrapped at the history length.
    void prefetchHistory (const float* history, int position, int count, int length)
    {
        const int first = std::min (count, length - position);
        prefetchRange (history + position, first);
        if (first < count)
            prefetchRange (history, count - first);
    }

    inline int wrapIndex (int i, int length)
    {
        i %= length;
        return i < 0 ? i + length : i;
    }

    // Harmonics whose phasor steps wait to be summed into their histories: each harmonic's
    // sum is a chain of additions in a fixed order, so a group's chains run side by side and
    // fill each other's waits.
    struct PhasorSumGroup
    {
        static constexpr int size = resynthesis::phasorSumGroup;
        float* cosineHistory[size];
        float* sineHistory[size];
        float* cosineSum[size];
        float* sineSum[size];
        int count = 0;
    };

    // Member g's steps are row g of stepCosine and stepSine (rows of rowLength floats); its
    // running sums go into its history from position on, wrapped at length.
    template <int count>
    void sumPhasorSteps (const PhasorSumGroup& group, const float* stepCosine, const float* stepSine, size_t rowLength,
                         int steps, int position, int length)
    {
        float* cosineHistory[count];
        float* sineHistory[count];
        const float* cosineSteps[count];
        const float* sineSteps[count];
        float runningCosine[count], runningSine[count];
        for (int g = 0; g < count; ++g)
        {
            cosineHistory[g] = group.cosineHistory[g];
            sineHistory[g] = group.sineHistory[g];
            cosineSteps[g] = stepCosine + (size_t) g * rowLength;
            sineSteps[g] = stepSine + (size_t) g * rowLength;
            runningCosine[g] = *group.cosineSum[g];
            runningSine[g] = *group.sineSum[g];
        }
        for (int s = 0; s < steps;)
        {
            const int end = std::min (steps, s + length - position);
            for (; s < end; ++s, ++position)
            {
                #pragma GCC unroll 4
                for (int g = 0; g < count; ++g)
                {
                    runningCosine[g] += cosineSteps[g][s];
                    runningSine[g] += sineSteps[g][s];
                    cosineHistory[g][position] = runningCosine[g];
                    sineHistory[g][position] = runningSine[g];
                }
            }
            position = 0;
        }
        for (int g = 0; g < count; ++g)
        {
            *group.cosineSum[g] = runningCosine[g];
            *group.sineSum[g] = runningSine[g];
        }
    }

    void sumPhasorGroup (PhasorSumGroup& group, const float* stepCosine, const float* stepSine, size_t rowLength,
                         int steps, int position, int length)
    {
        static_assert (PhasorSumGroup::size == 4);
        switch (group.count)
        {
            case 1: sumPhasorSteps<1> (group, stepCosine, stepSine, rowLength, steps, position, length); break;
            case 2: sumPhasorSteps<2> (group, stepCosine, stepSine, rowLength, steps, position, length); break;
            case 3: sumPhasorSteps<3> (group, stepCosine, stepSine, rowLength, steps, position, length); break;
            case 4: sumPhasorSteps<4> (group, stepCosine, stepSine, rowLength, steps, position, length); break;
            default: break;
        }
        group.count = 0;
    }
}

// The block loops are plain float arithmetic the compiler vectorises, eight or sixteen lanes
// wide where the processor has AVX2 or AVX-512.
KALORET_WIDE_CLONES
void renderSegment (ResynthesisEngine& e, float* out, float a, float E, float L, int n, float S, bool highVoice,
                    bool voiced, int C, float r, int h, const float* phi, float phaseOffset)
{
    const int N = e.frameSize;
    const int H = e.hopSize;
    const int K = e.maxHarmonics;
    const int sub = e.subBlock;
    const int historyLength = e.historyLength;

    // 1. Arguments and output.
    e.dirty = true;
    std::fill (out, out + 4 * (size_t) N, 0.0f);
    a = sanitiseFundamentalBin (a);
    if (std::isnan (E))
        E = 1.0f;
    n = e.clampBlockLength (n);
    h = e.clampBlockLength (h);
    if (C < 0)
        C = -1;

    const bool renormalise = e.blocksSinceRenormalisation >= e.renormalisationPeriod;
    auto finishHop = [&e]
    {
        e.blocksSinceRenormalisation = e.blocksSinceRenormalisation >= e.renormalisationPeriod
                                           ? 1
                                           : e.blocksSinceRenormalisation + 1;
    };

    // 2. The phase and magnitude of every band over the middle frame's hop came with
    // analyseHarmonics, which overlaps each band's share of the three frames as it arrives.
    const int B = std::min ({ e.bandCounts[0], e.bandCounts[1], e.bandCounts[2] });

    auto halfLengthOf = [&] (int band) { return e.bandHalfLengths[(size_t) band]; };

    // 3. Nothing to synthesise until the ring is full.
    const float meanBin = (e.fundamentalBins[0] + e.fundamentalBins[1] + e.fundamentalBins[2]) / 3.0f;
    if (meanBin == 0.0f || B < 1)
    {
        finishHop();
        return;
    }

    // 4. Formant model, needed only when the pitch goes down.
    float A[breakpointCount] = {}, D[breakpointCount] = {};
    const float meanBinAtRate = meanBin * r;
    if (E < 1.0f)
        fillFormantShiftTable (meanBinAtRate, a * r, highVoice, A, D);

    // 5. Output harmonics.
    std::fill (e.bandUsed.begin(), e.bandUsed.end(), (std::uint8_t) 0);
    const int M = C == -1 ? (int) std::min ((float) K, std::floor ((float) (N / 2) / a)) : std::min (K, B);
    int R = -1;
    const int blockPos = e.blockPos;
    const int subBlocks = n / sub;

    e.storedStrides[(size_t) blockPos] = e.strideForBlock (n);

    // The fundamental band's phase and the output fundamental's phase at the sub-block
    // starts, which every harmonic's deviation measures against.
    float* fundamentalAt = e.subBlockFundamental.data();
    float* phiAt = e.subBlockPhi.data();
    if (B >= 2)
        readTrackAtSubBlocks (e.bandTrack (e.bandPhase, 1), (N / e.bandSizes[1]) * (n / H), sub, subBlocks, fundamentalAt);
    for (int s = 0; s < subBlocks; ++s)
        phiAt[s] = phi[s * sub];

    PhasorSumGroup phasors;
    for (int k = 0; k < M; ++k)
    {
        float* phaseBlock = e.storedPhase (k, blockPos);
        float* magnitudeBlock = e.storedMagnitude (k, blockPos);
        float* edges = e.storedEdges (k, blockPos);
        const float kE = (float) k * E;

        // The block and history lines of the harmonics ahead are far from this one's and
        // have left the near caches since the hop that last touched them.
        for (int ahead = k == 0 ? 1 : prefetchDistance; ahead <= prefetchDistance && k + ahead < M; ++ahead)
        {
            const int next = k + ahead;
            prefetchForWriting (e.storedPhase (next, blockPos), n + 1);
            prefetchForWriting (e.storedMagnitude (next, blockPos), n + 1);
            prefetchHistory (e.history (e.phasorHistoryCosine, next), e.historyPos, subBlocks, historyLength);
            prefetchHistory (e.history (e.phasorHistorySine, next), e.historyPos, subBlocks, historyLength);
        }

        // 6.1 - 6.3: where in the source harmonic series this output harmonic reads.
        const float p = harmonicSourcePosition (k, E, L, meanBinAtRate, A, D);
        const auto source = findHarmonicSource (k, p, C, B);
        const int lo = source.lo, hi = source.hi;
        int Q = source.dominant;
        const float wLo = source.lowWeight, wHi = source.highWeight;

        if (source.skipped)
        {
            // A skipped harmonic below a rendered one outputs silence for this block rather
            // than the block stored nine hops earlier (a quiet block's magnitudes read as zero).
            std::fill (phaseBlock, phaseBlock + n + 1, e.harmonicPhase[(size_t) k]);
            edges[0] = edges[1] = 0.0f;
            *e.storedSilence (k, blockPos) = 1;
            continue;
        }

        // 6.4: magnitude and phase tracks at the dominant band's rate.
        const float* magnitudeTrack = nullptr;
        const float* phaseTrack = nullptr;
        float magnitudeGain = 1.0f;
        float phaseScale = 1.0f;

        const auto track = chooseHarmonicTrack (k, source);

        if (track == HarmonicTrack::ownBand)
        {
            magnitudeTrack = e.bandTrack (e.bandMagnitude, k);
            phaseTrack = e.bandTrack (e.bandPhase, k);
        }
        else if (track == HarmonicTrack::singleBand)
        {
            magnitudeTrack = e.bandTrack (e.bandMagnitude, lo);
            phaseTrack = e.bandTrack (e.bandPhase, lo);
            phaseScale = (k == 0 || lo == 0) ? 1.0f : kE / (float) lo; // band 0 cannot be scaled to k
        }
        else if (track == HarmonicTrack::aboveFundamental)
        {
            magnitudeTrack = e.bandTrack (e.bandMagnitude, hi);
            phaseTrack = e.bandTrack (e.bandPhase, hi);
            phaseScale = kE / (float) hi;
        }
        else if (track == HarmonicTrack::dominantBand)
        {
            float G = dominantBandGain (e.bandPeak[(size_t) lo], e.bandPeak[(size_t) hi], e.bandPeak[(size_t) Q], wLo, wHi);
            magnitudeTrack = e.bandTrack (e.bandMagnitude, Q);
            phaseTrack = e.bandTrack (e.bandPhase, Q);
            phaseScale = kE / (float) Q;

            if (sharesNoiseBand (k, voiced, e.bandUsed[(size_t) Q] != 0))
            {
                phaseScale = 1.0f; // noise is not tuned, and a shared band gives each half
                G *= 0.5f;
            }
            magnitudeGain = G;
        }
        else
        {
            // Amplitude-weighted mix of both neighbours at the rate of band hi.
            const int hHi = halfLengthOf (hi);
            const int hLo = halfLengthOf (lo);
            const float* mHi = e.bandTrack (e.bandMagnitude, hi);
            const float* tHi = e.bandTrack (e.bandPhase, hi);
            const float* mLo = e.bandTrack (e.bandMagnitude, lo);
            const float* tLo = e.bandTrack (e.bandPhase, lo);

            if (hLo != hHi)
            {
                float* upM = e.lowMagnitude.data();
                float* upT = e.lowPhase.data();
                if (2 * hLo == hHi)
                {
                    for (int j = 0; j < hLo; ++j)
                    {
                        upM[2 * j] = mLo[j];
                        upM[2 * j + 1] = (mLo[j] + mLo[j + 1]) * 0.5f;
                        upT[2 * j] = tLo[j];
                        upT[2 * j + 1] = (tLo[j] + tLo[j + 1]) * 0.5f;
                    }
                    upM[hHi] = mLo[hLo];
                    upT[hHi] = tLo[hLo];
                }
                else
                {
                    for (int j = 0; j <= hHi; ++j)
                    {
                        const int s = (int) ((long long) j * hLo / hHi);
                        const int s1 = std::min (s + 1, hLo);
                        const float f = (float) j * (float) hLo / (float) hHi - (float) s;
                        upM[j] = mLo[s] + (mLo[s1] - mLo[s]) * f;
                        upT[j] = tLo[s] + (tLo[s1] - tLo[s]) * f;
                    }
                }
                mLo = upM;
                tLo = upT;
            }

            float* m = e.trackMagnitude.data();
            float* theta = e.trackPhase.data();
            const float scaleLo = kE / (float) lo;
            const float scaleHi = kE / (float) hi;
            theta[0] = e.harmonicPhase[(size_t) k];

            for (int j = 0; j < hHi; ++j)
            {
                const float aLo = wLo * (mLo[j] + mLo[j + 1]) * 0.5f;
                const float aHi = wHi * (mHi[j] + mHi[j + 1]) * 0.5f;
                const float sum = aLo + aHi + resynthesis::mixFloor;
                m[j] = sum;
                const float uLo = aLo / sum;
                const float uHi = aHi / sum;
                theta[j + 1] = theta[j] + uLo * (tLo[j + 1] - tLo[j]) * scaleLo + uHi * (tHi[j + 1] - tHi[j]) * scaleHi;
            }
            m[hHi] = wHi * mHi[hHi] + wLo * mLo[hHi];

            magnitudeTrack = m;
            phaseTrack = theta;
            Q = hi;
        }

        // 6.5 - 6.7: the block at the output rate.
        e.bandUsed[(size_t) Q] = 1;
        const int hQ = halfLengthOf (Q);
        const int q = (N / e.bandSizes[(size_t) Q]) * (n / H);
        // The phase at each band step is the running phase plus the scaled rise of the track
        // since the block's start; between steps it rises linearly.
        const float perStep = phaseScale * S;
        const float running = e.harmonicPhase[(size_t) k];
        const float theta0 = phaseTrack[0];

        // A block that stays below the inaudible floor throughout (silent input, a band the
        // band sizes leave empty, harmonics far above the formants) keeps its phase, which
        // its neighbours' bends and the phase locking need, but not its magnitudes: the
        // output reads them as zero. NaN counts as sounding.
        int loud = 0;
        if (q == 1)
        {
            // One pass at the band rate: the block and whether it sounds (a quiet block's
            // magnitudes are written but never read).
            for (int j = 0; j < hQ; ++j)
            {
                const float m = magnitudeTrack[j] * magnitudeGain;
                magnitudeBlock[j] = m;
                phaseBlock[j] = running + perStep * (phaseTrack[j] - theta0);
                loud |= std::abs (m) < resynthesis::inaudibleMagnitude ? 0 : 1;
            }
            loud |= std::abs (magnitudeTrack[hQ] * magnitudeGain) < resynthesis::inaudibleMagnitude ? 0 : 1;
        }
        else
            for (int j = 0; j <= hQ; ++j)
                loud |= std::abs (magnitudeTrack[j] * magnitudeGain) < resynthesis::inaudibleMagnitude ? 0 : 1;
        const bool quiet = loud == 0;

        if (q > 1)
        {
            // Each band step's start and rise per output sample, then its q samples.
            const float stepFraction = 1.0f / (float) q;
            float* magnitudeStart = e.stepStarts.data();
            float* magnitudeRise = e.stepRises.data();
            float* phaseStart = magnitudeStart + (H + 1);
            float* phaseRise = magnitudeRise + (H + 1);
            // Apart, so that each loop's few streams leave the vectoriser its alias checks.
            for (int j = 0; j < hQ; ++j)
            {
                const float m0 = magnitudeTrack[j] * magnitudeGain;
                magnitudeStart[j] = m0;
                magnitudeRise[j] = (magnitudeTrack[j + 1] * magnitudeGain - m0) * stepFraction;
            }
            for (int j = 0; j < hQ; ++j)
            {
                phaseStart[j] = running + perStep * (phaseTrack[j] - theta0);
                phaseRise[j] = perStep * (phaseTrack[j + 1] - phaseTrack[j]) * stepFraction;
            }
            if (! quiet)
                expandSteps (magnitudeStart, magnitudeRise, hQ, q, magnitudeBlock);
            expandSteps (phaseStart, phaseRise, hQ, q, phaseBlock);
        }
        const float phase = running + perStep * (phaseTrack[hQ] - theta0);
        phaseBlock[n] = phase;
        e.harmonicPhase[(size_t) k] = wrapPhase (phase);

        if (quiet)
        {
            edges[0] = magnitudeTrack[0] * magnitudeGain;
            edges[1] = magnitudeTrack[hQ] * magnitudeGain;
        }
        else
        {
            magnitudeBlock[n] = magnitudeTrack[hQ] * magnitudeGain;
            edges[0] = magnitudeBlock[0];
            edges[1] = magnitudeBlock[n];
        }
        R = k;
        *e.storedSilence (k, blockPos) = quiet ? 1 : 0;

        // 6.8: deviation of the source harmonic from its multiple of the source fundamental,
        // against the same for this output harmonic, one phasor per sub-block.
        const int P = phaseReferenceBand (k, E, B);
        float* deviation = e.deviation.data();
        readTrackAtSubBlocks (e.bandTrack (e.bandPhase, P), (N / e.bandSizes[(size_t) P]) * (n / H), sub, subBlocks,
                              deviation);
        const float kFloat = (float) k;
        if (B >= 2 && P > 0)
        {
            const float pFloat = (float) P;
            for (int s = 0; s < subBlocks; ++s)
                deviation[s] = deviation[s] - pFloat * fundamentalAt[s] - (phaseBlock[s * sub] - kFloat * phiAt[s]);
        }
        else
        {
            // With a single band there is no fundamental band to measure against.
            for (int s = 0; s < subBlocks; ++s)
                deviation[s] = deviation[s] - 0.0f - (phaseBlock[s * sub] - kFloat * phiAt[s]);
        }
        const size_t stepRow = e.deviation.size();
        const int member = phasors.count;
        computeSineCosine (e.deviation.data(), e.deviationSine.data() + member * stepRow,
                           e.deviationCosine.data() + member * stepRow, subBlocks);

        float* historyCosine = e.history (e.phasorHistoryCosine, k);
        float* historySine = e.history (e.phasorHistorySine, k);
        float& sumCosine = e.phasorSumCosine[(size_t) k];
        float& sumSine = e.phasorSumSine[(size_t) k];

        if (renormalise)
        {
            const float baseCosine = historyCosine[e.historyPos];
            const float baseSine = historySine[e.historyPos];
            for (int i = 0; i < historyLength; ++i)
            {
                historyCosine[i] -= baseCosine;
                historySine[i] -= baseSine;
            }
            sumCosine -= baseCosine;
            sumSine -= baseSine;
        }

        phasors.cosineHistory[member] = historyCosine;
        phasors.sineHistory[member] = historySine;
        phasors.cosineSum[member] = &sumCosine;
        phasors.sineSum[member] = &sumSine;
        if (++phasors.count == PhasorSumGroup::size)
            sumPhasorGroup (phasors, e.deviationCosine.data(), e.deviationSine.data(), stepRow, subBlocks,
                            e.historyPos, historyLength);
    }
    sumPhasorGroup (phasors, e.deviationCosine.data(), e.deviationSine.data(), e.deviation.size(), subBlocks,
                    e.historyPos, historyLength);

    // 7. Harmonics above the last rendered one end this block silent.
    for (int k = R + 1; k < K; ++k)
    {
        float* edges = e.storedEdges (k, blockPos);
        edges[0] = edges[1] = 0.0f;
    }

    // 8. Output of the block stored five hops earlier.
    const int ring = e.ringLength;
    const int w = wrapIndex (blockPos - ring / 2 - 1, ring);
    const int predecessor = wrapIndex (w - 1, ring);
    const int successor = wrapIndex (w + 1, ring);
    const bool voicedW = e.storedVoiced[(size_t) w] != 0;
    const bool voicedP = e.storedVoiced[(size_t) predecessor] != 0;
    const bool voicedS = e.storedVoiced[(size_t) successor] != 0;
    const int cutW = e.storedCuts[(size_t) w];
    const int cutP = e.storedCuts[(size_t) predecessor];
    const int cutS = e.storedCuts[(size_t) successor];
    const int harmonicCount = e.storedHarmonicCounts[(size_t) w];
    const int historyStart = e.storedHistoryPositions[(size_t) w];
    const int angles = h / sub + 1;
    bool fadeWindowFilled = false;
    const bool drawsLinesOnTheWay = sub >= 8 && h >= sub; // whole sub-blocks of the kernels' length
    const size_t scratchPart = e.deviation.size(); // at least angles
    float* lineStarts = e.windowScratch.data() + 3 * scratchPart;
    float* lineRises = e.windowScratch.data() + 4 * scratchPart;
    const float* risingHalf = e.fadeWindow.data();
    const float* fallingHalf = e.fadeWindow.data() + h;

    for (int j = 0; j < harmonicCount; ++j)
    {
        const float* phaseBlock = e.storedPhase (j, w);
        const float* magnitudeBlock = e.storedMagnitude (j, w);

        for (int ahead = j == 0 ? 1 : prefetchDistance; ahead <= prefetchDistance && j + ahead < harmonicCount; ++ahead)
        {
            const int next = j + ahead;
            if (*e.storedSilence (next, w) != 0)
                continue; // nearly always left out below
            prefetchBlock (e.storedPhase (next, w), e.storedMagnitude (next, w), h);
            for (auto* histories : { &e.phasorHistoryCosine, &e.phasorHistorySine })
            {
                const float* history = e.history (*histories, next);
                prefetchHistory (history, wrapIndex (historyStart, historyLength), angles, historyLength);
                prefetchHistory (history, wrapIndex (historyStart + e.lockWindow, historyLength), angles, historyLength);
            }
        }

        // 8.2.6: a quiet block whose neighbours end and start quiet too stays silent; no
        // work. Beside a sounding neighbour only the bend towards it sounds.
        const float* edgesW = e.storedEdges (j, w);
        const float predecessorLast = e.storedEdges (j, predecessor)[1];
        const float successorFirst = e.storedEdges (j, successor)[0];
        if (*e.storedSilence (j, w) != 0)
        {
            if (std::abs (predecessorLast) < resynthesis::inaudibleMagnitude
                && std::abs (successorFirst) < resynthesis::inaudibleMagnitude)
                continue;
            magnitudeBlock = e.zeroBuffer.data();
        }

        const auto weight = correctionWeight (j, voicedW, voicedP, voicedS, cutW, cutP, cutS);
        const float* fade = nullptr;
        if (weight == CorrectionWeight::fadingOut || weight == CorrectionWeight::fadingIn)
        {
            // 8.2.3 - 8.2.4: which fade weighs the correction.
            fade = weight == CorrectionWeight::fadingOut ? fallingHalf : risingHalf;
            if (! fadeWindowFilled)
            {
                fillHannWindow (2 * h, e.fadeWindow.data());
                fadeWindowFilled = true;
            }
        }

        // 8.2.5 - 8.2.7: the cosine of the phase, with the magnitudes bent at the edges to
        // meet the neighbours, summed.
        const float c = (edgesW[0] + predecessorLast) * 0.5f - edgesW[0];
        const float slope = ((edgesW[1] + successorFirst) * 0.5f - edgesW[1] - c) / (float) h;

        if (weight == CorrectionWeight::none)
        {
            accumulateHarmonic (phaseBlock, magnitudeBlock, nullptr, nullptr, phaseOffset, c, slope, out, h);
            continue;
        }

        // 8.2.1 - 8.2.2: mean deviation over the lock window centred on each sub-block, and a
        // straight line per sub-block towards the next angle; drawn on the way into the sum
        // where the sub-blocks are long enough for the kernels.
        const float* historyCosine = e.history (e.phasorHistoryCosine, j);
        const float* historySine = e.history (e.phasorHistorySine, j);
        const int from = wrapIndex (historyStart, historyLength);
        if (drawsLinesOnTheWay)
        {
            computePhaseCorrectionLines (historyCosine, historySine, historyLength, from, e.lockWindow, angles, sub,
                                         lineStarts, lineRises);
            accumulateHarmonicOnLines (phaseBlock, magnitudeBlock, lineStarts, lineRises, sub, fade, phaseOffset, c,
                                       slope, out, h);
        }
        else
        {
            computePhaseCorrection (historyCosine, historySine, historyLength, from, e.lockWindow, angles, sub,
                                    e.windowScratch.data(), e.correction.data());
            accumulateHarmonic (phaseBlock, magnitudeBlock, e.correction.data(), fade, phaseOffset, c, slope, out, h);
        }
    }

    // 9. Bookkeeping of the block written now.
    e.storedHarmonicCounts[(size_t) blockPos] = R + 1;
    e.storedHistoryPositions[(size_t) blockPos] = wrapIndex (e.historyPos - e.lockWindow / 2, historyLength);
    e.storedVoiced[(size_t) blockPos] = voiced ? 1 : 0;
    e.storedCuts[(size_t) blockPos] = C;
    e.blockPos = (blockPos + 1) % ring;
    e.historyPos = (e.historyPos + subBlocks) % historyLength;

    // 10.
    finishHop();
}

} // namespace kaloret
