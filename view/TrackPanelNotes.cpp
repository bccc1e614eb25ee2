// The canvas's notes: their boxes and pictures, the notes layer and the selection.

#include "view/TrackPanel.h"

#include "look/BrightnessManager.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/CanvasPaintConstants.h"

namespace kaloret
{

namespace pc = paintconstants;

namespace
{
    // Gives null both for an unknown id and for an entry that holds no object, so callers need a
    // single test.
    const ClipPlacement* findPlacement (const EditModel& model, int placementId)
    {
        const auto found = model.placements.find (placementId);
        return found != model.placements.end() ? found->second.get() : nullptr;
    }

    const NoteModel* findClip (const EditModel& model, int clipId)
    {
        const auto found = model.noteModels.find (clipId);
        return found != model.noteModels.end() ? found->second.get() : nullptr;
    }

    bool isBoxIndex (const TrackPanel& panel, int index)
    {
        return index >= 0 && (size_t) index < panel.noteBoxes.size();
    }
} // namespace

//==============================================================================
NoteRenderer::Canvas TrackPanel::getNoteCanvas() const
{
    // The fields are filled by position, so their order must follow the members of
    // NoteRenderer::Canvas.
    return { pixelsPerSecond, pixelsPerSemitone, minPitch, getHeight(), noteAmplitudeScale };
}

NoteRenderer::Colouring TrackPanel::getNoteColouring() const
{
    // The colouring holds a pointer to the panel's own set, not a copy, so it must not outlive the
    // panel.
    return { showScaleColors != 0, &scaleHighlightNotes };
}

// Line mode greys the notes in any edit mode; the timing switch counts in edit mode 1 alone.
bool TrackPanel::isGreyNoteStyle() const
{
    return lineMode || (editMode == 1 && timingModeNoNoteColors);
}

// A null model means the panel's own editModel. The clip is reached through the placement, and the
// image is empty when either is missing.
juce::Image TrackPanel::renderNoteImage (int placementId, const Note& note, std::pair<int, int> frames,
                                         juce::Rectangle<int> box, const NoteRenderer::Style& style,
                                         const VisibleRange& range, const EditModel* model, float pixelScale) const
{
    const auto& source = model != nullptr ? *model : *editModel;
    const auto* placement = findPlacement (source, placementId);
    const auto* clip = placement != nullptr ? findClip (source, placement->clipId) : nullptr;
    if (clip == nullptr)
        return {};

    return NoteRenderer::renderNoteImage (*placement, *clip, note, frames, box, style, getNoteColouring(), range,
                                          getNoteCanvas(), noteShadingWindow, pixelScale);
}

//==============================================================================
void TrackPanel::paintNotes (juce::Graphics& g)
{
    const auto clip = g.getClipBounds();
    // On a display with two physical pixels per logical pixel this is 2.0, and it is passed on as
    // the pixel scale of the note images.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const bool grey = isGreyNoteStyle();

    const auto paintBox = [&] (size_t i, bool covered)
    {
        const auto& box = noteBoxes[i];
        // Boxes outside the clip region are skipped before an image is rendered for them, which
        // keeps small repaints cheap.
        const auto shown = box.getIntersection (clip);
        if (shown.getWidth() <= 0 || shown.getHeight() <= 0)
            return;

        const int placementId = boxPlacementIds[i];
        const auto* placement = findPlacement (*editModel, placementId);
        const auto* model = placement != nullptr ? findClip (*editModel, boxClipIds[i]) : nullptr;
        // Boxes can be older than the model, so the note index is checked before notes is read; a
        // box that no longer matches is left out.
        const int noteIndex = boxNoteIndices[i];
        if (model == nullptr || noteIndex < 0 || noteIndex >= model->getNoteCount())
            return;

        NoteRenderer::Style style;
        style.grey = grey;
        style.covered = covered;
        style.masked = correctionMask.count ((int) i) != 0;
        const auto range = getVisibleRange (placementId, g);
        const auto image = renderNoteImage (placementId, model->notes[(size_t) noteIndex], boxFrameRanges[i], box, style,
                                            range, nullptr, scale);
        NoteRenderer::drawNoteImage (g, image, box);
    };

    // The shortest of the six parallel arrays limits the loops, so a paint in the middle of a
    // change reads past the end of none of them.
    const auto rows = std::min ({ noteBoxes.size(), boxClipIds.size(), boxNoteIndices.size(), boxPlacementIds.size(),
                                  boxFrameRanges.size(), boxHiddenBits.size() });

    // Covered notes first, so that they lie under the others.
    for (const bool covered : { true, false })
        for (size_t i = 0; i < rows; ++i)
            if (boxHiddenBits[i] == covered && (int) i != hoveredNote)
                paintBox (i, covered);

    // The hovered note was left out of both passes and is drawn last, so it lies on top even when
    // another clip covers it. Its covered style is kept.
    if (hoveredNote >= 0 && (size_t) hoveredNote < rows)
    {
        // The hover area goes down before the note so that it stays behind it.
        if (editMode == 0 && draggedHandle == -1)
        {
            g.setColour (BrightnessManager::adjust (juce::Colour (pc::hoverAreaColour)).withAlpha (pc::hoverAreaAlpha));
            g.fillRoundedRectangle (hoverArea.toFloat(), pc::hoverAreaCorner);
        }
        paintBox ((size_t) hoveredNote, boxHiddenBits[(size_t) hoveredNote]);
    }
}

void TrackPanel::paintSelectionShadows (juce::Graphics& g)
{
    // Handle 3 is the amplitude drag, during which the shadows and the outlines both disappear.
    if (draggedHandle == 3 || bypassDisplay)
        return;

    g.setColour (juce::Colour (pc::selectionShadowColour));
    for (const int index : selectedNotes)
        if (isBoxIndex (*this, index))
        {
            const auto box = noteBoxes[(size_t) index].toFloat();
            // A box at (10, 20) sized 50 by 16 gives (9.5, 19.5) sized 49 by 16.
            // paintSelectionOutlines uses the same rectangle, so both must change together to stay
            // aligned.
            g.fillRoundedRectangle ({ box.getX() - 0.5f, box.getY() - 0.5f, box.getWidth() - 1.0f, box.getHeight() },
                                    pc::selectionShadowCorner);
        }
}

void TrackPanel::paintSelectionOutlines (juce::Graphics& g)
{
    if (draggedHandle == 3 || bypassDisplay)
        return;

    // The Timing tool's pending positions join the outline with that tool.
    g.setColour (juce::Colour (pc::selectionOutlineColour));
    // The indices are checked one by one, because the selection stores plain box numbers that may
    // lie beyond the present boxes.
    for (const int index : selectedNotes)
        if (isBoxIndex (*this, index))
        {
            const auto box = noteBoxes[(size_t) index].toFloat();
            g.drawRoundedRectangle ({ box.getX() - 0.5f, box.getY() - 0.5f, box.getWidth() - 1.0f, box.getHeight() },
                                    pc::selectionOutlineCorner, 1.0f);
        }
}

//==============================================================================
void TrackPanel::paintReferenceTracks (juce::Graphics& g, bool inFront)
{
    referenceTracks.paint (*this, g, inFront);
}

bool TrackPanel::switchToReferenceTrackAt (juce::Point<int> position)
{
    return referenceTracks.switchToReferenceTrackAt (*this, position);
}

void TrackPanel::forgetReferenceDocument (const MainComponent* changed)
{
    // The document is dropped before the repaint is requested, so that the next paint no longer
    // uses it.
    referenceTracks.forgetDocument (changed);
    repaint();
}

} // namespace kaloret
