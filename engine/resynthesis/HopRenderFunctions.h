#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace kaloret
{

class RenderTrackSlot;

/** Resamples count samples linearly to n samples: position x = (count / n) k in single
    precision, destination[k] = source[i] + (source[i + 1] - source[i]) (x - i), i = floor x,
    the last source sample held. */
void stretchLinear (const float* source, float* destination, int count, int n);

/** Multiplies length samples from start of the first channels channels by the rising
    (fadeIn) or falling half of a periodic Hann window of 2 length points. Does nothing when
    start < 0 or the range reaches past the buffer. */
void applyHannFade (juce::AudioBuffer<float>& buffer, int start, int length, bool fadeIn, int channels);

/** Fades a block of a slot's audio in over the first hop after the slot's start and out over
    the last hop before its end, where the slot asks for it (fadeInAtStart, fadeOutAtEnd):
    buffer samples from offset on hold slot samples first .. first + count, in the first
    channels channels. */
void applySlotEdgeFades (const RenderTrackSlot& slot, juce::AudioBuffer<float>& buffer, int offset, int first, int count,
                         int channels);

/** The harmonic cut of a frame: its sibilantHarmonics value for a note whose sibilants stay
    unshifted (mode -1, or mode 0 with the document's default set), else -1. A stored 0
    (no sibilant edge here) or a frame outside the list also gives -1, since a cut of 0
    would keep every harmonic at its source frequency. */
std::int32_t harmonicCutForFrame (std::int32_t sibilantMode, bool sibilantDefault,
                                  const std::vector<std::int32_t>& sibilantHarmonics, std::int32_t frame);

/** The engines' block length for an output step G: the power of two not below G, raised to
    the hop and lowered to 2048 for the high-rate engines, 1024 otherwise. */
int hopBlockLength (int outputStep, int hopSize, bool highRateEngines);

/** The gain of a frame from its amplitude and mute edits: the working over the analysed
    amplitude times the mute gain, at most 20. */
float frameGain (float amplitude, float analysedAmplitude, float muteGain);

/** Picks the source shift at the end of an edit from the best offsets at or below and at or
    above 0: the one that brings the accumulated offset nearer 0 (the one below only when it
    is not the lowest offset searched), taken in voiced frames or when it moves the
    accumulated offset towards 0, else 0. */
int chooseAlignmentOffset (int bestBelow, int bestAbove, int accumulated, bool voiced, int lowestSearched);

/** The mean of a curve over frame f and up to two frames before it (frames outside the curve
    are left out; 0 when none is inside). */
float meanOfLastThree (const std::vector<float>& curve, int f);

/** The value of a per-frame list at a frame, or fallback outside it. */
template <typename Values>
auto valueAt (const Values& values, int frame, typename Values::value_type fallback)
{
    return frame >= 0 && (size_t) frame < values.size() ? values[(size_t) frame] : fallback;
}

} // namespace kaloret
