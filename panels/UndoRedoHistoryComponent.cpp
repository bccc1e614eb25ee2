/*
 * Draws the undo history as rows and turns a pointed-at boundary between them into a number of
 * steps to undo or redo. Entries are stored oldest first but drawn newest first, so the count of
 * undone rows is also the position of the current-state line. Mouse and keyboard both set the
 * hovered boundary, updateHoverState passes its meaning on to the popup, and a jump applies the
 * distance between boundary and line. When a jump changes the rows themselves, the popup is laid
 * out again.
 */
#include "panels/UndoRedoHistoryComponent.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/FloatingPopupConstants.h"
#include "panels/UndoRedoHistory.h"
#include "view/MainComponent.h"
#include "model/EditModel.h"
#include "view/TrackPanel.h"

#include <cmath>

namespace kaloret
{

namespace fp = floatingpopupconstants;

// The popup passes itself in while it is still being constructed, so the constructor only keeps
// the reference and must not call into it.
UndoRedoHistoryComponent::UndoRedoHistoryComponent (MainComponent& owningDocument, TrackPanel& trackPanel,
                                                    UndoRedoHistory& popup)
    : document (owningDocument), canvas (trackPanel), owner (popup), font (LookFonts::arial (fp::historyListFontHeight))
{
    setSize (fp::historyListMinWidth, fp::historyListMinHeight);
}

//==============================================================================
void UndoRedoHistoryComponent::refreshEntries()
{
    entries = describeUndoHistory (canvas, document.sideBar.isBeatsViewOn());
    // The line's place is counted from the number of rows, so the entries have to be in place
    // first.
    refreshCurrentRow();
    hoverRow = -1;

    const int n = getNumRows();
    int width = fp::historyListMinWidth;
    // Name and time are drawn in one rectangle 20 narrower than the list, so the further 26 keeps
    // a gap between them even in the widest row.
    for (const auto& entry : entries)
        width = juce::jmax (width, 20 + (int) std::ceil (font.getStringWidthFloat (entry.name + entry.timeText)) + 26);

    setSize (width, juce::jmax (fp::historyListMinHeight, n * fp::historyRowHeight + 6));
}

void UndoRedoHistoryComponent::refreshCurrentRow()
{
    // With five rows and entry 3 in force this gives 5 - 3 - 1 = 1, one undone row above the line.
    // With none in force (-1) it gives 5, the line below all rows. The limit keeps the line inside
    // the list should the rows lag behind the history.
    currentRow = juce::jlimit (0, getNumRows(), getNumRows() - findCurrentHistoryEntry (canvas) - 1);
}

void UndoRedoHistoryComponent::updateHoverState()
{
    // A boundary on the line itself lights neither heading, as a click there would change nothing.
    undoHighlight = hoverRow != -1 && hoverRow > currentRow;
    redoHighlight = hoverRow != -1 && hoverRow < currentRow;
    owner.undoHighlight = undoHighlight;
    owner.redoHighlight = redoHighlight;
    owner.repaint();
    repaint();
}

void UndoRedoHistoryComponent::jumpToHoveredEntry (bool fromKeyboard)
{
    bool rowsChanged = false;
    if (hoverRow != -1)
    {
        // With the line at 1 and the hover at 4, three steps are undone; with the two swapped,
        // three are redone.
        if (hoverRow > currentRow)
            rowsChanged = stepHistory (hoverRow - currentRow, true);
        else if (hoverRow < currentRow)
            rowsChanged = stepHistory (currentRow - hoverRow, false);
        // The line is taken straight to the boundary without asking the model. If the rows
        // changed, updateLayout below works it out afresh.
        currentRow = hoverRow;
        hoverRow = -1;
    }

    // Otherwise the slightest move of a mouse resting over the list would bring the hover back
    // right after the jump.
    if (fromKeyboard)
        ignoreNextMouseMove = true;
    undoHighlight = redoHighlight = false;
    owner.undoHighlight = owner.redoHighlight = false;
    if (rowsChanged)
        owner.updateLayout();
    owner.repaint();
    repaint();
}

bool UndoRedoHistoryComponent::stepHistory (int count, bool undo)
{
    // The document steps a pending drawing back before the history and forward after it,
    // as the rows show them.
    const auto strokesBefore = canvas.drawingHistory.size();
    // The model is used without a null test: a list built without one has no rows, so no boundary
    // can be hovered and no step asked for.
    const int stepBefore = canvas.editModel->currentStep;
    if (undo)
        document.undoSteps (count);
    else
        document.redo (count);

    // As after a single step of the history: no drawing stays pending unless it was stepped to,
    // and a temporary note stays, recomputed by the steps.
    const bool drawingApplied = canvas.editMode == 2 && canvas.drawingHistoryIndex >= 0;
    // Steps taken only among the pending strokes leave currentStep as it was and so do not get
    // here; the strokes stay for a later redo.
    if (canvas.editModel->currentStep != stepBefore && ! drawingApplied && canvas.editMode != 3)
        canvas.refreshEditState();

    // Dropping a pending drawing takes its rows with it.
    return canvas.drawingHistory.size() != strokesBefore;
}

//==============================================================================
void UndoRedoHistoryComponent::mouseMove (const juce::MouseEvent& event)
{
    if (ignoreNextMouseMove)
    {
        ignoreNextMouseMove = false;
        return;
    }

    const int n = getNumRows();
    hoverRow = -1;
    if (n > 0)
    {
        // Rounding picks the nearest boundary rather than the row under the pointer. With five
        // rows of 20 in a list 106 high, a pointer 45 below the top margin gives 5 * 45 / 100 =
        // 2.25, so boundary 2; at 55 it would be 3.
        const int row = (int) std::round ((double) n * (event.position.y - fp::historyListTopMargin) / (double) (getHeight() - 6));
        hoverRow = row < 0 ? -1 : juce::jmin (row, n);
    }
    updateHoverState();
}

void UndoRedoHistoryComponent::mouseExit (const juce::MouseEvent&)
{
    hoverRow = -1;
    updateHoverState();
}

void UndoRedoHistoryComponent::mouseUp (const juce::MouseEvent& event)
{
    // The first click of a double click has already jumped when its button came up, so the second
    // only closes the popup.
    if (event.getNumberOfClicks() > 1)
    {
        owner.controlBar.closeHistoryPopup (false);
        return;
    }

    jumpToHoveredEntry (false);
    // The jump cleared the hover, so it is found again for the pointer, which has not moved.
    mouseMove (event);
    repaint();
}

//==============================================================================
void UndoRedoHistoryComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int n = getNumRows();
    const float g0 = (float) (fp::historyListTopMargin + currentRow * fp::historyRowHeight) - 0.5f;

