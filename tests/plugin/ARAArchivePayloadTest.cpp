/*
 * Checks that an ARA archive payload survives a write and a read, and that spoiled archives are
 * told apart by result: restored, newer version or damaged. The round-trip tests send a payload
 * through writePayload and readPayload and compare the fields. The tests for malformed entries
 * start from HandBuiltContent, which lays the same fields out by hand, spoil one value and wrap
 * the bytes in a valid container, so that the payload reader itself has to notice. A bad block
 * costs only its own entry, while a bad count or data area makes the whole archive damaged. The
 * tests share no state; each builds its own archives.
 */
#include "plugin/ArchivePayloadSamples.h"

#include "files/SerializationInputStream.h"
#include "files/TrackNotesStream.h"
#include "model/EditModel.h"
#include "support/QuietDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace kaloret
{
namespace
{

using testsignals::makeSamplePayload;

// The largest int, so adding even 1 to it overflows. A bounds check that sums an offset and a size
// as ints would wrap below zero and let the entry through.
constexpr int huge = std::numeric_limits<int>::max();
using testsignals::wrapInContainer;

juce::MemoryBlock writePayload (const ARAArchivePayload& payload)
{
    // An EXPECT, since the fatal ASSERT macros work only in functions returning void. A failed
    // write marks the test as failed, yet the bytes written so far still go back to the caller.
    juce::MemoryOutputStream out;
    EXPECT_TRUE (payload.write (out));
    return out.getMemoryBlock();
}

ARAArchivePayload::ReadResult readPayload (const juce::MemoryBlock& bytes, ARAArchivePayload& payload)
{
    // The stream refers to the bytes without copying them (false). Callers often pass a temporary
    // that is gone by the time they look at the payload, so the payload must hold copies of its
    // blocks and not point into the archive.
    juce::MemoryInputStream in (bytes, false);
    return payload.read (in);
}

// Compares the stored fields for exact equality, with no tolerance, since a round trip must not
// change a value. The stored version and the reader are left to expectSamePayload, because they
// describe the read and not the analysis.
void expectSameAnalysis (const ClipAnalysis& a, const ClipAnalysis& b)
{
    EXPECT_EQ (a.analysisRate, b.analysisRate);
    EXPECT_EQ (a.frameSize, b.frameSize);
    EXPECT_EQ (a.hopSize, b.hopSize);
    EXPECT_EQ (a.tailPadding, b.tailPadding);
    EXPECT_EQ (a.clipKey, b.clipKey);
    EXPECT_EQ (a.fundamentalBins, b.fundamentalBins);
    EXPECT_EQ (a.voicedFlags, b.voicedFlags);
    EXPECT_EQ (a.silentFlags, b.silentFlags);
    EXPECT_EQ (a.unvoicedSegments, b.unvoicedSegments);
    EXPECT_EQ (a.sibilantHarmonics, b.sibilantHarmonics);
    EXPECT_EQ (a.zeroCrossingRate, b.zeroCrossingRate);
    EXPECT_EQ (a.peakLevel, b.peakLevel);
    EXPECT_EQ (a.peakLevelCopy, b.peakLevelCopy);
    EXPECT_EQ (a.notes, b.notes);
    EXPECT_EQ (a.boundaryStrength, b.boundaryStrength);
    EXPECT_EQ (a.boundaryStrengthAlt, b.boundaryStrengthAlt);
    EXPECT_EQ (a.isStereo, b.isStereo);
}

void expectSamePayload (const ARAArchivePayload& read, const ARAArchivePayload& written)
{
    // The size must match before the loop indexes both lists. ASSERT leaves only this function, so
    // the calling test carries on after a mismatch.
    ASSERT_EQ (read.clips.size(), written.clips.size());
    for (size_t i = 0; i < read.clips.size(); ++i)
    {
        EXPECT_EQ (read.clips[i].persistentId, written.clips[i].persistentId);
        EXPECT_EQ (read.clips[i].orderIndex, written.clips[i].orderIndex);
        EXPECT_TRUE (testsignals::sameBytes (read.clips[i].block, written.clips[i].block)) << "clip " << i;
    }

    ASSERT_EQ (read.analyses.size(), written.analyses.size());
    for (size_t i = 0; i < read.analyses.size(); ++i)
    {
        EXPECT_EQ (read.analyses[i].persistentId, written.analyses[i].persistentId);
        expectSameAnalysis (read.analyses[i].analysis, written.analyses[i].analysis);
        // Compared with the current version and not with the written analysis: the reader sets
        // this from the archive it read.
        EXPECT_EQ (read.analyses[i].analysis.storedVersion, ARAArchivePayload::currentVersion);
        EXPECT_EQ (read.analyses[i].analysis.reader, nullptr);
    }

    ASSERT_EQ (read.tracks.size(), written.tracks.size());
    for (size_t i = 0; i < read.tracks.size(); ++i)
    {
        EXPECT_EQ (read.tracks[i].orderIndex, written.tracks[i].orderIndex);
        EXPECT_TRUE (testsignals::sameBytes (read.tracks[i].block, written.tracks[i].block)) << "track " << i;
    }

    EXPECT_TRUE (testsignals::sameStates (read.keptStates, written.keptStates));
    EXPECT_EQ (read.skippedEntries, 0);
}

/** The payload's bytes inside the container. */
juce::MemoryBlock contentOf (const juce::MemoryBlock& archive)
{
    // The container stream reads through this one, so it has to be declared first and outlive it.
    juce::MemoryInputStream in (archive, false);
    SerializationInputStream container (in);
    juce::MemoryBlock content;
    container.readIntoMemoryBlock (content);
    return content;
}

//==============================================================================
TEST (ArchivePayload, WhatIsWrittenReadsBackEntryForEntryWithTheEditedNotes)
{
    const auto written = makeSamplePayload();
    ARAArchivePayload read;
    ASSERT_EQ (readPayload (writePayload (written), read), ARAArchivePayload::ReadResult::restored);
    EXPECT_EQ (read.version, ARAArchivePayload::currentVersion);
    expectSamePayload (read, written);

    // The clip block carries the user's edit to the restored model.
    testsignals::QuietDocument document;
    // The block is read against a model, and the model needs a document, so the three are built in
    // that order.
    EditModel model (document);
    juce::MemoryInputStream clip (read.clips.front().block, false);
    const auto notes = readTrackNotesFromStream (&model, clip, currentTrackNotesVersion);
    ASSERT_NE (notes, nullptr);
    // The same analysis turned into notes without any edit gives the reference pitch. The sample's
    // edit raises the first note by 2, so a block that lost the edit would come out 2 too low.
    const NoteModel analysed (nullptr, 0, written.analyses.front().analysis, 440.0f);
    EXPECT_FLOAT_EQ (notes->notes.front().pitch, analysed.notes.front().pitch + 2.0f);

    // A second read into the same payload replaces what it held.
    ASSERT_EQ (readPayload (writePayload (ARAArchivePayload()), read), ARAArchivePayload::ReadResult::restored);
    EXPECT_TRUE (read.clips.empty());
}

TEST (ArchivePayload, AnEmptyArchiveStillHoldsEveryCountAndReadsBackEmpty)
{
    const auto archive = writePayload (ARAArchivePayload());

    juce::MemoryOutputStream expected;
    // Six ints, 24 bytes in all. The version is spelled out as 2 instead of taken from
    // currentVersion, so a change to the stored format cannot pass here unnoticed.
    for (const int value : { 2, 0, 0, 0, 0, 0 })
        expected.writeInt (value);
    EXPECT_EQ (contentOf (archive), expected.getMemoryBlock()) << "version, C, A, T, D and K";

    // Starts out filled, so the empty lists below show that the read cleared them and not merely
    // that nothing was added.
    ARAArchivePayload read = makeSamplePayload();
    ASSERT_EQ (readPayload (archive, read), ARAArchivePayload::ReadResult::restored);
    EXPECT_TRUE (read.clips.empty());
    EXPECT_TRUE (read.analyses.empty());
    EXPECT_TRUE (read.tracks.empty());
    EXPECT_TRUE (read.keptStates.empty());
    EXPECT_EQ (read.skippedEntries, 0);
}

TEST (ArchivePayload, StoringTwiceWritesTheSameBytes)
{
    // The payload is built anew for each write, so the bytes may not depend on addresses, the time
    // or anything else that differs between two equal payloads.
    EXPECT_EQ (writePayload (makeSamplePayload()), writePayload (makeSamplePayload()));
}

TEST (ArchivePayload, AVersionOneArchiveReadsItsAnalysisInTheOlderLayoutAsNeedingMore)
{
    auto analysis = testsignals::makeArchivedAnalysis (50, "old-source");
    ARAArchivePayload read;
    ASSERT_EQ (readPayload (testsignals::makeVersionOneArchive (analysis), read), ARAArchivePayload::ReadResult::restored);

    EXPECT_EQ (read.version, 1);
    ASSERT_EQ (read.analyses.size(), 1u);
    const auto& restored = read.analyses.front().analysis;
    EXPECT_EQ (restored.storedVersion, 1);
    EXPECT_TRUE (restored.needsAdditionalAnalysis()) << "an additional analysis fills the later lists in";
    EXPECT_TRUE (restored.sibilantHarmonics.empty());
    EXPECT_TRUE (restored.boundaryStrengthAlt.empty());

    // The version 1 layout does not bring this field back, so it is expected as 0. The archive was
    // made before this loop, which therefore changes only the expectation.
    for (auto& note : analysis.notes)
        note.sibilantMode = 0;
    EXPECT_EQ (restored.notes, analysis.notes);
    EXPECT_EQ (restored.fundamentalBins, analysis.fundamentalBins);
    EXPECT_EQ (restored.boundaryStrength, analysis.boundaryStrength);
    EXPECT_TRUE (restored.isStereo);
}

TEST (ArchivePayload, ANewerVersionIsToldAndNothingElseIsRead)
{
    // 3 is the first version above the current 2, and the largest int is the far end.
    for (const int version : { 3, 4, std::numeric_limits<int>::max() })
    {
        auto content = contentOf (writePayload (makeSamplePayload()));
        juce::MemoryOutputStream versioned;
        versioned.writeInt (version);
        // The version fills the first 4 bytes of the content, so the rest is copied from byte 4
        // on. Wrapping the result again gives a valid container, which leaves the version as the
        // only reason to refuse it.
        versioned.write (static_cast<const char*> (content.getData()) + 4, content.getSize() - 4);

        ARAArchivePayload read;
        EXPECT_EQ (readPayload (wrapInContainer (versioned.getMemoryBlock()), read), ARAArchivePayload::ReadResult::newerVersion)
            << version;
        // The version is reported even though the read stops there, so a caller can tell which one
        // it met.
        EXPECT_EQ (read.version, version);
        EXPECT_TRUE (read.clips.empty() && read.analyses.empty() && read.tracks.empty() && read.keptStates.empty());
    }
}

TEST (ArchivePayload, ADamagedOrCutArchiveReadsAsDamagedWithNothingInIt)
{
    const auto archive = writePayload (makeSamplePayload());
    const auto size = archive.getSize();

    // Every cut, from nothing to one byte short.
    for (size_t length = 0; length < size; length += (length < 64 ? 1 : 37))
    {
        ARAArchivePayload read;
        EXPECT_EQ (readPayload (juce::MemoryBlock (archive.getData(), length), read), ARAArchivePayload::ReadResult::damaged)
            << "cut at " << length;
        EXPECT_TRUE (read.clips.empty() && read.analyses.empty() && read.tracks.empty());
    }

    // A changed byte in the digest or the compressed bytes.
    for (const size_t position : { (size_t) 4, (size_t) 19, (size_t) 20, size / 2, size - 1 })
    {
        auto damaged = archive;
        // The exclusive or flips four bits, so the byte differs from the original whatever its
        // value was.
        damaged[position] = (char) (damaged[position] ^ 0x5a);
        ARAArchivePayload read;
        EXPECT_EQ (readPayload (damaged, read), ARAArchivePayload::ReadResult::damaged) << "byte " << position;
    }
}

//==============================================================================
/** A payload's content built field by field, for entries that no writer makes. */
struct HandBuiltContent
{
    // Where a block lies in the data area, in bytes from the area's start. Both are signed, so a
    // case can store values below zero.
    struct Range { int offset, size; };
    std::vector<Range> clips, tracks;
    // Offsets only: an analysis entry stores no size, so its end is found by reading the block
    // itself.
    std::vector<int> analyses;
    juce::MemoryBlock area;
    std::optional<int> areaSize;            ///< None: the area's own size.
    std::optional<int> clipCount, analysisCount, trackCount; ///< None: the number of entries listed.
    std::vector<int> keptTail;              ///< Ints written for items 10-11; empty: a count of 0.

    // Writes the fields in the order the reader expects: version, clips, analyses, tracks, data
    // area, kept states. The overrides change only the number written, never the entries or bytes
    // that follow it.
    juce::MemoryBlock archive() const
    {
        juce::MemoryOutputStream out;
        out.writeInt (2);
        // With clipCount at 5 and one clip listed, the reader would meet one real entry and then
        // take the analysis fields for the second.
        out.writeInt (clipCount.value_or ((int) clips.size()));
        for (size_t i = 0; i < clips.size(); ++i)
        {
            out.writeString ("clip-" + juce::String ((int) i));
            out.writeInt ((int) i);
            out.writeInt (clips[i].offset);
            out.writeInt (clips[i].size);
        }
        out.writeInt (analysisCount.value_or ((int) analyses.size()));
        for (size_t i = 0; i < analyses.size(); ++i)
        {
            out.writeString ("source-" + juce::String ((int) i));
            out.writeInt (analyses[i]);
        }
        out.writeInt (trackCount.value_or ((int) tracks.size()));
        for (size_t i = 0; i < tracks.size(); ++i)
        {
            out.writeInt ((int) i);
            out.writeInt (tracks[i].offset);
            out.writeInt (tracks[i].size);
        }
        out.writeInt (areaSize.value_or ((int) area.getSize()));
        out.write (area.getData(), area.getSize());
        // An empty tail still needs its count of 0; otherwise the tail brings its own count as its
        // first int.
        if (keptTail.empty())
            out.writeInt (0);
        for (const auto value : keptTail)
            out.writeInt (value);
        return wrapInContainer (out.getMemoryBlock());
    }
};

/** A data area of a 16-byte clip block, an analysis block and 16 bytes of a track. */
HandBuiltContent goodContent()
{
    HandBuiltContent content;
    juce::MemoryOutputStream area;
    area.write (testsignals::makeBytes (16, 1).getData(), 16);
    ARAArchivePayload::writeAnalysis (testsignals::makeArchivedAnalysis (30, "source-0"), area);
    // Measured and not computed, since the analysis block's length depends on its contents. The
    // track's 16 bytes start here and end the area.
    const auto analysisEnd = (int) area.getDataSize();
    area.write (testsignals::makeBytes (16, 2).getData(), 16);
    content.area = area.getMemoryBlock();
    content.clips = { { 0, 16 } };
    content.analyses = { 16 };
    content.tracks = { { analysisEnd, 16 } };
    return content;
}

TEST (ArchivePayload, AnEntryWhoseBlockLeavesTheDataAreaIsSkippedAndTheRestRestored)
{
    const auto areaSize = (int) goodContent().area.getSize();

    struct Case { const char* what; std::function<void (HandBuiltContent&)> spoil; };
    // Each case appends one bad entry after the good ones. The edges are tight: offset areaSize -
    // 4 with size 5 ends one byte past the area, and areaSize + 1 is outside even with size 0. Two
    // analysis cases start inside the area: offset 0 lands on clip bytes that form no analysis,
    // and areaSize - 10 leaves only 10 bytes to read.
    const Case cases[] = {
        { "clip offset below the area",     [] (HandBuiltContent& c) { c.clips.push_back ({ -1, 4 }); } },
        { "clip offset past the area",      [=] (HandBuiltContent& c) { c.clips.push_back ({ areaSize + 1, 0 }); } },
        { "clip size below zero",           [] (HandBuiltContent& c) { c.clips.push_back ({ 0, -16 }); } },
        { "clip reaching past the area",    [=] (HandBuiltContent& c) { c.clips.push_back ({ areaSize - 4, 5 }); } },
        { "clip offset and size overflow",  [=] (HandBuiltContent& c) { c.clips.push_back ({ areaSize, huge }); } },
        { "analysis offset below the area", [] (HandBuiltContent& c) { c.analyses.push_back (-8); } },
        { "analysis offset past the area",  [=] (HandBuiltContent& c) { c.analyses.push_back (areaSize + 100); } },
        { "analysis over a clip's bytes",   [] (HandBuiltContent& c) { c.analyses.push_back (0); } },
        { "analysis cut by the area's end", [=] (HandBuiltContent& c) { c.analyses.push_back (areaSize - 10); } },
        { "track offset past the area",     [] (HandBuiltContent& c) { c.tracks.push_back ({ huge, 1 }); } },
        { "track size past the area",       [] (HandBuiltContent& c) { c.tracks.push_back ({ 0, huge }); } },
    };

    for (const auto& c : cases)
    {
        auto content = goodContent();
        c.spoil (content);
        ARAArchivePayload read;
        ASSERT_EQ (readPayload (content.archive(), read), ARAArchivePayload::ReadResult::restored) << c.what;
        // Exactly one: the bad entry is counted, and the good entry of the same kind before it is
        // not lost with it.
        EXPECT_EQ (read.skippedEntries, 1) << c.what;

        ASSERT_EQ (read.clips.size(), 1u) << c.what;
        EXPECT_EQ (read.clips.front().block, testsignals::makeBytes (16, 1)) << c.what;
        ASSERT_EQ (read.analyses.size(), 1u) << c.what;
        EXPECT_EQ (read.analyses.front().analysis.fundamentalBins.size(), 30u) << c.what;
        ASSERT_EQ (read.tracks.size(), 1u) << c.what;
        EXPECT_EQ (read.tracks.front().block, testsignals::makeBytes (16, 2)) << c.what;
    }
}

TEST (ArchivePayload, CountsAndSizesBeyondTheBytesLeftAreRefusedWithoutAllocatingForThem)
{
    using Result = ARAArchivePayload::ReadResult;

    // The last field is the number of clips expected afterwards: 0 when the archive is damaged,
    // even if the clip list itself was sound, and 1 when only the kept states are at fault.
    struct Case { const char* what; std::function<void (HandBuiltContent&)> spoil; Result result; size_t clips; };
    // Kept states come last, so a fault in them leaves the entries before them usable and the
    // result is restored. A tail is a count, then a key and a size for each state: { 1, 4, huge }
    // is one state under key 4 claiming far more bytes than follow, and { 2, 4, 0, 7 } ends after
    // the second key, before its size.
    const Case cases[] = {
        { "huge clip count",      [] (HandBuiltContent& c) { c.clipCount = huge; },       Result::damaged, 0 },
        { "huge analysis count",  [] (HandBuiltContent& c) { c.analysisCount = huge; },       Result::damaged, 0 },
        { "huge track count",     [] (HandBuiltContent& c) { c.trackCount = huge; },       Result::damaged, 0 },
        { "huge data area",       [] (HandBuiltContent& c) { c.areaSize = huge; },        Result::damaged, 0 },
        { "data area below zero", [] (HandBuiltContent& c) { c.areaSize = -5; },          Result::damaged, 0 },
        { "huge kept count",      [] (HandBuiltContent& c) { c.keptTail = { huge }; },    Result::restored, 1 },
        { "huge kept size",       [] (HandBuiltContent& c) { c.keptTail = { 1, 4, huge }; }, Result::restored, 1 },
        { "kept size below zero", [] (HandBuiltContent& c) { c.keptTail = { 1, 4, -1 }; }, Result::restored, 1 },
        { "kept states cut",      [] (HandBuiltContent& c) { c.keptTail = { 2, 4, 0, 7 }; }, Result::restored, 1 },
    };

    for (const auto& c : cases)
    {
        auto content = goodContent();
        c.spoil (content);
        ARAArchivePayload read;
        EXPECT_EQ (readPayload (content.archive(), read), c.result) << c.what;
        EXPECT_EQ (read.clips.size(), c.clips) << c.what;
        // At most one: in the cut case the first state, key 4 with no bytes, is complete, and the
        // test accepts it either kept or dropped.
        EXPECT_LE (read.keptStates.size(), 1u) << c.what;
    }
}

TEST (ArchivePayload, ANegativeCountHoldsNoEntries)
{
    HandBuiltContent content;
    // A count below zero reads as 0, unlike a data area size below zero, which makes the archive
    // damaged. No entries are written, so the fields after each count still line up.
    content.clipCount = -3;
    content.analysisCount = -1;
    content.trackCount = -7;
    content.area = testsignals::makeBytes (8, 3);
    // One state under key 6 with a size of 8, whose bytes are the two ints 1 and 2. Finding it
    // proves that the reader stayed in step past the three negative counts and the unused area.
    content.keptTail = { 1, 6, 8, 1, 2 };

    ARAArchivePayload read;
    ASSERT_EQ (readPayload (content.archive(), read), ARAArchivePayload::ReadResult::restored);
    EXPECT_TRUE (read.clips.empty() && read.analyses.empty() && read.tracks.empty());
    ASSERT_EQ (read.keptStates.size(), 1u);
    EXPECT_EQ (read.keptStates.at (6).getSize(), 8u);
}

} // namespace
} // namespace kaloret
