/*
 * Stores clips, analyses, tracks and kept track states in one archive stream and reads them back.
 * The content is a table, which starts with the version and gives each entry's offset, then the
 * size of a data area, the area with the blocks themselves, and the kept states. Writing fills
 * table and area side by side in memory and joins them at the end; reading takes the whole table
 * first and then fetches the blocks by offset. A broken table makes the whole read fail, while a
 * broken block costs just its own entry, counted in skippedEntries.
 */
#include "plugin/ARAArchivePayload.h"

#include "engine/document/MainComponentManager.h"
#include "files/SerializationInputStream.h"
#include "files/SerializationOutputStream.h"
#include "files/StoredValueReader.h"
#include "files/VectorCodec.h"
#include "model/StreamReading.h"

#include <cmath>
#include <limits>

namespace kaloret
{

namespace
{
    // The fewest bytes one table entry takes: an empty string's zero byte and the ints.
    constexpr std::int64_t minClipEntryBytes = 1 + 3 * 4;
    constexpr std::int64_t minAnalysisEntryBytes = 1 + 4;
    constexpr std::int64_t minTrackEntryBytes = 3 * 4;

    constexpr int maxOffset = std::numeric_limits<int>::max();

    bool isInArea (std::int32_t offset, std::int32_t size, std::int32_t areaSize) noexcept
    {
        // Comparing size with what is left after offset avoids the sum of the two, which could
        // overflow. In an area of 100 bytes, offset 90 fits size 10 but not 11, and offset 100
        // fits only size 0.
        return offset >= 0 && size >= 0 && offset <= areaSize && size <= areaSize - offset;
    }

    bool isFrameIndex (std::int32_t frame, size_t numFrames) noexcept
    {
        // The frame count itself is accepted, so with 50 frames a note may run from 40 to 50.
        return frame >= 0 && static_cast<size_t> (frame) <= numFrames;
    }

    /** Whether the lists fit together well enough for a note model to be built from them. */
    bool isConsistent (const ClipAnalysis& a)
    {
        const auto n = a.fundamentalBins.size();

        for (auto size : { a.voicedFlags.size(), a.silentFlags.size(), a.peakLevel.size(), a.peakLevelCopy.size() })
            if (size != n)
                return false;

        // Older analyses lack the sibilant harmonics; an additional analysis fills them in.
        if (a.sibilantHarmonics.size() > n || (! a.zeroCrossingRate.empty() && a.zeroCrossingRate.size() != n))
            return false;

        for (const auto& note : a.notes)
            if (! isFrameIndex (note.start, n) || ! isFrameIndex (note.end, n) || note.end < note.start)
                return false;

        // Here last is an inclusive index and must lie below the frame count: with 50 frames, 49
        // is the highest. The cast cannot wrap, because last is by then known to be no less than
        // first, which is not negative.
        for (const auto& segment : a.unvoicedSegments)
            if (segment.first < 0 || segment.last < segment.first || static_cast<size_t> (segment.last) >= n)
                return false;

        // An infinite rate would pass the test for greater than zero, so finiteness is checked as
        // well.
        return a.frameSize > 0 && a.hopSize > 0 && std::isfinite (a.analysisRate) && a.analysisRate > 0.0;
    }

