#pragma once

#include "platform/ara/HostRefs.h"

#include <cstdint>

namespace kaloret::ara
{

class ArchivingController;

/** The host archive a restore reads from. */
class HostArchiveReader
{
public:
    HostArchiveReader (ArchivingController& archivingToUse, ArchiveReaderHostRef readerToUse)
        : archiving (archivingToUse), reader (readerToUse) {}

    int64_t getArchiveSize() const;

    /** Reads length bytes from position; false when the host could not or the request lies
        outside the archive. */
    bool readBytesFromArchive (int64_t position, int64_t length, uint8_t* buffer) const;

    void notifyDocumentUnarchivingProgress (float value) const;

private:
    ArchivingController& archiving;
    ArchiveReaderHostRef reader;
};

} // namespace kaloret::ara
