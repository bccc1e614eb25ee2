#include "CanvasModelSupport.h"

#include "model/ClipPlacement.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The EditingDocument at 40 px per semitone in the Pitch Drawing mode with the sine tool. */
struct SineDocument : EditingDocument
{
    explicit SineDocument (bool snap) : EditingDocument (40.0f)
    {
        panel.editControlBar.penTool.setToggleState (false, juce::dontSendNotification);
        panel.editControlBar.sineTool.setToggleState (true, juce::dontSendNotification);
        panel.setEditMode (2, false);
        panel.drawSnapToSemitones = snap;
    }

    /** Where a sine point of frame f and row value v is placed from: 4 px left and up of the pointer. */
    juce::Point<float> sinePosition (int frame, float row) const
    {
        const auto& placement = *model.placements.at (3);
        return { placement.frameToTime (frame) * panel.pixelsPerSecond + 4.0f, row * panel.pixelsPerSemitone + 4.0f };
    }
};

TEST (SineTool, TheDrawingSnapPutsAPlacedAndADraggedPointOnTheRowsMiddle)
{
    struct Case
    {
        bool snap;
        float placedRow, draggedRow;
    };

    // Rows 30.2 and 28.9 under the pointer; snapped they are 30.5 and 28.5 (pitches 59 and 61).
    for (const auto& c : { Case { false, 30.2f, 28.9f }, Case { true, 30.5f, 28.5f } })
    {
        SCOPED_TRACE (c.snap ? "snapped" : "free");
        SineDocument doc (c.snap);
        doc.pointer.press (doc.sinePosition (300, 30.2f), 0);
        ASSERT_EQ (doc.panel.drawingPoints.size(), 1u);
        EXPECT_NEAR (doc.panel.drawingPoints[0].rowValue, c.placedRow, 1.0e-4f);

        doc.pointer.drag (doc.sinePosition (340, 28.9f), 40);
        ASSERT_EQ (doc.panel.drawingPoints.size(), 1u);
        EXPECT_NEAR (doc.panel.drawingPoints[0].rowValue, c.draggedRow, 1.0e-4f);
        doc.pointer.release (doc.sinePosition (340, 28.9f), 60);

        if (c.snap)
            EXPECT_NEAR (doc.clip().pitch[340], 61.0f, 1.0e-3f) << "the drawn curve takes the row's pitch";
    }
}

} // namespace
} // namespace kaloret
