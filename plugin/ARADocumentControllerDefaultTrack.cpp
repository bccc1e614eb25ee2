/*
 * Tells by address, not content, whether a document belongs to the default track.
 */
#include "plugin/ARADocumentController.h"

#include "plugin/ARATrack.h"

namespace kaloret
{

bool ARADocumentController::isDefaultTrackDocument (const DocumentCore& document) const noexcept
{
    return defaultTrack != nullptr && &defaultTrack->document == &document;
}

} // namespace kaloret
