#pragma once

#include <cstdint>

namespace kaloret
{

/** One note of a clip: its frames start .. end - 1, its pitch in semitones, the two flags
    the analysis sets on creation and the note's sibilant pitch-shifting choice
    (0 follows the side bar, 1 shifts its sibilants, -1 does not). */
struct Note
{
    int32_t start = 0;
    int32_t end = 0;
    float pitch = 0.0f;
    bool flag1 = false;
    bool flag2 = false;
    int32_t sibilantMode = 0;

    bool operator== (const Note& other) const noexcept
    {
        return start == other.start && end == other.end && pitch == other.pitch
            && flag1 == other.flag1 && flag2 == other.flag2 && sibilantMode == other.sibilantMode;
    }

    bool operator!= (const Note& other) const noexcept { return ! operator== (other); }
};

} // namespace kaloret
