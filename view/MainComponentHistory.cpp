// Undo and redo by steps with the views each kind of step touches, the refresh of the
// documents that show this one's notes, and the detected key for the side bar.

#include "view/MainComponent.h"

#include "model/KeyDetection.h"
#include "model/UndoActionType.h"
#include "panels/SideBarConstants.h"

namespace kaloret
{

namespace sb = sidebar;

void MainComponent::redo (int steps)
{
    stepHistoryInViews (steps, true);
}

void MainComponent::undoSteps (int steps)
{
    stepHistoryInViews (steps, false);
}

// Walks the history one step at a time; the category of each step decides which views it
// refreshes, and two flags collect what is done once after the loop. Steps that are not available
// are skipped, so a count longer than the history is allowed.
void MainComponent::stepHistoryInViews (int steps, bool forward)
{
    auto& panel = trackPanel;
    bool placementsChanged = false, structureChanged = false;

    for (int i = 0; i < steps; ++i)
    {
        // Only the final iteration may scroll to the affected range: with steps at 3 that is i ==
        // 2, so the view moves at most once.
        const bool last = i == steps - 1;
        const auto stepThroughCanvas = [&]
        {
            return forward ? panel.redoStep (last, last) : panel.undoStep (last, last);
        };

        // In Pitch Drawing a pending drawing steps back before the history, and forward once
        // the history has nothing left to redo.
        const bool drawingStep = panel.editMode == 2
                              && (forward ? ! canRedoModelStep() && panel.drawingHistoryIndex + 1 < (int) panel.drawingHistory.size()
                                          : panel.drawingHistoryIndex >= 0);
        if (drawingStep)
        {
            // A drawing step belongs to the panel alone. Skipping the rest keeps the same
            // iteration from stepping the model's history too.
            stepThroughCanvas();
            continue;
        }

        // Must come before the peek, which needs a record to exist in that direction. A negative
        // currentStep means there is nothing to undo.
        if (! (forward ? canRedoModelStep() : editModel.currentStep >= 0))
            continue;

        // Read before the step is taken, because stepping moves the history position and the peek
        // would then name another record.
        const int type = (int) (forward ? editModel.peekRedoRecord() : editModel.peekUndoRecord()).type;
        const auto scrollTo = [&] (const HistoryStep& step)
        {
            // A negative start time counts as no range, and the view stays where it is.
            if (last && step.range.startTime >= 0.0f)
                panel.scrollToShowRange (step.range);
        };

        panel.clearHover();
        switch (getEditCategory (type))
        {
            case 0:
                // The flags accumulate: one such step among many is enough to trigger the
                // refreshes after the loop.
                placementsChanged = placementsChanged || changesPlacements (type);
                structureChanged = structureChanged || changesNoteStructure (type);
                stepThroughCanvas();
                break;

            case 1:
                scrollTo (applyHistoryStep (forward, last));
                break;

            case 2:
                applyHistoryStep (forward, last);
                break;

            case 3:
            case 5:
                // The core re-applies the track layout under its locks, renderLock first.
                stepThroughCanvas();
                panel.validateCurrentClip();
                panel.updateTimelineLength();
                panel.updateSize();
                timeBar.repaint();
                refreshAllEditors();
                forEachOtherInstance();
                break;

            case 4:
                scrollTo (applyHistoryStep (forward, last));
                panel.updateTimelineLength();
                panel.updateSize();
                refreshAllEditors();
                repaint();
                break;

            default:
                break;
        }
    }

    // The engines and the note curves, then the command states (once).
    afterUndoOrRedo (placementsChanged, structureChanged);

    if (placementsChanged)
    {
        panel.updateTimelineLength();
        refreshAllEditors();
    }
    // After a change of note structure the selection could still refer to notes that the step
    // replaced or removed.
    if (structureChanged)
        panel.selectedNotes.deselectAll();

    forEachOtherInstance();
    panel.rebuildNoteBoxes();
    // Undo can create overlaps as well as remove them, so the button is shown or hidden afresh
    // from the ranges now in the model.
    panel.clipOrderButton.setVisible (! editModel.overlapRanges.empty());
    panel.repaint();
}

//==============================================================================
void MainComponent::forEachOtherInstance()
{
    if (standalone)
        return;

    const auto tell = [this] (MainComponent& other)
    {
        other.trackPanel.forgetReferenceDocument (this);
        other.trackPanel.repaint();
    };

    // The collected items can hold null and this document itself, so both are skipped. The return
    // keeps the manager's route below for documents without a host track.
    if (hasAraTrack())
    {
        for (auto* other : collectTrackItems())
            if (other != nullptr && other != this)
                tell (*other);
        return;
    }

    if (auto* manager = MainComponentManager::getInstance())
    {
        // forEachDocumentExcept leaves this document out, so it is told here. The cast passes over
        // documents that are not a MainComponent.
        tell (*this);
        manager->forEachDocumentExcept (this, [&tell] (DocumentCore& other)
                                        {
                                            if (auto* document = dynamic_cast<MainComponent*> (&other))
                                                tell (*document);
                                        });
    }
}

//==============================================================================
void MainComponent::updateDetectedScales (bool applyWhenUnset)
{
    // Without voiced pitches or without candidates the function returns early, and the side bar
    // keeps its earlier detection.
    const auto pitches = editModel.collectVoicedPitches();
    if (pitches.empty())
        return;

    auto candidates = detectScales (pitches);
    if (candidates.empty())
        return;

    // A copy, not a reference: the candidate list is moved into the side bar below, while best is
    // still needed afterwards.
    const auto best = candidates.front();
    sideBar.detectedKeyIndex = best.keyCode;
    sideBar.detectedScaleIndex = best.scaleIndex;
    sideBar.detectedScales = std::move (candidates);
    sideBar.showDetectedScalesButton.setEnabled (true);

    // A key or scale the user has chosen stays.
    const auto unset = [] (const juce::ComboBox& box) { return box.getSelectedId() == sb::noScaleId || box.getSelectedId() == 0; };
    if (applyWhenUnset && (unset (sideBar.keyBox) || unset (sideBar.scaleBox)))
    {
        // A ComboBox reserves id 0 for no selection, so the codes are shifted by the first item's
        // id: keyCode 0 selects firstKeyId itself.
        sideBar.keyBox.setSelectedId (best.keyCode + sb::firstKeyId, juce::sendNotification);
        sideBar.scaleBox.setSelectedId (best.scaleIndex + sb::firstScaleId, juce::sendNotification);
    }
}

} // namespace kaloret
