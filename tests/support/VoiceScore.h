#pragma once

#include <vector>

namespace kaloret::testsignals
{

/** The vowels the voice generator can sing. */
enum class Vowel
{
    a,
    e,
    i,
    o,
    u
};

/** Whose voice: sets the formants and the usual pitch range. */
enum class VoiceRange
{
    man,
    woman,
    child
};

/** Unvoiced sounds that can be placed between notes. */
enum class UnvoicedKind
{
    breath,
    s,
    sh,
    f,
    t, ///< a plosive: a short burst of high noise
    k  ///< a plosive: a short burst of lower noise
};

/** Voiced consonants a note can begin with: the pitch goes on while the level drops and the
    formants move to the consonant's. */
enum class VoicedConsonant
{
    none,
    l,
    n,
    m
};

/** One sung note of a score.

    The note sounds from onset to offset; its amplitude rises over the attack and falls
    over the release, both inside that span, from and to a floor share of its level. A glide starts at glideFromPitch and reaches
    pitch after glideDuration; vibrato starts after vibratoDelay and fades in over
    vibratoFadeIn.
*/
struct ScoreNote
{
    double onset = 0.0;          ///< seconds
    double offset = 0.0;         ///< seconds
    double pitch = 60.0;         ///< semitones, MIDI scale (69 = 440 Hz)
    double levelDb = 0.0;        ///< note level, 0 dB is full level
    double attack = 0.03;        ///< seconds; 0 joins the note to the one before without a dip
    double release = 0.05;       ///< seconds; 0 joins the note to the one after without a dip
    double attackFloor = 0.0;    ///< share of the level the attack rises from, 0 from nothing
    double releaseFloor = 0.0;   ///< share of the level the release falls to, 0 to nothing
    double glideFromPitch = 0.0; ///< semitones at the onset when glideDuration > 0
    double glideDuration = 0.0;  ///< seconds, 0 for no glide
    double vibratoRate = 0.0;    ///< Hz
    double vibratoDepth = 0.0;   ///< peak deviation in cents, 0 for no vibrato
    double vibratoDelay = 0.0;   ///< seconds after the onset
    double vibratoFadeIn = 0.1;  ///< seconds
    double tremoloRate = 0.0;    ///< Hz of the level's swing
    double tremoloDepth = 0.0;   ///< peak level deviation in dB, 0 for no tremolo
    Vowel vowel = Vowel::a;
    VoicedConsonant consonant = VoicedConsonant::none; ///< sung over the note's first consonantDuration seconds
    double consonantDuration = 0.0;                    ///< seconds
};

/** A breath or fricative: shaped noise with no pitch. */
struct UnvoicedSound
{
    double onset = 0.0;   ///< seconds
    double offset = 0.0;  ///< seconds
    UnvoicedKind kind = UnvoicedKind::s;
    double levelDb = -12.0; ///< relative to the sung notes' level
};

/** What the generated voice sings: monophonic notes and unvoiced sounds. */
struct VoiceScore
{
    std::vector<ScoreNote> notes;
    std::vector<UnvoicedSound> unvoiced;
    double duration = 0.0; ///< seconds of audio; 0 means the last event plus a short tail
};

} // namespace kaloret::testsignals
