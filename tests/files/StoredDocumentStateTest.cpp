/*
 * Checks how a document's state is read from bytes and written back. A builder lays out the bytes
 * by hand, with its version and counts open to change, so reading is tested against something
 * other than the class's own writer. Reading answers with one of three results: read, newer
 * version or damaged. Many cases run twice, on a plain memory stream and inside a compressed
 * container, because the container can't say how many bytes are left.
 */
#include "files/SerializationInputStream.h"
#include "files/SerializationOutputStream.h"
#include "files/StoredDocumentState.h"
#include "support/HandBuiltDocumentState.h"
#include "support/StateReaderRoundTrip.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using Result = StoredDocumentState::ReadResult;
using testsignals::HandBuiltDocumentState;

// The caller passes the state in, so it can inspect the fields after looking at the result. Bytes
// left over behind the state are not checked here.
Result readBlock (const juce::MemoryBlock& block, StoredDocumentState& state)
{
    juce::MemoryInputStream in (block, false);
    return state.read (in);
}

// The writer must be destroyed before the block is taken, since that is when the container reaches
// the file. The content goes in raw, with no length in front.
juce::MemoryBlock inContainer (const juce::MemoryBlock& content)
{
    juce::MemoryOutputStream file;
    {
        SerializationOutputStream out (file);
        out.write (content.getData(), content.getSize());
    }
    return file.getMemoryBlock();
}

TEST (StoredDocumentState, AHandBuiltStateReadsIntoEveryField)
{
    // Only the audio path is set here; the other values expected below are the builder's defaults,
    // so changing a default there means changing this test.
    HandBuiltDocumentState built;
    built.audioFilePath = "/takes/take.wav";
    StoredDocumentState state;
    ASSERT_EQ (readBlock (built.build(), state), Result::read);

    EXPECT_EQ (state.version, 2);
    EXPECT_EQ (state.documentId, built.documentId);
    EXPECT_EQ (state.sampleRate, 48000.0);
    EXPECT_EQ (state.audioFilePath, "/takes/take.wav");
    EXPECT_FALSE (state.hasSlotTable);
    EXPECT_EQ (state.horizontalZoom, 500.0);
    EXPECT_EQ (state.panelX, -120);
    EXPECT_EQ (state.panelY, -40);
    EXPECT_FALSE (state.colourRelativeToNote);
    EXPECT_TRUE (state.initialZoomDone);
    EXPECT_TRUE (state.cycle);
    EXPECT_FALSE (state.noteView);
    EXPECT_EQ (state.volume, 0.75);
    ASSERT_EQ (state.voices.size(), 1u);
    EXPECT_EQ (state.voices[0].volume, 60.0f);
    EXPECT_EQ (state.voices[0].phase, 1.5f);
    EXPECT_TRUE (state.voices[0].solo);
    EXPECT_EQ (state.lastClipId, 7);
    EXPECT_EQ (state.transferDirectory, "/music/transfer");
}

TEST (StoredDocumentState, WhatIsReadWritesBackTheSameBytesAndWhatFollowsStaysInLine)
{
    for (const int version : { 1, 2 })
    {
        HandBuiltDocumentState built;
        built.version = version;
        const auto bytes = built.build();

        // An owner's own data behind the state must be where it wrote it.
        juce::MemoryOutputStream withTail;
        withTail.write (bytes.getData(), bytes.getSize());
        withTail.writeInt (0x5eed);

        juce::MemoryInputStream in (withTail.getData(), withTail.getDataSize(), false);
        StoredDocumentState state;
        ASSERT_EQ (state.read (in), Result::read) << version;
        // Finding the marker intact proves that reading used exactly the state's own bytes. One
        // byte more or less would shift this int and give another number.
        EXPECT_EQ (in.readInt(), 0x5eed) << version;

        juce::MemoryOutputStream again;
        ASSERT_TRUE (state.write (again));
        // Equality for both versions also means that a version 1 state is written back as version
        // 1, not raised to 2.
        EXPECT_EQ (again.getMemoryBlock(), bytes) << version;
    }
}

TEST (StoredDocumentState, AVersionOneStateHasNoSibilantToggleNoTimeOffsetAndNoTransferDirectory)
{
    HandBuiltDocumentState built;
    built.version = 1;
    StoredDocumentState state;
    ASSERT_EQ (readBlock (built.build(), state), Result::read);
    EXPECT_EQ (state.version, 1);
    EXPECT_TRUE (state.transferDirectory.isEmpty());

    // The side-bar block of version 1 is 1 + 8 bytes shorter (the toggle and the offset).
    HandBuiltDocumentState later;
    // This builder keeps its default version, 2, and is otherwise set up like the first, so the
    // difference in size comes from the version alone.
    StoredDocumentState laterState;
    ASSERT_EQ (readBlock (later.build(), laterState), Result::read);
    EXPECT_EQ (laterState.sideBarBlock.getSize(), state.sideBarBlock.getSize() + 9);
}

TEST (StoredDocumentState, VersionsFromThreeOnAreNewerAndEverythingBelowIsRead)
{
    // Version 2 is the highest that is read. There is no lower limit, so 0 and even -4 are
    // accepted.
    struct Case { int version; Result expected; };
    for (const auto c : { Case { 3, Result::newerVersion }, Case { 1000, Result::newerVersion },
                          Case { 2, Result::read }, Case { 1, Result::read }, Case { 0, Result::read },
                          Case { -4, Result::read } })
    {
        HandBuiltDocumentState built;
        built.version = c.version;
        StoredDocumentState state;
        // The bytes are complete in all cases. A higher number therefore has to give its own
        // result instead of damaged, so a caller can tell a newer document from a broken one.
        EXPECT_EQ (readBlock (built.build(), state), c.expected) << c.version;
    }
}

