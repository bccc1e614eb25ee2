#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret
{

class TrackPanel;

//==============================================================================
/** One row of the undo history popup: the step's name and where it lies on the time line. */
struct UndoHistoryEntry
{
    juce::String name;
    /** "mm:ss", "bar.beat" in the beats view, "-" for a step without a place. */
    juce::String timeText;

    bool operator== (const UndoHistoryEntry& other) const   { return name == other.name && timeText == other.timeText; }
};

/** Every step of the canvas's edit model, oldest first, then in the Pitch Drawing mode one
    "Pitch Draw Edit" per pending stroke. */
std::vector<UndoHistoryEntry> describeUndoHistory (const TrackPanel& canvas, bool beatsView);

/** The index of the last entry of describeUndoHistory in force; -1 when none is. */
int findCurrentHistoryEntry (const TrackPanel& canvas);

/** The time text of a position in seconds: "mm:ss", or "bar.beat" in the beats view. */
juce::String formatHistoryTime (const TrackPanel& canvas, float seconds, bool beatsView);

} // namespace kaloret
