#pragma once

#include "model/ClipAnalysis.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace kaloret
{

/** What the plug-in keeps in a host archive, and its encoding inside the state container:
    the clip blocks of audio modifications, the stored analyses of audio sources, the states
    of host tracks and the states that removed tracks keep for the host's undo.

    The table names each block by its offset (and size) in one data area. Reading checks
    every count against the bytes left and reads each block through a stream bounded to its
    range, so that an entry whose range leaves the data area, or whose analysis cannot be
    read, is skipped and the rest restored. The class only encodes and decodes: the
    controller collects what goes in and hands on what comes out.
*/
class ARAArchivePayload
{
public:
    /** The archive version written; from 2 on the analyses hold their format-2 lists. */
    static constexpr int currentVersion = 2;

    /** The edited notes of one audio modification on the track of an order index. */
    struct ClipEntry
    {
        juce::String persistentId;       ///< The audio modification's persistent id.
        int orderIndex = -1;             ///< Its region sequence's order index, or a kept copy's generation.
        juce::MemoryBlock block;         ///< A clip data block (writeTrackNotesToStream).
    };

    /** The stored analysis of one audio source. */
    struct AnalysisEntry
    {
        juce::String persistentId;       ///< The audio source's persistent id, the analysis key.
        ClipAnalysis analysis;
    };

    /** The document state of the track of an order index, with its chooser settings behind it. */
    struct TrackEntry
    {
        int orderIndex = -1;
        juce::MemoryBlock block;
    };

    enum class ReadResult
    {
        restored,       ///< Read; skippedEntries says how many entries were bad.
        newerVersion,   ///< Written by a later version: nothing else was read.
        damaged         ///< The container or the table is damaged: nothing was read.
    };

    //==============================================================================
    int version = currentVersion;
    std::vector<ClipEntry> clips;
    std::vector<AnalysisEntry> analyses;
    std::vector<TrackEntry> tracks;
    std::map<int, juce::MemoryBlock> keptStates;   ///< Removed tracks' states by order index.

    /** Entries the last read dropped because their block could not be read. */
    int skippedEntries = 0;

    //==============================================================================
    /** Writes the container with the current version to the target; false when a write
        failed (the host's, or the table's). */
    bool write (juce::OutputStream& target) const;

    /** Replaces this payload's content with the archive's. */
    ReadResult read (juce::InputStream& source);

    //==============================================================================
    /** One analysis as its block in the data area holds it (the current layout). */
    static bool writeAnalysis (const ClipAnalysis& analysis, juce::OutputStream& output);

    /** Reads one analysis block of an archive version into a fresh record; false when the
        stream ends inside it or its lists do not fit together. The record's stored version
        becomes the archive version; it has no reader. */
    static bool readAnalysis (juce::InputStream& input, int archiveVersion, ClipAnalysis& analysis);
};

} // namespace kaloret
