/*
 * Starts a note preview while a key is held and stops it on release, with previewByKey recording
 * that the key itself started it, and repaints when the reference flag changes.
 */
#include "view/TrackPanel.h"

#include "view/MainComponent.h"

#include <utility>

namespace kaloret
{

void TrackPanel::setPreviewKeyDown (bool down)
{
    // These hosts cannot play a note preview beside their own transport.
    const bool plugIn = ! document->standalone;
    if ((document->hostKind == HostKind::logic && plugIn && ! document->hasAraTrack())
        || document->hostKind == HostKind::garageBand)
        return;

    if (down == previewKeyDown)
        return;

    if (down)
    {
        // A preview that already runs is left alone and previewByKey is not set, so letting the
        // key go does not stop it.
        if (! document->previewActive.load())
        {
            const auto range = getPreviewRange (true);
            if (range.hasNotes())
            {
                startPreview (range.firstBox, range.lastBox, range.startFrame, range.endFrame, range.placementId, false, true);
                previewByKey = true;
                if (hoveredNote != -1)
                    previewStartBox = hoveredNote;
            }
        }
        clearHighlightRange();
    }
    else if (previewByKey)
    {
        document->resetPreviewState (true, true);
        previewPlacementId = previewFirstBox = previewLastBox = -1;
        previewByKey = false;
        repaint();
    }

    previewKeyDown = down;
}

void TrackPanel::setReferenceToFront (bool inFront)
{
    // exchange stores the new value and returns the old one, so setting the same value again costs
    // no repaint.
    if (std::exchange (referenceToFront, inFront) != inFront)
        repaint();
}

} // namespace kaloret
