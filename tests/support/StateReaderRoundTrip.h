#pragma once

// The property the readers of stored state must keep: whatever a reader accepts is written in
// the current layout, and those bytes read again and write again unchanged. Shared by the
// fuzz target of tests/fuzz and the tests that replay the inputs it found (tests/data).
//
// An input's first byte picks the road, the rest is the data:
//   bit 0     version of the clip data (0: version 1, 1: version 2)
//   bits 1-3  0: edit-model block inside a container, 1: plain edit-model block,
//             2: plain note-model record, 3: container alone,
//             4: document state inside a container, 5: plain document state (its own
//             version decides its layout), 6: document state read by a document (the
//             target of tests/fuzz/DocumentReaderFuzzer.cpp; refused here), 7: the tail of a
//             plug-in state (row settings and tempo fields; bit 0 set, inside a container)
// Containers are read even when their digest does not match, so that the decompressor and the
// content readers see every change (the program itself refuses damaged containers). Header
// only, so that the fuzz targets need no test library.

#include "files/SerializationInputStream.h"
#include "files/SerializationOutputStream.h"
#include "files/StoredDocumentState.h"
#include "files/TrackMapSerializer.h"
#include "files/TrackNotesStream.h"
#include "engine/document/PluginStateTail.h"
#include "model/EditModel.h"
#include "support/QuietDocument.h"

#include <cstdint>
#include <cstring>

namespace kaloret::testsignals
{

/** What one input of the state readers did. */
enum class StateRoundTrip
{
    refused,              ///< The first read refused the data; nothing to write.
    writesBackUnchanged,  ///< What was read wrote bytes that read again and wrote the same bytes.
    secondReadRefused,    ///< The bytes written from what was read were refused: a fault.
    secondWriteDiffers    ///< The second write differs from the first: a fault.
};

/** The name of a result, for messages. */
inline const char* getName (StateRoundTrip result)
{
    switch (result)
    {
        case StateRoundTrip::refused:             return "refused";
        case StateRoundTrip::writesBackUnchanged: return "writes back unchanged";
        case StateRoundTrip::secondReadRefused:   return "what it wrote was refused";
        case StateRoundTrip::secondWriteDiffers:  return "the second write differs";
    }

    return "?";
}

namespace detail
{
    inline bool sameBytes (const juce::MemoryOutputStream& a, const juce::MemoryOutputStream& b)
    {
        return a.getDataSize() == b.getDataSize()
            && (a.getDataSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getDataSize()) == 0);
    }

    inline StateRoundTrip roundTripBlock (juce::InputStream& input, int version)
    {
        QuietDocument document;
        EditModel model (document);

        if (! TrackMapSerializer::read (model, input, version, { 1, 3 }))
            return StateRoundTrip::refused;

        juce::MemoryOutputStream first;
        TrackMapSerializer::write (model, first, false);

        EditModel again (document);
        juce::MemoryInputStream reread (first.getData(), first.getDataSize(), false);

        if (! TrackMapSerializer::read (again, reread, currentTrackNotesVersion, {}))
            return StateRoundTrip::secondReadRefused;

        juce::MemoryOutputStream second;
        TrackMapSerializer::write (again, second, false);
        return sameBytes (first, second) ? StateRoundTrip::writesBackUnchanged : StateRoundTrip::secondWriteDiffers;
    }

    inline StateRoundTrip roundTripRecord (juce::InputStream& input, int version)
    {
        QuietDocument document;
        EditModel model (document);
        const auto clip = readTrackNotesFromStream (&model, input, version);

        if (clip == nullptr)
            return StateRoundTrip::refused;

        juce::MemoryOutputStream first;
        writeTrackNotesToStream (*clip, first);

        juce::MemoryInputStream reread (first.getData(), first.getDataSize(), false);
        const auto again = readTrackNotesFromStream (&model, reread, currentTrackNotesVersion);

        if (again == nullptr)
            return StateRoundTrip::secondReadRefused;

        juce::MemoryOutputStream second;
        writeTrackNotesToStream (*again, second);
        return sameBytes (first, second) ? StateRoundTrip::writesBackUnchanged : StateRoundTrip::secondWriteDiffers;
    }

