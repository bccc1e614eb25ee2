/*
 * Turns a seed and a few choices into a sung test recording. Each path fills melody settings, has
 * MelodyMaker write a score from them and hands the score to VoiceGenerator with matching voice
 * settings; the hard kinds rewrite the score in between. The random details chosen here come from
 * SeededRandom streams derived from the take's own seed, so the order of the draws is part of the
 * result: adding, removing or moving one changes the values drawn after it from the same stream.
 */
#include "support/GeneratedTakes.h"

#include "support/MelodyMaker.h"
#include "support/SeededRandom.h"
#include "support/VoiceConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret::testsignals
{

// The noise level is cast to int only when finite, since an infinite value has no int to convert
// to. Fractions are cut off, so 22.5 dB reads as 22 dB, and the colour is named only for pink
// noise that is really present.
std::string TakeSpec::describe() const
{
    std::string text = getName (range);
    text += " " + std::to_string ((int) sampleRate) + " Hz ";
    text += std::isfinite (snrDb) ? std::to_string ((int) snrDb) + " dB" : std::string ("clean");

    if (std::isfinite (snrDb) && noiseColour == NoiseColour::pink)
        text += " pink";

    if (reverbMix > 0.0)
        text += " reverb";

    return text;
}

GeneratedVoice GeneratedTakes::make (const TakeSpec& spec, bool keepRoomSignal)
{
    // A stream of its own, derived from the seed that the melody and the voice also receive. The
    // draws below are shared between melody and voice settings, so a new one belongs after the
    // last to leave existing takes unchanged.
    SeededRandom random (SeededRandom::deriveSeed (spec.seed, 77));

    MelodySettings melody;
    melody.range = spec.range;
    melody.duration = spec.duration;
    melody.seed = spec.seed;
    melody.tempo = random.nextRange (70.0, 150.0);
    melody.detuneCents = random.nextRange (0.0, 40.0);
    melody.vibratoChance = 0.6;
    melody.fricativeChance = 0.6;
    melody.breathChance = 0.4;

    VoiceSettings voice;
    voice.sampleRate = spec.sampleRate;
    voice.range = spec.range;
    voice.seed = spec.seed;
    voice.jitter = random.nextRange (0.002, 0.012);
    voice.shimmer = random.nextRange (0.01, 0.08);
    voice.breathiness = random.nextRange (0.01, 0.08);
    voice.openQuotient = random.nextRange (0.45, 0.75);
    voice.speedQuotient = random.nextRange (1.5, 3.5);
    voice.reverbMix = spec.reverbMix;
    voice.reverbTime = random.nextRange (0.3, 0.8);
    voice.snrDb = spec.snrDb;
    voice.noiseColour = spec.noiseColour;
    voice.peakLevelDb = random.nextRange (-12.0, -1.0);
    voice.keepRoomSignal = keepRoomSignal;

    return VoiceGenerator::generate (MelodyMaker::makeMelody (melody), voice);
}

// The divisors nest the cycles: range changes with each take, noise after 3, rate after 12, and
// the stronger room comes with every second block of 36. Take 40 is a woman (40 % 3 = 1) at 40 dB
// (13 % 4 = 1) and 44100 Hz (3 % 3 = 0) with a reverb mix of 0.25. Within the other blocks, each
// index with remainder 4 modulo 5 gets 0.15.
std::vector<TakeSpec> GeneratedTakes::makeSet (int count, std::uint64_t seedBase, double duration)
{
    const VoiceRange ranges[] = { VoiceRange::man, VoiceRange::woman, VoiceRange::child };
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const double noise[] = { std::numeric_limits<double>::infinity(), 40.0, 20.0, 10.0 };

    std::vector<TakeSpec> set;

    for (int i = 0; i < count; ++i)
    {
        TakeSpec spec;
        spec.range = ranges[i % 3];
        spec.snrDb = noise[(i / 3) % 4];
        spec.sampleRate = rates[(i / 12) % 3];
        spec.reverbMix = (i / 36) % 2 == 1 ? 0.25 : ((i % 5) == 4 ? 0.15 : 0.0);
        spec.duration = duration;
        spec.seed = seedBase + (std::uint64_t) i;
        set.push_back (spec);
    }

    return set;
}

// Apart from range, seed, duration and sample rate, the settings keep their defaults, so changing
// a default changes this benchmark's material. The index i must not be negative, as it picks from
// the range table.
GeneratedVoice GeneratedTakes::makeOnsetMelody (int i, double sampleRate)
{
    const VoiceRange ranges[] = { VoiceRange::man, VoiceRange::woman, VoiceRange::child };
    MelodySettings melody;
    melody.range = ranges[i % 3];
    melody.seed = heldOutSeedBase + 100 + (std::uint64_t) i;
    melody.duration = 10.0;
    VoiceSettings settings;
    settings.range = melody.range;
    settings.seed = melody.seed;
    settings.sampleRate = sampleRate;
    return VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);
}

