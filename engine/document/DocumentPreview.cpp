#include "engine/document/DocumentCore.h"

// The document's side of the preview: ending previews, here and in the other documents.

namespace kaloret
{

void DocumentCore::resetPreviewState (bool alsoOtherDocuments, bool stopThread)
{
    if (alsoOtherDocuments)
    {
        if (auto* manager = MainComponentManager::getInstance())
        {
            auto stopOther = [] (DocumentCore& other) { other.resetPreviewState (false, true); };

            // On the preview thread the registry may be held by a message-thread reset that
            // is waiting for this very thread to stop; that reset covers the other documents,
            // so the walk is skipped rather than waited for.
            if (previewRendering.isPreviewThread())
                manager->tryForEachDocumentExcept (this, stopOther);
            else
                manager->forEachDocumentExcept (this, stopOther);
        }
    }

    previewRendering.requestStopWithFade();
    rangePreviewRunning = false;
    previewPending = false;
    previewCancelled = true;
    previewActive = false;
    ++previewStartToken;

    if (stopThread)
        previewRendering.stopPreviewThread (-1);

    // Only the preview that held the pair gives it back: a reset of some other document
    // must not free the engines under the preview that is using them.
    if (previewRendering.detach())
        if (auto* manager = MainComponentManager::getInstance())
            manager->releasePreviewEngines();
    previewPlacement = -1;
    previewStateWasReset();
}

void DocumentCore::shutDownPreview()
{
    previewRendering.shutDown();
}

} // namespace kaloret
