#pragma once

#include "platform/ara/ContentRecords.h"
#include "platform/ara/HostRefs.h"

#include <cstdint>

namespace kaloret::ara
{

class ContentAccessController;
class MusicalContext;

/** A host reader of a musical context's tempo entries or bar signatures, open from
    construction to destruction, on the message thread. Without the host's content access,
    or when the host has no such content, it holds no events. */
class HostContentReader
{
public:
    HostContentReader (const MusicalContext& context, ARAContentType type, const ARAContentTimeRange* range = nullptr);
    ~HostContentReader();

    /** True when the host has content of the type for the context. */
    static bool isContentAvailable (const MusicalContext& context, ARAContentType type);

    int32_t getEventCount() const noexcept { return eventCount; }

    /** The index-th tempo entry; null when out of range or the reader reads other content. */
    const ARAContentTempoEntry* getTempoEntry (int32_t index) const;

    /** The index-th bar signature; null when out of range or the reader reads other content. */
    const ARAContentBarSignature* getBarSignature (int32_t index) const;

    HostContentReader (const HostContentReader&) = delete;
    HostContentReader& operator= (const HostContentReader&) = delete;

private:
    const void* getDataForEvent (ARAContentType wantedType, int32_t index) const;

    ContentAccessController* contentAccess;
    ARAContentType type;
    ContentReaderHostRef reader = nullptr;
    int32_t eventCount = 0;
};

} // namespace kaloret::ara