    inline StateRoundTrip roundTripDocumentState (juce::InputStream& input)
    {
        StoredDocumentState state;
        if (state.read (input) != StoredDocumentState::ReadResult::read)
            return StateRoundTrip::refused;

        juce::MemoryOutputStream first;
        state.write (first);

        StoredDocumentState again;
        juce::MemoryInputStream reread (first.getData(), first.getDataSize(), false);
        if (again.read (reread) != StoredDocumentState::ReadResult::read || ! reread.isExhausted())
            return StateRoundTrip::secondReadRefused;

        juce::MemoryOutputStream second;
        again.write (second);
        return sameBytes (first, second) ? StateRoundTrip::writesBackUnchanged : StateRoundTrip::secondWriteDiffers;
    }

    inline StateRoundTrip roundTripPluginStateTail (juce::InputStream& input)
    {
        PluginStateTail tail;
        if (! readPluginStateTail (input, tail, true))
            return StateRoundTrip::refused;

        juce::MemoryOutputStream first;
        writePluginStateTail (tail, first, true);

        PluginStateTail again;
        juce::MemoryInputStream reread (first.getData(), first.getDataSize(), false);
        if (! readPluginStateTail (reread, again, true) || ! reread.isExhausted())
            return StateRoundTrip::secondReadRefused;

        juce::MemoryOutputStream second;
        writePluginStateTail (again, second, true);
        return sameBytes (first, second) ? StateRoundTrip::writesBackUnchanged : StateRoundTrip::secondWriteDiffers;
    }

    inline void readToEnd (juce::InputStream& input, juce::MemoryOutputStream& content)
    {
        char buffer[4096];

        for (int got; (got = input.read (buffer, sizeof (buffer))) > 0;)
            content.write (buffer, static_cast<size_t> (got));
    }

    /** Whatever content a container hands out goes into a new container that reads back
        undamaged with the same content. */
    inline StateRoundTrip roundTripContainer (juce::InputStream& source)
    {
        juce::MemoryOutputStream first;
        {
            SerializationInputStream container (source);
            readToEnd (container, first);
        }

        juce::MemoryOutputStream file;
        {
            SerializationOutputStream out (file);
            out.write (first.getData(), first.getDataSize());
        }

        juce::MemoryInputStream reread (file.getData(), file.getDataSize(), false);
        SerializationInputStream again (reread);

        if (again.isDamaged())
            return StateRoundTrip::secondReadRefused;

        juce::MemoryOutputStream second;
        readToEnd (again, second);
        return sameBytes (first, second) ? StateRoundTrip::writesBackUnchanged : StateRoundTrip::secondWriteDiffers;
    }
}

/** Runs one input of the state readers (laid out as described at the top of this file). */
inline StateRoundTrip roundTripStateInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return StateRoundTrip::refused;

    const auto selector = data[0];
    const auto version = (selector & 1) != 0 ? 2 : 1;
    juce::MemoryInputStream source (data + 1, size - 1, false);

    switch ((selector >> 1) & 7)
    {
        case 0:
        {
            SerializationInputStream container (source);
            return detail::roundTripBlock (container, version);
        }
        case 1:  return detail::roundTripBlock (source, version);
        case 2:  return detail::roundTripRecord (source, version);
        case 3:  return detail::roundTripContainer (source);
        case 4:
        {
            SerializationInputStream container (source);
            return detail::roundTripDocumentState (container);
        }
        case 5:  return detail::roundTripDocumentState (source);
        case 7:
        {
            if ((selector & 1) == 0)
                return detail::roundTripPluginStateTail (source);

            SerializationInputStream container (source);
            return detail::roundTripPluginStateTail (container);
        }
        default: return StateRoundTrip::refused;
    }
}

} // namespace kaloret::testsignals
