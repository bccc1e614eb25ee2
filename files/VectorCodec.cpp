/*
 * Turns vectors of numbers, flags, notes and note bounds into count-prefixed little-endian bytes
 * and back. The writers send the count through writeCount and then the elements one by one,
 * stopping at the first failed write. The readers of fixed-size elements share
 * readFixedSizeElements, which checks the count, reads in chunks and hands each element's bytes to
 * a decoder. The field order in a writer and the byte offsets in the matching decoder describe the
 * same layout, so they have to change together.
 */
#include "files/VectorCodec.h"

#include "model/StreamReading.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kaloret
{

namespace
{
    // Elements are decoded from a fixed buffer, so memory grows only with what arrives.
    constexpr size_t chunkBytes = 8192;

    std::int32_t decodeInt (const char* bytes) noexcept
    {
        return static_cast<std::int32_t> (juce::ByteOrder::littleEndianInt (bytes));
    }

    float decodeFloat (const char* bytes) noexcept
    {
        // The bits are put in host order as an integer first; memcpy then reinterprets them
        // without breaking the aliasing rules.
        const auto bits = juce::ByteOrder::littleEndianInt (bytes);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    // Leaves count untouched when the four bytes do not arrive.
    bool readCount (juce::InputStream& input, std::int32_t& count)
    {
        char bytes[4];

        if (! readExactly (input, bytes, sizeof (bytes)))
            return false;

        count = decodeInt (bytes);
        return true;
    }

    /** Reads a count and that many fixed-size elements, appending them; restores the vector
        when the stream ends early.
    */
    template <typename Element, typename Decode>
    bool readFixedSizeElements (std::vector<Element>& values, juce::InputStream& input,
                                size_t elementBytes, Decode&& decode)
    {
        std::int32_t count = 0;

        if (! readCount (input, count) || ! isCountPossible (input, count, static_cast<std::int64_t> (elementBytes)))
            return false;

        const auto oldSize = values.size();
        // Rounded down, so a chunk never splits an element: 18-byte notes come 455 at a time,
        // which is 8190 of the 8192 bytes. 3000 floats are read as 2048 and then 952.
        const auto elementsPerChunk = chunkBytes / elementBytes;
        char buffer[chunkBytes];
        // The cast relies on the check above having refused negative counts.
        auto left = static_cast<size_t> (count);

        while (left > 0)
        {
            const auto n = std::min (left, elementsPerChunk);

            if (! readExactly (input, buffer, n * elementBytes))
            {
                // Drops the elements of earlier chunks as well, while those the caller already had
                // stay.
                values.resize (oldSize);
                return false;
            }

            for (size_t i = 0; i < n; ++i)
                values.push_back (decode (buffer + i * elementBytes));

            left -= n;
        }

        return true;
    }

    // Refuses a size that an int32 cannot hold before anything is written, so the stream never
    // carries a wrapped count.
    bool writeCount (size_t count, juce::OutputStream& output)
    {
        if (count > static_cast<size_t> (std::numeric_limits<std::int32_t>::max()))
            return false;

        return output.writeInt (static_cast<int> (count));
    }

    bool writeNoteBounds (const NoteBounds& b, juce::OutputStream& output)
    {
        return output.writeInt (b.boundsStart) && output.writeInt (b.fadeInEnd)
            && output.writeInt (b.fadeOutStart) && output.writeInt (b.boundsEnd)
            && output.writeInt (b.pitchWindowStart) && output.writeInt (b.pitchWindowEnd);
    }
}

//==============================================================================
int getStoredNoteSize (int version) noexcept
{
    // Two ints, a float and two one-byte flags make 14 bytes; the sibilant mode adds an int.
    // readNoteVector steps through the stream by this size, so it must match the offsets decoded
    // there.
    return version >= 2 ? 18 : 14;
}

//==============================================================================
bool writeFloatVector (const std::vector<float>& values, juce::OutputStream& output)
{
    // A refused or failed count keeps the loop from running. If a later element fails, the bytes
    // before it are already in the stream, so false means the output is incomplete.
    bool ok = writeCount (values.size(), output);

    for (size_t i = 0; ok && i < values.size(); ++i)
        ok = output.writeFloat (values[i]);

    return ok;
}

bool writeIntVector (const std::vector<std::int32_t>& values, juce::OutputStream& output)
{
    bool ok = writeCount (values.size(), output);

    for (size_t i = 0; ok && i < values.size(); ++i)
        ok = output.writeInt (values[i]);

    return ok;
}

bool writeBitVector (const std::vector<bool>& bits, juce::OutputStream& output)
{
    bool ok = writeCount (bits.size(), output);

    // Each flag takes a whole byte, so 10 bits take 4 + 10 bytes.
    for (size_t i = 0; ok && i < bits.size(); ++i)
        ok = output.writeBool (bits[i]);

    return ok;
}

bool writeIntPairVector (const std::vector<UnvoicedSegment>& pairs, juce::OutputStream& output)
{
    // The stored count is twice the number of pairs, so the limit is halved here, before the
    // multiplication: three pairs are stored with a count of 6.
    if (pairs.size() > static_cast<size_t> (std::numeric_limits<std::int32_t>::max() / 2))
        return false;

    bool ok = writeCount (pairs.size() * 2, output);

    for (size_t i = 0; ok && i < pairs.size(); ++i)
        ok = output.writeInt (pairs[i].first) && output.writeInt (pairs[i].last);

    return ok;
}

// Writes 18 bytes per note and no version number, so whoever reads them back has to pass a version
// of 2 or more to readNoteVector.
bool writeNoteVector (const std::vector<Note>& notes, juce::OutputStream& output)
{
    bool ok = writeCount (notes.size(), output);

    for (size_t i = 0; ok && i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        ok = output.writeInt (note.start) && output.writeInt (note.end) && output.writeFloat (note.pitch)
          && output.writeBool (note.flag1) && output.writeBool (note.flag2) && output.writeInt (note.sibilantMode);
    }

    return ok;
}

bool writeNoteBoundsVector (const std::vector<NoteBounds>& bounds, juce::OutputStream& output)
{
    bool ok = writeCount (bounds.size(), output);

    for (size_t i = 0; ok && i < bounds.size(); ++i)
        ok = writeNoteBounds (bounds[i], output);

    return ok;
}

// Each inner vector carries its own count, so an empty one still takes four bytes.
// readFloatVectorList relies on that minimum.
bool writeFloatVectorList (const std::vector<std::vector<float>>& lists, juce::OutputStream& output)
{
    bool ok = writeCount (lists.size(), output);

    for (size_t i = 0; ok && i < lists.size(); ++i)
        ok = writeFloatVector (lists[i], output);

    return ok;
}

//==============================================================================
bool readIntVector (std::vector<float>& values, juce::InputStream& input)
{
    // Despite the name, this overload decodes the four bytes as float bits; the type of the vector
    // picks the decoder.
    return readFixedSizeElements (values, input, 4, decodeFloat);
}

bool readIntVector (std::vector<std::int32_t>& values, juce::InputStream& input)
{
    return readFixedSizeElements (values, input, 4, decodeInt);
}

bool readIntVectorPushBack (std::vector<std::int32_t>& values, juce::InputStream& input)
{
    return readIntVector (values, input);
}

bool readBoolVector (std::vector<bool>& bits, juce::InputStream& input)
{
    return readFixedSizeElements (bits, input, 1, [] (const char* bytes) { return *bytes != 0; });
}

bool readInt64PairVector (std::vector<UnvoicedSegment>& pairs, juce::InputStream& input)
{
    // Read into a temporary first, so damaged data leaves the caller's pairs alone. They are
    // cleared only after the whole vector has arrived, unlike in the readers that append.
    std::vector<std::int32_t> values;

    if (! readIntVector (values, input))
        return false;

    pairs.clear();
    pairs.reserve (values.size() / 2);

    // Testing i + 1 avoids subtracting from an unsigned size, which would wrap for an empty
    // vector. The values 10, 20, 30, 40, 50 give (10, 20) and (30, 40).
    for (size_t i = 0; i + 1 < values.size(); i += 2)
        pairs.push_back ({ values[i], values[i + 1] });

    return true;
}

bool readNoteVector (std::vector<Note>& notes, juce::InputStream& input, int version)
{
    const auto withSibilantMode = version >= 2;

    return readFixedSizeElements (notes, input, static_cast<size_t> (getStoredNoteSize (version)),
                                  [withSibilantMode] (const char* bytes)
                                  {
                                      Note note;
                                      note.start = decodeInt (bytes);
                                      note.end = decodeInt (bytes + 4);
                                      note.pitch = decodeFloat (bytes + 8);
                                      note.flag1 = bytes[12] != 0;
                                      note.flag2 = bytes[13] != 0;
                                      // In the 14-byte layout the bytes from offset 14 on belong
                                      // to the next note or lie past the data read, so they are
                                      // decoded only when the version has them.
                                      note.sibilantMode = withSibilantMode ? decodeInt (bytes + 14) : 0;
                                      return note;
                                  });
}

bool readNoteBoundsVector (std::vector<NoteBounds>& bounds, juce::InputStream& input)
{
    // The 24 is six ints of four bytes, in the order writeNoteBounds writes them.
    return readFixedSizeElements (bounds, input, 24, [] (const char* bytes)
                                  {
                                      NoteBounds b;
                                      b.boundsStart = decodeInt (bytes);
                                      b.fadeInEnd = decodeInt (bytes + 4);
                                      b.fadeOutStart = decodeInt (bytes + 8);
                                      b.boundsEnd = decodeInt (bytes + 12);
                                      b.pitchWindowStart = decodeInt (bytes + 16);
                                      b.pitchWindowEnd = decodeInt (bytes + 20);
                                      return b;
                                  });
}

bool readFloatVectorList (std::vector<std::vector<float>>& lists, juce::InputStream& input)
{
    std::int32_t count = 0;

    // Every list needs at least its own count.
    if (! readCount (input, count) || ! isCountPossible (input, count, 4))
        return false;

    const auto oldSize = lists.size();

    for (std::int32_t i = 0; i < count; ++i)
    {
        std::vector<float> values;

        if (! readIntVector (values, input))
        {
            // Takes back the lists already appended by this call, so a break in a later list
            // leaves the caller's vector as it was.
            lists.resize (oldSize);
            return false;
        }

        lists.push_back (std::move (values));
    }

    return true;
}

} // namespace kaloret
