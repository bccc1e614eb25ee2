#pragma once

#include "model/UnvoicedSegment.h"
#include "model/Note.h"
#include "model/NoteBounds.h"
#include "model/NoteFades.h"
#include "model/EditRecord.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kaloret
{

class EditModel;
struct EditRecord;
struct ClipAnalysis;
struct TimingCorrectionItem;
struct TimingLimits;

//==============================================================================
/** Everything the editor knows about one clip: the analysed and edited per-frame curves, the
    notes with their bounds and fades, the temporary note and the bookkeeping of the undo
    history and the renderers.

    Per-frame lists hold one entry per analysis frame. Analysed lists keep the analysis result,
    committed lists the state of the last committed edit and working lists what is shown and
    rendered (they differ from the committed ones only during a live edit).

    The model has no lock; edits run on the message thread and the renderers read it as the
    document arranges. It is copyable: a copy (a snapshot) is independent of its source.
*/
class NoteModel
{
public:
    //==============================================================================
    /** Builds the model of a clip from its finished analysis. */
    NoteModel (EditModel* owner, std::int32_t clipId, const ClipAnalysis& analysis, float referenceFrequency);

    /** An empty model (frame 4096, hop 256, no frames) for a reader to fill; call
        deriveUnstoredState afterwards.
    */
    NoteModel (EditModel* owner, std::int32_t clipId);

    NoteModel (const NoteModel&) = default;
    NoteModel& operator= (const NoteModel&) = default;
    NoteModel (NoteModel&&) = default;
    NoteModel& operator= (NoteModel&&) = default;
    ~NoteModel() = default;

    //==============================================================================
    /** The analysis rate relative to the internal rate (88200 Hz for high-rate clips, else 44100 Hz). */
    float getInternalRateRatio() const noexcept;

    /** Number of analysis frames. */
    std::int32_t getFrameCount() const noexcept { return static_cast<std::int32_t> (pitch.size()); }

    /** Number of notes. */
    std::int32_t getNoteCount() const noexcept { return static_cast<std::int32_t> (notes.size()); }

    /** Fills every list that the stored state does not hold from the stored ones (committed
        copies, loudness, frequency, fades, pitch colour, frame duration, live and draw ranges)
        and records the version the state was read from. The stored mute gain is kept.
    */
    void deriveUnstoredState (std::int32_t version);

    //==============================================================================
    /** Builds noteBounds, committedNoteBounds and noteFades from the notes and the pitch curve. */
    void buildNoteBounds();

    /** Sets the pitch of every note whose working bounds meet the frames [first, last]. */
    void updateNotePitches (std::int32_t firstFrame, std::int32_t lastFrame);

    /** Recomputes pitchColour over the frames of notes first..last (inclusive; -1: all notes),
        weighted as the owner's colour setting says (relative to the note without an owner).
    */
    void updateNoteDeviation (std::int32_t firstNote, std::int32_t lastNote);

    /** Recomputes pitchColour over the frames of notes first..last (inclusive; -1: all notes):
        by the distance from the note's pitch when relativeToNote, else from the nearest semitone.
    */
    void updateNoteDeviation (std::int32_t firstNote, std::int32_t lastNote, bool relativeToNote);

    /** The notes whose colour a pitch write over the frames [first, end) changes: from the note
        whose working bounds hold first (else the first note) to the last note whose bounds
        hold end (else the last note); (0, -1) without notes.
    */
    std::pair<std::int32_t, std::int32_t> findNotesOfFrames (std::int32_t first, std::int32_t end) const;

    /** Rebuilds analysedNotes from notes, with pitches measured on the analysed curves. */
    void rebuildAnalysedNotes();

    /** Throws away a live pitch edit: the working pitch and bounds go back to the committed ones. */
    void restoreWorkingCurves();

    /** Inserts bounds at the index into noteBounds and committedNoteBounds, and their fades into noteFades. */
    void rebuildNoteBounds (std::int32_t index, const NoteBounds& bounds);

    /** Removes the bounds and fades at the index (the caller removes the note itself). */
    void removeNoteAt (std::int32_t index);

    /** Recomputes loudness over [start, end); with start -1 builds loudness and
        analysedLoudness over all frames.
    */
    void updateAmplitudeCurve (std::int32_t start, std::int32_t end);

    //==============================================================================
    // Timing edits (model/NoteModelTiming.cpp): limits of a boundary move, the local and the
    // ripple drag of a note boundary ("Timing Change") and the auto timing correction. Each
    // call recomputes the working timing from the committed timing; a commit writes both.
    // Include model/TimingLimits.h and model/TimingCorrectionItem.h to call them.

    /** How far the boundary after note index (or, with wholeClip, at the frame) may move
        before a frame step of the span on either side leaves 32..1024 samples (2048 at the
        high rate); the spans reach over the runs of selected notes around the index. With
        wholeClip the left side is the clip's start: it may shrink by the committed time
        offset and grow without bound. A boundary on the last frame has no right limits.
        Changes nothing.
    */
    TimingLimits getTimingLimits (const std::set<int>& selection, int index, bool wholeClip, int frame, bool useCommitted) const;

    /** Applies the moves of the auto timing correction ("Auto Timing Correct") to the
        committed timing, each shift clamped to its limits, items in ascending note order.
        Without commit only the working timing shows the result and the record keeps only its
        header; with commit the committed timing takes it and the record its values.
    */
    EditRecord makeAutoTimingCorrectEdit (EditRecord record, const std::vector<TimingCorrectionItem>& items, bool commit);

    /** The local drag of a note boundary by shift seconds ("Timing Change"): the material on
        one side of the boundary stretches and on the other side compresses, so that the frames
        beyond the runs of selected notes keep their times. noNoteOnLeft says the boundary
        starts note index with nothing on its left; leftFrame is the placement's first shown
        frame. With commit records one undo step under the placement id.
    */
    void applyTimingDrag (const std::set<int>& selection, int index, bool noNoteOnLeft, std::int32_t leftFrame,
                          float shift, bool commit, int placementId);

    /** The ripple drag of a note boundary by shift seconds ("Timing Change"): the run of
        selected notes ending at the boundary stretches and everything after the boundary moves
        by the shift. Arguments as for applyTimingDrag. With commit records one undo step under
        the placement id.
    */
    void makeTimingChangeEdit (const std::set<int>& selection, int index, bool noNoteOnLeft, std::int32_t leftFrame,
                               float shift, bool commit, int placementId);

    //==============================================================================
    // Used by the edit model's placements and undo history (model/NoteModelEditModel.cpp).

    /** The frame whose time is nearest to clip-local time t (an exact tie goes to the later
        frame); 0 before the first frame, the last frame after the last, -1 without frames.
    */
    std::int32_t findNearestFrame (float time) const;

    /** Adds 1 (add) or -1 to editCounts over the (start, end) frame pairs of the record's
        intsBefore, then clears the live edit range. Counters are not floored at 0.
    */
    void countEditedFrames (const EditRecord& record, bool add);

    //==============================================================================
    // Value edits of the selected notes (model/NoteModelValueEdits.cpp). Index -1 is the
    // temporary note; a set that holds it edits the temporary note alone. With commit off an
    // edit rewrites only the working curve from the committed one and returns the empty
    // record; with commit on it writes both curves and returns the clip's record.

    /** The frames [first, end) that the edits of the selected notes reach: (0, 0) for no
        note, the temporary note's bounds for a set holding -1. */
    std::pair<std::int32_t, std::int32_t> getSelectionFrameRange (const std::set<int>& selection) const;

    /** Moves the selected notes by an offset in semitones ("Note Pitch"). */
    EditRecord makePitchEdit (const std::set<int>& selection, float offset, bool commit);

    /** Adds an offset profile to one note's pitch: the full offset towards selected neighbours,
        faded towards unselected ones. */
    void shiftNotePitch (int index, float offset, bool commit, bool previousSelected, bool nextSelected);

    /** Each run of consecutive selected notes keeps its start and reaches the value at its end
        ("Note Slope"). */
    EditRecord makeEndSlopeEdit (const std::set<int>& selection, float value, bool commit);

    /** Each run of consecutive selected notes keeps its end and moves its start by the value
        ("Note Slope"). */
    EditRecord makeStartSlopeEdit (const std::set<int>& selection, float value, bool commit);

    /** Every selected note's place in its run: (start, end) relative to the run, 0..1. */
    std::map<int, std::pair<float, float>> buildSlopeSegments (const std::set<int>& selection) const;

    /** Ramps one note's pitch offset from startOffset at its start towards endOffset at its end. */
    void slopeNoteEnd (int index, float startOffset, float endOffset, bool commit, bool nextSelected);

    /** Ramps one note's pitch offset from startOffset (faded in) down towards endOffset at its end. */
    void slopeNoteStart (int index, float startOffset, float endOffset, bool commit, bool previousSelected);

    /** Blends the selected notes' pitch towards (factor below 1) or away from their centre
        pitch ("Note Vibrato"); 1 changes nothing. */
    EditRecord makeVibratoEdit (const std::set<int>& selection, float factor, bool commit);

    /** The vibrato edit of one note, with fades half as long as the note's own. */
    void scaleNoteVibrato (int index, float factor, bool commit);

    /** Scales the selected notes' amplitude by a gain in dB ("Note Amplitude"). */
    EditRecord makeAmplitudeEdit (const std::set<int>& selection, float gainDecibels, bool commit);

    /** The amplitude edit of one note; its fades never go below 0. */
    void scaleNoteAmplitude (int index, float gainDecibels, bool commit, bool previousSelected, bool nextSelected);

    /** Mutes the selected notes, or unmutes them when they are mostly muted ("Note Mute");
        always committed. */
    EditRecord makeMuteEdit (const std::set<int>& selection);

    /** Ramps one note's mute gain to 0 (mute) or 1. */
    void setNoteMute (int index, bool mute, bool previousSelected, bool nextSelected);

    /** Shifts the selected notes' formants by an offset in semitones ("Note Formants"); the
        offset is subtracted from the stored formant shift. */
    EditRecord makeFormantEdit (const std::set<int>& selection, float offset, bool commit);

    /** The formant edit of one note, with the offset profile of the pitch edit. */
    void shiftNoteFormants (int index, float offset, bool commit, bool previousSelected, bool nextSelected);

    /** Scales the amplitude of the unvoiced (sibilant) frames inside the selected notes by a
        gain in dB ("Note Sibilant Amplitude"). The empty record means there are no sibilants;
        otherwise the record says so even live (then without values). */
    EditRecord makeSibilantAmplitudeEdit (const std::set<int>& selection, float gainDecibels, bool commit);

    /** Sets the sibilant mode (0 default, 1 shifted, -1 not shifted) of the selected notes
        ("Note Sibilants Processing"); the temporary note is skipped. */
    EditRecord makeSibilantModeEdit (const std::set<int>& selection, int mode);

    //==============================================================================
    // Resets of the selected notes to what the analysis found (model/NoteModelResets.cpp,
    // the timing reset in model/NoteModelResetTiming.cpp).
    // Each writes the working and the committed curve at once and returns the clip's record;
    // the temporary note (-1) and indices outside the note list are not reset. A reset blends
    // into unselected neighbours through the note's fades.

    /** Takes the selected notes' pitch back to the analysed pitch and refines the boundaries
        around them on the analysed curve ("Reset Pitch Changes"). */
    EditRecord resetPitchOfSelection (const std::set<int>& selection);

    /** Takes the selected notes' formant shift back to 0 ("Reset Formant Changes"). */
    EditRecord resetFormantsOfSelection (const std::set<int>& selection);

    /** Takes the selected notes' amplitude back to the analysed amplitude ("Reset Amplitude"). */
    EditRecord resetAmplitudeOfSelection (const std::set<int>& selection);

    /** Takes the timing of each run of selected notes back to the analysis ("Reset Timing
        Changes"). The displacement at each end of a run is spread over the neighbouring note
        when its frame steps allow it, otherwise the run grows by that note; a positive clip
        offset takes up a later start first (model/NoteModelResetTiming.cpp). */
    EditRecord resetTimingOfSelection (const std::set<int>& selection);

    /** Refines every note boundary whose earlier note reaches into the frames [first, last],
        on the analysed or the working pitch. With commit the committed bounds and the fades
        follow, and the result holds the boundary entries before and after the change (eight
        ints each: note, its fadeOutStart, boundsEnd, pitchWindowEnd, next note, its
        boundsStart, fadeInEnd, pitchWindowStart); without commit both lists are empty. */
    std::pair<std::vector<int>, std::vector<int>> resetNoteBoundaries (std::int32_t firstFrame, std::int32_t lastFrame,
                                                                       bool useAnalysedPitch, bool commit);

    //==============================================================================
    // Split and merge of notes (model/NoteModelSplitMerge.cpp). They act at once on the
    // working and committed lists. The single-note operations leave the analysed notes stale
    // (their callers rebuild them); the list builders rebuild them and return their records
    // last change first.

    /** Splits a note at a frame strictly inside it ("Note Split"). */
    EditRecord splitNote (int index, std::int32_t frame);

    /** Joins a note with the note after it, which must exist ("Note Merge"). */
    EditRecord makeMergeEdit (int index);

    /** Splits each selected note where the analysis saw the likeliest note boundary inside it
        ("Split Notes"); notes of 12 frames or fewer stay whole. */
    std::vector<EditRecord> makeSplitNotesEdit (const std::set<int>& selection);

    /** Splits each selected note at every steep pitch movement of its committed pitch
        ("Split Trills"); notes of 18 frames or fewer stay whole. */
    std::vector<EditRecord> makeSplitTrillsEdit (const std::set<int>& selection);

    /** Merges every note from the smallest to the largest selected index into one ("Merge
        Notes"); fewer than two notes merge nothing. */
    std::vector<EditRecord> makeMergeNotesEdit (const std::set<int>& selection);

    /** The note that joining note index with the note after it would give, as the Notes +/-
        tool previews it; changes nothing. Without a next note it is the note itself. */
    Note previewMergedNote (int index) const;

    /** The two notes that splitting note index at a frame would give, as the Notes +/- tool
        previews them; changes nothing. The frame is held inside the note. */
    std::pair<Note, Note> previewSplitNotes (int index, std::int32_t frame) const;

    //==============================================================================
    // Undo and redo of one record of this clip (model/NoteModelUndo.cpp).

    /** Puts a record's before-values back into the curves, notes and bounds, and takes the
        record's frames off the edit counters (never below 0). */
    void undoEditRecord (EditRecord record);

    /** Applies a record's after-values again and counts its frames again. */
    void redoEditRecord (EditRecord record);

    /** Sets the bounds where two notes meet from groups of eight ints (earlier note, its
        fadeOutStart, boundsEnd, pitchWindowEnd, later note, its boundsStart, fadeInEnd,
        pitchWindowStart), in both bound lists, and rebuilds the two notes' fades. */
    void restoreJunctionBounds (const std::vector<int>& groups);

    /** Sets a note's bounds in both bound lists and rebuilds its fades. */
    void setNoteBounds (int index, const NoteBounds& bounds);

    //==============================================================================
    // Auto pitch correction and pitch drawing (model/NoteModelAutoPitch.cpp,
    // model/NoteModelPitchDrawing.cpp).

    /** Moves the notes of a set whose distance from the nearest semitone lies in
        [minDeviation, maxDeviation] and that last at least minLength seconds towards their
        targets by amount (0..1) of the distance ("Auto Pitch Correct"). The targets are the
        nearest of targetNotes (ascending; empty: the nearest semitone), or with useReference
        the MIDI reference note under each note. Every run starts from the committed curve;
        without commit only the working curve shows the result and the empty record is
        returned. The indices of the corrected notes are added to correctedNotes. */
    EditRecord makeAutoPitchCorrectEdit (const std::set<int>& noteSet, float minDeviation, float maxDeviation,
                                         float minLength, float amount, const std::vector<int>& targetNotes,
                                         bool useReference, bool commit, std::set<int>& correctedNotes);

    /** Writes a drawn stroke (one pitch per frame from start on) into the working curve, after
        taking the previous live stroke out again; with commit also into the committed curve,
        recorded as one "Pitch Drawing" step under the placement id. Frames outside the clip
        are dropped. */
    void drawPitch (std::int32_t start, const std::vector<float>& values, bool commit, int placementId);

    /** Makes the frames [start, end) the temporary note (cut to the clip): its pitch is the
        median of the working pitch over them, its edits reach 10 frames further on each side
        within the clip and fade in and out there (model/NoteModelTemporaryNote.cpp). */
    void updateTemporaryNote (std::int32_t start, std::int32_t end);

    //==============================================================================
    // Read by the renderers (model/NoteModelRendering.cpp).

    /** True when the frame carries a pitch, formant, timing or live edit and is not a silent
        frame with its timing unchanged; such frames go through the resynthesis engines. */
    bool isFrameEdited (std::int32_t frame) const;

    /** The sibilant mode of the note holding the frame, 0 when no note holds it. */
    std::int32_t sibilantModeAt (std::int32_t frame) const;

    //==============================================================================
    // Fields, in declared order. The stored state holds a subset of them; the rest is derived.

    EditModel* owner = nullptr;                         ///< The edit model that owns this model (not owned).
    std::int32_t clipId = 0;                            ///< The clip id the owner keeps this model under.
    float committedTimeOffset = 0.0f;                   ///< Committed time offset of the clip, seconds.
    float timeOffset = 0.0f;                            ///< Working time offset, seconds; placements read this one.
    std::int32_t frameSize = 4096;                      ///< Analysis frame in samples (4096, or 8192 at high rates).
    std::int32_t hopSize = 256;                         ///< Analysis hop in samples (256, or 512).
    std::uint32_t blockSize = 4096;                     ///< Rendering block, always 4096.
    std::uint32_t blockHop = 256;                       ///< Rendering hop, always 256.
    bool isStereo = false;                              ///< The source's channels differ.
    bool isHighVoice = true;                            ///< Mean fundamental above 25 bins at the internal rate.
    double sampleRate = 44100.0;                        ///< Analysis sample rate, Hz.
    bool isHighRate = false;                            ///< sampleRate > 60000: internal rate 88200 Hz.

    std::vector<float> analysedAmplitude;               ///< Analysed amplitude (smoothed peak level, never negative).
    std::vector<float> analysedLoudness;                ///< |analysedAmplitude|^0.75.
    std::vector<float> amplitude;                       ///< Working amplitude.
    std::vector<float> committedAmplitude;              ///< Committed amplitude.
    std::vector<float> loudness;                        ///< |amplitude|^0.75.
    std::vector<float> muteGain;                        ///< 1 where the voice sounds, 0 where muted; stored.
    std::vector<float> fundamentalBins;                 ///< Fundamental in bins of one analysis frame.
    std::vector<float> frequency;                       ///< Fundamental in Hz.
    std::vector<float> committedPitch;                  ///< Committed pitch curve, semitones.
    std::vector<float> analysedPitch;                   ///< Analysed pitch curve, semitones.
    std::vector<float> pitch;                           ///< Working pitch curve, semitones.
    std::vector<float> committedFormantShift;           ///< Committed formant shift, semitones.
    std::vector<float> formantShift;                    ///< Working formant shift, semitones (0 = unchanged).
    std::vector<float> frameTimes;                      ///< Working output time of each frame, seconds from the clip start.
    std::vector<float> committedFrameTimes;             ///< Committed frame times.
    std::vector<std::int32_t> frameSteps;               ///< Working output step of each frame, samples.
    std::vector<std::int32_t> committedFrameSteps;      ///< Committed frame steps.
    std::vector<float> reservedCurve;                   ///< Stored with the state, always empty.
    std::vector<float> peakLevel;                       ///< Largest absolute sample of each frame centre.
    std::vector<bool> voicedFlags;                      ///< The frame is voiced.
    std::vector<bool> silentFlags;                      ///< The frame is silent.
    std::vector<UnvoicedSegment> unvoicedSegments;      ///< Unvoiced segments {first, last inclusive}, ascending.
    std::vector<std::int32_t> sibilantHarmonics;        ///< Harmonic number at unvoiced segment edges, 0 elsewhere.
    std::vector<Note> notes;                            ///< The notes, ascending, not overlapping.
    std::vector<Note> analysedNotes;                    ///< The notes with pitches measured on analysedPitch.
    std::vector<float> boundaryStrength;                ///< Smoothed boundary strength 0..1, with a trailing 0.
    std::vector<float> boundaryStrengthAlt;             ///< Lightly smoothed boundary strength, with a trailing 0.
    std::vector<NoteBounds> noteBounds;                 ///< Working bounds, parallel to notes.
    std::vector<NoteBounds> committedNoteBounds;        ///< Committed bounds, parallel to notes.
    std::vector<NoteFades> noteFades;                   ///< Fade ramps, parallel to notes.
    std::vector<std::int32_t> editCounts;               ///< How many committed edits cover each frame.
    std::int32_t liveEditStart = -1;                    ///< Live edit range start, -1 when none.
    std::int32_t liveEditEnd = -1;                      ///< Live edit range end, -1 when none.
    std::vector<float> pitchColour;                     ///< Colour value 0..1 of the pitch curve per frame.
    Note tempNote;                                      ///< The temporary note (note index -1 of the edits).
    NoteBounds tempNoteBounds;                          ///< Bounds of the temporary note.
    NoteFades tempNoteFades;                            ///< Fades of the temporary note.
    std::vector<std::vector<float>> overtoneMagnitudes;          ///< Working overtone magnitude curves.
    std::vector<std::vector<float>> committedOvertoneMagnitudes; ///< Committed overtone magnitude curves.
    std::vector<std::vector<float>> referenceOvertoneMagnitudes; ///< Reference overtone magnitude curves.
    std::int32_t drawStart = -1;                        ///< Pending pitch drawing range start, -1 when none.
    std::int32_t drawEnd = -1;                          ///< Pending pitch drawing range end, -1 when none.
    float frameDuration = 0.0f;                         ///< hopSize / sampleRate, seconds per frame.
    std::int32_t stateVersion = -1;                     ///< Version of the state or stored result read, -1 when built from a fresh analysis.
    bool analysisChecked = false;                       ///< The document checked whether the stored analysis is complete.
    bool reanalysisPending = false;                     ///< A supplementary analysis of this clip was asked for.

private:
    bool isColourRelativeToNote() const noexcept;

    /** The bounds of every note, with the boundaries between them refined on the curve x. */
    std::vector<NoteBounds> makeNoteBounds (const std::vector<float>& x) const;
};

/** A copy of a clip's note model, made with NoteModel's copy constructor. */
using NoteModelSnapshot = NoteModel;

/** The unvoiced segments that meet the selected notes (index -1: the temporary note), each
    segment at most once, clipped to the runs of consecutive selected notes; unless exact,
    widened by 4 frames on each side within the clip. Ranges are {first, last inclusive}.
*/
std::vector<UnvoicedSegment> collectUnvoicedSegmentsOfNotes (const NoteModel& model, const std::set<int>& selection, bool exact);

/** The frames of the note [start, end) where the pitch curve x moves steeply enough to split a
    trill: voiced local maxima of the rise over 15 frames, of which only the steeper of two
    closer than 10 frames stays. Ascending; empty for notes of 18 frames or fewer. */
std::vector<std::int32_t> splitNotesAtFrames (const std::vector<float>& x, const std::vector<bool>& voiced,
                                              std::int32_t start, std::int32_t end);

} // namespace kaloret