    /** Offsets and sizes of the data area are ints. */
    bool fitsOffset (juce::int64 size) noexcept
    {
        return size >= 0 && size <= maxOffset;
    }
}

//==============================================================================
bool ARAArchivePayload::writeAnalysis (const ClipAnalysis& a, juce::OutputStream& out)
{
    // The order of the fields is the format, and readAnalysis has to follow it step by step; the
    // chain ends at the first failed write.
    return out.writeDouble (a.analysisRate)
        && out.writeInt (a.frameSize)
        && out.writeInt (a.hopSize)
        && out.writeInt (a.tailPadding)
        && out.writeString (a.clipKey)
        && writeFloatVector (a.fundamentalBins, out)
        && writeBitVector (a.voicedFlags, out)
        && writeBitVector (a.silentFlags, out)
        && writeIntPairVector (a.unvoicedSegments, out)
        && writeIntVector (a.sibilantHarmonics, out)
        && writeFloatVector (a.zeroCrossingRate, out)
        && writeFloatVector (a.peakLevel, out)
        && writeFloatVector (a.peakLevelCopy, out)
        && writeNoteVector (a.notes, out)
        && writeFloatVector (a.boundaryStrength, out)
        && writeFloatVector (a.boundaryStrengthAlt, out)
        && out.writeBool (a.isStereo);
}

bool ARAArchivePayload::readAnalysis (juce::InputStream& input, int archiveVersion, ClipAnalysis& a)
{
    // Starts from defaults, so lists that an older archive lacks stay empty.
    a = ClipAnalysis();
    StoredValueReader in (input);
    // Archives below version 2 have neither sibilantHarmonics nor boundaryStrengthAlt; reading
    // them there would take bytes that belong to what follows.
    const auto withFormat2Lists = archiveVersion >= 2;

    a.analysisRate = in.readDouble();
    a.frameSize = in.readInt();
    a.hopSize = in.readInt();
    a.tailPadding = in.readInt();
    a.clipKey = in.readString();

    const bool listsRead = ! in.hasFailed()
        && readIntVector (a.fundamentalBins, input)
        && readBoolVector (a.voicedFlags, input)
        && readBoolVector (a.silentFlags, input)
        && readInt64PairVector (a.unvoicedSegments, input)
        && (! withFormat2Lists || readIntVector (a.sibilantHarmonics, input))
        && readIntVector (a.zeroCrossingRate, input)
        && readIntVector (a.peakLevel, input)
        && readIntVector (a.peakLevelCopy, input)
        && readNoteVector (a.notes, input, archiveVersion)
        && readIntVector (a.boundaryStrength, input)
        && (! withFormat2Lists || readIntVector (a.boundaryStrengthAlt, input));

    if (! listsRead)
        return false;

    a.isStereo = in.readBool();
    a.storedVersion = archiveVersion;
    return ! in.hasFailed() && isConsistent (a);
}

//==============================================================================
bool ARAArchivePayload::write (juce::OutputStream& target) const
{
    juce::MemoryOutputStream area;
    juce::MemoryOutputStream table;
    bool ok = true;

    // Gives the offset the next block will get, or -1 once the area has outgrown an int. After
    // blocks of 100 and 40 bytes, placed at 0 and 100, the next offset is 140.
    const auto startBlock = [&area]
    {
        return fitsOffset (area.getPosition()) ? (int) area.getPosition() : -1;
    };

    ok = ok && table.writeInt (currentVersion) && table.writeInt ((int) clips.size());
    for (const auto& clip : clips)
    {
        const auto offset = startBlock();
        ok = ok && offset >= 0 && fitsOffset ((juce::int64) clip.block.getSize())
             && area.write (clip.block.getData(), clip.block.getSize())
             && table.writeString (clip.persistentId) && table.writeInt (clip.orderIndex)
             && table.writeInt (offset) && table.writeInt ((int) clip.block.getSize());
    }

    ok = ok && table.writeInt ((int) analyses.size());
    for (const auto& entry : analyses)
    {
        const auto offset = startBlock();
        ok = ok && offset >= 0 && table.writeString (entry.persistentId) && table.writeInt (offset)
             && writeAnalysis (entry.analysis, area);
    }

    ok = ok && table.writeInt ((int) tracks.size());
    for (const auto& track : tracks)
    {
        const auto offset = startBlock();
        ok = ok && offset >= 0 && fitsOffset ((juce::int64) track.block.getSize())
             && area.write (track.block.getData(), track.block.getSize())
             && table.writeInt (track.orderIndex) && table.writeInt (offset) && table.writeInt ((int) track.block.getSize());
    }

    // The area's size goes before its bytes, so that read can step over them to the kept states.
    ok = ok && fitsOffset (area.getPosition()) && table.writeInt ((int) area.getPosition())
         && table.write (area.getData(), area.getDataSize())
         && MainComponentManager::writeTrackStates (keptStates, table);

    // Nothing has reached target yet, so a failure up to here leaves it untouched.
    if (! ok)
        return false;

    SerializationOutputStream container (target);
    if (! container.write (table.getData(), table.getDataSize()))
        return false;

    container.flush();
    return container.wasWrittenSuccessfully();
}

// The object is reset first. A newer archive returns with version set and the lists empty, so the
// caller can tell which version it met.
ARAArchivePayload::ReadResult ARAArchivePayload::read (juce::InputStream& source)
{
    *this = ARAArchivePayload();

    juce::MemoryBlock content;
    {
        SerializationInputStream container (source);
        if (container.isDamaged())
            return ReadResult::damaged;

        container.readIntoMemoryBlock (content);
    }

    // This stream and the area pointer below use content's memory without copying it, so content
    // has to live until the blocks and kept states are read.
    juce::MemoryInputStream input (content, false);
    StoredValueReader in (input);

    version = in.readInt();
    if (in.hasFailed())
        return ReadResult::damaged;

    if (version > currentVersion)
        return ReadResult::newerVersion;

    struct Range { std::int32_t offset, size; };
    // Offsets and sizes wait here, at the same index as their entries, because the area's start is
    // known only after the whole table is read.
    std::vector<Range> clipRanges, trackRanges;
    std::vector<std::int32_t> analysisOffsets;

    // A count that is zero or negative holds no entries; one that needs more bytes than
    // are left is damage.
    const auto readCount = [&] (std::int64_t minEntryBytes)
    {
        // The result is -1 for damage and 0 for an empty list. After a -1 the later lists are not
        // counted at all, since the stream no longer stands at a known place.
        const auto count = in.readInt();
        if (in.hasFailed() || (count > 0 && ! isCountPossible (input, count, minEntryBytes)))
            return -1;
        return juce::jmax (0, (int) count);
    };

    const auto numClips = readCount (minClipEntryBytes);
    for (int i = 0; i < numClips && ! in.hasFailed(); ++i)
    {
        ClipEntry entry;
        entry.persistentId = in.readString();
        entry.orderIndex = in.readInt();
        const auto offset = in.readInt();
        const auto size = in.readInt();
        clips.push_back (std::move (entry));
        clipRanges.push_back ({ offset, size });
    }

    const auto numAnalyses = numClips < 0 ? -1 : readCount (minAnalysisEntryBytes);
    for (int i = 0; i < numAnalyses && ! in.hasFailed(); ++i)
    {
        AnalysisEntry entry;
        entry.persistentId = in.readString();
        analysisOffsets.push_back (in.readInt());
        analyses.push_back (std::move (entry));
    }

    const auto numTracks = numAnalyses < 0 ? -1 : readCount (minTrackEntryBytes);
    for (int i = 0; i < numTracks && ! in.hasFailed(); ++i)
    {
        TrackEntry entry;
        entry.orderIndex = in.readInt();
        const auto offset = in.readInt();
        const auto size = in.readInt();
        tracks.push_back (std::move (entry));
        trackRanges.push_back ({ offset, size });
    }

    const auto areaSize = in.readInt();
    if (numTracks < 0 || in.hasFailed() || ! isCountPossible (input, areaSize, 1))
    {
        *this = ARAArchivePayload();
        return ReadResult::damaged;
    }

    // The stream now stands right after the area's size, so its position is where the area begins.
    const auto* area = static_cast<const char*> (content.getData()) + input.getPosition();
    input.skipNextBytes (areaSize);

    const auto copyBlock = [area, areaSize] (Range range, juce::MemoryBlock& block)
    {
        if (! isInArea (range.offset, range.size, areaSize))
            return false;
        block.replaceAll (area + range.offset, (size_t) range.size);
        return true;
    };

    // Goes backwards because erasing moves later entries down while the ranges stay put. With
    // three clips and the middle one bad, clip 2 moves to index 1, but the loop goes on at 0,
    // which still matches its range.
    for (size_t i = clips.size(); i-- > 0;)
    {
        if (! copyBlock (clipRanges[i], clips[i].block))
        {
            clips.erase (clips.begin() + (std::ptrdiff_t) i);
            ++skippedEntries;
        }
    }

    for (size_t i = analyses.size(); i-- > 0;)
    {
        // An analysis block has no size of its own: it may reach to the area's end.
        const auto offset = analysisOffsets[i];
        bool read = false;
        if (isInArea (offset, 0, areaSize))
        {
            // The stream ends with the area, so a damaged analysis cannot read on into the kept
            // states.
            juce::MemoryInputStream block (area + offset, (size_t) (areaSize - offset), false);
            read = readAnalysis (block, version, analyses[i].analysis);
        }

        if (! read)
        {
            analyses.erase (analyses.begin() + (std::ptrdiff_t) i);
            ++skippedEntries;
        }
    }

    for (size_t i = tracks.size(); i-- > 0;)
    {
        if (! copyBlock (trackRanges[i], tracks[i].block))
        {
            tracks.erase (tracks.begin() + (std::ptrdiff_t) i);
            ++skippedEntries;
        }
    }

    // The removed tracks' states come last; a damaged one ends them without touching the rest.
    if (! MainComponentManager::readTrackStates (input, keptStates))
        ++skippedEntries;

    // Skipped entries do not change the result; the caller learns of them from skippedEntries.
    return ReadResult::restored;
}

} // namespace kaloret
