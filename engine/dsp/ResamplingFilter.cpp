/*
 * Resamples stereo by linear interpolation combined with a 32-tap low-pass that runs at the higher
 * of the two rates. process picks one of two paths by ratio, and the buffers swap roles: going
 * down, history is a linear filter input and ring a circular queue; going up, history is the queue
 * and ring the linear filter input. Read position, fraction and the last taps filter inputs carry
 * over between calls. setRatio resets all of this, because the two layouts are incompatible.
 */
#include "engine/dsp/ResamplingFilter.h"

#include "engine/dsp/SincLowPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kaloret
{

ResamplingFilter::ResamplingFilter()
    : kernel (makeWindowedSincLowPass (taps, 1.0f)),
      scratch ((size_t) taps)
{
    history.clear();
    ring.clear();
    tail.clear();
    reset();
}

void ResamplingFilter::setRatio (float newRatio)
{
    if (newRatio == ratio)
        return;

    ratio = newRatio;
    // The cutoff is relative to the rate the filter runs at, so ratios 2 and 0.5 both give 0.5.
    kernel = makeWindowedSincLowPass (taps, ratio > 1.0f ? 1.0f / ratio : ratio);
    reset();
}

void ResamplingFilter::reset()
{
    for (int ch = 0; ch < channels; ++ch)
    {
        // Clearing the first taps samples is enough: they are the carried filter input, and later
        // samples are written before they are read.
        history.clear (ch, 0, taps);
        ring.clear (ch, 0, taps);
    }

    writeIndex = readIndex = available = 0;
    fraction = 0.0f;
    // The filter lags by about half its taps. Going down, that lag is in input samples and is
    // converted: ratio 2 gives 8 output samples. Going up, it is already in output samples, 16.
    delayLeft = ratio > 1.0f ? (int) std::lround ((float) taps * 0.5f / ratio) : taps / 2;
}

float ResamplingFilter::dotProduct (const float* samples) const noexcept
{
    // Writes to the shared scratch member despite being const, so two threads may not call it on
    // one object.
    juce::FloatVectorOperations::multiply (scratch.data(), samples, kernel.data(), taps);

    float sum = 0.0f;
    for (int i = 0; i < taps; ++i)
        sum += scratch[(size_t) i];

    return sum;
}

void ResamplingFilter::interpolate (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination,
                                    int destinationStart, int count)
{
    const float* in[channels] = { source.getReadPointer (0), source.getReadPointer (1) };
    float* out[channels] = { destination.getWritePointer (0), destination.getWritePointer (1) };

    for (int k = 0; k < count; ++k)
    {
        const int next = (readIndex + 1) % ringSize;

        for (int ch = 0; ch < channels; ++ch)
        {
            const float a = in[ch][readIndex];
            out[ch][destinationStart + k] = a + (in[ch][next] - a) * fraction;
        }

        fraction += ratio;

        // A loop, since a ratio above 1 can pass several samples: from fraction 0, ratio 2.5
        // advances two and leaves 0.5. Both channels share these indices, so they move once per
        // output sample.
        while (fraction >= 1.0f)
        {
            fraction -= 1.0f;
            readIndex = (readIndex + 1) % ringSize;
            --available;
        }
    }
}

int ResamplingFilter::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                               int inputStart, int count)
{
    // Keeps the carried taps samples plus the new block within the linear buffer.
    count = std::clamp (count, 0, ringSize - taps);
    const int inputChannels = std::max (1, input.getNumChannels());
    const bool inputClear = input.hasBeenCleared();
    const int capacity = output.getNumSamples();
    int n = 0;

    if (ratio > 1.0f)
    {
        // Filter at the input rate into the ring, then interpolate from it.
        for (int ch = 0; ch < channels; ++ch)
        {
            if (inputClear)
                history.clear (ch, taps, count);
            else
                history.copyFrom (ch, taps, input, std::min (ch, inputChannels - 1), inputStart, count);
        }

        for (int i = 0; i < count; ++i)
        {
            for (int ch = 0; ch < channels; ++ch)
                ring.setSample (ch, writeIndex, dotProduct (history.getReadPointer (ch, i)));

            writeIndex = (writeIndex + 1) % ringSize;
            ++available;
        }

        // Holds two samples back because interpolation also reads the next one: 1026 available at
        // ratio 2 give 512 outputs. Whatever capacity cuts off stays queued.
        n = std::max (0, (int) std::lround ((float) (available - 2) / ratio));
        n = std::min (n, capacity);

        if (n > 0)
            interpolate (ring, output, 0, n);

        for (int ch = 0; ch < channels; ++ch)
        {
            // Goes through tail because source and target ranges overlap when count is below taps.
            tail.copyFrom (ch, 0, history, ch, count, taps);
            history.copyFrom (ch, 0, tail, ch, 0, taps);
        }
    }
    else
    {
        // Interpolate from the ring of raw input, then filter at the output rate.
        for (int i = 0; i < count; ++i)
        {
            for (int ch = 0; ch < channels; ++ch)
                history.setSample (ch, writeIndex, inputClear ? 0.0f
                                                               : input.getSample (std::min (ch, inputChannels - 1), inputStart + i));

            writeIndex = (writeIndex + 1) % ringSize;
            ++available;
        }

        n = (int) std::lround ((float) (available - 2) / ratio);
        n = std::min ({ n, capacity, ringSize - taps });

        if (n > taps)
        {
            interpolate (history, ring, taps, n);

            for (int ch = 0; ch < channels; ++ch)
            {
                auto* out = output.getWritePointer (ch);
                const auto* filtered = ring.getReadPointer (ch);

                for (int i = 0; i < n; ++i)
                    out[i] = dotProduct (filtered + i);

                tail.copyFrom (ch, 0, ring, ch, n, taps);
                ring.copyFrom (ch, 0, tail, ch, 0, taps);
            }
        }
        else
        {
            // Too few samples to filter yet. The input stays queued in history and counts towards
            // the next call.
            n = 0;
        }
    }

    if (delayLeft > 0 && n > 0)
    {
        // The delay may span several calls: with 8 left and 5 produced, this call returns 0 and
        // leaves 3.
        const int dropped = std::min (delayLeft, n);

        for (int ch = 0; ch < channels; ++ch)
        {
            auto* out = output.getWritePointer (ch);
            std::memmove (out, out + dropped, sizeof (float) * (size_t) (n - dropped));
        }

        delayLeft -= dropped;
        n -= dropped;
    }

    return n;
}

} // namespace kaloret
