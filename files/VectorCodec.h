#pragma once

#include "model/UnvoicedSegment.h"
#include "model/Note.h"
#include "model/NoteBounds.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kaloret
{

// The count-prefixed vector formats of the stored clip data. Every vector is an int32 count
// followed by its elements, little-endian.
//
// Readers never trust a count: a negative count, or one whose elements need more bytes than
// the stream can still deliver, is refused with only the count consumed and the vector left
// as it was. Streams without a known length (the container's decompressor) are read in
// bounded chunks, so memory grows only with the bytes that really arrive; a stream that ends
// before the last element leaves the vector as it was and counts as damaged. Every reader
// returns false for damaged data.

//==============================================================================
/** Bytes one note takes on the stream: 14 in version 1 (no sibilant mode), 18 from version 2 on. */
int getStoredNoteSize (int version) noexcept;

//==============================================================================
/** Count, then the floats. */
bool writeFloatVector (const std::vector<float>& values, juce::OutputStream& output);

/** Count, then the ints. */
bool writeIntVector (const std::vector<std::int32_t>& values, juce::OutputStream& output);

/** Count n of bits, then n bytes of 0 or 1, bit 0 first. */
bool writeBitVector (const std::vector<bool>& bits, juce::OutputStream& output);

/** Count of ints (twice the number of pairs), then first, last, first, last, ... */
bool writeIntPairVector (const std::vector<UnvoicedSegment>& pairs, juce::OutputStream& output);

/** Count, then each note as start, end, pitch, flag1, flag2, sibilant mode (the current layout). */
bool writeNoteVector (const std::vector<Note>& notes, juce::OutputStream& output);

/** Count, then six ints per note bounds. */
bool writeNoteBoundsVector (const std::vector<NoteBounds>& bounds, juce::OutputStream& output);

/** Count, then each float vector. */
bool writeFloatVectorList (const std::vector<std::vector<float>>& lists, juce::OutputStream& output);

//==============================================================================
/** Reads a count and that many 4-byte floats, appending them. */
bool readIntVector (std::vector<float>& values, juce::InputStream& input);

/** Reads a count and that many ints, appending them. */
bool readIntVector (std::vector<std::int32_t>& values, juce::InputStream& input);

/** The same as readIntVector for ints. */
bool readIntVectorPushBack (std::vector<std::int32_t>& values, juce::InputStream& input);

/** Reads a count and that many bytes, appending one bit per byte (nonzero is set). */
bool readBoolVector (std::vector<bool>& bits, juce::InputStream& input);

/** Reads an int vector and replaces the pairs with one pair per two values (first, last);
    an odd last value is dropped.
*/
bool readInt64PairVector (std::vector<UnvoicedSegment>& pairs, juce::InputStream& input);

/** Reads a count and that many notes in the layout of the version, appending them; version-1
    notes get sibilant mode 0.
*/
bool readNoteVector (std::vector<Note>& notes, juce::InputStream& input, int version);

/** Reads a count and that many note bounds, appending them. */
bool readNoteBoundsVector (std::vector<NoteBounds>& bounds, juce::InputStream& input);

/** Reads a count and that many float vectors, appending them. */
bool readFloatVectorList (std::vector<std::vector<float>>& lists, juce::InputStream& input);

} // namespace kaloret
