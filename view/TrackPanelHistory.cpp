/*
 * Turns a time into bar and beat text with the help of a time grid, and estimates how much memory
 * the undo steps and pitch strokes take.
 */
#include "view/TrackPanel.h"

#include "model/EditModel.h"
#include "view/TempoGridQueries.h"

namespace kaloret
{

juce::String TrackPanel::getBarBeatTextAt (float time, const TimeGrid& grid)
{
    int bar = findNearestTimeIndex (time, grid.barTimes);
    int beat = findNearestTimeIndex (time, grid.beatTimes);
    if (bar < 0 || beat < 0)
        return {};

    // The nearest line may lie after the time, so step back to the one already passed. With beats
    // at 0, 0.5 and 1.0, a time of 0.9 finds index 2 and becomes 1. A time before the first line
    // ends at -1 and gives empty text.
    if (time < grid.barTimes[(size_t) bar])
        --bar;
    if (time < grid.beatTimes[(size_t) beat])
        --beat;
    if (bar < 0 || beat < 0)
        return {};

    const auto startsBar = [&grid] (int i) { return (size_t) i < grid.barStartFlags.size() && grid.barStartFlags[(size_t) i]; };

    // Bar starts on both sides give the beat number and bar length. With bars starting at beats 0,
    // 4 and 8, beat index 6 is the third of four and bar index 1 gives "2.3".
    int barStart = beat;
    while (barStart > 0 && ! startsBar (barStart))
        --barStart;
    int barEnd = beat + 1;
    while (barEnd < (int) grid.beatTimes.size() && ! startsBar (barEnd))
        ++barEnd;

    const int beatInBar = beat - barStart + 1;
    const int beatsInBar = barEnd - barStart;
    return juce::String (bar + 1) + "." + (beatsInBar >= 10 ? juce::String::formatted ("%02i", beatInBar) : juce::String (beatInBar));
}

juce::int64 TrackPanel::getHistoryMemoryUsage() const
{
    constexpr juce::int64 recordBytes = 36, valueBytes = 4, drawingPointBytes = 24;

    // Counts contents at fixed sizes, not what the containers have allocated.
    juce::int64 bytes = 0;
    for (const auto& step : editModel->undoSteps)
        for (const auto& record : step.records)
            bytes += recordBytes
                     + valueBytes * (juce::int64) (record.valuesBefore.size() + record.valuesAfter.size()
                                                   + record.intsBefore.size() + record.intsAfter.size());

    if (editMode == 2)
        for (const auto& stroke : drawingHistory)
            bytes += drawingPointBytes * (juce::int64) stroke.size();

    return bytes;
}

} // namespace kaloret
