/*
 * Computes the gains of a background mix and applies them block by block. The caller keeps the
 * running count of mixed samples and passes it back each time, which is how the end of the
 * background is noticed.
 */
#include "files/BackgroundMix.h"

#include <algorithm>

namespace kaloret
{

BackgroundMixGains backgroundMixGains (float crossFade, float pan)
{
    const float b = crossFade / 100.0f;
    const float p = pan / 100.0f;
    const float background = std::min (1.0f, 1.0f + b);
    // Cross-fade 50 and pan -20 give voice 0.5, left 1.0 and right 0.8.
    return { std::min (1.0f, 1.0f - b), std::min (1.0f, 1.0f - p) * background, std::min (1.0f, 1.0f + p) * background };
}

void mixBackgroundTrack (juce::AudioBuffer<float>& block, int start, int count, juce::AudioSource* background,
                         int backgroundChannels, juce::int64 backgroundLength, juce::int64& mixed,
                         const BackgroundMixGains& gains, juce::AudioBuffer<float>& scratch)
{
    // With a length of 1000 and 744 already mixed, a block of 256 is passed over: 1000 reaches the
    // end.
    if (count <= 0 || mixed + count >= backgroundLength)
        return;

    const int channels = std::min (2, block.getNumChannels());
    for (int ch = 0; ch < channels; ++ch)
        block.applyGain (ch, start, count, gains.voice);

    if (background != nullptr && backgroundChannels > 0)
    {
        scratch.clear (0, count);
        const juce::AudioSourceChannelInfo region (&scratch, 0, count);
        background->getNextAudioBlock (region);

        // A mono background feeds both sides from its first channel.
        const int second = backgroundChannels > 1 ? 1 : 0;
        block.addFrom (0, start, scratch, 0, 0, count, gains.left);
        if (channels > 1)
            block.addFrom (1, start, scratch, second, 0, count, gains.right);
    }

    mixed += count;
}

} // namespace kaloret
