#pragma once

#include "model/SelectionMap.h"

#include <optional>

namespace kaloret
{

class EditModel;

// The commands through which the editor changes the selected notes of any number of clips.
// Each has every clip of the selection that has a note model build and apply its part, in
// ascending clip id order; clips without a note model are skipped. The value commands take the
// whole change since a drag began: with commit off they only rewrite the working curves from the
// committed ones, with commit on they record one undo step of one record per clip under the
// placement id. Message thread only.

/** Moves the selected notes by a number of semitones ("Note Pitch"). */
void applyPitchToSelection (EditModel& model, SelectionMap selection, float semitones, bool commit, int placementId);

/** Tilts each run of selected notes about its start; its end moves by the value ("Note Slope"). */
void applyEndSlopeToSelection (EditModel& model, SelectionMap selection, float semitones, bool commit, int placementId);

/** Tilts each run of selected notes about its end; its start moves by the value ("Note Slope"). */
void applyStartSlopeToSelection (EditModel& model, SelectionMap selection, float semitones, bool commit, int placementId);

/** Scales the selected notes' vibrato by a factor; 1 changes nothing ("Note Vibrato"). */
void applyVibratoToSelection (EditModel& model, SelectionMap selection, float factor, bool commit, int placementId);

/** Changes the selected notes' amplitude by a gain in dB ("Note Amplitude"). */
void applyNoteAmplitudeToSelection (EditModel& model, SelectionMap selection, float decibels, bool commit, int placementId);

/** Changes the amplitude of the sibilants inside the selected notes by a gain in dB
    ("Note Sibilant Amplitude"). Returns false when no selected note holds a sibilant; then
    nothing is recorded. */
bool applySibilantAmplitudeToSelection (EditModel& model, SelectionMap selection, float decibels, bool commit, int placementId);

/** Mutes the selected notes, or unmutes them where they are mostly muted ("Note Mute");
    always committed. */
void toggleMuteOfSelection (EditModel& model, SelectionMap selection, int placementId);

/** Sets how the selected notes' sibilants are pitch-shifted: 0 as the side bar says, 1 shifted,
    -1 not shifted ("Note Sibilants Processing"); always committed. */
void setSibilantModeOfSelection (EditModel& model, SelectionMap selection, int placementId, int mode);

/** The sibilant mode that a note context-menu command sets: 601 default (0), 602 shifted (1),
    603 not shifted (-1); nothing for any other id. */
std::optional<int> getSibilantModeOfCommand (int commandId);

/** Which sibilant modes the selected notes hold: {some note has 0, some has 1, some has -1}.
    Clips without a note model and indices past a clip's notes are left out. */
struct SibilantShiftStates
{
    bool followsDefault = false, shifted = false, notShifted = false;
};

SibilantShiftStates getSibilantShiftStates (const EditModel& model, const SelectionMap& selection);

} // namespace kaloret
