#pragma once

#include "engine/dsp/Windows.h"
#include "engine/resynthesis/ResynthesisConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

// The decisions the harmonic synthesis takes per output harmonic, as small pure functions so
// that each rule can be checked on its own. Inline: the synthesis is built once per vector
// width and takes them into each build.

//==============================================================================
/** The formant model of a downward shift: the breakpoints A of the source fundamental and,
    per breakpoint, the shift D in harmonic numbers that moves the target's breakpoints back
    onto the source's. Both fundamentals are in bins at the internal rate. */
inline void fillFormantShiftTable (float sourceBin, float targetBin, bool highVoice, float* A, float* D)
{
    float T[formantBreakpointCount];
    fillFormantBreakpoints (sourceBin, highVoice, A);
    fillFormantBreakpoints (targetBin, highVoice, T);
    for (int i = 0; i < formantBreakpointCount; ++i)
        D[i] = (A[i] - T[i]) / sourceBin;
}

/** The shift at frequency f (bins at the internal rate): D's first value up to A's first
    breakpoint, its last from the last one on, linear between neighbouring breakpoints. */
inline float formantShiftAt (float f, const float* A, const float* D)
{
    constexpr int last = formantBreakpointCount - 1;
    if (f <= A[0])
        return D[0];
    if (f >= A[last])
        return D[last];

    for (int i = 1; i < formantBreakpointCount; ++i)
    {
        if (A[i - 1] <= f && f <= A[i])
        {
            const float span = A[i] - A[i - 1];
            return span > 0.0f ? D[i - 1] + (D[i] - D[i - 1]) * (f - A[i - 1]) / span : D[i - 1];
        }
    }

    return D[last];
}

/** Where output harmonic k reads the source harmonic series: (k E + shift) L, the shift
    taken from the formant model only when the pitch goes down and k > 0. sourceBin is the
    source fundamental in bins at the internal rate. */
inline float harmonicSourcePosition (int k, float E, float L, float sourceBin, const float* A, const float* D)
{
    float shift = 0.0f;
    if (k > 0 && E < 1.0f)
        shift = formantShiftAt ((float) k * sourceBin, A, D);
    return ((float) k * E + shift) * L;
}

//==============================================================================
/** The source bands an output harmonic reads: the two around its position with their
    weights and the dominant one, or its own band when it lies at or above the cut. */
struct HarmonicSource
{
    int lo = 0, hi = 0, dominant = 0;
    float lowWeight = 1.0f, highWeight = 0.0f;
    bool pitched = true;
    bool skipped = false; ///< a negative position, or a band beyond the analysed ones
};

/** The bands for output harmonic k at source position p, with harmonic cut C (-1: none)
    and B analysed bands. The dominant band is lo when both are the same, hi when lo is the
    fundamental band, else the nearer one (hi on a tie). */
inline HarmonicSource findHarmonicSource (int k, float p, int C, int B)
{
    HarmonicSource s;
    s.lo = s.hi = s.dominant = k;
    s.pitched = C == -1 || k < C;

    if (s.pitched)
    {
        const float floorP = std::floor (p);
        const float ceilP = std::ceil (p);
        if (! (floorP >= 0.0f) || ceilP >= (float) B)
        {
            s.skipped = true;
            return s;
        }

        s.lo = (int) floorP;
        s.hi = (int) ceilP;
        s.lowWeight = 1.0f - (p - floorP);
        s.highWeight = 1.0f - (ceilP - p);
        s.dominant = s.lo == s.hi ? s.lo : (s.lo < 1 ? s.hi : (s.highWeight < s.lowWeight ? s.lo : s.hi));
    }

    s.skipped = s.dominant >= B || s.hi >= B;
    return s;
}

