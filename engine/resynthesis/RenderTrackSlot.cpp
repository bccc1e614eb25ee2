/*
 * Turns a placement's times from seconds into sample counts at the slot's rate and empties its
 * output path on a seek. The clip length behind the tail pad comes from the reader bound at
 * construction. Resampler and FIFO are reset together, so that no filter state from the old
 * position reaches new audio.
 */
#include "engine/resynthesis/RenderTrackSlot.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

RenderTrackSlot::RenderTrackSlot (int frame, int hop, double rate, juce::AudioFormatReader* sourceReader, bool renderFlag)
    : frameSize (frame),
      hopSize (hop),
      sampleRate (rate),
      engineLatency (frame / 2 - hop),
      primeUntil (frame / 2 - hop),
      reader (frame, hop, rate),
      secondReader (frame, hop, rate)
{
    renderBuffer.clear();

    if (sourceReader != nullptr)
    {
        reader.setReader (sourceReader, renderFlag);
        secondReader.setReader (sourceReader, false);
    }
}

void RenderTrackSlot::setPlaybackWindow (double start, double end, double offset, double sourceEnd, double leadIn)
{
    startSample = (std::int32_t) std::lround (start * sampleRate);
    sourceStartSample = (std::int32_t) std::lround (offset * sampleRate);
    leadInSamples = std::max<std::int32_t> (0, (std::int32_t) std::lround (leadIn * sampleRate));
    setSourceOffset (end, sourceEnd);
}

void RenderTrackSlot::setSourceOffset (double end, double sourceEnd)
{
    endSample = (std::int32_t) std::lround (end * sampleRate);
    sourceEndSample = (std::int32_t) std::lround (sourceEnd * sampleRate);

    // The reader's length is already at the slot's rate.
    const auto clipLength = reader.totalLength();
    // Frame 2048, hop 512 and a clip of 1000 samples give 2048 - 488 = 1560; a clip of whole hops
    // gets the full frame.
    tailPad = frameSize - (hopSize > 0 ? clipLength % hopSize : 0);
}

void RenderTrackSlot::drainFifo (bool keepTail)
{
    if (! keepTail)
    {
        resampler.reset();
        outputFifo.reset();
        return;
    }

    // The tail must be read out before the resets below discard it.
    const int count = std::min (outputFifo.getFill(), (int) hopSize);
    // An empty FIFO still gets a buffer of one sample.
    juce::AudioBuffer<float> kept (outputFifo.getNumChannels(), std::max (1, count));
    kept.clear();
    const int stamp = outputFifo.readBlock (kept, 0, count, true);

    if (count > 0)
        kept.applyGainRamp (0, count, 1.0f, 0.0f);

    resampler.reset();
    outputFifo.reset();

    // Written back under the stamp it was read with, so the tail keeps its place in time.
    if (count > 0)
        outputFifo.writeBlock (kept, 0, count, stamp);
}

juce::AudioFormatReader* RenderTrackSlot::getSourceReader() const noexcept
{
    auto* view = reader.getSourceView();
    return view != nullptr ? view->getSource() : nullptr;
}

} // namespace kaloret
