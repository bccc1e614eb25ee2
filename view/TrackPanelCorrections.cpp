/*
 * Computes automatic pitch and timing corrections for the notes on the canvas, either as a preview
 * or applied, and manages the two panels that ask for them. Both computations collect the boxes to
 * consider, fill a mask of boxes that are not affected, hand the notes to the model, then rebuild
 * the boxes and refresh the editors. The box indices index parallel arrays of clip, placement and
 * note, so they are resolved before the rebuild. Timing first returns the clips to their committed
 * state and touches the model only under three locks. The remaining methods set the scale
 * highlight and open, cancel and place the panels.
 */
#include "view/TrackPanel.h"

#include "model/AutoPitchCorrection.h"
#include "model/AutoTimingCorrection.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "model/ScaleNoteNames.h"
#include "model/ScaleNotes.h"
#include "view/AutoTimingPlan.h"
#include "view/MainComponent.h"
#include "view/TempoGridQueries.h"
#include "view/TrackPanelOverlayLayout.h"
#include "view/ViewConstants.h"

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    /** The onsets of the MIDI reference notes the pitch lookup chooses from, in its order. */
    std::vector<float> collectMidiOnsets (const MidiReferenceLookup& reference)
    {
        // The selected track id counts from 1, so id 1 means index 0. Id 0 becomes -1 and, like an
        // id past the last track, leaves the default notes in use.
        const std::vector<MidiReferenceNote>* notes = reference.defaultNotes;
        const int track = reference.selectedTrackItemId - 1;
        if (reference.tracks != nullptr && track >= 0 && track < (int) reference.tracks->size())
            notes = &(*reference.tracks)[(size_t) track].notes;

        // Without any notes the result is empty. Otherwise the offset is added to each start, so a
        // note at 2.0 with an offset of 0.5 gives 2.5.
        std::vector<float> onsets;
        if (notes != nullptr)
            for (const auto& note : *notes)
                onsets.push_back (reference.timeOffset + note.start);
        return onsets;
    }
} // namespace

//==============================================================================
std::pair<int, int> TrackPanel::computeAutoPitchCorrection (float minDeviation, float maxDeviation, float minLength,
                                                            float amount, bool allWhenNoSelection, bool snapToScale,
                                                            bool snapToMidiReference, int placementId, bool apply,
                                                            bool maskUnaffected)
{
    // The selection may hold indices that no longer match a box, so it is filtered against the
    // current count before it is used to index the box arrays.
    const int boxCount = (int) noteBoxes.size();
    std::set<int> considered;
    if (selectedNotes.getNumSelected() > 0)
    {
        for (const int box : selectedNotes)
            if (box >= 0 && box < boxCount)
                considered.insert (box);
    }
    else if (allWhenNoSelection)
    {
        // The indices arrive in ascending order, so the hint at the end makes each insertion
        // cheap.
        for (int box = 0; box < boxCount; ++box)
            considered.insert (considered.end(), box);
    }

    // The mask starts with all boxes, and those that turn out to be affected are taken out further
    // down. Without masking it is left empty, which also removes the mask of an earlier preview.
    correctionMask.clear();
    if (maskUnaffected)
        for (int box = 0; box < boxCount; ++box)
            correctionMask.insert (correctionMask.end(), box);

    // With nothing to consider, the model is not touched and no repaint is asked for, but the mask
    // has already been reset above.
    if (considered.empty())
        return { 0, 0 };

    std::vector<int> allowedPitches;
    if (snapToScale)
    {
        // The callback may be unset, which counts as no scale. The list of allowed pitches then
        // stays empty even though snapping was asked for.
        const auto scale = correctionLink.selectedScale ? correctionLink.selectedScale() : std::pair<int, int> { -1, -1 };
        if (scale.first >= 0 && scale.second >= 0)
            for (const int note : getScaleNotesInRange (scale.first, scale.second, vc::minPitch, vc::maxPitch))
                allowedPitches.push_back (note);
    }

    // Filled by the call below with the affected note indices by clip id; the count and the mask
    // are derived from it.
    std::map<int, std::set<int>> affected;
    applyAutoPitchCorrectionToSelection (*editModel, buildSelectionMap (considered), minDeviation, maxDeviation, minLength,
                                         amount, allowedPitches, snapToMidiReference, placementId, apply, affected);

    int filtered = 0;
    // Only a preview counts the affected boxes. When the correction is applied, the first number
    // returned stays 0.
    if (! apply)
    {
        for (const int box : considered)
        {
            // A box is looked up by clip and note, so two boxes that show the same note through
            // different placements are both counted and both unmasked.
            const auto clip = affected.find (boxClipIds[(size_t) box]);
            if (clip == affected.end() || clip->second.count (boxNoteIndices[(size_t) box]) == 0)
                continue;

            ++filtered;
            if (maskUnaffected)
                correctionMask.erase (box);
        }
    }

    rebuildNoteBoxes();
    repaint();
    document->refreshAllEditors();
    return { filtered, (int) considered.size() };
}

