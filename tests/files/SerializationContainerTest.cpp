/*
 * Checks both ends of a container made of a four-byte format number, a 16-byte MD5 digest and one
 * zlib stream. The writer holds the content back until it is flushed or destroyed and then hands
 * the target the whole container once. The reader looks at the leading number to decide whether a
 * digest is expected, whether the content is compressed and at which byte it starts. Written bytes
 * are checked with zlib and MD5 directly, so a mistake shared by writer and reader would still
 * show.
 */
#include "files/SerializationInputStream.h"
#include "files/SerializationOutputStream.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace kaloret
{

namespace
{
    std::vector<unsigned char> toBytes (const juce::MemoryOutputStream& stream)
    {
        const auto* data = static_cast<const unsigned char*> (stream.getData());
        return { data, data + stream.getDataSize() };
    }

    /** A container of an int, a float and a string, as a content writer would make it. */
    std::vector<unsigned char> makeContainer()
    {
        // The inner scope matters: destroying the writer is what fills target, so copying the
        // bytes any earlier would give an empty vector. The content is 15 bytes: 4 for the int, 4
        // for the float, and 6 characters plus a terminating zero for the string.
        juce::MemoryOutputStream target;
        {
            SerializationOutputStream out (target);
            out.writeInt (2);
            out.writeFloat (0.5f);
            out.writeString ("Clip 1");
        }
        return toBytes (target);
    }

    /** Inflates a zlib stream with zlib itself, independently of the classes under test. */
    std::vector<unsigned char> inflateZlib (const unsigned char* data, size_t size, bool& complete)
    {
        // Zero-initialising leaves the allocator hooks null, which makes zlib use its own
        // defaults.
        z_stream stream {};
        inflateInit (&stream);
        stream.next_in = const_cast<unsigned char*> (data);
        stream.avail_in = static_cast<uInt> (size);

        std::vector<unsigned char> result;
        unsigned char buffer[4096];
        int status = Z_OK;

        // Each pass offers an empty buffer, so 5000 bytes of content arrive as 4096 and then 904.
        // Input that stops early ends the loop too, because inflate reports an error once it can
        // make no progress.
        while (status == Z_OK)
        {
            stream.next_out = buffer;
            stream.avail_out = sizeof (buffer);
            status = inflate (&stream, Z_NO_FLUSH);
            result.insert (result.end(), buffer, buffer + (sizeof (buffer) - stream.avail_out));
        }

        // Reaching the stream end means zlib has also accepted the checksum in the trailer; no
        // input left means that nothing follows the stream.
        complete = status == Z_STREAM_END && stream.avail_in == 0;
        inflateEnd (&stream);
        return result;
    }

    std::vector<unsigned char> md5Of (const unsigned char* data, size_t size)
    {
        // The block is kept in a named variable because the pointer taken from it must stay valid
        // until the vector has copied the 16 bytes.
        const auto raw = juce::MD5 (data, size).getRawChecksumData();
        const auto* bytes = static_cast<const unsigned char*> (raw.getData());
        return { bytes, bytes + raw.getSize() };
    }

    /** A target whose writes all fail, like a full disk. */
    struct FailingOutputStream : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool write (const void*, size_t) override { return false; }
    };
}

//==============================================================================
TEST (SerializationOutputStream, WritesFormatDigestOfPayloadAndOneLevelOneZlibStream)
{
    const auto bytes = makeContainer();
    // 4 bytes of format number, 16 of digest and 2 of zlib header make 22. The assertion stops the
    // test before the fixed indexes below could run past the end.
    ASSERT_GT (bytes.size(), 22u);

    EXPECT_EQ (std::vector<unsigned char> (bytes.begin(), bytes.begin() + 4), (std::vector<unsigned char> { 4, 0, 0, 0 }));
    // The digest covers the compressed bytes from 20 on, neither the header nor the uncompressed
    // content.
    EXPECT_EQ (std::vector<unsigned char> (bytes.begin() + 4, bytes.begin() + 20), md5Of (bytes.data() + 20, bytes.size() - 20));

    // zlib header: deflate with a 32 KiB window, fastest level, valid check bits.
    EXPECT_EQ (bytes[20], 0x78);
    EXPECT_EQ ((bytes[21] >> 6) & 3, 0);
    // The two header bytes read as one big-endian number must divide by 31: 0x7801, for example,
    // is 30721, or 31 times 991.
    EXPECT_EQ (((bytes[20] << 8) | bytes[21]) % 31, 0);

    bool complete = false;
    const auto content = inflateZlib (bytes.data() + 20, bytes.size() - 20, complete);
    EXPECT_TRUE (complete) << "the payload is exactly one zlib stream with its trailer";

    // A plain stream gives the reference, so the content must use the ordinary JUCE encoding with
    // no length or tag of its own added.
    juce::MemoryOutputStream expected;
    expected.writeInt (2);
    expected.writeFloat (0.5f);
    expected.writeString ("Clip 1");
    EXPECT_EQ (content, toBytes (expected));
}

