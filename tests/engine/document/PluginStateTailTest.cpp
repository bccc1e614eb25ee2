/*
 * Writes the tail of a plugin state, a track chooser row followed by an optional host tempo
 * record, and reads it back through streams that do or do not know their length. Good input has to
 * give the same fields and the same bytes again. Damaged input has to be refused with the caller's
 * tail unchanged. The last test sends the same kinds of bytes through the fuzz entry point, both
 * plain and wrapped in a container stream.
 */
#include "engine/document/PluginStateTail.h"
#include "files/SerializationOutputStream.h"
#include "support/StateReaderRoundTrip.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kaloret
{
namespace
{

/** A stream that does not know its length, as the state container's decompressor. */
class UnknownLengthStream : public juce::InputStream
{
public:
    // The inner stream refers to the block without copying it, so the block has to outlive this
    // object.
    explicit UnknownLengthStream (const juce::MemoryBlock& block) : inner (block, false) {}

    // A reader cannot work out the bytes left from this, so it has to notice the end by reading or
    // by isExhausted.
    juce::int64 getTotalLength() override           { return -1; }
    bool isExhausted() override                     { return inner.isExhausted(); }
    int read (void* dest, int bytes) override       { return inner.read (dest, bytes); }
    juce::int64 getPosition() override              { return inner.getPosition(); }
    bool setPosition (juce::int64 position) override { return inner.setPosition (position); }

private:
    juce::MemoryInputStream inner;
};

// The values differ from an empty tail so that a field that was not read shows up. The time does
// not fit in 32 bits, which would expose a narrowed read or write.
PluginStateTail makeTail()
{
    PluginStateTail tail;
    tail.row = { 2, 1700000000123, true };
    tail.tempo.samples = { { 0.0, 0.0, 120.0, 4, 4, true }, { 10.0, 20.0, 60.0, 3, 8, false } };
    tail.tempo.recorded = true;
    return tail;
}

juce::MemoryBlock written (const PluginStateTail& tail, bool withTempo)
{
    juce::MemoryOutputStream out;
    writePluginStateTail (tail, out, withTempo);
    return out.getMemoryBlock();
}

void expectSameTail (const PluginStateTail& a, const PluginStateTail& b, const juce::String& what)
{
    EXPECT_EQ (a.row.position, b.row.position) << what;
    EXPECT_EQ (a.row.lastChosenTime, b.row.lastChosenTime) << what;
    EXPECT_EQ (a.row.reference, b.row.reference) << what;
    EXPECT_EQ (a.tempo.samples, b.tempo.samples) << what;
    EXPECT_EQ (a.tempo.recorded, b.tempo.recorded) << what;
}

/** Bytes of a row followed by a sample count and as many bytes as given. */
juce::MemoryBlock rowAndCount (std::int32_t count, int bytesAfter)
{
    juce::MemoryOutputStream out;
    // The row takes 13 bytes and the count 4. A real record would go on with 33 bytes per sample
    // and one flag byte, so 34 bytes after the count are exactly one sample and the flag.
    writeTrackChooserRowSettings ({ 0, 5, false }, out);
    out.writeInt (count);
    for (int i = 0; i < bytesAfter; ++i)
        out.writeByte (0);
    return out.getMemoryBlock();
}

//==============================================================================
TEST (PluginStateTail, WhatIsWrittenReadsBackTheSameWithAndWithoutTempo)
{
    const auto tail = makeTail();
    for (const bool withTempo : { true, false })
    {
        const auto block = written (tail, withTempo);
        // A sample is three doubles, two four-byte integers and one flag byte, 33 in all. With two
        // samples the tail comes to 13 + 4 + 66 + 1 = 84 bytes. A change to the stored layout
        // breaks this line first.
        EXPECT_EQ (block.getSize(), withTempo ? 13u + 4u + 2u * 33u + 1u : 13u);

        PluginStateTail read;
        juce::MemoryInputStream in (block, false);
        ASSERT_TRUE (readPluginStateTail (in, read, withTempo));
        auto expected = tail;
        if (! withTempo)
            expected.tempo = {};
        expectSameTail (read, expected, withTempo ? "with tempo" : "without tempo");
        // Writing again what was read compares the raw bytes as well, so the check does not depend
        // on the fields listed in expectSameTail.
        EXPECT_EQ (written (read, withTempo), block);
    }
}

TEST (PluginStateTail, ARowWithoutTempoFieldsReadsAsAnEmptyUnrecordedTempo)
{
    // A state written under ARA ends after the row.
    const auto block = written (makeTail(), false);
    for (const bool unknownLength : { false, true })
    {
        // The tempo starts out filled and the row empty. Finding the reverse afterwards shows that
        // the reader cleared the one and read the other, rather than leaving defaults in place.
        PluginStateTail read = makeTail();
        read.row = {};
        std::unique_ptr<juce::InputStream> in;
        if (unknownLength)
            in = std::make_unique<UnknownLengthStream> (block);
        else
            in = std::make_unique<juce::MemoryInputStream> (block, false);

        ASSERT_TRUE (readPluginStateTail (*in, read, true));
        EXPECT_EQ (read.row.position, 2);
        EXPECT_TRUE (read.tempo.samples.empty());
        EXPECT_FALSE (read.tempo.recorded);
    }
}

TEST (PluginStateTail, EmptyTruncatedAndImpossibleInputIsDamagedAndLeavesTheTailAsItWas)
{
    const auto whole = written (makeTail(), true);
    const auto maxCount = std::numeric_limits<std::int32_t>::max();

    struct Case
    {
        juce::String name;
        juce::MemoryBlock bytes;
    };

    // The sizes sit close to valid ones. The huge count has 100 bytes behind it, room for three
    // samples and a flag, so a reader must not reserve memory by the count alone. A count of two
    // needs 67 bytes and gets 34.
    std::vector<Case> cases {
        { "empty", {} },
        { "negative count", rowAndCount (-1, 34) },
        { "huge count, few bytes", rowAndCount (maxCount, 33 * 3 + 1) },
        { "count one above the samples", rowAndCount (2, 33 + 1) },
        { "count without its flag", rowAndCount (0, 0) },
    };
    // Cuts the 84 byte tail at each length from 1 to 83. Length 13 is left out because it ends
    // right after the row, which is a valid state without tempo.
    for (size_t size = 1; size < whole.getSize(); ++size)
        if (size != 13)
            cases.push_back ({ "cut at " + juce::String ((int) size), juce::MemoryBlock (whole.getData(), size) });

    // A sample that is not finite.
    {
        // This record is complete in length, so it can be refused only by looking at the value
        // itself.
        juce::MemoryOutputStream out;
        writeTrackChooserRowSettings ({}, out);
        writeStoredHostTempo ({ { std::numeric_limits<double>::quiet_NaN(), 0.0, 120.0, 4, 4, false } }, true, out);
        cases.push_back ({ "NaN seconds", out.getMemoryBlock() });
    }

    for (const auto& c : cases)
        for (const bool unknownLength : { false, true })
        {
            // The tail starts filled, and a failed read must not touch it. A cut at 30 bytes, for
            // example, has a readable row in front, and even that row must not be kept.
            auto read = makeTail();
            std::unique_ptr<juce::InputStream> in;
            if (unknownLength)
                in = std::make_unique<UnknownLengthStream> (c.bytes);
            else
                in = std::make_unique<juce::MemoryInputStream> (c.bytes, false);

            EXPECT_FALSE (readPluginStateTail (*in, read, true)) << c.name << (unknownLength ? " (unknown length)" : "");
            expectSameTail (read, makeTail(), c.name);
        }
}

TEST (PluginStateTail, TheFuzzRoadWritesBackWhatItAcceptsPlainAndInAContainer)
{
    using testsignals::StateRoundTrip;

    juce::MemoryBlock infiniteTempo;
    {
        juce::MemoryOutputStream out;
        writeTrackChooserRowSettings ({}, out);
        writeStoredHostTempo ({ { 0.0, 0.0, std::numeric_limits<double>::infinity(), 4, 4, false } }, true, out);
        infiniteTempo = out.getMemoryBlock();
    }
    const auto whole = written (makeTail(), true);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        StateRoundTrip plain, inContainer;
    };
    // The 30 byte cut ends 13 bytes into the first sample, after the row and the count. The other
    // refused inputs fail on a count that the remaining bytes cannot hold and on a tempo that is
    // not finite.
    const Case cases[] = {
        { "row and tempo", whole, StateRoundTrip::writesBackUnchanged, StateRoundTrip::writesBackUnchanged },
        // Written under ARA: read as no samples, written back with an empty tempo record.
        { "row alone", written (makeTail(), false), StateRoundTrip::writesBackUnchanged, StateRoundTrip::writesBackUnchanged },
        { "cut inside a sample", juce::MemoryBlock (whole.getData(), 30), StateRoundTrip::refused, StateRoundTrip::refused },
        { "count beyond the bytes", rowAndCount (std::numeric_limits<std::int32_t>::max(), 34), StateRoundTrip::refused,
          StateRoundTrip::refused },
        { "infinite tempo", infiniteTempo, StateRoundTrip::refused, StateRoundTrip::refused },
    };

    for (const auto& c : cases)
        for (const bool inContainer : { false, true })
        {
            // Road 7; bit 0 puts the tail inside a container.
            juce::MemoryOutputStream input;
            // The road number sits above bit 0: 7 * 2 is 14, and 15 is the same road with the
            // container bit set.
            input.writeByte ((char) (inContainer ? 15 : 14));
            if (inContainer)
            {
                // The container stream is destroyed at the end of this block, before input is read
                // below, so anything it writes on closing is included.
                SerializationOutputStream container (input);
                container.write (c.bytes.getData(), c.bytes.getSize());
            }
            else
            {
                input.write (c.bytes.getData(), c.bytes.getSize());
            }

            EXPECT_EQ (testsignals::roundTripStateInput (static_cast<const std::uint8_t*> (input.getData()), input.getDataSize()),
                       inContainer ? c.inContainer : c.plain)
                << c.name << (inContainer ? " (in a container)" : "");
        }
}

} // namespace
} // namespace kaloret
