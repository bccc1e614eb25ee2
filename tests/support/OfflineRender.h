#pragma once

#include "engine/document/DocumentCore.h"

#include <vector>

namespace kaloret::testsignals
{

/** Plays the document from 0 like a device rendering offline and returns the left channel
    of its first length samples. */
inline std::vector<float> renderLeftChannelOffline (DocumentCore& document, double rate, int blockSize, int length)
{
    document.realtimeRendering = false;
    document.setPlaybackFormat (blockSize, rate, true);
    document.startPlayback (0);

    juce::AudioBuffer<float> block (2, blockSize);
    std::vector<float> left;
    for (int position = 0; position < length; position += blockSize)
    {
        block.clear();
        const juce::AudioSourceChannelInfo region (&block, 0, blockSize);
        document.renderBlock (region, position);
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }

    document.stopPlayback();
    left.resize ((size_t) length);
    return left;
}

} // namespace kaloret::testsignals
