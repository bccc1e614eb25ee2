#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret
{

/** One key the detection proposes: a key code, the scale (0 major, 1 minor) and its score. */
struct ScaleCandidate
{
    /** The key, as a key code (flat roots are 100 + pitch class). */
    juce::int32 keyCode = 0;

    /** 0 for "Major", 1 for "Minor". */
    juce::int32 scaleIndex = 0;

    /** How well the pitches fit this key, 0..1, higher is better. */
    float score = 0.0f;
};

/** The Krumhansl-Kessler probe-tone ratings of a major key, tonic first. */
extern const std::vector<float> majorKeyProfile;

/** The Krumhansl-Kessler probe-tone ratings of a minor key, tonic first. */
extern const std::vector<float> minorKeyProfile;

/** Rates all 24 major and minor keys against the pitches (semitones) and returns them best
    first; equal scores keep tonic order, major before minor. */
std::vector<ScaleCandidate> detectScales (const std::vector<float>& pitches);

/** Twelve bins (0 = C) of how much of the pitches falls on each pitch class; a pitch between
    two semitones is split between them by closeness, negative pitches count as 0 and
    pitches that are not finite are left out. */
std::vector<float> buildPitchClassHistogram (const std::vector<float>& pitches);

/** Pearson correlation of x with the first x.size() elements of y, in -1..1; 0 when either
    has no spread. When y is shorter, only as many pairs as y holds are used. */
float pearsonCorrelation (const std::vector<float>& x, const std::vector<float>& y);

} // namespace kaloret