//==============================================================================
std::map<int, std::pair<int, std::set<int>>> TrackPanel::groupBoxesByClip (const std::set<int>& boxes) const
{
    // Keyed by clip id, with the placement of the first box met and the note indices. If boxes 3
    // and 7 show note 2 of clip 5 through placements 1 and 4, the entry is 5 -> (1, {2}): the set
    // orders the boxes, so the lowest one supplies the placement, and the repeated note merges.
    std::map<int, std::pair<int, std::set<int>>> clips;
    for (const int box : boxes)
    {
        if (box < 0 || box >= (int) boxClipIds.size())
            continue;

        auto entry = clips.find (boxClipIds[(size_t) box]);
        if (entry == clips.end())
            entry = clips.emplace (boxClipIds[(size_t) box], std::make_pair (boxPlacementIds[(size_t) box], std::set<int> {})).first;
        entry->second.second.insert (boxNoteIndices[(size_t) box]);
    }
    return clips;
}

std::pair<int, int> TrackPanel::computeAutoTimingCorrection (float minDeviation, float maxDeviation, float amount,
                                                             bool useMidiOnsets, bool apply, bool maskUnaffected)
{
    const int boxCount = (int) noteBoxes.size();
    std::set<int> considered;
    // Without a selection all boxes are considered; there is no flag for this, unlike in the pitch
    // correction.
    if (selectedNotes.getNumSelected() == 0)
    {
        for (int box = 0; box < boxCount; ++box)
            considered.insert (considered.end(), box);
    }
    else
    {
        for (const int box : selectedNotes)
            if (box >= 0 && box < boxCount)
                considered.insert (box);
    }

    correctionMask.clear();
    if (maskUnaffected)
        for (int box = 0; box < boxCount; ++box)
            correctionMask.insert (correctionMask.end(), box);

    if (considered.empty())
        return { 0, 0 };

    const auto clips = groupBoxesByClip (considered);

    // Every considered clip starts again from its committed timing: the starts are measured
    // there, and a clip that gets no moves this time must not keep those of an earlier preview.
    std::set<int> clipIds;
    for (const auto& entry : clips)
        clipIds.insert (entry.first);
    {
        // The render side reads the timing, the placements and the slots' windows.
        const juce::ScopedLock rendering (document->renderLock);
        const juce::ScopedLock clipsLocked (document->clipLock);
        const juce::ScopedLock slots (document->slotLock);
        restoreWorkingTimingOfClips (*editModel, clipIds);
    }

    // Targets, limits and amount are shared by all clips; the candidates and the first-frame note
    // are set anew for each clip in the loop.
    AutoTimingPlan::Input input;
    if (useMidiOnsets)
    {
        input.targets = collectMidiOnsets (document->getMidiReference());
    }
    else
    {
        input.targets = buildTimeGrid().gridTimes;
    }
    input.minDeviation = minDeviation;
    input.maxDeviation = maxDeviation;
    input.amount = amount;
    // Reassignment is asked for only with grid targets, not with MIDI onsets.
    input.reassignDisplaced = ! useMidiOnsets;

    std::map<int, std::vector<TimingCorrectionItem>> moves;
    int filtered = 0;

    for (const auto& [clipId, entry] : clips)
    {
        const auto* placement = editModel->findPlacement (entry.first);
        const auto* clip = editModel->findNoteModel (clipId);
        if (placement == nullptr || clip == nullptr)
            continue;

        // Candidates left from the previous clip would carry note indices that mean other notes
        // here.
        input.candidates.clear();
        input.firstFrameNote = -1;

        for (const int n : entry.second)
        {
            if (n < 0 || n >= clip->getNoteCount())
                continue;

            // Times are measured through the one placement recorded for the clip, even if its
            // notes are visible through several. The note that starts on the placement's first
            // frame is reported separately, by its index in the clip.
            const auto& note = clip->notes[(size_t) n];
            if (note.start == placement->startFrame)
                input.firstFrameNote = n;

            const float start = placement->frameToTime (note.start);
            // Either way the target is an index into input.targets. The MIDI lookup returns a
            // position in the reference notes, which is why the onsets have to be collected in
            // that same order.
            const int target = useMidiOnsets
                                   ? editModel->findReferenceNotePitch (start, placement->frameToTime (note.end), note.pitch).first
                                   : findNearestTimeIndex (start, input.targets);
            input.candidates.push_back ({ n, start, target });
        }

        const auto plan = AutoTimingPlan::make (input);

        // The plan speaks of notes but the mask and the count of boxes, so all considered boxes
        // are searched for this clip's passed notes.
        for (const int box : considered)
        {
            if (boxClipIds[(size_t) box] != clipId || plan.passed.count (boxNoteIndices[(size_t) box]) == 0)
                continue;

            ++filtered;
            if (maskUnaffected)
                correctionMask.erase (box);
        }

        // A clip without moves needs no entry, since it is already back at its committed timing.
        if (! plan.moves.empty())
            moves[clipId] = plan.moves;
    }

    {
        const juce::ScopedLock rendering (document->renderLock);
        const juce::ScopedLock clipsLocked (document->clipLock);
        const juce::ScopedLock slots (document->slotLock);
        applyAutoTimingCorrection (*editModel, moves, apply);
        // A move that takes a clip's start along shifts its placements; playback follows.
        for (const int clipId : clipIds)
            editModel->refreshPlacementsOfClip (clipId);
    }

    // The boxes must reflect the new timing before the geometry of the considered ones is updated
    // by index.
    rebuildNoteBoxes();
    updateGeometryOfItems (considered, -1, false);
    repaint();
    document->refreshAllEditors();
    // Both numbers count boxes, not notes: those that passed and those considered.
    return { filtered, (int) considered.size() };
}