TEST (SerializationOutputStream, AnEmptyWriterStillGivesAValidContainer)
{
    juce::MemoryOutputStream target;
    {
        SerializationOutputStream out (target);
    }
    const auto bytes = toBytes (target);
    ASSERT_GT (bytes.size(), 20u);
    EXPECT_EQ (bytes[0], 4);
    EXPECT_EQ (std::vector<unsigned char> (bytes.begin() + 4, bytes.begin() + 20), md5Of (bytes.data() + 20, bytes.size() - 20));

    bool complete = false;
    EXPECT_TRUE (inflateZlib (bytes.data() + 20, bytes.size() - 20, complete).empty());
    EXPECT_TRUE (complete);
}

TEST (SerializationOutputStream, TargetSeesNothingBeforeTheFlushAndOneContainerAfter)
{
    juce::MemoryOutputStream target;
    size_t sizeAfterFlush = 0;
    {
        SerializationOutputStream out (target);
        for (int i = 0; i < 10000; ++i)
            out.writeInt (i);
        // Even 40000 bytes of content stay with the writer. The digest stands ahead of the payload
        // it covers, so it can't be written until the payload is complete.
        EXPECT_EQ (target.getDataSize(), 0u);

        out.flush();
        sizeAfterFlush = target.getDataSize();
        EXPECT_GT (sizeAfterFlush, 20u);
        EXPECT_TRUE (out.wasWrittenSuccessfully());

        // The first flush closes the container. Flushing again, or after a refused write, must not
        // append a second one.
        out.flush();
        EXPECT_FALSE (out.writeInt (99)) << "writes after the flush are refused";
        out.flush();
        EXPECT_EQ (target.getDataSize(), sizeAfterFlush);
    }
    EXPECT_EQ (target.getDataSize(), sizeAfterFlush) << "destroying after a flush writes nothing more";

    juce::MemoryInputStream source (target.getData(), target.getDataSize(), false);
    SerializationInputStream in (source);
    EXPECT_FALSE (in.isDamaged());
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ (in.readInt(), i);
    // Reading past the end gives 0, which is also the first value stored, so only isExhausted can
    // tell the end from a real zero.
    EXPECT_EQ (in.readInt(), 0);
    EXPECT_TRUE (in.isExhausted());
}

TEST (SerializationOutputStream, ReportsATargetThatRefusesTheContainer)
{
    FailingOutputStream target;
    SerializationOutputStream out (target);
    out.writeInt (1);
    // The target is first touched here, so this is where its refusal can come to light.
    out.flush();
    EXPECT_FALSE (out.wasWrittenSuccessfully());
}

//==============================================================================
TEST (SerializationInputStream, LeadingValueDecidesDamageAndWhereTheContentStarts)
{
    const auto container = makeContainer();

    // The last byte belongs to the checksum that ends the zlib stream. Flipping it breaks the
    // digest but leaves the compressed content whole, so the container counts as damaged while its
    // values can still be read.
    auto flippedLast = container;
    flippedLast.back() ^= 0xff;

    // Format 2: the same zlib payload without a digest.
    std::vector<unsigned char> format2 { 2, 0, 0, 0 };
    format2.insert (format2.end(), container.begin() + 20, container.end());

    // Uncompressed content behind a leading value: the int 7, then the int 8.
    auto plain = [] (unsigned char leading)
    {
        // Twelve little-endian bytes. Read from byte 0 with a leading 1 they give 1 and 7; read
        // from byte 4 they give 7 and 8.
        return std::vector<unsigned char> { leading, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0 };
    };

    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        bool damaged;
        int firstInt, secondInt;
    };

    // The second value of the compressed cases is the float 0.5 read as an int: its bit pattern is
    // 0x3f000000.
    const Case cases[] = {
        { "4 intact", container, false, 2, 0x3f000000 },
        { "4 with its last byte flipped", flippedLast, true, 2, 0x3f000000 },
        { "2", format2, false, 2, 0x3f000000 },
        { "1: read from byte 0", plain (1), false, 1, 7 },
        { "0: read from byte 4", plain (0), false, 7, 8 },
        { "3: read from byte 4", plain (3), false, 7, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryInputStream source (c.bytes.data(), c.bytes.size(), false);
        SerializationInputStream in (source);
        EXPECT_EQ (in.isDamaged(), c.damaged);
        EXPECT_EQ (in.getFormatNumber(), static_cast<int> (c.bytes[0]));
        EXPECT_EQ (in.readInt(), c.firstInt);
        EXPECT_EQ (in.readInt(), c.secondInt);
    }
}

