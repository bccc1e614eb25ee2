#pragma once

#include "platform/ara/HostRefs.h"

#include <cstdint>

namespace kaloret::ara
{

class ArchivingController;

/** The host archive a store writes into. */
class HostArchiveWriter
{
public:
    HostArchiveWriter (ArchivingController& archivingToUse, ArchiveWriterHostRef writerToUse)
        : archiving (archivingToUse), writer (writerToUse) {}

    /** Writes length bytes at position; false when the host could not. */
    bool writeBytesToArchive (int64_t position, int64_t length, const uint8_t* buffer) const;

    void notifyDocumentArchivingProgress (float value) const;

private:
    ArchivingController& archiving;
    ArchiveWriterHostRef writer;
};

} // namespace kaloret::ara
