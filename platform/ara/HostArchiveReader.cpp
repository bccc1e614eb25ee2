/*
 * Passes a restore's reads and progress to the host's archiving controller, checking each request
 * against the archive size first.
 */
#include "platform/ara/HostArchiveReader.h"

#include "platform/ara/ArchivingController.h"

namespace kaloret::ara
{

int64_t HostArchiveReader::getArchiveSize() const
{
    const auto size = archiving.getArchiveSize (reader);
    return size > 0 ? size : 0;
}

bool HostArchiveReader::readBytesFromArchive (int64_t position, int64_t length, uint8_t* buffer) const
{
    // Subtracting avoids the overflow that position + length could cause. With a size of 100 and
    // position 90, a length of 20 exceeds the remaining 10 and fails.
    if (buffer == nullptr || position < 0 || length < 0 || length > getArchiveSize() - position)
        return false;

    return length == 0 || archiving.readBytesFromArchive (reader, position, length, buffer);
}

void HostArchiveReader::notifyDocumentUnarchivingProgress (float value) const
{
    archiving.notifyDocumentUnarchivingProgress (value);
}

} // namespace kaloret::ara
