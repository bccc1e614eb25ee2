// What the Pitch Drawing and Temporary Note tools preview: the pending drawing or the
// temporary note, else the note under the pointer.

#include "view/TrackPanel.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/MainComponent.h"

#include <cmath>

namespace kaloret
{

// Falls back to the note under the pointer when no frames are drawn or the current clip is gone.
PreviewRange TrackPanel::getDrawingPreviewRange() const
{
    const auto* placement = editModel->findPlacement (currentPlacement);
    if (placement == nullptr || drawingFrameRanges.empty())
        return getPreviewRangeAtMouse();

    // The ranges run from the first one's start to the last one's end, and that end is one past
    // the last drawn frame.
    const int first = drawingFrameRanges.front().first, last = drawingFrameRanges.back().second;
    const auto boxAt = [this, placement] (int frame) {
        return findNoteBoxAtX ((int) std::lround (placement->frameToTime (frame) * pixelsPerSecond));
    };
    const int firstBox = boxAt (first), lastBox = boxAt (last);
    // Both ends must fall on a note box; otherwise the default range is returned.
    if (firstBox < 0 || lastBox < 0)
        return {};
    return { firstBox, lastBox, first, last, currentPlacement };
}

PreviewRange TrackPanel::getTemporaryNotePreviewRange() const
{
    const auto* placement = editModel->findPlacement (currentPlacement);
    if (! temporaryNoteActive || placement == nullptr || editModel->findNoteModel (placement->clipId) == nullptr)
        return getPreviewRangeAtMouse();

    // The box is in canvas pixels, so its edges are used directly to find the note boxes and
    // divided by the zoom to get times: at 100 pixels per second, x 250 is 2.5 s.
    const int left = temporaryNoteBox.getX(), right = temporaryNoteBox.getRight();
    return { findNoteBoxAtX (left), findNoteBoxAtX (right), placement->timeToNearestFrame ((float) left / pixelsPerSecond),
             placement->timeToNearestFrame ((float) right / pixelsPerSecond), currentPlacement };
}

void TrackPanel::previewDrawingUnderMouse (bool whileDragging, float x)
{
    // The x is a canvas position and has to lie over the current clip, or nothing is started.
    if (editModel->findPlacement (currentPlacement) == nullptr || editModel->getPlacementAtTime (x / pixelsPerSecond) != currentPlacement)
        return;

    const auto range = getDrawingPreviewRange();
    // The box check drops a range without notes at both ends. The flag passed on is set just when
    // a drag is under way and a preview is already active.
    if (range.firstBox >= 0 && range.lastBox >= 0)
        startPreview (range.firstBox, range.lastBox, range.startFrame, range.endFrame, range.placementId,
                      whileDragging && document->previewActive.load(), false);
}

} // namespace kaloret