    g.fillAll (BrightnessManager::adjust (juce::Colour (fp::historyListBackground)));

    if (hoverRow != -1)
    {
        // The bracket runs from the line to the hovered boundary and so encloses just the rows
        // that a click would change.
        const float l = (float) (fp::historyListTopMargin + hoverRow * fp::historyRowHeight) - 0.5f;
        const float left = 5.5f, right = (float) w - 5.5f;
        juce::Path bracket;
        bracket.startNewSubPath (left, g0);
        bracket.lineTo (left, l);
        bracket.lineTo (right, l);
        bracket.lineTo (right, g0);
        g.setColour (juce::Colour (hoverRow < currentRow ? fp::historyRedoColour : fp::historyUndoColour));
        g.strokePath (bracket.createPathWithRoundedCorners (3.0f), juce::PathStrokeType (1.0f));
    }

    g.setFont (font);
    if (n == 0)
    {
        g.setColour (juce::Colour (fp::historyEmptyText));
        g.drawText (fp::historyEmptyMessage, 0, fp::historyListTopMargin, w, fp::historyRowHeight,
                    juce::Justification::centred, false);
        return;
    }

    g.setColour (juce::Colour (fp::historyCurrentLine));
    g.drawLine (3.0f, g0, (float) w - 3.0f, g0);

    for (int i = 0; i < n; ++i)
    {
        // Row 0 shows the last entry, the newest step.
        const auto& entry = entries[(size_t) (n - 1 - i)];
        const int y = fp::historyListTopMargin + fp::historyRowHeight * i;
        unsigned int colour;
        // Only the rows between line and boundary take a highlight colour. With five rows and the
        // line at 3, hovering 1 colours rows 1 and 2 for redo, and hovering 5 colours rows 3 and 4
        // for undo. A hover of -1 matches no row in either branch.
        if (i < currentRow)
            colour = hoverRow != -1 && i >= hoverRow ? fp::historyRedoColour : fp::historyUndoneRow;
        else
            colour = i < hoverRow ? fp::historyUndoColour : fp::historyRowInForce;

        g.setColour (juce::Colour (colour));
        g.drawText (entry.name, 10, y, w - 20, fp::historyRowHeight, juce::Justification::centredLeft, true);
        g.drawText (entry.timeText, 10, y, w - 20, fp::historyRowHeight, juce::Justification::centredRight, true);
    }
}

} // namespace kaloret