//==============================================================================
void TrackPanel::setScaleHighlight (int keyCode, int scaleIndex)
{
    // A negative key or scale turns the highlight off.
    if (keyCode < 0 || scaleIndex < 0)
    {
        scaleHighlightNotes.clear();
        scaleHighlightNames.clear();
    }
    else
    {
        // Notes and names are built over the same pitch range, so that they describe the same
        // rows.
        scaleHighlightNotes = getScaleNotesInRange (keyCode, scaleIndex, vc::minPitch, vc::maxPitch);
        scaleHighlightNames = buildScaleNoteNames (keyCode, scaleIndex, vc::minPitch, vc::maxPitch,
                                                   document->pitchLabelOptions.latin);
    }
    // The flag follows the notes, so a scale that yields none counts as no highlight. Notes, names
    // and flag are all set before the listeners below are told and read them.
    scaleHighlightOn = ! scaleHighlightNotes.empty();

    noteChangeBroadcaster.sendChangeMessage();
    sendViewChanged();
    if (autoPitchCorrectPanel.isVisible())
        autoPitchCorrectPanel.updateSnapToScaleLabel();
    // Kept note pictures carry the scale's colours.
    if (onNoteColoursChanged)
        onNoteColoursChanged();
    repaint();
}

// The switch governs just the MIDI options of the two panels. They are set first, so that the
// preview of an open panel is computed with the new state.
void TrackPanel::setAutoCorrectEnabled (bool enabled)
{
    autoPitchCorrectPanel.setMidiReferenceEnabled (enabled);
    autoTimeCorrectPanel.setMidiOnsetsEnabled (enabled);

    if (autoPitchCorrectPanel.isVisible())
        autoPitchCorrectPanel.updatePreview();
    if (autoTimeCorrectPanel.isVisible())
        autoTimeCorrectPanel.updatePreview();
    repaint();
}

