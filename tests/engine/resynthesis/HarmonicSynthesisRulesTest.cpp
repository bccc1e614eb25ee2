/*
 * Pins down, mostly as tables, the rules that decide where each harmonic of a resynthesised voice
 * takes its sound and phase from. A formant shift table is filled first and turned into a
 * fractional source position; a position is split into neighbouring bands with weights, and that
 * result selects how the harmonic is tracked. Separate rules set the gain of the dominant band,
 * the sharing of noise bands, the phase reference and the fades of the phase correction. The
 * functions get their inputs as arguments, so the rows do not depend on one another.
 */
#include "engine/resynthesis/HarmonicSynthesisRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kaloret
{
namespace
{

TEST (HarmonicSynthesisRules, TheSourceBandsAroundAPosition)
{
    struct Case
    {
        const char* what;
        int k;
        float p;
        // A cut of -1 means no cut. Otherwise it is compared with k, not with p: at cut 3,
        // harmonic 2 may still read band 3, while harmonic 3 falls back to its own band.
        int cut, bands;
        int lo, hi, dominant;
        float lowWeight, highWeight;
        bool pitched, skipped;
    };
    // On a whole position both bands are the same and both weights are 1, so adding the two would
    // count that band twice. Between bands 0 and 1 the upper one dominates even at 0.25, where
    // band 0 is nearer. A position of 9.25 with 10 bands is skipped because its upper neighbour,
    // band 10, does not exist.
    const Case cases[] = {
        { "nearer the lower band", 4, 5.25f, -1, 20, 5, 6, 5, 0.75f, 0.25f, true, false },
        { "nearer the upper band", 4, 5.75f, -1, 20, 5, 6, 6, 0.25f, 0.75f, true, false },
        { "a tie goes up", 5, 6.5f, -1, 20, 6, 7, 7, 0.5f, 0.5f, true, false },
        { "above the fundamental band", 1, 0.25f, -1, 20, 0, 1, 1, 0.75f, 0.25f, true, false },
        { "on a band", 3, 3.0f, -1, 20, 3, 3, 3, 1.0f, 1.0f, true, false },
        { "a negative position", 2, -0.5f, -1, 20, 2, 2, 2, 1.0f, 0.0f, true, true },
        { "past the last band", 9, 9.25f, -1, 10, 9, 9, 9, 1.0f, 0.0f, true, true },
        { "below the cut", 2, 2.5f, 3, 20, 2, 3, 3, 0.5f, 0.5f, true, false },
        { "at the cut: its own band", 3, 4.25f, 3, 20, 3, 3, 3, 1.0f, 0.0f, false, false },
        { "above the cut, past the bands", 12, 4.0f, 3, 10, 12, 12, 12, 1.0f, 0.0f, false, true },
    };

    for (const auto& c : cases)
    {
        const auto s = findHarmonicSource (c.k, c.p, c.cut, c.bands);
        EXPECT_EQ (s.skipped, c.skipped) << c.what;
        EXPECT_EQ (s.pitched, c.pitched) << c.what;
        // For a skipped harmonic the bands and weights in the table are not compared, so callers
        // should look at `skipped` first.
        if (c.skipped)
            continue;
        EXPECT_EQ (s.lo, c.lo) << c.what;
        EXPECT_EQ (s.hi, c.hi) << c.what;
        EXPECT_EQ (s.dominant, c.dominant) << c.what;
        EXPECT_FLOAT_EQ (s.lowWeight, c.lowWeight) << c.what;
        EXPECT_FLOAT_EQ (s.highWeight, c.highWeight) << c.what;
    }
}

TEST (HarmonicSynthesisRules, HarmonicsUpToFourMixTheirNeighboursAndFromFiveTakeTheDominantBand)
{
    struct Case { int k; float p; int cut; HarmonicTrack track; };
    // The first two rows differ in k alone and show the switch from mixing to the dominant band.
    // The other kinds do not hang on that limit: a whole position gives a single band, a position
    // between 0 and 1 gives `aboveFundamental` for harmonics 2 and 7 alike, and a cut at 5 turns
    // harmonic 5 from the dominant band to its own.
    const Case cases[] = {
        { 4, 5.25f, -1, HarmonicTrack::mixedBands },
        { 5, 5.25f, -1, HarmonicTrack::dominantBand },
        { 1, 1.5f, -1, HarmonicTrack::mixedBands },
        { 6, 3.0f, -1, HarmonicTrack::singleBand },
        { 2, 0.5f, -1, HarmonicTrack::aboveFundamental },
        { 7, 0.5f, -1, HarmonicTrack::aboveFundamental },
        { 5, 5.25f, 5, HarmonicTrack::ownBand },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chooseHarmonicTrack (c.k, findHarmonicSource (c.k, c.p, c.cut, 20)), c.track) << "harmonic " << c.k;
}

TEST (HarmonicSynthesisRules, TheDominantBandsFactorGuardsWithAHundredthOfItsPeakAndNoLessThanATenMillionth)
{
    struct Case { float peakLo, peakHi, lowWeight, highWeight; bool dominantHigh; };
    const Case cases[] = {
        { 1.0f, 3.0f, 0.5f, 0.5f, true },       // a hundredth of the peak: 0.03
        { 3.0f, 1.0f, 0.75f, 0.25f, false },
        { 1.0e-6f, 3.0e-6f, 0.8f, 0.2f, false }, // a hundredth is below the floor: 1e-7
        { 0.0f, 0.0f, 0.5f, 0.5f, true },
    };

    for (const auto& c : cases)
    {
        // The peak passed to the function must be that of the dominant band, which is not always
        // the larger one: in the third row it is the smaller.
        const float peak = c.dominantHigh ? c.peakHi : c.peakLo;
        const float epsilon = std::max (1.0e-7f, 0.01f * peak);
        // The same epsilon stands above and below the line, so two silent bands give 1e-7 / 1e-7 =
        // 1 and not 0 / 0.
        const float expected = (c.peakHi * c.highWeight + c.peakLo * c.lowWeight + epsilon) / (epsilon + peak);
        EXPECT_FLOAT_EQ (dominantBandGain (c.peakLo, c.peakHi, peak, c.lowWeight, c.highWeight), expected)
            << c.peakLo << " / " << c.peakHi;
    }

    // Written-out results check the formula independently of the loop. Here a hundredth of the
    // peak is 1e-8, so the floor of 1e-7 applies: (0.6 + 0.8 + 0.1) / (0.1 + 1), in millionths.
    EXPECT_FLOAT_EQ (dominantBandGain (1.0e-6f, 3.0e-6f, 1.0e-6f, 0.8f, 0.2f), 1.5f / 1.1f);
    EXPECT_FLOAT_EQ (dominantBandGain (1.0f, 3.0f, 3.0f, 0.5f, 0.5f), 2.03f / 3.03f);
}

TEST (HarmonicSynthesisRules, OnlyUnvoicedHarmonicsAboveFiveHalveASharedBand)
{
    struct Case { int k; bool voiced, used, halved; };
    // The second, third and fourth rows each change one condition of the first, and each change
    // alone is enough to stop the halving.
    const Case cases[] = {
        { 6, false, true, true },  { 5, false, true, false }, { 6, true, true, false },
        { 6, false, false, false }, { 40, false, true, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sharesNoiseBand (c.k, c.voiced, c.used), c.halved) << "harmonic " << c.k;
}

TEST (HarmonicSynthesisRules, UpToHarmonicSixTheOwnBandIsTheReferenceThenTheOneNearestItsPitch)
{
    struct Case { int k; float E; int bands, reference; };
    // Harmonic 7 at 1.3 gives 9.1 and so band 9, whereas harmonic 6 stays at 6 although 7.8 would
    // round to 8. The limit to the last band holds for both branches: 16 becomes 9 with 10 bands,
    // and harmonic 5 becomes 2 with 3 bands.
    const Case cases[] = {
        { 6, 1.3f, 20, 6 }, { 7, 1.3f, 20, 9 }, { 1, 2.0f, 20, 1 },  { 0, 2.0f, 20, 0 },
        { 7, 0.5f, 20, 4 },  // 3.5 rounds away from zero
        { 8, 2.0f, 10, 9 },  // within the analysed bands
        { 5, 1.0f, 3, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (phaseReferenceBand (c.k, c.E, c.bands), c.reference) << "harmonic " << c.k << " at " << c.E;
}

TEST (HarmonicSynthesisRules, CutAndVoicingFadesOfThePhaseCorrection)
{
    using W = CorrectionWeight;
    struct Case
    {
        const char* what;
        int j;
        bool voiced, previousVoiced, nextVoiced;
        int cut, previousCut, nextCut;
        W weight;
    };
    // Voicing matters from harmonic 5 up, and a cut affects the harmonics at or above it. One
    // voiced neighbour gives a fade towards or from it. When both neighbours call for a fade the
    // rules differ: between two voiced blocks an unvoiced harmonic gets no correction, while a
    // harmonic reached by the cuts on both sides keeps the full one.
    const Case cases[] = {
        { "the fundamental", 0, true, true, true, -1, -1, -1, W::none },
        { "a voiced harmonic", 5, true, true, true, -1, -1, -1, W::full },
        { "unvoiced, harmonic 4", 4, false, false, false, -1, -1, -1, W::full },
        { "unvoiced, harmonic 5", 5, false, false, false, -1, -1, -1, W::none },
        { "unvoiced after voiced", 5, false, true, false, -1, -1, -1, W::fadingOut },
        { "unvoiced before voiced", 5, false, false, true, -1, -1, -1, W::fadingIn },
        { "unvoiced between voiced", 5, false, true, true, -1, -1, -1, W::none },
        { "unvoiced after voiced, harmonic 4", 4, false, true, false, -1, -1, -1, W::full },
        { "at the block's cut", 3, true, true, true, 3, -1, -1, W::none },
        { "below the block's cut", 2, true, true, true, 3, -1, -1, W::full },
        { "the next block's cut reaches it", 3, true, true, true, -1, -1, 3, W::fadingOut },
        { "the next block's cut lies above", 2, true, true, true, -1, -1, 3, W::full },
        { "the previous block's cut reaches it", 4, true, true, true, -1, 3, -1, W::fadingIn },
        { "both cuts reach it", 4, true, true, true, -1, 3, 4, W::full },
        { "a voicing fade goes before a cut fade", 6, false, true, false, -1, -1, 3, W::fadingOut },
    };

    for (const auto& c : cases)
        EXPECT_EQ (correctionWeight (c.j, c.voiced, c.previousVoiced, c.nextVoiced, c.cut, c.previousCut, c.nextCut), c.weight)
            << c.what;
}

TEST (HarmonicSynthesisRules, ADownwardShiftReadsTheSourceWhereTheFormantModelMovesIt)
{
    // An octave down from a fundamental of 20 bins: the breakpoints of 20 and of 10 bins,
    // the shift between them in harmonic numbers, interpolated at each harmonic's frequency.
    for (const bool highVoice : { false, true })
    {
        const float source = 20.0f, target = 10.0f, E = 0.5f, L = 0.9f;
        const auto A = makeFormantBreakpoints (source, highVoice);
        const auto T = makeFormantBreakpoints (target, highVoice);
        std::vector<float> D;
        // Dividing by the source fundamental turns bins into harmonic numbers. For the high voice,
        // breakpoint 2 moves from 89.287 to 75.819 bins, a shift of 13.468 / 20 = 0.673.
        for (size_t i = 0; i < A.size(); ++i)
            D.push_back ((A[i] - T[i]) / source);

        // The caller owns both arrays, and they must be filled before `harmonicSourcePosition`
        // reads them. The first holds the source's breakpoints, the second the shifts.
        float tableA[formantBreakpointCount], tableD[formantBreakpointCount];
        fillFormantShiftTable (source, target, highVoice, tableA, tableD);
        EXPECT_EQ (std::vector<float> (tableA, tableA + formantBreakpointCount), A);
        EXPECT_EQ (std::vector<float> (tableD, tableD + formantBreakpointCount), D);

        for (int k = 0; k < 20; ++k)
        {
            const float f = (float) k * source;
            float shift = 0.0f;
            if (k > 0)
            {
                // The last shift is the fallback for a frequency beyond the last breakpoint.
                // Harmonic 0 skips this and keeps a shift of 0, so its position stays 0.
                shift = D.back();
                for (size_t i = 1; i < A.size(); ++i)
                    if (A[i - 1] <= f && f <= A[i])
                    {
                        // Harmonic 1 of the high voice lies at 20 bins, just above breakpoint 1 at
                        // 18.977. Its shift is about 0.477 + 0.197 x 0.0145 = 0.480, and its
                        // position (0.5 + 0.480) x 0.9, about 0.88.
                        shift = D[i - 1] + (D[i] - D[i - 1]) * (f - A[i - 1]) / (A[i] - A[i - 1]);
                        // The first matching segment wins, which settles a frequency that falls
                        // exactly on a shared breakpoint.
                        break;
                    }
            }
            EXPECT_FLOAT_EQ (harmonicSourcePosition (k, E, L, source, tableA, tableD), ((float) k * E + shift) * L)
                << (highVoice ? "high voice, " : "") << "harmonic " << k;
        }

        // Upwards, and without a change, no shift: p = k E L.
        for (const float up : { 1.0f, 1.5f })
            EXPECT_FLOAT_EQ (harmonicSourcePosition (7, up, L, source, tableA, tableD), 7.0f * up * L);
    }
}

} // namespace
} // namespace kaloret
