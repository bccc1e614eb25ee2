/*
 * Keeps one tempo record per project in a process-wide map and turns its samples into beat grids
 * and quarter-to-seconds conversions. Samples arrive from a finished recording through setSamples
 * or from a stored state through readRecord, and both rebuild the grid at once;
 * getInstanceTimeGrid rebuilds it when a caller needs it longer. One read-write lock covers the
 * map and the records. Since getEntry and buildHostBeatGrid take no lock, their callers must hold
 * it, and a reference to a record lasts only until a reset or a move replaces that record.
 */
#include "engine/document/HostTempoRegistry.h"

#include "engine/document/MainComponentManager.h"
#include "engine/document/PluginStateTail.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace kaloret
{

namespace
{
    // Function-local, so that they exist before the first caller and need no order at start-up.
    std::map<const ProjectIdentifier*, std::unique_ptr<HostTempoRecord>>& getRecords()
    {
        static std::map<const ProjectIdentifier*, std::unique_ptr<HostTempoRecord>> records;
        return records;
    }

    /** Seconds per quarter note of a tempo, the tempo limited as every grid limits it. */
    double secondsPerQuarter (double tempo)
    {
        return 60.0 / TimeGrid::limitTempo (tempo);
    }

    /** The shortest quarter note and beat a grid can have: the fastest tempo, with the
        smallest beat unit for the beat. */
    constexpr double shortestQuarterSeconds = 60.0 / 999.0;
    // A beat is 4 / unit quarters long, so an eighth-note beat is half a quarter.
    constexpr double shortestBeatSeconds = shortestQuarterSeconds * 4.0 / (double) TimeGrid::maximumBeatUnit;

    //==============================================================================
    /** The beat grid of the samples over length seconds. */
    void buildGrid (const std::vector<HostPositionSample>& samples, float length, TimeGrid& grid)
    {
        grid.beatTimes.clear();
        grid.barTimes.clear();
        grid.barStartFlags.clear();
        grid.gridTimes.clear();
        grid.isTriplet = false;

        // Written as a negated comparison so that a NaN length also leaves the grid empty.
        if (! (length > 0.0f))
            return;

        struct Point { double seconds, quarters; };
        struct TempoInForce
        {
            double tempo;
            int numerator;
            double denominator;

            bool sameSignature (const TempoInForce& other) const
            {
                return numerator == other.numerator && denominator == other.denominator;
            }
        };

        const auto tempoInForceOf = [] (const HostPositionSample& s)
        {
            return TempoInForce { s.tempo, TimeGrid::limitBeatsPerBar (s.numerator),
                               (double) TimeGrid::limitBeatUnit ((float) s.denominator) };
        };
        const auto pointOf = [] (const HostPositionSample& s) { return Point { s.seconds, s.quarters }; };

        const auto n = samples.size();
        // The grid walks along the span from previous to next; current is the tempo in force from
        // previous, pending the one that takes over at next. Without samples these defaults stay,
        // so a length of 2 s gives beats at 0, 0.5, 1, 1.5 and 2 s, with bars at 0 and 2 s.
        Point previous { 0.0, 0.0 }, next { (double) length, 0.0 };
        TempoInForce current { 120.0, 4, 4.0 }, pending = current;

        if (n == 1)
        {
            previous = pointOf (samples[0]);
            current = pending = tempoInForceOf (samples[0]);
            // A lone sample gets an end point where its tempo, counted from 0, arrives at the
            // length, so there is a span to interpolate over.
            next = { (double) length, (double) length * TimeGrid::limitTempo (samples[0].tempo) / 60.0 };
        }
        else if (n >= 2)
        {
            previous = pointOf (samples[0]);
            current = tempoInForceOf (samples[0]);
            next = pointOf (samples[1]);
            pending = tempoInForceOf (samples[1]);
        }

        // Beats are counted from quarter 0, not from the first sample; a sample lying further on
        // has the beats before it counted back from its time.
        double q = 0.0;
        double beatLength = 4.0 / current.denominator;
        int beatIndex = 0;
        size_t i = 1;

        // Every beat lasts at least the shortest beat, so a grid that reaches the length has
        // at most this many; stored samples that place the beats far before 0 stop here too.
        const auto maximumBeats = (size_t) std::ceil ((double) length / shortestBeatSeconds) + TimeGrid::maximumBeatsPerBar + 2;

        while (grid.beatTimes.size() < maximumBeats)
        {
            // Takes up each point that the beat's span reaches, its end included: with beats of
            // one quarter, a point at quarter 8 is in force from the beat at quarter 7. After the
            // last sample next equals previous, so the tempo alone sets the spacing from there.
            while (next.quarters <= q + beatLength && i <= n)
            {
                // A new signature starts a new bar at this beat, even when the old bar isn't full.
                if (! pending.sameSignature (current))
                    beatIndex = 0;
                previous = next;
                current = pending;
                if (i < n)
                {
                    next = pointOf (samples[i]);
                    pending = tempoInForceOf (samples[i]);
                }
                ++i;
                beatLength = 4.0 / current.denominator;
            }

            double perQuarter = secondsPerQuarter (current.tempo);
            if (next.seconds > previous.seconds && next.quarters > previous.quarters)
            {
                // Two samples fix the real spacing whatever tempo they carry: 0 s at quarter 0 and
                // 3 s at quarter 4 give 0.75 s per quarter, or 80 beats per minute. The lower
                // limit keeps the beat bound above valid.
                const auto interpolated = (next.seconds - previous.seconds) / (next.quarters - previous.quarters);
                if (interpolated > 0.0)
                    perQuarter = std::max (interpolated, shortestQuarterSeconds);
            }

            const auto t = (float) ((q - previous.quarters) * perQuarter + previous.seconds);
            grid.beatTimes.push_back (t);

            const bool barStart = beatIndex % current.numerator == 0;
            grid.barStartFlags.push_back (barStart);
            if (barStart)
            {
                grid.barTimes.push_back (t);
                beatIndex = 0;
            }

            // Tested after the beat is stored, so the grid ends with a beat at or past the length.
            if (t >= length)
                break;
            ++beatIndex;
            q += beatLength;
        }
    }

    // The sort is stable, so of two samples at the same time the one stored earlier stays first.
    // Thinning then compares only tempo and signature with the sample kept before: tempos 120,
    // 120, 90, 120 become 120, 90, 120.
    void sortAndThin (std::vector<HostPositionSample>& samples)
    {
        std::stable_sort (samples.begin(), samples.end(),
                          [] (const auto& a, const auto& b) { return a.seconds < b.seconds; });

        const auto repeats = [] (const HostPositionSample& before, const HostPositionSample& s)
        {
            return s.tempo == before.tempo && s.numerator == before.numerator && s.denominator == before.denominator;
        };
        samples.erase (std::unique (samples.begin(), samples.end(), repeats), samples.end());
    }
} // namespace

//==============================================================================
bool HostPositionSample::isFinite() const noexcept
{
    return std::isfinite (seconds) && std::isfinite (quarters) && std::isfinite (tempo);
}

bool HostPositionSample::operator== (const HostPositionSample& other) const noexcept
{
    return seconds == other.seconds && quarters == other.quarters && tempo == other.tempo
        && numerator == other.numerator && denominator == other.denominator && automatic == other.automatic;
}

//==============================================================================
juce::ReadWriteLock& HostTempoRegistry::getLock() noexcept
{
    static juce::ReadWriteLock lock;
    return lock;
}

bool HostTempoRegistry::hasEntry (const ProjectIdentifier* project)
{
    const juce::ScopedReadLock reading (getLock());
    return getRecords().count (project) != 0;
}

HostTempoRecord& HostTempoRegistry::getEntry (const ProjectIdentifier* project)
{
    // The lookup inserts an empty pointer for an unknown project, which changes the map and is why
    // the write lock is needed then. It is filled at once, so other code can dereference each
    // entry without a test.
    auto& record = getRecords()[project];
    if (record == nullptr)
        record = std::make_unique<HostTempoRecord>();
    return *record;
}

namespace
{
    /** Makes the project's record under the write lock when it has none. */
    void ensureRecord (const ProjectIdentifier* project)
    {
        // Another thread may add the record between the two locks; getEntry looks again and then
        // keeps that one.
        if (! HostTempoRegistry::hasEntry (project))
        {
            const juce::ScopedWriteLock writing (HostTempoRegistry::getLock());
            HostTempoRegistry::getEntry (project);
        }
    }

    /** A record that exists; records are replaced, never erased, and only under the write lock. */
    const HostTempoRecord& findRecord (const ProjectIdentifier* project)
    {
        // The result of find isn't tested, so ensureRecord must have run for this project first.
        return *getRecords().find (project)->second;
    }
}

void HostTempoRegistry::resetEntry (const ProjectIdentifier* project)
{
    const juce::ScopedWriteLock writing (getLock());
    // The grid length goes back to 0 as well, so the grid stays empty until getInstanceTimeGrid
    // asks for a length again.
    getRecords()[project] = std::make_unique<HostTempoRecord>();
}

void HostTempoRegistry::resetIfPresent (const ProjectIdentifier* project)
{
    const juce::ScopedWriteLock writing (getLock());
    auto& records = getRecords();
    const auto found = records.find (project);
    if (found != records.end())
        found->second = std::make_unique<HostTempoRecord>();
}

void HostTempoRegistry::setSamples (const ProjectIdentifier* project, const std::vector<HostPositionSample>& samples)
{
    std::vector<HostPositionSample> added;
    std::copy_if (samples.begin(), samples.end(), std::back_inserter (added),
                  [] (const auto& s) { return s.isFinite(); });
    // Returns before the record is touched, so a recording without usable samples doesn't lock it
    // against a restored state.
    if (added.empty())
        return;

    const juce::ScopedWriteLock writing (getLock());
    auto& record = getEntry (project);
    record.recorded = true;
    record.locked = true;

    auto& stored = record.samples;
    if (! stored.empty() && stored.front().automatic)
        stored.clear();

    if (added.size() >= 2)
    {
        // The new samples must come in time order, since their first and last give the replaced
        // range. Its end is left out: samples from 10 s to 20 s remove stored ones at 10 s and 15
        // s but not one at 20 s. A single new sample spans no range and replaces nothing.
        const auto from = added.front().seconds, to = added.back().seconds;
        stored.erase (std::remove_if (stored.begin(), stored.end(),
                                      [from, to] (const auto& s) { return s.seconds >= from && s.seconds < to; }),
                      stored.end());
    }

    stored.insert (stored.end(), added.begin(), added.end());
    sortAndThin (stored);
    buildHostBeatGrid (project);
}

bool HostTempoRegistry::readRecord (const ProjectIdentifier* project, juce::InputStream& input)
{
    StoredHostTempo stored;
    // Read before the lock is taken, so that other threads don't wait for the stream, and also for
    // a locked record, so that the stream still moves past these fields.
    const bool read = readStoredHostTempo (input, stored);

    const juce::ScopedWriteLock writing (getLock());
    auto& record = getEntry (project);
    if (! read)
        return false;

    if (! record.locked)
    {
        record.samples = std::move (stored.samples);
        record.recorded = stored.recorded;
    }
    buildHostBeatGrid (project);
    return true;
}

void HostTempoRegistry::writeRecord (const ProjectIdentifier* project, juce::OutputStream& output)
{
    // Has to come before the read lock, as making a record takes the write lock.
    ensureRecord (project);
    const juce::ScopedReadLock reading (getLock());
    const auto& record = findRecord (project);
    writeStoredHostTempo (record.samples, record.recorded, output);
}

double HostTempoRegistry::quarterToSeconds (const ProjectIdentifier* project, double quarters)
{
    ensureRecord (project);
    const juce::ScopedReadLock reading (getLock());
    const auto& samples = findRecord (project).samples;

    if (samples.empty())
        return 0.0;
    // The sample's own position plays no part here: at tempo 120, quarter 8 lies at 4 s.
    if (samples.size() == 1)
        return quarters * secondsPerQuarter (samples[0].tempo);

    for (size_t i = 0; i + 1 < samples.size(); ++i)
    {
        const auto& a = samples[i];
        const auto& b = samples[i + 1];
        // The strict upper bound keeps the divisor above 0 and skips pairs whose quarters stand
        // still or run backwards. Between 2 s at quarter 4 and 5 s at quarter 8, quarter 6 gives 3
        // / 4 * 2 + 2 = 3.5 s.
        if (a.quarters <= quarters && quarters < b.quarters)
            return (b.seconds - a.seconds) / (b.quarters - a.quarters) * (quarters - a.quarters) + a.seconds;
    }

    const auto& last = samples.back();
    if (quarters >= last.quarters)
        return (quarters - last.quarters) * secondsPerQuarter (last.tempo) + last.seconds;
    return 0.0;
}

//==============================================================================
void buildHostBeatGrid (const ProjectIdentifier* project)
{
    auto& record = HostTempoRegistry::getEntry (project);
    buildGrid (record.samples, record.gridLength, record.grid);
}

TimeGrid getInstanceTimeGrid (const ProjectIdentifier* project, float minimumLength)
{
    // The write lock is needed even when nothing grows, because getEntry may add a record. It is
    // held until the returned copy has been made.
    const juce::ScopedWriteLock writing (HostTempoRegistry::getLock());
    auto& record = HostTempoRegistry::getEntry (project);
    // The length only grows: after a request for 30 s, one for 20 s gets the 30 s grid.
    if (std::isfinite (minimumLength) && minimumLength > record.gridLength)
    {
        record.gridLength = minimumLength;
        buildHostBeatGrid (project);
    }
    return record.grid;
}

void moveHostTempoRecord (const ProjectIdentifier* oldProject, const ProjectIdentifier* newProject)
{
    const juce::ScopedWriteLock writing (HostTempoRegistry::getLock());
    auto& records = getRecords();
    const auto old = records.find (oldProject);
    // Without the second test, moving a project onto itself could reset its only record.
    if (old == records.end() || oldProject == newProject)
        return;

    if (records.count (newProject) == 0)
    {
        auto copy = std::make_unique<HostTempoRecord> (*old->second);
        // Unlocked, so that a state restored for the new project can still replace the copied
        // samples.
        copy->locked = false;
        records[newProject] = std::move (copy);
    }

    // Replaced and not erased, because findRecord relies on an entry staying in the map once it is
    // made.
    if (! isProjectInUse (oldProject))
        records[oldProject] = std::make_unique<HostTempoRecord>();
}

} // namespace kaloret
