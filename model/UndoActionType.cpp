/*
 * Sorts undo action codes into the groups that undo handling tells apart, and gives each code its
 * display name. The tests rely on the numeric order of the enum, so a code inserted inside a
 * tested range silently joins that group, and renumbering also shifts the names, whose keys are
 * plain numbers.
 */
#include "model/UndoActionType.h"

namespace kaloret
{

int getEditCategory (int signedCode)
{
    // Negative codes are sorted out before the cast, which would turn -1 into 4294967295.
    if (signedCode < 0)
        return 0;

    const auto code = static_cast<std::uint32_t> (signedCode);
    // The range starts at 24, so harmonyTimeline (23) falls through to category 0. It is no
    // note-level action either, as that range ends at 22.
    if (code >= newHarmonyVoice && code <= harmonyVoicePhase)
        return 1;
    if (code >= mainPitchShift && code <= mainPan)
        return 2;
    if (code == audioTransfer)
        return 3;
    if (code == processingRegion)
        return 4;
    if (code == deleteNotesAction)
        return 5;
    return 0;
}

bool isGroupHeaderAction (int signedCode)
{
    // A negative code wraps to a huge value here and matches none of the four.
    const auto code = static_cast<std::uint32_t> (signedCode);
    return code == splitTrills || code == splitNotes || code == mergeNotes || code == resetAllChanges;
}

bool isNoteLevelAction (int code)
{
    return code >= 0 && static_cast<std::uint32_t> (code) <= overtoneMagnitude;
}

const std::map<int, juce::String>& getUndoActionNameTable()
{
    // Shown in the undo history and the undo button's tooltip.
    static const std::map<int, juce::String> names {
        { 0, "Note Pitch" },
        { 1, "Note Slope" },
        { 2, "Note Vibrato" },
        { 3, "Pitch Drawing" },
        { 4, "Auto Pitch Correct" },
        { 5, "Auto Timing Correct" },
        { 6, "Note Formants" },
        { 7, "Note Amplitude" },
        { 8, "Note Sibilant Amplitude" },
        { 9, "Note Mute" },
        { 10, "Timing Change" },
        { 11, "Note Split" },
        { 12, "Note Merge" },
        { 13, "Note Sibilants Processing" },
        { 14, "Split Trills" },
        { 15, "Split Notes" },
        { 16, "Merge Notes" },
        { 17, "Reset Pitch Changes" },
        { 18, "Reset Formant Changes" },
        { 19, "Reset Timing Changes" },
        { 20, "Reset Amplitude" },
        { 21, "Reset All Changes" },
        { 22, "Overtone Magnitude" },
        { 23, "Harmony Timeline" },
        { 24, "New Harmony Voice" },
        { 25, "Delete Harmony Voice" },
        { 26, "Harmony Voice Volume" },
        { 27, "Harmony Voice Pan" },
        { 28, "Harmony Voice Pitch" },
        { 29, "Harmony Voice Formants" },
        { 30, "Harmony Voice Phase" },
        { 31, "Main Pitch Shift" },
        { 32, "Main Formant Shift" },
        { 33, "Main Volume" },
        { 34, "Main Pan" },
        { 35, "Audio Transfer" },
        { 36, "Delete Notes" },
        { 37, "Processing Region" },
    };
    // The table is built on the first call and shared by reference afterwards. noAction (38) has
    // no entry, so a lookup has to cope with a missing key.
    return names;
}

} // namespace kaloret
