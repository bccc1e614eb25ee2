// libFuzzer target for the readers of stored state: the state container, the edit-model block
// and the note-model record. The first input byte picks the road, the rest is the data:
//   bit 0     version of the clip data (0: version 1, 1: version 2)
//   bits 1-2  0: edit-model block inside a container, 1: plain edit-model block,
//             2: plain note-model record, 3: container alone
// Containers are read even when their digest does not match, so that the decompressor and the
// content readers see every mutation (the program itself refuses damaged containers).
// Whatever reads successfully is written (in the current layout), read and written again:
// both writes must agree.

#include "files/SerializationInputStream.h"
#include "files/TrackMapSerializer.h"
#include "files/TrackNotesStream.h"
#include "model/EditModel.h"
#include "support/QuietDocument.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    using namespace kaloret;

    using testsignals::QuietDocument;

    bool sameBytes (const juce::MemoryOutputStream& a, const juce::MemoryOutputStream& b)
    {
        return a.getDataSize() == b.getDataSize()
            && std::memcmp (a.getData(), b.getData(), a.getDataSize()) == 0;
    }

    void readBlock (juce::InputStream& input, int version)
    {
        QuietDocument document;
        EditModel model (document);

        if (! TrackMapSerializer::read (model, input, version, { 1, 3 }))
            return;

        juce::MemoryOutputStream first;
        TrackMapSerializer::write (model, first, false);

        EditModel again (document);
        juce::MemoryInputStream reread (first.getData(), first.getDataSize(), false);

        if (! TrackMapSerializer::read (again, reread, currentTrackNotesVersion, {}))
            std::abort();

        juce::MemoryOutputStream second;
        TrackMapSerializer::write (again, second, false);

        if (! sameBytes (first, second))
            std::abort();
    }

    void readRecord (juce::InputStream& input, int version)
    {
        QuietDocument document;
        EditModel model (document);
        const auto clip = readTrackNotesFromStream (&model, input, version);

        if (clip == nullptr)
            return;

        juce::MemoryOutputStream first;
        writeTrackNotesToStream (*clip, first);

        juce::MemoryInputStream reread (first.getData(), first.getDataSize(), false);
        const auto again = readTrackNotesFromStream (&model, reread, currentTrackNotesVersion);

        if (again == nullptr)
            std::abort();

        juce::MemoryOutputStream second;
        writeTrackNotesToStream (*again, second);

        if (! sameBytes (first, second))
            std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const auto selector = data[0];
    const auto version = (selector & 1) != 0 ? 2 : 1;
    juce::MemoryInputStream source (data + 1, size - 1, false);

    switch ((selector >> 1) & 3)
    {
        case 0:
        {
            SerializationInputStream container (source);
            readBlock (container, version);
            break;
        }
        case 1:
            readBlock (source, version);
            break;
        case 2:
            readRecord (source, version);
            break;
        default:
        {
            SerializationInputStream container (source);
            char buffer[4096];
            while (container.read (buffer, sizeof (buffer)) > 0) {}
            break;
        }
    }

    return 0;
}
