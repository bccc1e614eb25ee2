/*
 * Turns the tempo entries and bar signatures of a host's musical context into the times of beats
 * and bar starts. The tempo entries link seconds to quarters, the signatures link quarters to
 * beats, and buildBeats walks whole beats back through both to get times. The lookups divide by
 * the distance between neighbouring entries, so they depend on TempoEntryFilter letting through
 * entries that rise in both units. Tempo is read first, since without it a signature's quarter
 * position has no time.
 */
#include "plugin/MusicalContextGrid.h"

#include "platform/ara/HostContentReader.h"
#include "platform/ara/MusicalContext.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
using TempoEntry = MusicalContextGrid::TempoEntry;

// A single tempo entry gives no tempo; it counts as the tempo every grid falls back to.
constexpr double singleEntrySecondsPerQuarter = 60.0 / 120.0;

/** The segment of the entries that a position belongs to: the last one starting at or
    before it, the first before them all, the last after them all. */
size_t findSegment (const std::vector<TempoEntry>& entries, double position, double TempoEntry::*member)
{
    // upper_bound gives the first entry past the position, so the one before it starts the
    // segment. With entries at quarters 0, 4 and 8, position 4 gives index 1; position 9 gives
    // index 2, which the last line lowers to 1.
    const auto above = std::upper_bound (entries.begin(), entries.end(), position,
                                         [member] (double p, const TempoEntry& e) { return p < e.*member; });
    const auto index = (size_t) std::max<std::ptrdiff_t> (0, (above - entries.begin()) - 1);
    // The callers also read the entry after this one, so the second last is the highest usable
    // start. This needs two entries or more: with one, the unsigned subtraction would wrap around.
    return std::min (index, entries.size() - 2);
}

// Interpolates linearly inside a segment; positions outside the entries go on at the tempo of the
// nearest segment. With entries at 0 s / quarter 0 and 2 s / quarter 4, quarter 6 gives 3 s.
double secondsAt (const std::vector<TempoEntry>& entries, double quarters)
{
    if (entries.empty())
        return 0.0;
    if (entries.size() == 1)
        return entries[0].seconds + (quarters - entries[0].quarters) * singleEntrySecondsPerQuarter;

    const auto segment = findSegment (entries, quarters, &TempoEntry::quarters);
    const auto& from = entries[segment];
    const auto& to = entries[segment + 1];
    return from.seconds + (quarters - from.quarters) * (to.seconds - from.seconds) / (to.quarters - from.quarters);
}

// The inverse of secondsAt, with the same fallbacks: 3 s in the example there leads back to
// quarter 6.
double quartersAt (const std::vector<TempoEntry>& entries, double seconds)
{
    if (entries.empty())
        return 0.0;
    if (entries.size() == 1)
        return entries[0].quarters + (seconds - entries[0].seconds) / singleEntrySecondsPerQuarter;

    const auto segment = findSegment (entries, seconds, &TempoEntry::seconds);
    const auto& from = entries[segment];
    const auto& to = entries[segment + 1];
    return from.quarters + (seconds - from.seconds) * (to.quarters - from.quarters) / (to.seconds - from.seconds);
}

/** Keeps the host's entries while they rise in both time and quarters; a segment above the
    tempo limit lasts as long as the limit allows, and every later entry moves by as much. */
class TempoEntryFilter
{
public:
    void add (const ara::ARAContentTempoEntry& entry)
    {
        if (! std::isfinite (entry.timePosition) || ! std::isfinite (entry.quarterPosition))
            return;

        if (kept.empty())
        {
            kept.push_back ({ entry.timePosition, entry.quarterPosition });
            // The host's own time is kept beside the stored one, as stretching can move the
            // latter. Host times 0, 1 and 3 s with the first segment stretched to 1.5 s are stored
            // as 0, 1.5 and 3.5 s.
            lastHostSeconds = entry.timePosition;
            return;
        }

        const double seconds = entry.timePosition - lastHostSeconds;
        const double quarters = entry.quarterPosition - kept.back().quarters;
        // Negated so that NaN is refused too. A repeated or backward entry leaves the state
        // untouched, and the next one is measured from the last kept entry.
        if (! (seconds > 0.0) || ! (quarters > 0.0))
            return;

        const double tempo = 60.0 * quarters / seconds;
        const double limited = TimeGrid::limitTempo (tempo);
        const double length = limited == tempo ? seconds : quarters * 60.0 / limited;
        const double at = kept.back().seconds + length;
        if (! std::isfinite (at))
            return;

        kept.push_back ({ at, entry.quarterPosition });
        lastHostSeconds = entry.timePosition;
    }

