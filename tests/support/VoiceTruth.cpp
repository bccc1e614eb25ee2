/*
 * Answers what pitch, level and voicing a score prescribes at a given time. The constructor
 * filters, sorts and trims the score into note and sound lists, and the later queries rely on that
 * order and on notes not overlapping. A query by time first looks up the note sounding then, and
 * evaluates that note's pitch or envelope curve from its onset. Voicing comes from the envelope,
 * and f0 is the pitch curve gated by voicing.
 */
#include "support/VoiceTruth.h"

#include "support/VoiceConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret::testsignals
{

namespace
{
    constexpr double pi = 3.141592653589793;
    constexpr double defaultTail = 0.3;

    constexpr double sameTime = 1.0e-6; // seconds: events this close meet

    // Rises from 0 to 1 and stays at those ends outside the range, so callers need not limit x.
    double raisedCosine (double x) { return 0.5 - 0.5 * std::cos (pi * std::clamp (x, 0.0, 1.0)); }

    bool isUsable (const ScoreNote& n)
    {
        return std::isfinite (n.onset) && std::isfinite (n.offset) && std::isfinite (n.pitch) && n.offset > n.onset;
    }
} // namespace

// The threshold becomes an amplitude ratio: -20 dB gives 0.1.
VoiceTruth::VoiceTruth (const VoiceScore& score, double voicedThresholdDb)
    : voicedRatio (std::pow (10.0, voicedThresholdDb / 20.0))
{
    for (const auto& n : score.notes)
        if (isUsable (n))
            notes.push_back (n);

    // Notes with equal onsets keep their score order, so the last one listed survives the trimming
    // below.
    std::stable_sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b) { return a.onset < b.onset; });

    // One voice: a note that runs into the next one ends where that one starts.
    for (size_t i = 0; i + 1 < notes.size(); ++i)
        notes[i].offset = std::min (notes[i].offset, notes[i + 1].onset);
    // Two notes at 1.0 s leave the first with offset 1.0, so it is dropped here. What remains has
    // strictly rising onsets and no overlaps, which findNoteAt needs for its search.
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const auto& n) { return ! (n.offset > n.onset); }),
                 notes.end());

    for (const auto& u : score.unvoiced)
        if (std::isfinite (u.onset) && std::isfinite (u.offset) && u.offset > u.onset)
            unvoiced.push_back (u);
    std::stable_sort (unvoiced.begin(), unvoiced.end(), [] (const auto& a, const auto& b) { return a.onset < b.onset; });

    if (score.duration > 0.0 && std::isfinite (score.duration))
    {
        duration = score.duration;
    }
    else
    {
        double end = 0.0;
        for (const auto& n : notes)
            end = std::max (end, n.offset);
        for (const auto& u : unvoiced)
            end = std::max (end, u.offset);
        // A score without events lasts 0.3 s.
        duration = end + defaultTail;
    }
}

// Starts from the score's own times, then moves the boundary between two touching notes when the
// second glides in. With an onset at 1.0 s and a glide of 0.2 s, both notes meet at 1.1 s.
std::vector<NoteEvent> VoiceTruth::getNotes() const
{
    auto result = getScoreNoteEvents();

    for (size_t i = 1; i < notes.size(); ++i)
    {
        const auto& n = notes[i];

        if (n.glideDuration > 0.0 && std::abs (notes[i - 1].offset - n.onset) < sameTime)
        {
            // The raised-cosine glide is halfway at half its length.
            const auto middle = std::min (n.onset + 0.5 * n.glideDuration, 0.5 * (n.onset + n.offset));
            // The cap at the note's centre keeps the onset before the offset when the glide
            // outlasts the note: from 1.0 to 1.2 s with a 0.6 s glide, the boundary is 1.1 s, not
            // 1.3 s.
            result[i].onset = middle;
            result[i - 1].offset = middle;
        }
    }
    return result;
}

std::vector<NoteEvent> VoiceTruth::getScoreNoteEvents() const
{
    std::vector<NoteEvent> result;
    result.reserve (notes.size());
    for (const auto& n : notes)
        result.push_back ({ n.onset, n.offset, n.pitch });
    return result;
}

// Gives one entry per note in note order. A glide takes precedence over a consonant ending at the
// onset, and a breath there still counts as a separate start.
std::vector<NoteStart> VoiceTruth::getNoteStarts() const
{
    std::vector<NoteStart> starts;
    starts.reserve (notes.size());

    for (const auto& n : notes)
    {
        auto start = NoteStart::separate;

        if (n.glideDuration > 0.0)
            start = NoteStart::glide;
        else if (std::any_of (unvoiced.begin(), unvoiced.end(), [&n] (const auto& u)
                              { return u.kind != UnvoicedKind::breath && std::abs (u.offset - n.onset) < sameTime; }))
            start = NoteStart::consonant;

        starts.push_back (start);
    }
    return starts;
}

// The last note starting at or before t is the sole candidate, since notes do not overlap. The
// offset is exclusive, so where two notes touch the later one is returned.
int VoiceTruth::findNoteAt (double t) const
{
    const auto next = std::upper_bound (notes.begin(), notes.end(), t, [] (double time, const auto& n) { return time < n.onset; });
    if (next == notes.begin())
        return -1;
    const auto index = (int) (next - notes.begin()) - 1;
    return t < notes[(size_t) index].offset ? index : -1;
}

