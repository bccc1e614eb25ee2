#pragma once

#include "platform/ara/HostRefs.h"

#include <cstdint>

namespace kaloret::ara
{

/** The host's archives, into which the plug-in stores its document data and from which it
    restores it. */
class ArchivingController
{
public:
    virtual ~ArchivingController() = default;

    /** The number of bytes the archive holds. */
    virtual int64_t getArchiveSize (ArchiveReaderHostRef reader) = 0;

    /** Reads length bytes from position; false when the host could not. */
    virtual bool readBytesFromArchive (ArchiveReaderHostRef reader, int64_t position,
                                       int64_t length, uint8_t* buffer) = 0;

    /** Writes length bytes at position; false when the host could not. */
    virtual bool writeBytesToArchive (ArchiveWriterHostRef writer, int64_t position,
                                      int64_t length, const uint8_t* buffer) = 0;

    /** How far a store has come, from 0 to 1. */
    virtual void notifyDocumentArchivingProgress (float value) = 0;

    /** How far a restore has come, from 0 to 1. */
    virtual void notifyDocumentUnarchivingProgress (float value) = 0;
};

} // namespace kaloret::ara
