#pragma once

namespace kaloret
{

/** Fixed numbers of the harmonic resynthesis engine and its synthesis step. */
namespace resynthesis
{
    /** A frame is split into this many sub-blocks for the phase-locking analysis. */
    constexpr int subBlocksPerFrame = 512;

    /** Smallest transform (and synthesis window) size built per engine. */
    constexpr int smallestTransformSize = 32;

    /** Harmonic bands are never transformed at fewer points than this. */
    constexpr int smallestBandSize = 64;

    /** Frames the ring must hold before the fundamental can be followed. */
    constexpr int warmUpFrames = 2;

    /** Slots of the analysis ring (oldest, middle, newest frame). */
    constexpr int ringSlots = 3;

    /** Hops between two renormalisations of the phasor histories. */
    constexpr int renormalisationPeriod = 20;

    /** Harmonics whose phasor histories are summed side by side. */
    constexpr int phasorSumGroup = 4;

    /** Output harmonics up to this one mix both neighbouring source bands. */
    constexpr int lastMixedHarmonic = 4;

    /** Output harmonics up to this one lock to their own source band. */
    constexpr int lastSelfReferencedHarmonic = 6;

    /** Unvoiced harmonics above this one take a shared band's phase untuned. */
    constexpr int lastTunedNoiseHarmonic = 5;

    /** Harmonics of an unvoiced block above this one take no phase correction. */
    constexpr int lastCorrectedUnvoicedHarmonic = 4;

    /** Floor and relative part of the peak ratio's guard term. */
    constexpr float peakRatioFloor = 1.0e-7f;
    constexpr float peakRatioRelative = 0.01f;

    /** Keeps the weights of a two-band mix finite in silence. */
    constexpr float mixFloor = 1.0e-12f;

    /** Nodes of the interpolation between a narrow band's envelope sums: Lagrange's of
        degree five, two nodes before the sample's step, four from its start. */
    constexpr int envelopeNodes = 6;

    /** Floats per node in the table of interpolation weights (the places of the longest
        node step). */
    constexpr int envelopeWeightRow = 32;

    /** Magnitudes below this (140 dB under full scale, beneath the last bit of 24-bit audio)
        are inaudible: a harmonic block that stays under it, beside neighbours that meet it
        under it, is left out of the output. */
    constexpr float inaudibleMagnitude = 1.0e-7f;
}

} // namespace kaloret
