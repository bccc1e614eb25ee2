/*
 * Passes a store's writes and progress to the host's archiving controller after basic checks.
 */
#include "platform/ara/HostArchiveWriter.h"

#include "platform/ara/ArchivingController.h"

namespace kaloret::ara
{

bool HostArchiveWriter::writeBytesToArchive (int64_t position, int64_t length, const uint8_t* buffer) const
{
    if (buffer == nullptr || position < 0 || length < 0)
        return false;

    // An empty write succeeds without a host call, though a null buffer is refused above even
    // then.
    return length == 0 || archiving.writeBytesToArchive (writer, position, length, buffer);
}

void HostArchiveWriter::notifyDocumentArchivingProgress (float value) const
{
    archiving.notifyDocumentArchivingProgress (value);
}

} // namespace kaloret::ara
