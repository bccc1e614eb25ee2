#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace kaloret
{

/** Converts a stream of stereo blocks from one rate to another with a short windowed-sinc
    low-pass and linear interpolation: filter then interpolate when going down, interpolate
    then filter when going up.

    The state carries over from block to block, so a stream cut into blocks of any size
    gives the same samples as one long block. Nothing is allocated after construction.
    One thread at a time; non-copyable.
*/
class ResamplingFilter
{
public:
    /** A filter at ratio 1, reset. */
    ResamplingFilter();

    /** Sets the ratio (input samples per output sample) and rebuilds the kernel, then resets;
        does nothing when the ratio is unchanged. */
    void setRatio (float newRatio);

    /** Forgets the stream: clears the filter history and the rings, and arms the delay
        compensation that drops the filter's latency from the next output. */
    void reset();

    /** Resamples count samples of both channels of input from inputStart and writes the
        output from index 0 of output; returns the number of output samples written. A block
        may give no output at all while the filter fills. count stays below
        ringSize - taps, and output holds at least count / ratio + 2 samples. */
    int process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int inputStart, int count);

    //==============================================================================
    /** Input samples per output sample. */
    float getRatio() const noexcept            { return ratio; }

    /** Output samples still to be dropped after the last reset. */
    int getDelayLeft() const noexcept          { return delayLeft; }

    /** Unread samples of the interpolation ring. */
    int getAvailable() const noexcept          { return available; }

    /** The low-pass kernel in use. */
    const std::vector<float>& getKernel() const noexcept { return kernel; }

    static constexpr int channels = 2;
    static constexpr int ringSize = 32768;
    static constexpr int taps = 32;

private:
    void interpolate (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination,
                      int destinationStart, int count);
    float dotProduct (const float* samples) const noexcept;

    float ratio = 1.0f;
    juce::AudioBuffer<float> history { channels, ringSize };
    juce::AudioBuffer<float> ring { channels, ringSize };
    juce::AudioBuffer<float> tail { channels, taps };
    std::vector<float> kernel;
    mutable std::vector<float> scratch;
    int writeIndex = 0;
    int readIndex = 0;
    int available = 0;
    float fraction = 0.0f;
    int delayLeft = 0;

    JUCE_DECLARE_NON_COPYABLE (ResamplingFilter)
};

} // namespace kaloret
