#pragma once

#include <cstdint>

namespace kaloret
{

/** One note as a host or a MIDI file sees it: where it sounds, its frequency and key, and
    its mean level. */
struct AraNoteRecord
{
    /** Start, seconds. */
    float start = 0.0f;
    /** End, seconds. */
    float end = 0.0f;
    /** Frequency, hertz. */
    float frequency = 0.0f;
    /** The note's pitch rounded to the nearest key (69 at the reference frequency). */
    std::int32_t pitchNumber = 0;
    /** Mean of amplitude times mute gain over the frames counted. */
    float volume = 0.0f;
};

} // namespace kaloret
