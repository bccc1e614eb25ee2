#pragma once

#include "support/VoiceScore.h"

#include <cstdint>

namespace kaloret::testsignals
{

/** What kind of melody to make. */
struct MelodySettings
{
    VoiceRange range = VoiceRange::man;
    double lowestPitch = 0.0;      ///< semitones; 0 with highestPitch 0 takes the range's own
    double highestPitch = 0.0;
    double tempo = 100.0;          ///< beats per minute
    double duration = 4.0;         ///< seconds of audio, lead-in and tail included
    std::uint64_t seed = 1;

    double leadIn = 0.25;          ///< seconds of silence before the first note
    double tail = 0.3;             ///< seconds after the last note
    double restChance = 0.3;       ///< a rest between two notes
    double legatoChance = 0.3;     ///< otherwise, a glide into the next note without a dip
    double vibratoChance = 0.5;    ///< vibrato on notes long enough for it
    double fricativeChance = 0.5;  ///< a fricative in a rest, before the next note
    double breathChance = 0.3;     ///< a breath in a rest
    double detuneCents = 0.0;      ///< notes sit up to this far off the semitone grid
};

/** Makes random but seeded melodies with known notes for tests and benchmarks.

    Notes last an eighth to a half note at the tempo and step through the range mostly by
    small intervals; between them come rests (with breaths and fricatives), detached
    repeats with a short dip, or glides. Long notes may carry vibrato; each note has its
    own vowel and level.
*/
class MelodyMaker
{
public:
    /** Makes the melody of the settings' seed. */
    static VoiceScore makeMelody (const MelodySettings& settings);
};

} // namespace kaloret::testsignals
