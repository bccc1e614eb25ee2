/*
 * Checks the stored form of vectors: a 32-bit little-endian count, then the elements. le32 and
 * concat build the expected bytes by hand, so writers and readers are tested against fixed layouts
 * and not only against each other. Some reading tests put a marker value behind the data, because
 * a reader must leave the stream just after its own elements. The refusal tests pass bad counts
 * through streams with and without a known length and require a false result, an unchanged target
 * and little memory.
 */
#include "files/SerializationInputStream.h"
#include "files/SerializationOutputStream.h"
#include "files/VectorCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace kaloret
{

namespace
{
    using Bytes = std::vector<unsigned char>;

    Bytes toBytes (const juce::MemoryOutputStream& stream)
    {
        const auto* data = static_cast<const unsigned char*> (stream.getData());
        // With two pointers in the braces the range constructor is chosen, since a pointer does
        // not convert to an element.
        return { data, data + stream.getDataSize() };
    }

    Bytes le32 (std::int32_t value)
    {
        // Shifting the unsigned value puts the lowest byte first on any machine: 256 gives 0, 1,
        // 0, 0 and -1 gives four bytes of 0xff.
        const auto v = static_cast<std::uint32_t> (value);
        return { static_cast<unsigned char> (v), static_cast<unsigned char> (v >> 8),
                 static_cast<unsigned char> (v >> 16), static_cast<unsigned char> (v >> 24) };
    }

    Bytes concat (std::initializer_list<Bytes> parts)
    {
        Bytes result;
        for (const auto& part : parts)
            result.insert (result.end(), part.begin(), part.end());
        return result;
    }

    /** A stream that, like the container's decompressor, does not know its length. */
    class UnknownLengthStream : public juce::InputStream
    {
    public:
        explicit UnknownLengthStream (Bytes data) : bytes (std::move (data)) {}
        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return position >= bytes.size(); }
        int read (void* dest, int howMany) override
        {
            // position does not pass the end, so the subtraction cannot wrap. A request beyond the
            // end is cut to what is left, and a result of 0 tells the reader that the data has run
            // out.
            const auto n = std::min<size_t> (static_cast<size_t> (howMany), bytes.size() - position);
            std::memcpy (dest, bytes.data() + position, n);
            position += n;
            return static_cast<int> (n);
        }
        juce::int64 getPosition() override { return static_cast<juce::int64> (position); }
        bool setPosition (juce::int64) override { return false; }

    private:
        Bytes bytes;
        size_t position = 0;
    };

    Note note (std::int32_t start, std::int32_t end, float pitch, bool f1, bool f2, std::int32_t mode)
    {
        Note n;
        n.start = start;
        n.end = end;
        n.pitch = pitch;
        n.flag1 = f1;
        n.flag2 = f2;
        n.sibilantMode = mode;
        return n;
    }
}

