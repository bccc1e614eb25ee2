/*
 * Composes a melody note by note from one seeded random source, moving a time and a pitch forward
 * until no further note fits before the tail. Each round places a note, picks the next pitch and
 * then chooses a rest, a glide or a short gap. A glide is carried into the next round by
 * joinToPrevious, which also changes the note already stored. Because the decisions share one
 * random sequence, adding, removing or reordering a draw changes the melody a seed gives.
 */
#include "support/MelodyMaker.h"

#include "support/SeededRandom.h"
#include "support/VoiceConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret::testsignals
{

namespace
{
    constexpr double noteBeats[] = { 0.5, 1.0, 1.0, 1.5, 2.0 };
    // Steps of one and two semitones are listed twice in each direction, making up 8 of the 16
    // entries. There is no zero, so a step always changes the pitch.
    constexpr int steps[] = { -5, -4, -3, -2, -2, -1, -1, 1, 1, 2, 2, 3, 4, 5, 7, -7 };
    constexpr double shortestNote = 0.12;
    constexpr double detachedGap = 0.06;
    constexpr double vibratoLength = 0.5;
} // namespace

VoiceScore MelodyMaker::makeMelody (const MelodySettings& settings)
{
    SeededRandom random (settings.seed);
    auto range = getPitchRange (settings.range);
    // Setting either limit replaces both, and they may be given in either order.
    if (settings.lowestPitch != 0.0 || settings.highestPitch != 0.0)
        range = { std::min (settings.lowestPitch, settings.highestPitch), std::max (settings.lowestPitch, settings.highestPitch) };

    const auto tempo = (std::isfinite (settings.tempo) && settings.tempo > 0.0) ? std::min (settings.tempo, 999.0) : 120.0;
    const auto beat = 60.0 / tempo;
    const auto end = settings.duration - settings.tail;

    VoiceScore score;
    score.duration = settings.duration;

    auto pitch = std::round (range.lowest + random.nextUniform() * (range.highest - range.lowest));
    auto t = settings.leadIn;
    bool joinToPrevious = false;

    while (true)
    {
        // A note value that does not fit before the end gives way to the longest one that does.
        auto beats = noteBeats[random.nextInt (0, (int) std::size (noteBeats) - 1)];
        // The note values are half a beat apart, so each step down lands on another of them. At
        // 120 bpm with 0.6 s left, 2 beats (1 s) and 1.5 (0.75 s) fail and 1 beat (0.5 s) fits.
        while (beats > noteBeats[0] && t + std::max (shortestNote, beats * beat) > end)
            beats -= 0.5;
        const auto length = std::max (shortestNote, beats * beat);
        if (t + length > end)
            break;

        ScoreNote note;
        note.onset = t;
        note.offset = t + length;
        // The detuning goes into the note only; pitch itself stays on the grid, so offsets do not
        // build up from note to note.
        note.pitch = pitch + (settings.detuneCents > 0.0 ? random.nextRange (-settings.detuneCents, settings.detuneCents) / 100.0 : 0.0);
        note.levelDb = random.nextRange (-6.0, 0.0);
        note.vowel = (Vowel) random.nextInt (0, 4);
        note.attack = random.nextRange (0.02, 0.06);
        note.release = random.nextRange (0.03, 0.08);
        if (joinToPrevious && ! score.notes.empty())
        {
            auto& previous = score.notes.back();
            // Dropping the release and the attack and keeping the level leaves no dip at the join;
            // the glide starts from the previous note's detuned pitch.
            previous.release = 0.0;
            note.attack = 0.0;
            note.levelDb = previous.levelDb;
            note.glideFromPitch = previous.pitch;
            // Half the note at most, so even the shortest, 0.12 s, holds its own pitch for 0.06 s.
            note.glideDuration = std::min (random.nextRange (0.04, 0.12), length / 2.0);
        }
        if (length >= vibratoLength && random.nextChance (settings.vibratoChance))
        {
            note.vibratoRate = random.nextRange (4.5, 6.5);
            note.vibratoDepth = random.nextRange (20.0, 80.0);
            note.vibratoDelay = random.nextRange (0.15, 0.3);
            note.vibratoFadeIn = 0.15;
        }
        score.notes.push_back (note);
        t = note.offset;

        // The next pitch: a step that stays in range and, for a glide, is not a repeat.
        auto next = pitch;
        for (int tries = 0; tries < 16 && (next == pitch || next < range.lowest || next > range.highest); ++tries)
            next = pitch + steps[random.nextInt (0, (int) std::size (steps) - 1)];
        // If sixteen draws all missed the range, a semitone step is taken instead: a range of just
        // 60 goes to 61, then back.
        if (next < range.lowest || next > range.highest)
            next = pitch > range.lowest ? pitch - 1.0 : pitch + 1.0;

        joinToPrevious = false;
        if (random.nextChance (settings.restChance))
        {
            const auto rest = beat * (random.nextChance (0.5) ? 0.5 : 1.0);
            if (random.nextChance (settings.breathChance))
            {
                const auto breath = std::min (0.3, rest * 0.5);
                score.unvoiced.push_back ({ t + rest * 0.2, t + rest * 0.2 + breath, UnvoicedKind::breath, random.nextRange (-30.0, -22.0) });
            }
            if (random.nextChance (settings.fricativeChance))
            {
                static constexpr UnvoicedKind kinds[] = { UnvoicedKind::s, UnvoicedKind::sh, UnvoicedKind::f };
                const auto kind = kinds[random.nextInt (0, 2)];
                // Ends exactly at the next note's onset. A half-beat rest at 100 bpm lasts 0.3 s,
                // which caps the fricative at 0.12 s.
                const auto length = std::min (rest * 0.4, random.nextRange (0.06, 0.15));
                const auto level = kind == UnvoicedKind::f ? random.nextRange (-24.0, -18.0) : random.nextRange (-16.0, -8.0);
                score.unvoiced.push_back ({ t + rest - length, t + rest, kind, level });
            }
            t += rest;
        }
        else if (random.nextChance (settings.legatoChance))
        {
            // Time is not advanced here, so the next note's onset equals this one's offset.
            joinToPrevious = true;
        }
        else
        {
            t += detachedGap;
        }
        pitch = next;
    }

    std::sort (score.unvoiced.begin(), score.unvoiced.end(), [] (const auto& a, const auto& b) { return a.onset < b.onset; });
    return score;
}

} // namespace kaloret::testsignals