TEST (SerializationInputStream, ReadsBackEveryTypedValue)
{
    juce::MemoryOutputStream target;
    {
        SerializationOutputStream out (target);
        out.writeInt (-5);
        out.writeBool (true);
        out.writeFloat (440.0f);
        out.writeDouble (120.25);
        out.writeString (juce::CharPointer_UTF8 ("Vocals \xc3\xa9"));
        // Needs more than 32 bits, so a value cut to an int on the way would come back as 0.
        out.writeInt64 (1LL << 40);
    }

    juce::MemoryInputStream source (target.getData(), target.getDataSize(), false);
    SerializationInputStream in (source);
    ASSERT_FALSE (in.isDamaged());
    EXPECT_EQ (in.getTotalLength(), -1) << "the content length is not stored";
    // The content carries no type tags, so the reads must follow the order and types of the writes
    // exactly.
    EXPECT_EQ (in.readInt(), -5);
    EXPECT_TRUE (in.readBool());
    EXPECT_EQ (in.readFloat(), 440.0f);
    EXPECT_EQ (in.readDouble(), 120.25);
    EXPECT_EQ (in.readString(), juce::String (juce::CharPointer_UTF8 ("Vocals \xc3\xa9")));
    EXPECT_EQ (in.readInt64(), 1LL << 40);
}

TEST (SerializationInputStream, CutOrCorruptContainersFailCleanly)
{
    const auto container = makeContainer();

    // Every cut: a header cut short is damaged, a cut payload ends the content early.
    for (size_t length = 0; length < container.size(); ++length)
    {
        SCOPED_TRACE (length);
        juce::MemoryInputStream source (container.data(), length, false);
        SerializationInputStream in (source);

        // Below four bytes even the format number is incomplete, and the test claims nothing about
        // damage there. From four on the number 4 promises a digest and payload that the cut has
        // broken.
        if (length >= 4)
            EXPECT_TRUE (in.isDamaged());

        char buffer[64];
        EXPECT_LE (in.read (buffer, sizeof (buffer)), 15) << "never more than the 15 bytes written";
    }

    // A payload that is not zlib at all.
    auto garbage = container;
    // The header stays as it was. Byte 20 becomes 740 modulo 256, which is 0xe4; its low four bits
    // are 4 where zlib needs 8 for deflate, so decoding stops at once.
    for (size_t i = 20; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char> (i * 37);

    juce::MemoryInputStream source (garbage.data(), garbage.size(), false);
    SerializationInputStream in (source);
    EXPECT_TRUE (in.isDamaged());
    char buffer[64];
    EXPECT_EQ (in.read (buffer, sizeof (buffer)), 0) << "nothing comes out of a payload zlib refuses";
}

TEST (SerializationInputStream, AHeaderWithoutPayloadIsDamagedAndEmpty)
{
    std::vector<unsigned char> bytes { 4, 0, 0, 0 };
    // Twenty bytes are a full header with nothing behind it. That is not the same as empty
    // content, which still has a zlib stream and so takes more than 20 bytes.
    bytes.resize (20, 0);
    juce::MemoryInputStream source (bytes.data(), bytes.size(), false);
    SerializationInputStream in (source);
    EXPECT_TRUE (in.isDamaged());
    EXPECT_EQ (in.readInt(), 0);
    EXPECT_TRUE (in.isExhausted());
}

} // namespace kaloret