TEST (StoredDocumentState, AStateCutShortAnywhereIsDamagedAlsoInsideTheContainer)
{
    HandBuiltDocumentState built;
    const auto full = built.build();

    // Starts with no bytes at all and stops one short of the full size, since the full length
    // would read successfully.
    for (size_t length = 0; length < full.getSize(); ++length)
    {
        const juce::MemoryBlock cut (full.getData(), length);
        StoredDocumentState plain;
        EXPECT_EQ (readBlock (cut, plain), Result::damaged) << length;

        // Through the container the length is unknown: the stream simply ends.
        const auto file = inContainer (cut);
        // The container is built around the cut content and is itself intact, so the damage has to
        // be noticed by the state's own reading, not by the digest.
        juce::MemoryInputStream source (file, false);
        SerializationInputStream container (source);
        StoredDocumentState packed;
        EXPECT_EQ (packed.read (container), Result::damaged) << length;
    }
}

TEST (StoredDocumentState, ACountTheBytesCannotHoldIsDamagedBeforeAnythingIsAllocated)
{
    using Setter = void (*) (HandBuiltDocumentState&, int);
    struct Case { const char* name; Setter set; };
    // Each row overrides one count and leaves the other defaults alone, so a failure names the
    // count that was not checked.
    const Case cases[] = {
        { "slots", [] (HandBuiltDocumentState& s, int n) { s.slotCount = n; } },
        { "host names", [] (HandBuiltDocumentState& s, int n) { s.nameCount = n; } },
        { "clip keys", [] (HandBuiltDocumentState& s, int n) { s.keyCount = n; } },
        { "region ids", [] (HandBuiltDocumentState& s, int n) { s.regionIdCount = n; } },
        { "processing regions", [] (HandBuiltDocumentState& s, int n) { s.processingCount = n; } },
        { "scale candidates", [] (HandBuiltDocumentState& s, int n) { s.scaleCandidateCount = n; } },
        { "MIDI tracks", [] (HandBuiltDocumentState& s, int n) { s.midiTrackCount = n; } },
        { "voices", [] (HandBuiltDocumentState& s, int n) { s.voiceCount = n; } },
    };

    // 0x7fffffff is the largest int. 0x10000000 times an element size of 16 is exactly 2 to the
    // power 32, which wraps to 0 in 32-bit arithmetic and would slip past a check done that way.
    // -1 would turn into a huge number if taken as unsigned.
    for (const auto& c : cases)
        for (const int count : { 0x7fffffff, 0x10000000, -1 })
        {
            HandBuiltDocumentState built;
            c.set (built, count);

            const auto bytes = built.build();
            StoredDocumentState plain;
            EXPECT_EQ (readBlock (bytes, plain), Result::damaged) << c.name << " " << count;

            // A plain stream lets a count be compared with the bytes left, but the container
            // reports a total length of -1, so the same counts must be refused without that help.
            const auto file = inContainer (bytes);
            juce::MemoryInputStream source (file, false);
            SerializationInputStream container (source);
            StoredDocumentState packed;
            EXPECT_EQ (packed.read (container), Result::damaged) << c.name << " " << count;
        }

    // Two voices where one is written: the state ends early.
    HandBuiltDocumentState built;
    built.voiceCount = 2;
    StoredDocumentState state;
    EXPECT_EQ (readBlock (built.build(), state), Result::damaged);
}

TEST (StoredDocumentState, AHostTrackDocumentWritesFourZerosForItsSlotTable)
{
    StoredDocumentState state;
    state.hasSlotTable = false;
    // A slot is present on purpose: the flag, not the list, decides what is written, so this slot
    // must leave no trace in the output.
    state.slots.push_back ({});
    juce::MemoryOutputStream out;
    ASSERT_TRUE (state.write (out));

    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    // These four reads skip the fields ahead of the slot table. They must match the stored order
    // and types, or the zeros below would be looked for in the wrong place.
    in.readInt();
    in.readString();
    in.readDouble();
    in.readString();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (in.readInt(), 0);
    EXPECT_EQ (in.readInt(), 0); // then the processing regions
}

TEST (StoredDocumentState, TheFuzzRoadsOfTheDocumentStateWriteBackWhatTheyAccept)
{
    using testsignals::StateRoundTrip;

    for (const int version : { 1, 2 })
    {
        HandBuiltDocumentState built;
        built.version = version;
        const auto bytes = built.build();

        // Road 5 reads the state plainly, road 4 inside a container.
        for (const auto& [selector, content] : { std::pair<std::uint8_t, juce::MemoryBlock> { 10, bytes },
                                                 std::pair<std::uint8_t, juce::MemoryBlock> { 8, inContainer (bytes) } })
        {
            // The input under test is one selector byte followed by the content: 10 goes with
            // plain bytes, 8 with a container.
            juce::MemoryOutputStream input;
            input.writeByte ((char) selector);
            input.write (content.getData(), content.getSize());
            // Points into the stream's own memory, so input must not be written to after this. The
            // shortened run uses the same buffer with a size 5 smaller, which cuts off the end of
            // the state.
            const auto* data = static_cast<const std::uint8_t*> (input.getData());

            EXPECT_EQ (testsignals::roundTripStateInput (data, input.getDataSize()), StateRoundTrip::writesBackUnchanged)
                << version << " " << (int) selector;
            // A plain state cut short is refused (a cut container may still hold the whole state).
            if (selector == 10)
                EXPECT_EQ (testsignals::roundTripStateInput (data, input.getDataSize() - 5), StateRoundTrip::refused)
                    << version;
        }
    }
}

} // namespace
} // namespace kaloret
