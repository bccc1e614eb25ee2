#pragma once

#include "support/VoiceGenerator.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kaloret::testsignals
{

/** Material on which note cutting is known to be hard, each kind sung by makeHardMelody. */
enum class HardMaterial
{
    bass,            ///< a low man's voice, notes from 60 to 90 Hz
    tremolo,         ///< every note with amplitude tremolo of 4 to 7 Hz and 1.5 to 4 dB, vibrato notes included
    doubled,         ///< two copies of one melody 5 to 15 cents and 10 to 30 ms apart
    consonantOnsets, ///< every note after a rest begins after an s, f, sh, t or k
    repeatedDeepDips,        ///< notes sung two to four times on one pitch, each again after a level dip of 6 to 12 dB lasting 40 to 150 ms
    repeatedShallowDips,     ///< the same with dips of 3 to 6 dB
    repeatedVoicedConsonants, ///< the same, each again after an l, n or m: the level 6 to 12 dB lower, the formants moved, the pitch going on
    glottalReattacks,        ///< the same, each again after an unvoiced gap of 10 to 40 ms
    semitoneSteps,           ///< legato steps of exactly a semitone, glided over 30 to 120 ms
    partSemitoneSteps,       ///< legato steps of 0.5 to 1 semitone, glided over 30 to 120 ms
    slowAttacks              ///< every note that does not glide in swells in over 150 to 300 ms
};

/** Every kind of hard material, in order. */
inline constexpr HardMaterial hardMaterials[] = { HardMaterial::bass, HardMaterial::tremolo, HardMaterial::doubled,
                                                  HardMaterial::consonantOnsets, HardMaterial::repeatedDeepDips,
                                                  HardMaterial::repeatedShallowDips, HardMaterial::repeatedVoicedConsonants,
                                                  HardMaterial::glottalReattacks, HardMaterial::semitoneSteps,
                                                  HardMaterial::partSemitoneSteps, HardMaterial::slowAttacks };

/** Names used on command lines and in the printed tables: "bass", "tremolo" and so on. */
const char* getName (HardMaterial kind);

/** What one generated take for pitch-track training or testing is made of. */
struct TakeSpec
{
    VoiceRange range = VoiceRange::man;
    double sampleRate = 44100.0;
    double snrDb = std::numeric_limits<double>::infinity();
    NoiseColour noiseColour = NoiseColour::white;
    double reverbMix = 0.0;
    double duration = 4.0;
    std::uint64_t seed = 1;

    /** "man 44100 Hz clean", "child 96000 Hz 20 dB reverb" and so on. */
    std::string describe() const;
};

/** Seeds of the network trainer's material start here; held-out material must use others. */
constexpr std::uint64_t trainingSeedBase = 1000;
/** Seeds of the accuracy benchmark's held-out material start here. */
constexpr std::uint64_t heldOutSeedBase = 900000;

/** Random melodies sung in every range with jitter, shimmer, vibrato, glides, onsets and
    releases, breaths and fricatives between the notes, sometimes a room, and white noise
    at the take's signal-to-noise ratio. */
class GeneratedTakes
{
public:
    /** Sings the take; keepRoomSignal also returns the room's sound of the notes. */
    static GeneratedVoice make (const TakeSpec& spec, bool keepRoomSignal = false);

    /** count takes cycling through ranges, rates (44.1, 48, 96 kHz), noise levels
        (clean, 40, 20, 10 dB) and rooms, seeds from seedBase on. */
    static std::vector<TakeSpec> makeSet (int count, std::uint64_t seedBase, double duration);

    /** Melody i of the note-onset benchmark: 10 s, sung by a man, a woman and a child in
        turn, seeded from heldOutSeedBase + 100 + i. */
    static GeneratedVoice makeOnsetMelody (int i, double sampleRate = 44100.0);

    /** Melody i (of any number) of one kind of hard material: 10 s, seeded from
        heldOutSeedBase + 200 + 50 * kind + i; bass by a man, the others by a man, a woman
        and a child in turn. */
    static GeneratedVoice makeHardMelody (HardMaterial kind, int i, double sampleRate = 44100.0);
};

} // namespace kaloret::testsignals
