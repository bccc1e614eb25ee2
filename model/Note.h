#pragma once

#include <cstdint>

namespace kaloret
{

/** One note of a clip: a half-open range of analysis frames with its pitch.

    Notes of a clip are ascending and do not overlap. The analysis creates them with both
    flags set; split and merge carry the flags along unchanged.
*/
struct Note
{
    /** First frame of the note. */
    std::int32_t start = 0;
    /** Frame after the last frame of the note. */
    std::int32_t end = 0;
    /** The note's pitch in semitones (69 at the reference frequency). */
    float pitch = 0.0f;
    /** Stored with the note; set when the analysis creates it. */
    bool flag1 = false;
    /** Stored with the note; set when the analysis creates it. */
    bool flag2 = false;
    /** Sibilant pitch shifting: 0 follows the default, 1 shifts the sibilants, -1 does not. */
    std::int32_t sibilantMode = 0;

    /** Number of frames the note covers. */
    std::int32_t getLength() const noexcept { return end - start; }

    bool operator== (const Note& other) const noexcept
    {
        return start == other.start && end == other.end && pitch == other.pitch
            && flag1 == other.flag1 && flag2 == other.flag2 && sibilantMode == other.sibilantMode;
    }

    bool operator!= (const Note& other) const noexcept { return ! operator== (other); }
};

} // namespace kaloret
