#pragma once

#include "model/ClipPlacement.h"
#include "model/DocumentServices.h"
#include "model/EditRecord.h"
#include "model/NoteModel.h"
#include "model/SelectionMap.h"
#include "model/UndoRange.h"
#include "model/UndoStep.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace kaloret
{

/** A harmony-timeline row: (start, end) ranges in seconds, sorted by start. */
using HarmonyRow = std::vector<std::pair<float, float>>;

//==============================================================================
/** The data spine of one open document: every clip's note model, the clips' placements on the
    time line and their overlaps, the harmony-timeline rows, tempo and reference frequency, and
    the linear undo history that every undoable edit ends in.

    Clip ids (keys of noteModels) and placement ids (keys of placements and removedPlacements)
    are separate number spaces; -1 stands for every clip or no placement where an id is passed.
    Used on the message thread only; the model holds no lock.
*/
class EditModel
{
public:
    /** Builds an empty model for the document: one harmony row holding (0, 0), the smoothing
        kernels, Hann windows and undo names. */
    explicit EditModel (DocumentServices& owner);

    /** Deletes the placements and, unless the document is bound to a host track (whose note
        models belong to the host side), the note models. */
    ~EditModel();

    /** Sets the tempo to 120 and rebuilds the smoothing kernels, Hann windows and undo names;
        called again before a stored model is read. */
    void initialise();

    //==============================================================================
    /** Records a finished action as one undo step (dropping the redo tail), counts its edited
        frames, tells the host which clips changed and triggers the document's update. */
    void addUndoStep (std::vector<EditRecord> records, int placementId);

    /** Tells the host about the clips the records change: every clip at once for document-level
        and harmony-timeline records, else each record's clip in order. */
    void notifyClipsChanged (const std::vector<EditRecord>& records);

    /** The name of an undo action code, with "Tmp " before it for an edit of the temporary
        note; empty for a code without a name. */
    juce::String getUndoActionName (int code, bool temporary) const;

    /** One (name, time in seconds) per undo step, oldest first; the time is -1 where the
        step has no place on the time line. */
    std::vector<std::pair<juce::String, float>> listUndoSteps() const;

    /** The first record of the step that undo would apply, or the empty record. */
    EditRecord peekUndoRecord() const;

    /** The first record of the step that redo would apply, or the empty record. */
    EditRecord peekRedoRecord() const;

    /** The MIDI reference note that best matches a pitch over a time range: the largest
        overlap per semitone of distance wins. Returns its index and transposed pitch, or
        (-1, -1) when no reference note overlaps the range. */
    std::pair<int, float> findReferenceNotePitch (float startTime, float endTime, float pitch) const;

    //==============================================================================
    /** The largest clip id in use plus 1, or 0 when there is no clip. */
    int getNextClipId() const;

    /** The largest placement id in use or kept for undo plus 1, or 0 when there is none. */
    int getNextPlacementId() const;

    /** The note model of a clip, or null. */
    NoteModel* findNoteModel (int clipId) const;

    /** The active placement with an id, or null. */
    ClipPlacement* findPlacement (int placementId) const;

    /** The first placement, in id order, whose span holds the time-line time t (its host
        end in a host-track document) and whose clip frame at t no other placement covers;
        -1 when none does. */
    int getPlacementAtTime (float t) const;

    /** True when the document is bound to a host track. */
    bool isHostTrackDocument() const;

    /** Adds an independent copy of a note model under a new clip id and returns that id. */
    int addClipCopy (const NoteModel& source);

    /** Sets a placement's timing and name as the host gives them, then rebuilds the overlaps
        with the placement in front. Does nothing for an id that is not active. */
    void setClipPlacement (int placementId, double start, double hostEnd, double offset,
                           double sourceEnd, double scale, const juce::String& name);

    /** Takes an active placement off the time line, keeping it for undo under its id. */
    void archivePlacement (int placementId);

    /** Puts an archived placement back on the time line. */
    void restorePlacement (int placementId);

    /** Deletes an active placement for good; its undo steps no longer name it. */
    void removeClip (int placementId);

    /** Removes a clip: its note model, its note-level undo records and, through the document,
        every active placement that shows it. */
    void removeClipModel (int clipId);

    /** Drops the clip's note-level undo records, and the steps left with nothing to undo. */
    void removeClipRecords (int clipId);

    /** True when some active placement shows the clip. */
    bool hasClipWithId (int clipId) const;

    /** Recomputes the length of every active placement of a clip and passes its timing to the
        playback side; called after timing edits and their undo. */
    void refreshPlacementsOfClip (int clipId);

    /** Recomputes maxAmplitude from the clips' analysed amplitude curves. */
    void updateMaxAmplitude();

    /** The latest end of the active placements' shown frames, 0 when there are none. */
    float getLatestPlacementEnd() const;

    /** Rebuilds every clip's analysed notes, in clip id order. */
    void rebuildAllAnalysedNotes();

    /** Deletes every placement, active and archived. */
    void deleteAllPlacements();

    //==============================================================================
    /** Finds the time ranges in which placements overlap, resets the priority order to
        start-time order and clears every placement's covered frames. */
    void rebuildClipOverlaps();

    /** Marks, for every overlap, the frames of every member but the one nearest the front of
        the priority order as covered; with publish also publishes them. */
    void refreshPlacements (bool publish);

    /** Brings a placement to the front of the priority order, then refreshes the placements. */
    void refreshClip (int placementId, bool publish);

    /** Copies every active placement's covered frames to the ones the playback side reads,
        and keeps the priority order they come from. */
    void publishCoveredFrames();

    /** Takes back an order shown without publishing it: the priority order and every
        placement's covered frames become the published ones. */
    void restorePublishedOrder();

    /** Every placement that takes part in some overlap. */
    std::set<int> getOverlappingPlacements() const;

    //==============================================================================
    /** Appends a harmony row to both copies, spanning the arrangement. */
    void addHarmonyRow();

    /** Makes a harmony row the single range from 0 to the latest placement end in both
        copies; with record the change is undoable. */
    void setHarmonyRow (int row, bool record);

    /** The committed harmony row as flat (start, end) values; empty for a row that is not there. */
    std::vector<float> getHarmonyRow (int row) const;

    //==============================================================================
    // Selection edits that belong to the model (model/EditModelSelectionCommands.cpp); the
    // other selection commands are in model/SelectionCommands.h.

    /** Shifts the formants of the selected notes by a number of semitones ("Note Formants"),
        live or committed as the value commands are. */
    void applyNoteFormants (SelectionMap selection, float semitones, bool commit, int placementId);

    /** The working pitch of every voiced frame, clip after clip in clip id order, frames in
        order; what the scale detection runs on. */
    std::vector<float> collectVoicedPitches() const;

    //==============================================================================
    // Structural commands of the selected notes (model/EditModelStructuralCommands.cpp).
    // They always commit: each records one undo step under the placement id, or none when
    // nothing changed. Clips without a note model are skipped.

    /** Takes the selected notes' pitch back to the analysis ("Reset Pitch Changes"). */
    void resetPitchOfSelection (SelectionMap selection, int placementId);

    /** Takes the selected notes' amplitude back to the analysis ("Reset Amplitude"). */
    void resetAmplitudeOfSelection (SelectionMap selection, int placementId);

    /** Takes the selected notes' formant shift back to 0 ("Reset Formant Changes"). */
    void resetFormantsOfSelection (SelectionMap selection, int placementId);

    /** Takes the timing of the selected notes back to the analysis and refreshes each clip's
        placements ("Reset Timing Changes"). */
    void resetTimingOfSelection (SelectionMap selection, int placementId);

    /** Resets pitch, amplitude, formants and timing of the selected notes as one step
        ("Reset All Changes"). */
    void resetAllChangesOfSelection (SelectionMap selection, int placementId);

    /** Splits each selected note at its likeliest inner boundary ("Split Notes"). */
    void splitNotesOfSelection (SelectionMap selection, int placementId);

    /** Splits each selected note at every steep pitch movement ("Split Trills"). */
    void splitTrillsOfSelection (SelectionMap selection, int placementId);

    /** Merges, per clip, every note from the first to the last selected one ("Merge Notes"). */
    void mergeNotesOfSelection (SelectionMap selection, int placementId);

    /** Splits one note of a clip at a frame strictly inside it ("Note Split"); nothing for a
        clip, note or frame that is not there. */
    void splitNoteAt (int clipId, int noteIndex, int frame, int placementId);

    /** Joins one note of a clip with the note after it ("Note Merge"); nothing when either
        note is not there. */
    void mergeNoteWithNext (int clipId, int noteIndex, int placementId);

    //==============================================================================
    // Undo and redo (model/EditModelUndo.cpp).

    /** Undoes the step at currentStep: harmony rows, placements and processing regions here,
        note-level records through their clips. With last set (the final step of a multi-step
        undo) it also computes the range to show and rebuilds the overlaps. Processing regions
        are set under the document's render lock; a caller holding the slot lock takes the
        render lock before it. */
    UndoRange undo (bool last);

    /** Redoes the step after currentStep, its records from the last to the first. */
    UndoRange redo (bool last);

    //==============================================================================
    // Clip-level edits and harmony-timeline edits
    // (model/EditModelClipEdits.cpp, model/EditModelHarmonyTimeline.cpp).

    /** Puts an arriving clip (a transfer recording or a host region) on the time line and
        returns its new placement id. An empty name becomes "Clip " and the id + 1. With record,
        the placements it lands on are cut (archived when covered, split in two when it lies
        inside one, trimmed otherwise) and the whole change is one "Audio Transfer" step. */
    int addTransferredClip (int clipId, double start, double end, double offset, double sourceEnd,
                            double scale, juce::String& name, bool record);

    /** Cuts the time of the selected notes (by placement id) out of their placements: each is
        trimmed, split into placements showing copies of its clip, or taken off the time line,
        and the cut time leaves the processing regions. One "Delete Notes" step; nothing is
        recorded when no active placement is touched. */
    void deleteNotes (std::map<int, std::set<int>> selection);

    /** The frame ranges [first, end) of the runs of consecutive note indices of the set,
        each clamped to [firstFrame, lastFrame]; indices that name no note of the clip are
        ignored. */
    std::vector<std::pair<int, int>> collectNoteRuns (int firstFrame, int lastFrame, int clipId,
                                                      const std::set<int>& noteIndices) const;

    /** Empties a harmony row in both copies; always one undoable step. */
    void clearHarmonyRow (int row);

    /** Adds [start, end] to a harmony row, merging it with the ranges it meets. Without
        commit only the working row shows it (a live drag, each call starting from the
        committed row); with commit both copies take it as one undoable step. Row -1 does
        nothing. */
    void editHarmonyTimeline (int row, float start, float end, bool commit);

    /** Cuts [start, end] out of a harmony row; live and committed as editHarmonyTimeline. */
    void removeHarmonyRange (int row, float start, float end, bool commit);

    //==============================================================================
    // Reference frequency (model/EditModelReferenceFrequency.cpp).

    /** Makes hz the frequency of pitch 69, keeping every frequency: every clip's pitch curves,
        notes and the pitch values of its undo records move by 12 x log2 (old / hz) semitones.
        A frequency that is not a positive number is ignored. */
    void setReferenceFrequency (float hz);

    //==============================================================================
    /** The document that holds this model. */
    DocumentServices* owner = nullptr;
    /** Note models by clip id. Owned, except in a host-track document, where the host side
        owns them and the model only lends them out. */
    std::map<int, std::unique_ptr<NoteModel>> noteModels;
    /** Placements on the time line, by placement id. */
    std::map<int, std::unique_ptr<ClipPlacement>> placements;
    /** Placements taken off the time line but kept so that undo can put them back. */
    std::map<int, std::unique_ptr<ClipPlacement>> removedPlacements;
    /** Time ranges in seconds in which two or more placements sound at once. */
    std::vector<std::pair<float, float>> overlapRanges;
    /** The placements taking part in each overlap range, parallel to overlapRanges. */
    std::vector<std::set<int>> overlapMembers;
    /** The overlap ranges each active placement takes part in. */
    std::map<int, std::set<int>> overlapsOfPlacement;
    /** Priority of placements in overlaps, front first. */
    std::deque<int> placementOrder;
    /** The priority order of the covered frames last published. */
    std::deque<int> publishedPlacementOrder;
    /** The undo history, oldest first. */
    std::vector<UndoStep> undoSteps;
    /** Index of the last applied step; -1 means nothing to undo. */
    int currentStep = -1;
    /** Committed harmony-timeline rows; the undo records describe them. */
    std::vector<HarmonyRow> committedHarmonyRows;
    /** Working harmony-timeline rows, which live edits change and the renderer reads. */
    std::vector<HarmonyRow> harmonyRows;
    /** 30-tap windowed-sinc low-pass, cutoff 0.3. */
    std::vector<float> longSmoothingKernel;
    /** 10-tap windowed-sinc low-pass, cutoff 0.4. */
    std::vector<float> shortSmoothingKernel;
    /** Smallest key of hannWindows. */
    int minWindowHalfLength = 4;
    /** Largest key of hannWindows. */
    int maxWindowHalfLength = 80;
    /** Document tempo, beats per minute. */
    double tempo = 120.0;
    /** Frequency in Hz of pitch 69. */
    float referenceFrequency = 440.0f;
    /** Largest analysed amplitude of any clip; the overview scales its drawing by it. */
    float maxAmplitude = 0.0f;
    /** Pitch colour by distance from the note's pitch (true) or from the nearest semitone. */
    bool colorRelativeToNote = true;
    /** The model was read from a stored document state. */
    bool stateLoaded = false;
    /** Hann windows of 2n points for every n from minWindowHalfLength to maxWindowHalfLength. */
    std::map<int, std::vector<float>> hannWindows;
    /** Display name of every undo action code. */
    std::map<int, juce::String> undoNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditModel)
};

} // namespace kaloret
