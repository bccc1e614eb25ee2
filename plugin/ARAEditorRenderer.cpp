/*
 * Passes each region sequence the host adds to this renderer on to the document controller, which
 * binds the renderer's pending track to it.
 */
#include "plugin/ARAEditorRenderer.h"

#include "plugin/ARADocumentController.h"

namespace kaloret
{

void ARAEditorRenderer::didAddRegionSequence (ara::RegionSequence* sequence)
{
    if (auto* controller = ARADocumentController::of (getDocumentController()))
        controller->bindPendingTrack (this, sequence);
}

} // namespace kaloret