    std::vector<TempoEntry> kept;

private:
    double lastHostSeconds = 0.0;
};

//==============================================================================
/** The kept bar signatures with the beat each begins at: beat 0 at the first one, each
    later one a whole number of beats after it (halves away from zero). */
class BarSignatures
{
public:
    void add (const ara::ARAContentBarSignature& signature)
    {
        if (signature.numerator < TimeGrid::minimumBeatsPerBar || signature.numerator > TimeGrid::maximumBeatsPerBar
            || signature.denominator < (int32_t) TimeGrid::minimumBeatUnit || signature.denominator > (int32_t) TimeGrid::maximumBeatUnit
            || ! std::isfinite (signature.position))
            return;

        double beat = 0.0;
        if (! kept.empty())
        {
            const auto& last = kept.back();
            if (! (signature.position > last.position))
                return;

            // Rounding keeps the beat count whole across a change: with 4/4 from quarter 0, a
            // signature at quarter 7.5 begins at beat 8.
            beat = std::round (last.beat + (signature.position - last.position) * last.beatsPerQuarter);
            if (! std::isfinite (beat))
                return;
        }

        // A quarter holds denominator / 4 beats: 1 for a denominator of 4, 2 for 8.
        kept.push_back ({ signature.numerator, (double) signature.denominator * 0.25, signature.position, beat });
    }

    bool isEmpty() const noexcept   { return kept.empty(); }

    struct Signature
    {
        int numerator;
        double beatsPerQuarter;
        double position;
        double beat;
    };

    // Both lookups need at least one kept signature, as locate falls back to the first; test
    // isEmpty beforehand.
    const Signature& atQuarter (double quarters) const   { return locate (quarters, &Signature::position); }
    const Signature& atBeat (double beat) const          { return locate (beat, &Signature::beat); }

    // The result is fractional, and negative ahead of the first signature. With 6/8 starting at
    // quarter 8 and beat 8, quarter 9 is beat 10.
    double beatAt (double quarters) const
    {
        const auto& s = atQuarter (quarters);
        return s.beat + (quarters - s.position) * s.beatsPerQuarter;
    }

    // Looks the signature up by beat, so a beat equal to a signature's start gives that
    // signature's exact position, even where the start was rounded.
    double quartersAt (double beat) const
    {
        const auto& s = atBeat (beat);
        return (beat - s.beat) / s.beatsPerQuarter + s.position;
    }

private:
    /** The last signature starting at or before the value; the first one before them all. */
    const Signature& locate (double value, double Signature::*member) const
    {
        const auto above = std::upper_bound (kept.begin(), kept.end(), value,
                                             [member] (double v, const Signature& s) { return v < s.*member; });
        return above == kept.begin() ? kept.front() : *(above - 1);
    }

    std::vector<Signature> kept;
};

//==============================================================================
void readTempoEntries (const ara::MusicalContext& context, MusicalContextGrid& result, bool& hasTempo)
{
    hasTempo = false;
    if (! ara::HostContentReader::isContentAvailable (context, ara::kARAContentTypeTempoEntries))
        return;

    const ara::HostContentReader reader (context, ara::kARAContentTypeTempoEntries);
    const auto count = std::min (reader.getEventCount(), MusicalContextGrid::maximumHostEvents);
    // Says that the host reported events, not that the filter kept one; buildAraBeatGrid tests the
    // kept list separately.
    hasTempo = count > 0;

    TempoEntryFilter filter;
    for (int32_t i = 0; i < count; ++i)
    {
        const auto* entry = reader.getTempoEntry (i);
        // A null event ends the reading; what was added before it stays in use.
        if (entry == nullptr)
            break;
        filter.add (*entry);
    }
    result.tempoEntries = std::move (filter.kept);
}

