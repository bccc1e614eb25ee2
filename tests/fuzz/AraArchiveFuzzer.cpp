// libFuzzer target for the host archive's reader: the bytes are an archive as the host hands
// it back, read through the host's archive reader into the plug-in's archive payload. What
// the reader accepts must write back into an archive that reads again to the same payload,
// and every analysis it accepts must make a note model.

#include "model/NoteModel.h"
#include "platform/ara/ArchivingController.h"
#include "platform/ara/HostArchiveReader.h"
#include "plugin/ARAArchivePayload.h"
#include "plugin/ARAInputStream.h"
#include "plugin/ArchivePayloadSamples.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    using namespace kaloret;

    /** A host whose archive is the fuzzer's bytes. */
    class BytesArchive final  : public ara::ArchivingController
    {
    public:
        BytesArchive (const std::uint8_t* dataToUse, size_t sizeToUse) : data (dataToUse), size ((int64_t) sizeToUse) {}

        int64_t getArchiveSize (ara::ArchiveReaderHostRef) override { return size; }

        bool readBytesFromArchive (ara::ArchiveReaderHostRef, int64_t position, int64_t length, uint8_t* buffer) override
        {
            if (position < 0 || length < 0 || length > size - position)
                return false;
            std::memcpy (buffer, data + position, (size_t) length);
            return true;
        }

        bool writeBytesToArchive (ara::ArchiveWriterHostRef, int64_t, int64_t, const uint8_t*) override { return false; }
        void notifyDocumentArchivingProgress (float) override {}
        void notifyDocumentUnarchivingProgress (float) override {}

    private:
        const std::uint8_t* data;
        int64_t size;
    };
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    BytesArchive host (data, size);
    const ara::HostArchiveReader reader (host, nullptr);
    ARAInputStream stream (reader);

    ARAArchivePayload payload;
    if (payload.read (stream) != ARAArchivePayload::ReadResult::restored)
        return 0;

    for (const auto& entry : payload.analyses)
    {
        const NoteModel model (nullptr, 0, entry.analysis, 440.0f);
        if (model.pitch.size() != entry.analysis.fundamentalBins.size())
            std::abort();
    }

    // Written again with the current version, it reads back to the same payload: writing
    // that one gives the same bytes. An older archive's analyses gain empty lists there.
    juce::MemoryOutputStream written;
    if (! payload.write (written))
        return 0;

    juce::MemoryInputStream again (written.getData(), written.getDataSize(), false);
    ARAArchivePayload reread;
    juce::MemoryOutputStream rewritten;
    if (reread.read (again) != ARAArchivePayload::ReadResult::restored || reread.skippedEntries != 0
        || reread.clips.size() != payload.clips.size() || reread.analyses.size() != payload.analyses.size()
        || reread.tracks.size() != payload.tracks.size() || ! reread.write (rewritten)
        || ! testsignals::sameBytes (written.getMemoryBlock(), rewritten.getMemoryBlock()))
    {
        std::fprintf (stderr, "archive round trip failed\n");
        std::abort();
    }

    return 0;
}
