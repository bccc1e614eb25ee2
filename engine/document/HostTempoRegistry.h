#pragma once

#include "engine/document/ProjectIdentifier.h"
#include "model/TimeGrid.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kaloret
{

//==============================================================================
/** One host play-head reading: a time paired with a quarter-note position, the tempo and the
    time signature in force there. */
struct HostPositionSample
{
    double seconds = 0.0;
    double quarters = 0.0;
    double tempo = 120.0;
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    /** Taken automatically from the first block of a project. */
    bool automatic = false;

    /** Bytes one sample takes in the plug-in state: three doubles, two ints and a bool. */
    static constexpr int storedSize = 33;

    /** True when seconds, quarters and tempo are finite numbers. */
    bool isFinite() const noexcept;

    bool operator== (const HostPositionSample& other) const noexcept;
};

/** A project's host tempo: the samples the host's play head gave and the beat grid built from
    them. A value type. */
struct HostTempoRecord
{
    /** The record holds samples from a first block, a recording or a restored state. */
    bool recorded = false;
    /** Samples of a host recording were merged in; a restored state no longer replaces them. */
    bool locked = false;
    /** Sorted by seconds after every merge. */
    std::vector<HostPositionSample> samples;
    /** Beat times, bar start times and bar-start flags; no grid times. */
    TimeGrid grid;
    /** Seconds the grid covers at least. */
    float gridLength = 0.0f;
};

//==============================================================================
/** The tempo fields of a stored plug-in state: the sample count, the samples and the recorded
    flag. */
struct StoredHostTempo
{
    std::vector<HostPositionSample> samples;
    bool recorded = false;
};

//==============================================================================
/** The host tempo records of the plug-in's projects, one per ProjectIdentifier (null, the key
    of documents without a project, is a key like any other). An entry once made stays until
    the process ends; resetting it replaces its record by an empty one.

    One read-write lock guards the map and every record: block processing, loop conversion and
    state saving read under it; the first block of a project, state restores, recording merges,
    resets and project moves write under it. The framework's lock lets a thread that holds the
    write lock take the read lock again.
*/
class HostTempoRegistry
{
public:
    /** The lock over the map and its records. */
    static juce::ReadWriteLock& getLock() noexcept;

    /** True when the project has a record. Takes the read lock. */
    static bool hasEntry (const ProjectIdentifier* project);

    /** The project's record, made empty when there is none. Takes no lock: the caller holds
        it, the write lock whenever the project may have no record yet. */
    static HostTempoRecord& getEntry (const ProjectIdentifier* project);

    /** Under the write lock, the project's record becomes a new empty one. */
    static void resetEntry (const ProjectIdentifier* project);

    /** resetEntry, only when the project has a record. */
    static void resetIfPresent (const ProjectIdentifier* project);

    /** Merges the samples of a finished host recording, under the write lock: sets recorded and
        locked, drops an automatic first-block sample and the stored samples the new ones
        overlap, sorts by seconds, drops samples that repeat the tempo and signature before
        them, and rebuilds the grid. Samples that are not finite are left out. Nothing for an
        empty list. */
    static void setSamples (const ProjectIdentifier* project, const std::vector<HostPositionSample>& samples);

    /** Reads the tempo fields of a restored plug-in state into the project's record, under the
        write lock: unless the record is locked, its samples and recorded flag become the ones
        read; then the grid is rebuilt. Damaged fields change nothing and give false. */
    static bool readRecord (const ProjectIdentifier* project, juce::InputStream& input);

    /** Writes the project's tempo fields for the plug-in state, under the read lock; a project
        without a record gets an empty one first and writes no samples, not recorded. */
    static void writeRecord (const ProjectIdentifier* project, juce::OutputStream& output);

    /** Seconds of a quarter-note position, under the read lock: 0 without samples; with one,
        the position at its tempo; with several, interpolated between the neighbours around it,
        or extrapolated at the last sample's tempo after the last one, else 0. Tempos go through
        TimeGrid::limitTempo. */
    static double quarterToSeconds (const ProjectIdentifier* project, double quarters);
};

//==============================================================================
/** Rebuilds the project's beat grid from its samples over its grid length (making an empty
    record first when there is none). A tempo point takes effect from the beat whose span
    reaches it. Tempos go through TimeGrid::limitTempo (interpolated ones too), signatures
    through TimeGrid::limitBeatsPerBar and limitBeatUnit, and the beat count is bounded by the
    grid length, so that no stored sample can make the grid endless. The caller holds the
    registry's write lock. */
void buildHostBeatGrid (const ProjectIdentifier* project);

/** A copy of the project's grid, first grown to at least minimumLength seconds (a length that
    is not finite counts as 0). Takes the write lock. */
TimeGrid getInstanceTimeGrid (const ProjectIdentifier* project, float minimumLength);

/** Under the write lock: when the old project has a record and the new one has none, the new
    one gets a copy of it (not its locked flag); then, when no registered document belongs to the
    old project any more, the old project's record is reset. */
void moveHostTempoRecord (const ProjectIdentifier* oldProject, const ProjectIdentifier* newProject);

} // namespace kaloret
