/*
 * Drives the harmony row with simulated pointer gestures and checks what reaches the model. A drag
 * edits the live rows at once, while the committed rows and the undo history change on release.
 * The fixture starts with both copies equal, so a difference between them comes from the gesture
 * under test.
 */
#include "CanvasModelSupport.h"

#include "model/EditModel.h"
#include "model/UndoActionType.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The EditingDocument (300 px per second) in the Harmony mode, its row 0 holding 5 .. 10 s. */
struct HarmonyDocument : EditingDocument
{
    HarmonyDocument()
    {
        // Live and committed rows must start equal, because the tests tell a running drag from a
        // finished one by comparing them.
        model.harmonyRows = model.committedHarmonyRows = { { { 5.0f, 10.0f } } };
        panel.setEditMode (6, false);
        panel.harmonyRow = 0;
    }

    // Drags along the row from one time to another and releases there. The first move goes to the
    // midpoint: (from + to) * 150 is half the sum at 300 px per second.
    void dragSeconds (float from, float to, int modifiers = Pointer::left)
    {
        const float y = 40.0f;
        pointer.press ({ from * 300.0f, y }, 0, modifiers);
        pointer.drag ({ (from + to) * 150.0f, y }, 20, modifiers);
        pointer.drag ({ to * 300.0f, y }, 40, modifiers);
        pointer.release ({ to * 300.0f, y }, 60, modifiers);
    }
};

TEST (HarmonyTool, TheRadioPairChoosesAddingOrCuttingAndTheReleaseRecordsOneStep)
{
    struct Case
    {
        const char* what;
        bool add;
        float from, to;
        HarmonyRow after;
    };

    // Adding is dragged from right to left, so the range must be put in order: 2 to 1 s gives { 1,
    // 2 }, placed before the existing range. Cutting 6 to 7 s out of 5 to 10 s leaves two pieces.
    for (const auto& c : { Case { "add", true, 2.0f, 1.0f, { { 1.0f, 2.0f }, { 5.0f, 10.0f } } },
                           Case { "subtract", false, 6.0f, 7.0f, { { 5.0f, 6.0f }, { 7.0f, 10.0f } } } })
    {
        SCOPED_TRACE (c.what);
        HarmonyDocument doc;
        auto& bar = doc.panel.harmonyControlBar;
        (c.add ? static_cast<juce::Button&> (bar.add) : static_cast<juce::Button&> (bar.subtract)).triggerClick();
        // triggerClick only posts the click, so the message loop has to run before the button
        // state can be read.
        runMessageLoop (20);
        ASSERT_EQ (bar.isAddOn(), c.add);

        const float y = 40.0f;
        doc.pointer.press ({ c.from * 300.0f, y }, 0);
        doc.pointer.drag ({ c.to * 300.0f, y }, 40);
        EXPECT_EQ (doc.model.harmonyRows[0], c.after) << "the drag shows live";
        EXPECT_TRUE (doc.model.undoSteps.empty());
        EXPECT_FLOAT_EQ (doc.panel.hoverRange.first, std::min (c.from, c.to));
        doc.pointer.release ({ c.to * 300.0f, y }, 60);

        // The release commits the row and records one step; the hover values go back to -1, which
        // stands for no position.
        EXPECT_EQ (doc.model.committedHarmonyRows[0], c.after);
        ASSERT_EQ (doc.model.undoSteps.size(), 1u);
        const auto& record = doc.model.undoSteps.back().records.front();
        EXPECT_EQ ((int) record.type, (int) harmonyTimeline);
        EXPECT_EQ (doc.model.getUndoActionName ((int) record.type, false), "Harmony Timeline");
        EXPECT_FLOAT_EQ (doc.panel.hoverRange.first, -1.0f);
        EXPECT_FLOAT_EQ (doc.panel.hoverTime, -1.0f);
    }
}

TEST (HarmonyTool, AClickPassesAnEmptyRange)
{
    HarmonyDocument doc;
    // Press and release at the same time still record a step, with both ends of the range at 3 s.
    doc.dragSeconds (3.0f, 3.0f);

    ASSERT_EQ (doc.model.undoSteps.size(), 1u);
    const auto& record = doc.model.undoSteps.back().records.front();
    EXPECT_FLOAT_EQ (record.auxBefore, 3.0f);
    EXPECT_FLOAT_EQ (record.auxAfter, 3.0f);
}

TEST (HarmonyTool, ARightDragDoesNothing)
{
    HarmonyDocument doc;
    // The range 1 to 3 s lies outside the existing one, so an edit by the right button in either
    // direction of commit would show up as a changed row.
    const auto before = doc.model.harmonyRows;
    doc.dragSeconds (1.0f, 3.0f, Pointer::right);

    EXPECT_TRUE (doc.model.undoSteps.empty());
    EXPECT_EQ (doc.model.harmonyRows, before);
    EXPECT_EQ (doc.model.committedHarmonyRows, before);
}

} // namespace
} // namespace kaloret