namespace
{
    constexpr double shortestSyllable = 0.15;

    // Each note sung two to four times on its pitch (as many as leave syllables of at least
    // shortestSyllable), re-articulated as the kind says; the first keeps the note's attack
    // and glide, the last its release.
    std::vector<ScoreNote> repeatNotes (const std::vector<ScoreNote>& notes, HardMaterial kind, int melody, SeededRandom& random)
    {
        constexpr VoicedConsonant consonants[] = { VoicedConsonant::l, VoicedConsonant::n, VoicedConsonant::m };
        std::vector<ScoreNote> sung;

        for (const auto& note : notes)
        {
            const auto length = note.offset - note.onset;
            // A note of 0.4 s holds at most two syllables, however many were drawn. One of 0.25 s
            // yields a count of 1 and one of 0.1 s a count of 0; both are then sung once,
            // unchanged.
            const auto count = std::min (random.nextInt (2, 4), (int) std::floor (length / shortestSyllable));

            for (int k = 0; k < std::max (1, count); ++k)
            {
                auto syllable = note;

                if (count > 1)
                {
                    syllable.onset = note.onset + length * k / count;
                    syllable.offset = note.onset + length * (k + 1) / count;
                }

                // From the second syllable on, the last entry of sung is the syllable before it in
                // the same note, so both sides of the join can be shaped together. Removing the
                // glide keeps the repeat from sliding into its pitch again.
                if (k > 0)
                {
                    auto& previous = sung.back();
                    syllable.glideDuration = 0.0;
                    syllable.glideFromPitch = 0.0;

                    if (kind == HardMaterial::glottalReattacks)
                    {
                        // Ending the earlier syllable before this one starts leaves the gap. It
                        // takes at most 0.04 s from a syllable of at least 0.15 s, so the offset
                        // stays after the onset.
                        previous.offset = syllable.onset - random.nextRange (0.01, 0.04);
                        previous.release = random.nextRange (0.015, 0.03);
                        syllable.attack = random.nextRange (0.01, 0.025);
                    }
                    else
                    {
                        // Voiced consonants share the deep range; only the shallow kind gets 3 to
                        // 6 dB. The drop becomes a linear gain, 6 dB giving about 0.5, and both
                        // syllables use the same floor so that the level meets at the join.
                        const auto deep = kind != HardMaterial::repeatedShallowDips;
                        const auto floor = std::pow (10.0, -(deep ? random.nextRange (6.0, 12.0) : random.nextRange (3.0, 6.0)) / 20.0);
                        previous.releaseFloor = floor;
                        syllable.attackFloor = floor;

                        if (kind == HardMaterial::repeatedVoicedConsonants)
                        {
                            // Counting the syllables sung so far varies the consonant within a
                            // melody, and adding the melody's index shifts where the cycle stands.
                            syllable.consonant = consonants[(size_t) (sung.size() + (size_t) melody) % 3];
                            syllable.consonantDuration = random.nextRange (0.04, 0.08);
                            previous.release = random.nextRange (0.02, 0.04);
                            // The attack outlasts the consonant by 20 to 40 ms, so the level is
                            // still rising when the consonant ends.
                            syllable.attack = syllable.consonantDuration + random.nextRange (0.02, 0.04);
                        }
                        else
                        {
                            // Half the dip belongs to the release and half to the attack, so a dip
                            // of 0.1 s falls for 0.05 s and rises for 0.05 s around the join.
                            const auto dip = random.nextRange (0.04, 0.15);
                            previous.release = 0.5 * dip;
                            syllable.attack = 0.5 * dip;
                        }
                    }
                }

                sung.push_back (syllable);
            }
        }

        return sung;
    }
}

// The enum value is the index, so the names must stay in the order of HardMaterial, with one for
// each kind.
const char* getName (HardMaterial kind)
{
    static const char* const names[] = { "bass", "tremolo", "doubled", "consonant onsets", "repeat deep dip",
                                         "repeat soft dip", "repeat l n m", "repeat glottal", "semitone steps",
                                         "part-tone steps", "slow attacks" };
    return names[(int) kind];
}