/** How an output harmonic's magnitude and phase tracks are made from its source bands. */
enum class HarmonicTrack
{
    ownBand,       ///< at or above the cut: its own band, unchanged
    singleBand,    ///< on a source harmonic: that band
    aboveFundamental, ///< between the fundamental band and band 1: band 1
    dominantBand,  ///< from harmonic 5 on: the dominant band scaled by the peak ratio
    mixedBands     ///< up to harmonic 4: both neighbours mixed by their amplitudes
};

inline HarmonicTrack chooseHarmonicTrack (int k, const HarmonicSource& s)
{
    if (! s.pitched)
        return HarmonicTrack::ownBand;
    if (s.lo == s.hi)
        return HarmonicTrack::singleBand;
    if (s.lo == 0)
        return HarmonicTrack::aboveFundamental;
    return k > resynthesis::lastMixedHarmonic ? HarmonicTrack::dominantBand : HarmonicTrack::mixedBands;
}

/** The dominant band's amplitude factor G = (P_hi w_hi + P_lo w_lo + eps) / (eps + P_Q),
    eps = max(1e-7, 0.01 P_Q), from the bands' peak magnitudes. */
inline float dominantBandGain (float peakLo, float peakHi, float peakDominant, float lowWeight, float highWeight)
{
    const float epsilon = std::max (resynthesis::peakRatioFloor, resynthesis::peakRatioRelative * peakDominant);
    return (peakHi * highWeight + peakLo * lowWeight + epsilon) / (epsilon + peakDominant);
}

/** An unvoiced harmonic above 5 whose dominant band a lower harmonic already took: its
    phase is not tuned and its amplitude factor is halved. */
inline bool sharesNoiseBand (int k, bool voiced, bool bandAlreadyUsed)
{
    return ! voiced && k > resynthesis::lastTunedNoiseHarmonic && bandAlreadyUsed;
}

/** The source band whose phase deviation harmonic k locks to: its own up to harmonic 6,
    then the one nearest E k; within the B analysed bands. */
inline int phaseReferenceBand (int k, float E, int B)
{
    const int P = k <= resynthesis::lastSelfReferencedHarmonic ? k : (int) std::lround (E * (float) k);
    return std::clamp (P, 0, B - 1);
}

//==============================================================================
/** How the phase correction reaches harmonic j of the block being output. */
enum class CorrectionWeight
{
    none,     ///< the stored phase alone
    full,
    fadingOut, ///< weighed by the falling half of a Hann window over the block
    fadingIn   ///< weighed by the rising half
};

/** Harmonic 0 and harmonics at or above the block's cut take none. Above harmonic 4 an
    unvoiced block takes none, unless it sits between a voiced and an unvoiced block: then
    the correction fades out (voiced before) or in (voiced after). Every other harmonic takes
    it whole, fading out where the next block's cut reaches it and in where the previous
    block's did (neither when both). cut -1 is none. */
inline CorrectionWeight correctionWeight (int j, bool voiced, bool previousVoiced, bool nextVoiced, int cut,
                                          int previousCut, int nextCut)
{
    const bool fadeOut = ! voiced && previousVoiced && ! nextVoiced;
    const bool fadeIn = ! voiced && ! previousVoiced && nextVoiced;
    const bool uncut = cut == -1 || j < cut;
    const bool unvoicedHigh = ! voiced && j > resynthesis::lastCorrectedUnvoicedHarmonic;

    if (j == 0 || ! uncut || (unvoicedHigh && ! fadeOut && ! fadeIn))
        return CorrectionWeight::none;

    if (unvoicedHigh)
        return fadeOut ? CorrectionWeight::fadingOut : CorrectionWeight::fadingIn;

    const bool cutFadeOut = nextCut != -1 && nextCut <= j;
    const bool cutFadeIn = previousCut != -1 && previousCut <= j;
    if (cutFadeOut != cutFadeIn)
        return cutFadeOut ? CorrectionWeight::fadingOut : CorrectionWeight::fadingIn;

    return CorrectionWeight::full;
}

} // namespace kaloret
