/*
 * Turns the edit model's undo steps into rows of name and time text, and finds which of them is in
 * force. In the Pitch Drawing mode the pending strokes follow the model's steps. Listing and
 * lookup share that order and the same mode test, so an index from one fits the rows of the other.
 */
#include "panels/UndoHistoryEntry.h"

#include "panels/FloatingPopupConstants.h"
#include "files/TransferFiles.h"
#include "model/EditModel.h"
#include "view/TrackPanel.h"

#include <algorithm>

namespace kaloret
{

namespace fp = floatingpopupconstants;

namespace
{
    constexpr int pitchDrawingMode = 2;

    bool showsPendingStrokes (const TrackPanel& canvas)
    {
        return canvas.editMode == pitchDrawingMode;
    }

    /** Where a pending stroke lies: the first point it added or moved, else its first point. */
    float strokeTime (const std::vector<DrawingPoint>& stroke, const std::vector<DrawingPoint>* before)
    {
        // Each stroke is compared with the one before it in the drawing history, so points carried
        // over unchanged are passed over. A stroke that only lost points falls back to its first
        // point, an empty one to 0.
        for (const auto& point : stroke)
            if (before == nullptr || std::find (before->begin(), before->end(), point) == before->end())
                return point.time;
        return stroke.empty() ? 0.0f : stroke.front().time;
    }
}

juce::String formatHistoryTime (const TrackPanel& canvas, float seconds, bool beatsView)
{
    if (beatsView)
        return TrackPanel::getBarBeatTextAt (seconds, canvas.buildTimeGrid());

    return formatTransferTime (seconds, false);
}

std::vector<UndoHistoryEntry> describeUndoHistory (const TrackPanel& canvas, bool beatsView)
{
    std::vector<UndoHistoryEntry> entries;
    if (canvas.editModel == nullptr)
        return entries;

    for (const auto& [name, time] : canvas.editModel->listUndoSteps())
        entries.push_back ({ name, time < 0.0f ? juce::String ("-") : formatHistoryTime (canvas, time, beatsView) });

    if (showsPendingStrokes (canvas))
        for (size_t i = 0; i < canvas.drawingHistory.size(); ++i)
        {
            const auto* before = i > 0 ? &canvas.drawingHistory[i - 1] : nullptr;
            entries.push_back ({ fp::pitchDrawEditName,
                                 formatHistoryTime (canvas, strokeTime (canvas.drawingHistory[i], before), beatsView) });
        }

    return entries;
}

int findCurrentHistoryEntry (const TrackPanel& canvas)
{
    if (canvas.editModel == nullptr)
        return -1;

    int current = canvas.editModel->currentStep;
    // The strokes follow the model's steps: with currentStep 4 and stroke index 1 the result is 6,
    // as entries 0 to 4 are model steps and the strokes begin at 5.
    if (showsPendingStrokes (canvas) && canvas.drawingHistoryIndex != -1 && ! canvas.drawingHistory.empty())
        current += canvas.drawingHistoryIndex + 1;
    return current;
}

} // namespace kaloret
