/*
 * Cuts a clip into overlapping frames by keeping the latest hops in a ring of blocks. setReader
 * builds the chain from buffered view to reader source to resampler, and readFrameInto pulls hops
 * through it with readHop, then assembles the ring into the caller's buffer. expectedPosition
 * decides the cost: a match reads one hop, while another position seeks and refills the ring
 * unless the frame lies past the end.
 */
#include "engine/dsp/ResampledClipReader.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

ResampledClipReader::ResampledClipReader (int frame, int hop, double rate)
    : frameSize (frame), hopSize (hop), targetRate (rate)
{
    needsResampling = sourceRate != targetRate;
    prepare();
}

// The resampler reads from the reader source and is declared after it, so it goes first.
ResampledClipReader::~ResampledClipReader() = default;

void ResampledClipReader::setReader (juce::AudioFormatReader* reader, bool renderFlag)
{
    // The resampler holds a plain pointer to the reader source, so it must go first. The source in
    // turn owns the view, which leaves sourceView dangling until it is nulled.
    resampler.reset();
    readerSource.reset();
    sourceView = nullptr;

    // Whatever the ring holds came from the previous reader.
    expectedPosition = -1;

    if (reader == nullptr)
        return;

    numChannels = std::max (1, (int) reader->numChannels);
    sourceRate = reader->sampleRate > 0 ? reader->sampleRate : targetRate;

    sourceView = new BufferedAudioReader (reader, false, renderFlag);
    readerSource = std::make_unique<juce::AudioFormatReaderSource> (sourceView, true);
    readerSource->setNextReadPosition (0);

    resampler = std::make_unique<juce::ResamplingAudioSource> (readerSource.get(), false, numChannels);
    needsResampling = sourceRate != targetRate;
    // Source samples consumed per output sample: 48000 Hz to 24000 Hz gives 2.
    resampler->setResamplingRatio (sourceRate / targetRate);
    resampler->prepareToPlay (hopSize, targetRate);

    // With an unchanged channel count the old blocks stay; the reset expectedPosition keeps their
    // contents from being continued.
    if (blocks.empty() || blocks.front().getNumChannels() != numChannels)
        prepare();
}

void ResampledClipReader::prepare()
{
    // For a frame of 2048 and a hop of 512 this gives 4 blocks and a centre offset of 1280.
    blockCount = std::max (1, frameSize / std::max (1, hopSize));
    centreOffset = frameSize / 2 + hopSize / 2;

    blocks.clear();
    blocks.reserve ((size_t) blockCount);

    for (int i = 0; i < blockCount; ++i)
    {
        blocks.emplace_back (numChannels, hopSize);
        blocks.back().clear();
    }

    channelInfo.buffer = nullptr;
    channelInfo.startSample = 0;
    channelInfo.numSamples = hopSize;
    nextBlock = 0;
    expectedPosition = -1;
}

int ResampledClipReader::totalLength() const
{
    if (readerSource == nullptr || sourceView == nullptr)
        return 0;

    return (int) std::llround ((double) sourceView->lengthInSamples * targetRate / sourceRate);
}

void ResampledClipReader::readFrame (juce::AudioBuffer<float>& out, int position)
{
    readFrameInto (out, 0, position, false);
}

void ResampledClipReader::readFrameInto (juce::AudioBuffer<float>& out, int outStart, int position, bool continuing)
{
    if (readerSource == nullptr)
        return;

    // Must be decided before expectedPosition moves on at the end. Both conditions matter: the
    // caller's earlier samples are reusable only if this frame directly follows the last one.
    const bool onlyLastHop = continuing && position == expectedPosition;

    const auto total = totalLength();
    // The source's read position is in source samples; converting it to the target rate makes it
    // comparable with the total.
    const auto read = (int) std::llround ((double) readerSource->getNextReadPosition() * targetRate / sourceRate);
    const auto remaining = total - read;
    const bool pastTheEnd = remaining <= 0 && position - centreOffset >= total;

    if (position == expectedPosition)
    {
        // nextBlock is the oldest hop, the one that drops out of the new frame. Near the end only
        // the remaining samples are read: with 200 left and a hop of 512, the last 312 stay zero.
        auto& slot = blocks[(size_t) nextBlock];

        if (remaining < hopSize)
        {
            slot.clear();

            if (remaining > 0)
                readHop (slot, 0, remaining);
        }
        else
        {
            readHop (slot, 0, hopSize);
        }

        nextBlock = (nextBlock + 1) % blockCount;
    }
    else if (pastTheEnd)
    {
        // The whole frame lies after the end of an exhausted source: silence, no seek.
        for (auto& slot : blocks)
            slot.clear();
    }
    else
    {
        const auto first = std::max (0, position - centreOffset);
        readerSource->setNextReadPosition ((juce::int64) std::llround ((double) first * sourceRate / targetRate));
        // Drops samples the resampler buffered before the seek, which would otherwise leak into
        // the new frame.
        resampler->flushBuffers();

        // Walks the frame's hops from its start, which may be negative. With frame 2048, hop 512
        // and position 0, relative runs -1280, -768, -256, 256: two silent hops, one with 256
        // zeros then 256 samples, and one full hop. The reads follow each other, so one seek is
        // enough.
        auto relative = position - centreOffset;

        for (int i = 0; i < blockCount; ++i)
        {
            auto& slot = blocks[(size_t) nextBlock];

            if (relative < 0)
            {
                slot.clear();
                const auto silent = std::min (hopSize, -relative);

                if (hopSize - silent > 0)
                    readHop (slot, silent, hopSize - silent);
            }
            else
            {
                readHop (slot, 0, hopSize);
            }

            nextBlock = (nextBlock + 1) % blockCount;
            relative += hopSize;
        }
    }

    // Assembly: channel 0 the mean, then the clip's channels as they are.
    const auto extraChannels = std::min (out.getNumChannels() - 1, numChannels);
    const auto scale = 1.0f / (float) numChannels;

    // After any branch nextBlock points at the oldest hop, so i counts from oldest to newest, and
    // blockCount - 1 is the hop just read.
    for (int i = onlyLastHop ? blockCount - 1 : 0; i < blockCount; ++i)
    {
        const auto& slot = blocks[(size_t) ((nextBlock + i) % blockCount)];
        const auto offset = outStart + i * hopSize;
        auto* mean = out.getWritePointer (0, offset);

        if (numChannels == 1)
        {
            juce::FloatVectorOperations::copy (mean, slot.getReadPointer (0), hopSize);
        }
        else
        {
            for (int n = 0; n < hopSize; ++n)
            {
                float sum = 0.0f;

                for (int ch = 0; ch < numChannels; ++ch)
                    sum += slot.getSample (ch, n) * scale;

                mean[n] = sum;
            }
        }

        for (int ch = 0; ch < extraChannels; ++ch)
            juce::FloatVectorOperations::copy (out.getWritePointer (ch + 1, offset), slot.getReadPointer (ch), hopSize);
    }

    expectedPosition = position + hopSize;
}

void ResampledClipReader::readHop (juce::AudioBuffer<float>& slot, int start, int count)
{
    channelInfo.buffer = &slot;
    channelInfo.startSample = start;
    channelInfo.numSamples = count;

    // At equal rates the resampler is bypassed. Both paths advance the same reader source, so its
    // position stays valid for the end test.
    if (needsResampling)
        resampler->getNextAudioBlock (channelInfo);
    else
        readerSource->getNextAudioBlock (channelInfo);
}

} // namespace kaloret
