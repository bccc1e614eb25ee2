#pragma once

#include "platform/ara/ContentRecords.h"
#include "platform/ara/HostRefs.h"

#include <cstdint>

namespace kaloret::ara
{

/** The host's description of its musical contexts: tempo entries and bar signatures. */
class ContentAccessController
{
public:
    virtual ~ContentAccessController() = default;

    virtual bool isMusicalContextContentAvailable (MusicalContextHostRef context, ARAContentType type) = 0;

    /** A reader over the context's content of the type, within range (null for all of it). */
    virtual ContentReaderHostRef createMusicalContextContentReader (MusicalContextHostRef context, ARAContentType type,
                                                                    const ARAContentTimeRange* range) = 0;

    virtual int32_t getContentReaderEventCount (ContentReaderHostRef reader) = 0;

    /** The index-th event, a record of the reader's content type. */
    virtual const void* getContentReaderDataForEvent (ContentReaderHostRef reader, int32_t index) = 0;

    virtual void destroyContentReader (ContentReaderHostRef reader) = 0;
};

} // namespace kaloret::ara
