#pragma once

#include "support/NoteEvent.h"
#include "support/VoiceScore.h"

#include <cstdint>
#include <vector>

namespace kaloret::testsignals
{

/** The ground truth of one frame of a generated voice. */
struct TruthFrame
{
    double time = 0.0;  ///< seconds
    float f0 = 0.0f;    ///< Hz, 0 when unvoiced
    bool voiced = false;
};

/** How a note of a generated voice begins. */
enum class NoteStart
{
    separate,   ///< after a rest, a breath or a short dip: the attack ramp starts at the onset
    consonant,  ///< right after a fricative or plosive (s, sh, f, t, k) that ends at the onset
    glide       ///< joined to the note before: the pitch starts gliding at the onset
};

/** The known answer for a generated voice: its notes and its f0 at any time.

    Built from the score the generator sang, with overlapping notes cut so the voice stays
    monophonic. The f0 is the intended, smooth pitch curve (glides and vibrato included,
    the cycle-to-cycle jitter left out). A time counts as voiced while a note's amplitude
    envelope is within voicedThresholdDb of the note's level.
*/
class VoiceTruth
{
public:
    /** An empty truth: no notes, everything unvoiced. */
    VoiceTruth() = default;

    /** The truth of the given score. */
    explicit VoiceTruth (const VoiceScore& score, double voicedThresholdDb = -20.0);

    /** The notes as sung (sorted, without overlaps). */
    const std::vector<ScoreNote>& getScoreNotes() const { return notes; }

    /** The unvoiced sounds as placed. */
    const std::vector<UnvoicedSound>& getUnvoicedSounds() const { return unvoiced; }

    /** The notes as onset, offset and steady pitch, the reference for note detection.

        A note glided into from the note it joins begins halfway through its glide, where the
        pitch has covered half the interval: before that the voice is nearer the note before,
        and the editor puts the boundary of two joined notes inside their transition, the
        transition zone lying around it. The note before ends there.
    */
    std::vector<NoteEvent> getNotes() const;

    /** The notes as the score places them: a glided note from the start of its glide. */
    std::vector<NoteEvent> getScoreNoteEvents() const;

    /** How each note of getScoreNotes() begins, in the same order. */
    std::vector<NoteStart> getNoteStarts() const;

    /** Seconds of audio the score fills. */
    double getDuration() const { return duration; }

    /** The index of the note sounding at time t, or -1. */
    int findNoteAt (double t) const;

    /** The pitch curve of the note sounding at t in semitones, or 0 when none sounds. */
    double getPitchAt (double t) const;

    /** True where a note sounds loud enough to count as voiced. */
    bool isVoicedAt (double t) const;

    /** True when the voicing changes somewhere within halfWindow seconds of t (a frame
        that long straddles a note's edge). */
    bool straddlesVoicingChange (double t, double halfWindowSeconds) const;

    /** True where a note still sounds but has faded below the voicing threshold, yet not
        below floorDb of its level (the soft ends of attacks and releases). */
    bool isFadingAt (double t, double floorDb) const;

    /** The f0 at t in Hz, 0 when unvoiced. */
    double getF0At (double t) const;

    /** The truth at each of the given times. */
    std::vector<TruthFrame> sampleFrames (const std::vector<double>& times) const;

    /** Frame times n * hopSize / sampleRate (plus offsetSeconds) covering numSamples samples. */
    static std::vector<double> makeFrameTimes (std::int64_t numSamples, double sampleRate, int hopSize,
                                               double offsetSeconds = 0.0);

    /** The pitch curve of one note at t (no range check), in semitones. */
    static double getNotePitchAt (const ScoreNote& note, double t);

    /** The amplitude envelope of one note at t, 0 outside it. */
    static double getNoteEnvelopeAt (const ScoreNote& note, double t);

private:
    std::vector<ScoreNote> notes;
    std::vector<UnvoicedSound> unvoiced;
    double duration = 0.0;
    double voicedRatio = 0.1;
};

} // namespace kaloret::testsignals