//==============================================================================
void TrackPanel::showAutoPitchCorrectPanel()
{
    // The panel is set up before it becomes visible, and laid out after, because
    // placeCorrectionPanel moves only a visible panel.
    autoPitchCorrectPanel.showForSelection (selectedNotes.getNumSelected());
    addAndMakeVisible (autoPitchCorrectPanel);
    autoPitchCorrectPanel.toFront (false);
    layoutOverlayControls();
    // isShowing also requires the parents to be visible. Focus cannot be taken by a component that
    // is not on screen.
    if (autoPitchCorrectPanel.isShowing())
        autoPitchCorrectPanel.grabKeyboardFocus();
    repaint();
}

void TrackPanel::showAutoTimeCorrectPanel()
{
    autoTimeCorrectPanel.showForSelection (selectedNotes.getNumSelected(), gridType);
    addAndMakeVisible (autoTimeCorrectPanel);
    autoTimeCorrectPanel.toFront (false);
    layoutOverlayControls();
    if (autoTimeCorrectPanel.isShowing())
        autoTimeCorrectPanel.grabKeyboardFocus();
    repaint();
}

// Returns whether the current mode has a correction panel: editMode 0 opens or cancels the pitch
// panel, editMode 1 the timing panel, and other modes do nothing.
bool TrackPanel::toggleAutoCorrectionPanel()
{
    if (editMode == 0)
    {
        if (autoPitchCorrectPanel.isVisible())
            autoPitchCorrectPanel.cancel();
        else
            showAutoPitchCorrectPanel();
        return true;
    }

    if (editMode == 1)
    {
        if (autoTimeCorrectPanel.isVisible())
            autoTimeCorrectPanel.cancel();
        else
            showAutoTimeCorrectPanel();
        return true;
    }

    return false;
}

void TrackPanel::cancelCorrectionDialogs()
{
    // The two are tested independently of the edit mode, so a panel opened in another mode is
    // cancelled as well.
    if (autoPitchCorrectPanel.isVisible())
        autoPitchCorrectPanel.cancel();
    if (autoTimeCorrectPanel.isVisible())
        autoTimeCorrectPanel.cancel();
}

void TrackPanel::placeCorrectionPanel()
{
    // The casts give both branches the common base type that the conditional needs. If both panels
    // were visible, the pitch panel would be the one placed.
    CorrectionDialog* shown = autoPitchCorrectPanel.isVisible() ? static_cast<CorrectionDialog*> (&autoPitchCorrectPanel)
                            : autoTimeCorrectPanel.isVisible() ? static_cast<CorrectionDialog*> (&autoTimeCorrectPanel)
                                                               : nullptr;
    if (shown == nullptr)
        return;

    // The corner button sits 30 px in from the visible right edge and 6 px below its top.
    const auto corner = computeOverlayLayout().correctionButton;
    // The button position is turned back into the visible corner, and the panel goes 6 px inside
    // it. With the button at 970, 16 the corner is 1000, 10, and a panel 300 px wide lands at 694,
    // 16, level with the button.
    const int right = corner.getX() + 30, top = corner.getY() - 6;
    shown->setTopLeftPosition (right - shown->getWidth() - 6, top + 6);
}

void TrackPanel::correctAfterDoubleClick (int placementId)
{
    // 2 snaps to the scale and 3 to the MIDI reference; 1, the value without a callback, uses
    // neither.
    const int choice = correctionLink.doubleClickSnapChoice ? correctionLink.doubleClickSnapChoice() : 1;
    // Applies the full amount with no minimum length and deviations from 0 to 1. With no selection
    // nothing is corrected, since the fallback to all boxes is off. The call also empties the
    // correction mask.
    computeAutoPitchCorrection (0.0f, 1.0f, 0.0f, 1.0f, false, choice == 2, choice == 3, placementId, true, false);
}

} // namespace kaloret
