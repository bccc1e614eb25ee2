#pragma once

#include "support/VoiceScore.h"

#include <array>

namespace kaloret::testsignals
{

/** Five formants of a vowel: centre frequencies and bandwidths in Hz. */
struct FormantSet
{
    std::array<double, 5> frequencies {};
    std::array<double, 5> bandwidths {};
};

/** A range of pitches in semitones (MIDI scale). */
struct PitchRange
{
    double lowest = 0.0;
    double highest = 0.0;
};

/** How a breath or fricative's noise is shaped: a high-pass edge and a band-pass peak, in Hz. */
struct NoiseShape
{
    double highPass = 0.0;
    double centre = 0.0;
    double q = 1.0;
};

/** The formants of a vowel sung by the given kind of voice. */
FormantSet getFormants (VoiceRange range, Vowel vowel);

/** The formants of a voiced consonant sung by the given kind of voice (none gives the vowel a's). */
FormantSet getFormants (VoiceRange range, VoicedConsonant consonant);

/** The pitches the melody maker uses for the given kind of voice (together about 70 to 1000 Hz). */
PitchRange getPitchRange (VoiceRange range);

/** The noise shape of an unvoiced sound. */
NoiseShape getNoiseShape (UnvoicedKind kind);

/** Converts semitones on the MIDI scale to Hz. */
double pitchToHz (double semitones);

/** Converts Hz to semitones on the MIDI scale. */
double hzToPitch (double hz);

/** Names used on command lines and in JSON: "a", "man", "sh" and so on. */
const char* getName (Vowel vowel);
const char* getName (VoiceRange range);
const char* getName (UnvoicedKind kind);
const char* getName (VoicedConsonant consonant);

} // namespace kaloret::testsignals
