/*
 * Reads a musical context's content from the host through a reader that lives as long as the
 * object. The event count is fetched once, at construction, and bounds each later access. The
 * typed getters share one checked lookup that returns null for anything it cannot serve.
 */
#include "platform/ara/HostContentReader.h"

#include "platform/ara/ContentAccessController.h"
#include "platform/ara/Document.h"
#include "platform/ara/DocumentController.h"
#include "platform/ara/MusicalContext.h"

namespace kaloret::ara
{

namespace
{
    ContentAccessController* contentAccessOf (const MusicalContext& context)
    {
        return context.getDocument().getDocumentController().getHostInstance().contentAccess;
    }
}

HostContentReader::HostContentReader (const MusicalContext& context, ARAContentType typeToRead, const ARAContentTimeRange* range)
    : contentAccess (contentAccessOf (context)), type (typeToRead)
{
    if (contentAccess == nullptr)
        return;

    reader = contentAccess->createMusicalContextContentReader (context.getHostRef(), type, range);

    if (reader != nullptr)
    {
        const auto count = contentAccess->getContentReaderEventCount (reader);
        // A negative count becomes 0, so that every index is then out of range.
        eventCount = count > 0 ? count : 0;
    }
}

HostContentReader::~HostContentReader()
{
    if (reader != nullptr)
        contentAccess->destroyContentReader (reader);
}

bool HostContentReader::isContentAvailable (const MusicalContext& context, ARAContentType type)
{
    auto* access = contentAccessOf (context);
    // Asks the host directly, without opening a reader.
    return access != nullptr && access->isMusicalContextContentAvailable (context.getHostRef(), type);
}

const void* HostContentReader::getDataForEvent (ARAContentType wantedType, int32_t index) const
{
    // The type test is what makes the casts below valid: a reader opened for bar signatures gives
    // null to getTempoEntry. With 3 events, indices 0 to 2 pass and 3 gives null.
    if (reader == nullptr || type != wantedType || index < 0 || index >= eventCount)
        return nullptr;

    return contentAccess->getContentReaderDataForEvent (reader, index);
}

const ARAContentTempoEntry* HostContentReader::getTempoEntry (int32_t index) const
{
    return static_cast<const ARAContentTempoEntry*> (getDataForEvent (kARAContentTypeTempoEntries, index));
}

const ARAContentBarSignature* HostContentReader::getBarSignature (int32_t index) const
{
    return static_cast<const ARAContentBarSignature*> (getDataForEvent (kARAContentTypeBarSignatures, index));
}

} // namespace kaloret::ara
