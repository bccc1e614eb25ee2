/*
 * Checks two read-outs of the track panel, the bar and beat text it forms for a time on a tempo
 * grid and the memory it counts for the undo history held by the edit model and by its own
 * drawing.
 */
#include "view/TempoGridQueries.h"
#include "view/TrackPanel.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace kaloret::viewtest
{

TEST (BarBeatText, NamesTheBarAndBeatAtOrBeforeATime)
{
    // With half-second beats, 15 s is beat index 30; at 12 beats to the bar that is two whole bars
    // and 6 beats, hence 3.07, padded because the bar's beat count has two digits.
    struct Case
    {
        int beatsPerBar;
        float time;
        const char* text;
    };

    // 120 bpm: a beat every 0.5 s.
    for (const auto& c : { Case { 4, 0.0f, "1.1" }, Case { 4, 2.0f, "2.1" }, Case { 4, 2.49f, "2.1" },
                           Case { 4, 2.5f, "2.2" }, Case { 4, 3.9f, "2.4" }, Case { 4, 1.99f, "1.4" },
                           Case { 12, 15.0f, "3.07" }, Case { 12, 12.0f, "3.01" }, Case { 12, 17.9f, "3.12" },
                           Case { 9, 4.0f, "1.9" }, Case { 4, -1.0f, "" }, Case { 4, 1000.0f, "" } })
    {
        const auto grid = buildConstantTempoGrid (120.0, c.beatsPerBar, 4.0f, 60.0f);
        EXPECT_EQ (TrackPanel::getBarBeatTextAt (c.time, grid), c.text) << c.beatsPerBar << " " << c.time;
    }

    EXPECT_EQ (TrackPanel::getBarBeatTextAt (1.0f, TimeGrid()), "");
}

TEST (HistoryMemory, CountsRecordsValuesAndPendingStrokes)
{
    auto document = makeDocument (true, nullptr);
    auto& model = document->editModel;
    auto& panel = document->trackPanel;

    EditRecord record;
    record.type = 33;
    record.valuesBefore = { 1.0f, 2.0f, 3.0f };
    record.valuesAfter = { 4.0f, 5.0f };
    record.intsBefore = { 7 };
    model.addUndoStep ({ record, EditRecord() }, -1);
    // A record counts 36 bytes and a stored value 4: 3 + 2 + 1 values give 24, so the two records
    // make 96.
    EXPECT_EQ (panel.getHistoryMemoryUsage(), 36 + 6 * 4 + 36);

    // Strokes count only while they are pending in the Pitch Drawing mode.
    panel.drawingHistory = { { DrawingPoint() }, { DrawingPoint(), DrawingPoint() } };
    EXPECT_EQ (panel.getHistoryMemoryUsage(), 96);
    panel.editMode = 2;
    EXPECT_EQ (panel.getHistoryMemoryUsage(), 96 + 3 * 24);
}

} // namespace kaloret::viewtest