GeneratedVoice GeneratedTakes::makeHardMelody (HardMaterial kind, int i, double sampleRate)
{
    const VoiceRange ranges[] = { VoiceRange::man, VoiceRange::woman, VoiceRange::child };
    MelodySettings melody;
    melody.range = kind == HardMaterial::bass ? VoiceRange::man : ranges[i % 3];
    // Each kind has a block of 50 seeds, so indices 0 to 49 do not overlap between kinds: tremolo
    // melody 3 gets heldOutSeedBase + 253. Reordering the enum would change the seeds and thus the
    // melodies.
    melody.seed = heldOutSeedBase + 200 + 50 * (std::uint64_t) kind + (std::uint64_t) i;
    melody.duration = 10.0;

    if (kind == HardMaterial::bass)
    {
        melody.lowestPitch = hzToPitch (60.0);
        melody.highestPitch = hzToPitch (90.0);
    }

    if (kind == HardMaterial::consonantOnsets)
    {
        melody.restChance = 0.6;
        melody.fricativeChance = 0.0;
        melody.breathChance = 0.0;
    }

    const bool steps = kind == HardMaterial::semitoneSteps || kind == HardMaterial::partSemitoneSteps;

    // Only glided notes are moved by a step further down, so these settings favour notes joined to
    // the one before.
    if (steps)
    {
        melody.restChance = 0.2;
        melody.legatoChance = 0.8;
    }

    auto score = MelodyMaker::makeMelody (melody);
    // The changes to the score draw from a separate stream, which leaves the melody itself as its
    // seed made it.
    SeededRandom random (SeededRandom::deriveSeed (melody.seed, 91));

    if (kind == HardMaterial::repeatedDeepDips || kind == HardMaterial::repeatedShallowDips
        || kind == HardMaterial::repeatedVoicedConsonants || kind == HardMaterial::glottalReattacks)
        score.notes = repeatNotes (score.notes, kind, i, random);

    if (steps)
    {
        // Every glided note moves from the one before by the step; the others keep their pitch.
        const auto range = getPitchRange (melody.range);

        for (size_t j = 1; j < score.notes.size(); ++j)
        {
            auto& note = score.notes[j];
            // This note has already been moved if it glided, so successive steps build on each
            // other.
            const auto& previous = score.notes[j - 1];

            if (note.glideDuration <= 0.0)
                continue;

            const auto step = kind == HardMaterial::semitoneSteps ? 1.0 : random.nextRange (0.5, 1.0);
            // Up is taken when it fits the range and either down does not fit or the coin says so;
            // otherwise the step goes down. The coin is drawn only when both directions fit.
            const bool up = previous.pitch + step <= range.highest && (previous.pitch - step < range.lowest || random.nextChance (0.5));
            note.pitch = previous.pitch + (up ? step : -step);
            note.glideFromPitch = previous.pitch;
            // The cap leaves at least half the note on its final pitch: a note of 0.15 s glides
            // for at most 0.075 s.
            note.glideDuration = std::min (random.nextRange (0.03, 0.12), 0.5 * (note.offset - note.onset));
        }
    }

    if (kind == HardMaterial::slowAttacks)
        for (auto& note : score.notes)
            if (note.glideDuration <= 0.0)
                note.attack = random.nextRange (0.15, 0.3);

    if (kind == HardMaterial::tremolo)
    {
        for (auto& note : score.notes)
        {
            note.tremoloRate = random.nextRange (4.0, 7.0);
            note.tremoloDepth = random.nextRange (1.5, 4.0);
        }
    }

    if (kind == HardMaterial::consonantOnsets)
    {
        // A consonant ends at the onset of every note that follows a rest long enough for it.
        constexpr UnvoicedKind kinds[] = { UnvoicedKind::s, UnvoicedKind::f, UnvoicedKind::sh, UnvoicedKind::t, UnvoicedKind::k };
        double previousEnd = 0.0;

        for (size_t j = 0; j < score.notes.size(); ++j)
        {
            const auto& note = score.notes[j];
            const auto consonant = kinds[(j + (size_t) i) % 5];
            const bool plosive = consonant == UnvoicedKind::t || consonant == UnvoicedKind::k;
            // Length and level are drawn even for notes that get no consonant, so skipping one
            // does not shift the draws for later notes.
            const auto length = plosive ? random.nextRange (0.015, 0.03) : random.nextRange (0.06, 0.12);
            const auto level = consonant == UnvoicedKind::f ? random.nextRange (-24.0, -18.0) : random.nextRange (-16.0, -8.0);

            // The extra 0.05 s keeps the consonant clear of the previous note: one of 0.1 s needs
            // a rest of at least 0.15 s. For the first note, the time since the start counts as
            // the rest.
            if (note.glideDuration <= 0.0 && note.onset - previousEnd >= length + 0.05)
                score.unvoiced.push_back ({ note.onset - length, note.onset, consonant, level });

            previousEnd = note.offset;
        }

        // The consonants were appended after whatever the score already held, so the list is put
        // back in order of onset.
        std::sort (score.unvoiced.begin(), score.unvoiced.end(), [] (const auto& a, const auto& b) { return a.onset < b.onset; });
    }

    VoiceSettings settings;
    settings.range = melody.range;
    settings.seed = melody.seed;
    settings.sampleRate = sampleRate;

    if (kind == HardMaterial::doubled)
        return VoiceGenerator::generateDoubled (score, settings, random.nextRange (5.0, 15.0), random.nextRange (0.01, 0.03));

    return VoiceGenerator::generate (score, settings);
}

} // namespace kaloret::testsignals