BarSignatures readBarSignatures (const ara::MusicalContext& context)
{
    BarSignatures signatures;
    if (! ara::HostContentReader::isContentAvailable (context, ara::kARAContentTypeBarSignatures))
        return signatures;

    const ara::HostContentReader reader (context, ara::kARAContentTypeBarSignatures);
    const auto count = std::min (reader.getEventCount(), MusicalContextGrid::maximumHostEvents);
    for (int32_t i = 0; i < count; ++i)
    {
        const auto* signature = reader.getBarSignature (i);
        if (signature == nullptr)
            break;
        signatures.add (*signature);
    }
    return signatures;
}

/** Whether a beat that lies beats into its signature's span begins a bar. */
bool beginsBar (double beatsIntoSignature, int numerator)
{
    // fmod takes the sign of its first argument, so beats ahead of the first signature need the
    // numerator added: in 4/4, -1 becomes place 3, while -4 is a bar start.
    auto place = std::fmod (beatsIntoSignature, (double) numerator);
    if (place < 0.0)
        place += numerator;
    place = std::nearbyint (place);
    // A place a rounding error below the bar's end is the next bar's start.
    return place == 0.0 || place == (double) numerator;
}

void buildBeats (const std::vector<TempoEntry>& tempo, const BarSignatures& signatures, double length, TimeGrid& grid)
{
    const double firstQuarter = quartersAt (tempo, 0.0);
    const double firstBeat = std::ceil (signatures.beatAt (firstQuarter));
    // The extra bar is counted in the signature in force at time 0. At 120 BPM in 4/4 from quarter
    // 0, a length of 10 s is quarter 20, so the beats run from 0 to 24 and count is 25.
    const double lastBeat = std::floor (signatures.beatAt (quartersAt (tempo, length))) + signatures.atQuarter (firstQuarter).numerator;
    if (! std::isfinite (firstBeat) || ! std::isfinite (lastBeat) || lastBeat < firstBeat)
        return;

    // The limit is applied while the number is still a double, so a huge span can't overflow the
    // cast.
    const auto count = (size_t) std::min (lastBeat - firstBeat + 1.0, (double) TimeGrid::maximumBeats);
    grid.beatTimes.reserve (count);
    grid.barStartFlags.reserve (count);

    for (size_t i = 0; i < count; ++i)
    {
        const double quarters = signatures.quartersAt (firstBeat + (double) i);
        const auto time = (float) secondsAt (tempo, quarters);
        const auto& signature = signatures.atQuarter (quarters);
        const bool barStart = beginsBar ((quarters - signature.position) * signature.beatsPerQuarter, signature.numerator);

        if (barStart)
            grid.barTimes.push_back (time);
        grid.beatTimes.push_back (time);
        grid.barStartFlags.push_back (barStart);
    }
}
} // namespace

//==============================================================================
double MusicalContextGrid::quarterToSeconds (double quarters) const noexcept
{
    return secondsAt (tempoEntries, quarters);
}

MusicalContextGrid buildAraBeatGrid (const ara::MusicalContext& context, float length)
{
    MusicalContextGrid result;
    result.coveredLength = length;

    bool hasTempo = false;
    readTempoEntries (context, result, hasTempo);
    if (! hasTempo)
        return result;

    const auto signatures = readBarSignatures (context);
    // The signature lookups need a first element, and an empty tempo list would put every beat at
    // 0 s. A length that isn't finite counts as 0 and still gives the one bar past it.
    if (! signatures.isEmpty() && ! result.tempoEntries.empty())
        buildBeats (result.tempoEntries, signatures, std::isfinite (length) ? (double) length : 0.0, result.grid);

    return result;
}

} // namespace kaloret
