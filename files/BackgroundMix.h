#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kaloret
{

/** The gains of one background mix: on the voice, and on the background into each channel. */
struct BackgroundMixGains
{
    float voice = 1.0f;
    float left = 1.0f;
    float right = 1.0f;
};

/** The gain law of the cross-fader (-100 voice only .. 100 background only) and the
    background's pan (-100 .. 100): the voice gets min(1, 1 - b), the background
    min(1, 1 + b), spread by min(1, 1 - p) to the left and min(1, 1 + p) to the right. */
BackgroundMixGains backgroundMixGains (float crossFade, float pan);

/** Mixes the background into count samples of a stereo block from start on: scales the
    voice, reads count samples of the background source and adds them with the gains, and
    counts them as mixed. Once the background's end would be reached, the block is left as
    it is. scratch holds at least two channels of count samples. */
void mixBackgroundTrack (juce::AudioBuffer<float>& block, int start, int count, juce::AudioSource* background,
                         int backgroundChannels, juce::int64 backgroundLength, juce::int64& mixed,
                         const BackgroundMixGains& gains, juce::AudioBuffer<float>& scratch);

} // namespace kaloret
