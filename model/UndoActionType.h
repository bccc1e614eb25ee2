#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>

namespace kaloret
{

/** The action code of an undoable change; the first record of an undo step names its action. */
enum UndoActionType : std::uint32_t
{
    notePitch = 0,
    noteSlope = 1,
    noteVibrato = 2,
    pitchDrawing = 3,
    autoPitchCorrect = 4,
    autoTimingCorrect = 5,
    noteFormants = 6,
    noteAmplitude = 7,
    noteSibilantAmplitude = 8,
    noteMute = 9,
    timingChange = 10,
    noteSplit = 11,
    noteMerge = 12,
    noteSibilantsProcessing = 13,
    splitTrills = 14,
    splitNotes = 15,
    mergeNotes = 16,
    resetPitchChanges = 17,
    resetFormantChanges = 18,
    resetTimingChanges = 19,
    resetAmplitude = 20,
    resetAllChanges = 21,
    overtoneMagnitude = 22,
    harmonyTimeline = 23,
    newHarmonyVoice = 24,
    deleteHarmonyVoice = 25,
    harmonyVoiceVolume = 26,
    harmonyVoicePan = 27,
    harmonyVoicePitch = 28,
    harmonyVoiceFormants = 29,
    harmonyVoicePhase = 30,
    mainPitchShift = 31,
    mainFormantShift = 32,
    mainVolume = 33,
    mainPan = 34,
    audioTransfer = 35,
    deleteNotesAction = 36,
    processingRegion = 37,
    noAction = 38
};

/** How undo, redo and the document treat a step, from its first record's code:
    1 harmony voices (24..30), 2 main channel (31..34), 3 audio transfer (35),
    4 processing region (37), 5 delete notes (36), 0 everything else. */
int getEditCategory (int code);

/** True for the codes whose records start a several-note action (14, 15, 16, 21). */
bool isGroupHeaderAction (int code);

/** True for the codes whose records belong to one clip's notes and curves (0..22),
    group headers included. */
bool isNoteLevelAction (int code);

/** The display name of every undo action code, as the undo history shows it. */
const std::map<int, juce::String>& getUndoActionNameTable();

} // namespace kaloret