double VoiceTruth::getNotePitchAt (const ScoreNote& note, double t)
{
    const auto sinceOnset = t - note.onset;
    auto pitch = note.pitch;

    if (note.glideDuration > 0.0 && sinceOnset < note.glideDuration)
        pitch = note.glideFromPitch + (note.pitch - note.glideFromPitch) * raisedCosine (sinceOnset / note.glideDuration);

    // The sine starts from zero phase when the delay ends, so the pitch does not jump even without
    // a fade-in. Depth in cents is divided by 100 to give semitones, added on top of a glide still
    // under way.
    if (note.vibratoDepth != 0.0 && note.vibratoRate > 0.0 && sinceOnset > note.vibratoDelay)
    {
        const auto sinceStart = sinceOnset - note.vibratoDelay;
        const auto fade = note.vibratoFadeIn > 0.0 ? std::min (1.0, sinceStart / note.vibratoFadeIn) : 1.0;
        pitch += fade * note.vibratoDepth / 100.0 * std::sin (2.0 * pi * note.vibratoRate * sinceStart);
    }
    return pitch;
}

double VoiceTruth::getNoteEnvelopeAt (const ScoreNote& note, double t)
{
    if (t < note.onset || t >= note.offset)
        return 0.0;

    auto attack = std::max (0.0, note.attack);
    auto release = std::max (0.0, note.release);
    const auto length = note.offset - note.onset;
    // Ramps too long for the note shrink in proportion and meet: 0.12 s and 0.08 s in a 0.1 s note
    // become 0.06 s and 0.04 s.
    if (attack + release > length)
    {
        const auto scale = length / (attack + release);
        attack *= scale;
        release *= scale;
    }

    auto envelope = std::pow (10.0, note.levelDb / 20.0);
    // A zero attack skips the ramp, which avoids dividing by zero and starts the note at its
    // level.
    if (attack > 0.0)
        envelope *= note.attackFloor + (1.0 - note.attackFloor) * raisedCosine ((t - note.onset) / attack);
    if (release > 0.0)
        envelope *= note.releaseFloor + (1.0 - note.releaseFloor) * raisedCosine ((note.offset - t) / release);
    if (note.tremoloDepth != 0.0 && note.tremoloRate > 0.0)
        envelope *= std::pow (10.0, note.tremoloDepth / 20.0 * std::sin (2.0 * pi * note.tremoloRate * (t - note.onset)));
    return envelope;
}

double VoiceTruth::getPitchAt (double t) const
{
    const auto index = findNoteAt (t);
    return index < 0 ? 0.0 : getNotePitchAt (notes[(size_t) index], t);
}

// The threshold is relative to the note's own level, so a quiet note is voiced for as long as a
// loud one of the same shape.
bool VoiceTruth::isVoicedAt (double t) const
{
    const auto index = findNoteAt (t);
    if (index < 0)
        return false;
    const auto& note = notes[(size_t) index];
    const auto envelope = getNoteEnvelopeAt (note, t);
    return envelope > 0.0 && envelope >= voicedRatio * std::pow (10.0, note.levelDb / 20.0);
}

bool VoiceTruth::straddlesVoicingChange (double t, double halfWindowSeconds) const
{
    // Seventeen points including both ends, spaced an eighth of the half window: 5 ms apart for 40
    // ms.
    constexpr int steps = 16;
    const auto voiced = isVoicedAt (t);

    for (int i = 0; i <= steps; ++i)
        if (isVoicedAt (t - halfWindowSeconds + 2.0 * halfWindowSeconds * i / steps) != voiced)
            return true;

    return false;
}

// True between the two limits: with a -20 dB voicing threshold and a floorDb of -40, while the
// envelope is 20 to 40 dB below the note's level.
bool VoiceTruth::isFadingAt (double t, double floorDb) const
{
    const auto index = findNoteAt (t);

    if (index < 0 || isVoicedAt (t))
        return false;

    const auto& note = notes[(size_t) index];
    const auto envelope = getNoteEnvelopeAt (note, t);
    return envelope > 0.0 && envelope >= std::pow (10.0, (note.levelDb + floorDb) / 20.0);
}

double VoiceTruth::getF0At (double t) const
{
    return isVoicedAt (t) ? pitchToHz (getPitchAt (t)) : 0.0;
}

std::vector<TruthFrame> VoiceTruth::sampleFrames (const std::vector<double>& times) const
{
    std::vector<TruthFrame> frames;
    frames.reserve (times.size());
    for (const auto t : times)
    {
        TruthFrame frame;
        frame.time = t;
        frame.voiced = isVoicedAt (t);
        frame.f0 = frame.voiced ? (float) pitchToHz (getPitchAt (t)) : 0.0f;
        frames.push_back (frame);
    }
    return frames;
}

std::vector<double> VoiceTruth::makeFrameTimes (std::int64_t numSamples, double sampleRate, int hopSize, double offsetSeconds)
{
    std::vector<double> times;
    if (numSamples <= 0 || hopSize <= 0 || ! (sampleRate > 0.0))
        return times;
    // Rounds up so a partial last hop gets a frame: 1000 samples at hop 256 give 4 frames,
    // starting at 0, 256, 512 and 768.
    const auto count = (numSamples + hopSize - 1) / hopSize;
    times.reserve ((size_t) count);
    for (std::int64_t n = 0; n < count; ++n)
        times.push_back ((double) (n * hopSize) / sampleRate + offsetSeconds);
    return times;
}

} // namespace kaloret::testsignals