//==============================================================================
TEST (VectorCodec, WritersGiveTheStoredByteLayouts)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::OutputStream&)> write;
        Bytes expected;
    };

    // 33 is one more than 32, so packing bits into 32-bit words would show: two words take 8
    // bytes, where one byte a bit takes 33. The set bits are the first and the last.
    std::vector<bool> bits33 (33, false);
    bits33[0] = bits33[32] = true;
    Bytes bits33Layout = le32 (33);
    for (size_t i = 0; i < 33; ++i)
        bits33Layout.push_back (bits33[i] ? 1 : 0);

    // In the note case, 69.0f is 0x428a0000, stored as 0, 0, 0x8a, 0x42, and the note takes 4 + 4
    // + 4 + 1 + 1 + 4 = 18 bytes. In the list of float vectors the outer count is of vectors, each
    // of which brings its own count, and the last le32 (0) is the four zero bytes of 0.0f.
    const Case cases[] = {
        { "float vector", [] (auto& out) { writeFloatVector ({ 1.0f, -2.0f }, out); },
          concat ({ le32 (2), { 0, 0, 0x80, 0x3f }, { 0, 0, 0, 0xc0 } }) },
        { "int vector", [] (auto& out) { writeIntVector ({ -1, 256 }, out); },
          concat ({ le32 (2), le32 (-1), le32 (256) }) },
        { "bit vector, bit 0 first", [] (auto& out) { writeBitVector ({ true, false, true }, out); },
          concat ({ le32 (3), { 1, 0, 1 } }) },
        { "bit vector of 33 bits: int 33 and 33 bytes", [&] (auto& out) { writeBitVector (bits33, out); }, bits33Layout },
        { "pair vector counts ints, not pairs", [] (auto& out) { writeIntPairVector ({ { 2, 5 }, { 9, 11 } }, out); },
          concat ({ le32 (4), le32 (2), le32 (5), le32 (9), le32 (11) }) },
        { "note vector: 18 bytes a note", [] (auto& out) { writeNoteVector ({ note (3, 10, 69.0f, true, false, -1) }, out); },
          concat ({ le32 (1), le32 (3), le32 (10), { 0, 0, 0x8a, 0x42 }, { 1, 0 }, le32 (-1) }) },
        { "note bounds: six ints", [] (auto& out) { writeNoteBoundsVector ({ { 1, 2, 3, 4, 5, 6 } }, out); },
          concat ({ le32 (1), le32 (1), le32 (2), le32 (3), le32 (4), le32 (5), le32 (6) }) },
        { "vector of float vectors", [] (auto& out) { writeFloatVectorList ({ {}, { 0.0f } }, out); },
          concat ({ le32 (2), le32 (0), le32 (1), le32 (0) }) },
        { "empty vector: the count alone", [] (auto& out) { writeFloatVector ({}, out); }, le32 (0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryOutputStream out;
        c.write (out);
        EXPECT_EQ (toBytes (out), c.expected);
    }
}

TEST (VectorCodec, ReadersDecodeTheLayoutsAndConsumeThemExactly)
{
    {
        SCOPED_TRACE ("floats through readIntVector, appended");
        const auto bytes = concat ({ le32 (2), { 0, 0, 0x80, 0x3f }, { 0, 0, 0, 0xc0 } });
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        // The target starts with a value to show that this reader adds to it; the pair reader
        // below replaces its target instead. Ints and floats are both four bytes wide here, so the
        // same stored layout serves them.
        std::vector<float> values { 7.0f };
        EXPECT_TRUE (readIntVector (values, in));
        EXPECT_EQ (values, (std::vector<float> { 7.0f, 1.0f, -2.0f }));
        EXPECT_TRUE (in.isExhausted());
    }
    {
        SCOPED_TRACE ("bits: any nonzero byte is set");
        const auto bytes = concat ({ le32 (4), { 0, 2, 0xff, 0 } });
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        std::vector<bool> bits;
        EXPECT_TRUE (readBoolVector (bits, in));
        EXPECT_EQ (bits, (std::vector<bool> { false, true, true, false }));
    }
    {
        SCOPED_TRACE ("pairs: an odd count drops the last value, the target is replaced");
        // The stored values are 32-bit. The count 5 gives the pairs 1, 2 and 3, 4; 99 has no
        // partner but is read all the same, so 42 comes next.
        const auto bytes = concat ({ le32 (5), le32 (1), le32 (2), le32 (3), le32 (4), le32 (99), le32 (42) });
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        std::vector<UnvoicedSegment> pairs { { 8, 8 } };
        EXPECT_TRUE (readInt64PairVector (pairs, in));
        EXPECT_EQ (pairs, (std::vector<UnvoicedSegment> { { 1, 2 }, { 3, 4 } }));
        EXPECT_EQ (in.readInt(), 42) << "all five values are consumed";
    }

    struct NoteCase
    {
        int version;
        int noteBytes;
        Bytes layout;
        Note expected;
    };

    // Version 1 ends after the two flags, at 14 bytes, and its mode reads as 0. Versions 2 and 3
    // add the four bytes of the mode.
    const NoteCase noteCases[] = {
        { 1, 14, concat ({ le32 (3), le32 (10), { 0, 0, 0x8a, 0x42 }, { 1, 1 } }), note (3, 10, 69.0f, true, true, 0) },
        { 2, 18, concat ({ le32 (3), le32 (10), { 0, 0, 0x8a, 0x42 }, { 0, 1 }, le32 (1) }), note (3, 10, 69.0f, false, true, 1) },
        { 3, 18, concat ({ le32 (0), le32 (1), { 0, 0, 0, 0 }, { 0, 0 }, le32 (-1) }), note (0, 1, 0.0f, false, false, -1) },
    };

    for (const auto& c : noteCases)
    {
        SCOPED_TRACE (c.version);
        EXPECT_EQ (getStoredNoteSize (c.version), c.noteBytes);
        ASSERT_EQ (static_cast<int> (c.layout.size()), c.noteBytes);

        // Two notes reveal a wrong size per note: taking 18 bytes for a version 1 note would start
        // the second one four bytes late. 77 then checks that nothing more was consumed.
        const auto bytes = concat ({ le32 (2), c.layout, c.layout, le32 (77) });
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        std::vector<Note> notes;
        EXPECT_TRUE (readNoteVector (notes, in, c.version));
        EXPECT_EQ (notes, (std::vector<Note> { c.expected, c.expected }));
        EXPECT_EQ (in.readInt(), 77);
    }
}

TEST (VectorCodec, NegativeOversizedAndTruncatedCountsAreRefusedWithoutAllocating)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };

    // 2^30 elements of four bytes are 2^32 bytes, which becomes 0 in 32 bits and would pass a size
    // check made on that product. Three elements need 12 bytes as ints and still 3 as bools, so
    // one byte is too few for every reader below.
    const Case cases[] = {
        { "negative", concat ({ le32 (-1), le32 (1) }) },
        { "most negative", concat ({ le32 (std::numeric_limits<std::int32_t>::min()), le32 (1) }) },
        { "2^31 - 1 elements", concat ({ le32 (std::numeric_limits<std::int32_t>::max()), le32 (1), le32 (2) }) },
        { "2^30 elements, whose byte count overflows an int", concat ({ le32 (1 << 30), le32 (1) }) },
        { "three elements, one byte present", concat ({ le32 (3), { 1 } }) },
        { "no count at all", { 1, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        {
            // A stream of known length refuses the count before reading on.
            juce::MemoryInputStream in (c.bytes.data(), c.bytes.size(), false);
            std::vector<std::int32_t> values;
            EXPECT_FALSE (readIntVector (values, in));
            EXPECT_TRUE (values.empty());
            // A capacity of 0 shows that no memory was reserved for the refused count.
            EXPECT_EQ (values.capacity(), 0u);
            if (c.bytes.size() >= 4)
                EXPECT_EQ (in.getPosition(), 4) << "only the count is consumed";
        }
        {
            // Without a length the elements are read in bounded chunks until the data ends.
            UnknownLengthStream in (c.bytes);
            // In the 2^31 - 1 case two whole elements are present before the data ends; they must
            // not be left in the target, which keeps its 5. The capacity limit shows that the
            // count was not used to reserve memory.
            std::vector<std::int32_t> values { 5 };
            EXPECT_FALSE (readIntVector (values, in));
            EXPECT_EQ (values, std::vector<std::int32_t> { 5 });
            EXPECT_LT (values.capacity(), 4096u);
        }
        {
            juce::MemoryInputStream in (c.bytes.data(), c.bytes.size(), false);
            std::vector<bool> bits;
            std::vector<Note> notes;
            std::vector<NoteBounds> bounds;
            std::vector<std::vector<float>> lists;
            // The pair reader replaces its target only on success, so this pair must remain.
            std::vector<UnvoicedSegment> pairs { { 1, 2 } };
            EXPECT_FALSE (readBoolVector (bits, in));
            in.setPosition (0);
            EXPECT_FALSE (readNoteVector (notes, in, 2));
            in.setPosition (0);
            EXPECT_FALSE (readNoteBoundsVector (bounds, in));
            in.setPosition (0);
            EXPECT_FALSE (readInt64PairVector (pairs, in));
            EXPECT_EQ (pairs, (std::vector<UnvoicedSegment> { { 1, 2 } }));
            in.setPosition (0);
            EXPECT_FALSE (readFloatVectorList (lists, in));
            EXPECT_TRUE (lists.empty());
        }
    }
}

TEST (VectorCodec, AHugeCountInsideAContainerEndsAtTheContentsEnd)
{
    juce::MemoryOutputStream target;
    {
        // The inner scope destroys the container stream before its bytes in target are read.
        SerializationOutputStream out (target);
        // The count promises 2^31 - 1 values, but only 3000 follow, which is 12000 bytes.
        out.writeInt (std::numeric_limits<std::int32_t>::max());
        for (int i = 0; i < 3000; ++i)
            out.writeFloat (1.0f);
    }

    juce::MemoryInputStream source (target.getData(), target.getDataSize(), false);
    SerializationInputStream in (source);
    // The container itself must be undamaged, so that the failure below comes from the count
    // alone.
    ASSERT_FALSE (in.isDamaged());

    std::vector<float> values;
    EXPECT_FALSE (readIntVector (values, in));
    EXPECT_TRUE (values.empty());
    EXPECT_LT (values.capacity(), 16384u);
}

TEST (VectorCodec, ListsOfFloatVectorsRoundTrip)
{
    // The empty list in the middle checks that a count of 0 consumes no elements. The values are
    // exact in a float, so the lists can be compared with ==.
    const std::vector<std::vector<float>> lists { { 1.0f, 2.0f }, {}, { -0.25f } };
    juce::MemoryOutputStream out;
    ASSERT_TRUE (writeFloatVectorList (lists, out));

    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    std::vector<std::vector<float>> read;
    EXPECT_TRUE (readFloatVectorList (read, in));
    EXPECT_EQ (read, lists);
    EXPECT_TRUE (in.isExhausted());
}

} // namespace kaloret
