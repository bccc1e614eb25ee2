/*
 * Stateless helpers for rendering a clip hop by hop: edge fades, linear resampling, block length,
 * frame gain, source alignment and curve averages. Nothing is kept between calls, so results
 * depend on the arguments alone and the functions can be called in any order. Frames outside a
 * list and empty or oversized ranges give a neutral result: samples left as they are, -1 or 0.
 */
#include "engine/resynthesis/HopRenderFunctions.h"

#include "engine/resynthesis/RenderTrackSlot.h"
#include "engine/dsp/Windows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kaloret
{

namespace
{
    // w[k] of a periodic Hann window of points points.
    float periodicHann (int k, int points)
    {
        return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) k / (float) points);
    }
}

void applySlotEdgeFades (const RenderTrackSlot& slot, juce::AudioBuffer<float>& buffer, int offset, int first, int count,
                         int channels)
{
    const int hop = slot.hopSize;
    const int last = first + count;

    // The block and the fade overlap when both tests hold. Weight k = 0 silences the slot's first
    // sample, and k = hop, one past the loop, would be 1, so the fade joins the unfaded audio
    // without a step.
    if (slot.fadeInAtStart && first < slot.startSample + hop && last > slot.startSample)
        for (int p = std::max (first, slot.startSample); p < std::min (last, slot.startSample + hop); ++p)
            for (int ch = 0; ch < channels; ++ch)
                buffer.setSample (ch, offset + p - first,
                                  buffer.getSample (ch, offset + p - first) * periodicHann (p - slot.startSample, 2 * hop));

    // Starts at k = hop, the window's peak, and ends at 2 hop - 1, just above 0. In a slot shorter
    // than two hops both fades multiply the shared samples.
    if (slot.fadeOutAtEnd && first < slot.endSample && last > slot.endSample - hop)
        for (int p = std::max (first, slot.endSample - hop); p < std::min (last, slot.endSample); ++p)
            for (int ch = 0; ch < channels; ++ch)
                buffer.setSample (ch, offset + p - first,
                                  buffer.getSample (ch, offset + p - first)
                                      * periodicHann (hop + p - (slot.endSample - hop), 2 * hop));
}

void stretchLinear (const float* source, float* destination, int count, int n)
{
    if (count <= 0 || n <= 0)
        return;

    // The last source sample is not mapped to the last output: 4 samples to 8 give a step of 0.5,
    // so k = 7 lands at 3.5 and holds source[3].
    const float step = (float) count / (float) n;

    for (int k = 0; k < n; ++k)
    {
        const float x = step * (float) k;
        // Rounding in single precision could carry x up to count, so the index is capped before it
        // is used to read.
        const int i = std::min ((int) x, count - 1);
        destination[k] = i + 1 < count ? source[i] + (source[i + 1] - source[i]) * (x - (float) i) : source[i];
    }
}

void applyHannFade (juce::AudioBuffer<float>& buffer, int start, int length, bool fadeIn, int channels)
{
    if (start < 0 || length <= 0 || start + length > buffer.getNumSamples())
        return;

    // At most one hop long; a stack window keeps the render free of allocations.
    constexpr int longest = 4096;
    float window[2 * longest];
    if (length > longest)
        return;

    fillHannWindow (2 * length, window);
    const float* half = fadeIn ? window : window + length;

    for (int ch = 0; ch < std::min (channels, buffer.getNumChannels()); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch, start);
        for (int i = 0; i < length; ++i)
            samples[i] *= half[i];
    }
}

std::int32_t harmonicCutForFrame (std::int32_t sibilantMode, bool sibilantDefault,
                                  const std::vector<std::int32_t>& sibilantHarmonics, std::int32_t frame)
{
    const bool unshifted = sibilantMode == -1 || (sibilantMode == 0 && sibilantDefault);

    if (! unshifted || frame < 0 || (size_t) frame >= sibilantHarmonics.size())
        return -1;

    const auto cut = sibilantHarmonics[(size_t) frame];
    return cut > 0 ? cut : -1;
}

int hopBlockLength (int outputStep, int hopSize, bool highRateEngines)
{
    int n = 1;
    while (n < outputStep)
        n *= 2;

    // Step 300 with hop 256 gives 512; step 100 gives 128, raised to 256. The upper limit comes
    // last and so wins over the hop.
    n = std::max (n, hopSize);
    return std::min (n, highRateEngines ? 2048 : 1024);
}

float frameGain (float amplitude, float analysedAmplitude, float muteGain)
{
    // The small offsets keep silence finite: 0 over 0 yields the mute gain, while 0.01 over 0
    // would yield 101 and is held at 20.
    return std::min (20.0f, (amplitude + 1.0e-4f) / (analysedAmplitude + 1.0e-4f) * muteGain);
}

int chooseAlignmentOffset (int bestBelow, int bestAbove, int accumulated, bool voiced, int lowestSearched)
{
    const int withBelow = std::abs (accumulated + bestBelow);
    const int withAbove = std::abs (accumulated + bestAbove);
    const int now = std::abs (accumulated);

    // With 30 accumulated, offsets -20 and 50 leave 10 and 80, so -20 is taken. A tie goes to the
    // offset above.
    if (withBelow < withAbove && bestBelow != lowestSearched)
        return (voiced || withBelow < now) ? bestBelow : 0;

    return (voiced || withAbove < now) ? bestAbove : 0;
}

float meanOfLastThree (const std::vector<float>& curve, int f)
{
    float sum = 0.0f;
    int count = 0;

    // A frame just past the end still averages the two values before it; a negative frame skips
    // the loop.
    for (int i = f; i >= std::max (0, f - 2); --i)
    {
        if ((size_t) i < curve.size())
        {
            sum += curve[(size_t) i];
            ++count;
        }
    }

    return count > 0 ? sum / (float) count : 0.0f;
}

} // namespace kaloret
