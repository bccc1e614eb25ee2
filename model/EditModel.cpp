/*
 * Sets up the edit model's lookup tables and first harmony row, keeps its undo history and matches
 * pitches to the MIDI reference. addUndoStep does not apply an edit: it stores the records,
 * updates the clips' edit counts, passes the records to notifyClipsChanged and finally triggers
 * the document's update. The list and peek methods read the same undoSteps and currentStep without
 * changing them. Everything outside the model, such as the host and the reference notes, is
 * reached through owner.
 */
#include "model/EditModel.h"

#include "engine/dsp/SincLowPass.h"
#include "engine/dsp/Windows.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

EditModel::EditModel (DocumentServices& document)
    : owner (&document)
{
    // owner is already set by the initialiser list, which matters because adding a harmony row
    // needs the document's harmony lock.
    initialise();
    addHarmonyRow();
}

EditModel::~EditModel()
{
    deleteAllPlacements();

    noteModels.clear();
    updateMaxAmplitude();
}

void EditModel::initialise()
{
    tempo = 120.0;
    longSmoothingKernel = makeWindowedSincLowPass (30, 0.3f);
    shortSmoothingKernel = makeWindowedSincLowPass (10, 0.4f);

    // The key n is half the window length, so keys 4 to 80 give windows of 8 to 160 points.
    // Assigning by key lets a repeated call overwrite entries instead of adding more.
    for (int n = minWindowHalfLength; n <= maxWindowHalfLength; ++n)
        hannWindows[n] = makeHannWindow (2 * n, false);

    for (const auto& entry : getUndoActionNameTable())
        undoNames[entry.first] = entry.second;
}

//==============================================================================
void EditModel::addUndoStep (std::vector<EditRecord> records, int placementId)
{
    // With five steps and currentStep 2, steps 3 and 4 are dropped; with currentStep -1 the whole
    // history goes. The size is cast to int so that the comparison with -1 stays signed.
    if (currentStep < static_cast<int> (undoSteps.size()) - 1)
        undoSteps.erase (undoSteps.begin() + (currentStep + 1), undoSteps.end());

    undoSteps.push_back ({ placementId, std::move (records) });
    currentStep = static_cast<int> (undoSteps.size()) - 1;

    const auto& stepRecords = undoSteps.back().records;
    if (! stepRecords.empty())
    {
        // The first record's type picks the branch for the whole step.
        const auto firstType = stepRecords.front().type;
        const auto category = getEditCategory (static_cast<int> (firstType));

        if (firstType == autoPitchCorrect)
        {
            for (const auto& record : stepRecords)
                if (auto* clip = findNoteModel (record.clipId))
                    clip->countEditedFrames (record, true);
        }
        else if (category == 0 && firstType != noteAmplitude && firstType != noteSibilantAmplitude
                 && firstType != noteMute && firstType != harmonyTimeline)
        {
            for (const auto& record : stepRecords)
            {
                auto* clip = findNoteModel (record.clipId);
                // These records are skipped completely, so they leave the clip's live edit range
                // as it was too.
                if (clip == nullptr || record.type == noteSplit || record.type == noteMerge
                    || record.type == noteSibilantsProcessing)
                    continue;

                // The range is half-open, one frame per after-value: start frame 100 with 20
                // values counts frames 100 to 119. A timing change with an end frame uses that as
                // its exclusive end instead.
                const std::int64_t first = record.startFrame;
                std::int64_t last = first + static_cast<std::int64_t> (record.valuesAfter.size());
                if (record.type == timingChange && record.endFrame != -1)
                    last = record.endFrame;

                auto& counts = clip->editCounts;
                // Clamping keeps the loop inside the counts when a record starts below 0 or
                // reaches past the clip's last frame.
                const auto from = std::max<std::int64_t> (first, 0);
                const auto to = std::min<std::int64_t> (last, static_cast<std::int64_t> (counts.size()));
                for (auto frame = from; frame < to; ++frame)
                    ++counts[static_cast<size_t> (frame)];

                clip->liveEditStart = -1;
                clip->liveEditEnd = -1;
            }
        }
    }

    // stepRecords refers into undoSteps, so it must not be used after this call: the document may
    // change the history while it is told.
    notifyClipsChanged (stepRecords);
    owner->triggerAsyncUpdate();
}

void EditModel::notifyClipsChanged (const std::vector<EditRecord>& records)
{
    if (records.empty())
        return;

    const auto firstType = static_cast<int> (records.front().type);
    const auto category = getEditCategory (firstType);

    // The clip ids are gathered first: the document may record or drop steps while it is told.
    std::vector<int> clips;
    // A single -1 replaces the separate ids here. In the other branch a clip with two records is
    // reported twice.
    if ((category >= 1 && category <= 5) || firstType == harmonyTimeline)
        clips.push_back (-1);
    else
        for (const auto& record : records)
            clips.push_back (record.clipId);

    for (const auto clip : clips)
        owner->notifyHostOfChange (clip, true, false);
}

juce::String EditModel::getUndoActionName (int code, bool temporary) const
{
    const auto entry = undoNames.find (code);
    if (entry == undoNames.end())
        return {};

    return temporary ? "Tmp " + entry->second : entry->second;
}

std::vector<std::pair<juce::String, float>> EditModel::listUndoSteps() const
{
    std::vector<std::pair<juce::String, float>> list;
    list.reserve (undoSteps.size());

    for (const auto& step : undoSteps)
    {
        // A step recorded without records has neither a name nor a time.
        if (step.records.empty())
        {
            list.emplace_back (juce::String(), -1.0f);
            continue;
        }

        const auto& first = step.records.front();
        const auto name = getUndoActionName (static_cast<int> (first.type), first.temporary);
        float time = -1.0f;

        // These types carry their time span in the aux fields: 2.0 and 5.0 seconds give 3.5. The
        // other types need an active placement, and without one the time stays -1.
        if (first.type == harmonyTimeline || first.type == audioTransfer || first.type == deleteNotesAction
            || first.type == processingRegion)
        {
            time = (first.auxBefore + first.auxAfter) / 2.0f;
        }
        else if (const auto* placement = findPlacement (step.placementId))
        {
            for (const auto& record : step.records)
            {
                // Frames become times only through a placement of the same clip, so the first
                // record matching the step's placement is used.
                if (record.clipId != placement->clipId)
                    continue;

                const auto endFrame = record.startFrame + static_cast<int> (record.valuesBefore.size());
                time = (placement->frameToTime (record.startFrame) + placement->frameToTime (endFrame)) / 2.0f;
                break;
            }
        }

        list.emplace_back (name, time);
    }

    return list;
}

EditRecord EditModel::peekUndoRecord() const
{
    if (currentStep < 0 || currentStep >= static_cast<int> (undoSteps.size()))
        return {};

    const auto& records = undoSteps[static_cast<size_t> (currentStep)].records;
    return records.empty() ? EditRecord() : records.front();
}

EditRecord EditModel::peekRedoRecord() const
{
    // With currentStep at -1 this is 0, so a fully undone history still offers its first step.
    const auto next = currentStep + 1;
    if (next < 0 || next >= static_cast<int> (undoSteps.size()))
        return {};

    const auto& records = undoSteps[static_cast<size_t> (next)].records;
    return records.empty() ? EditRecord() : records.front();
}

std::pair<int, float> EditModel::findReferenceNotePitch (float startTime, float endTime, float pitch) const
{
    const auto reference = owner->getMidiReference();

    const std::vector<MidiReferenceNote>* notes = reference.defaultNotes;
    // Item id 0 gives index -1, which falls back to the default notes, as does an index past the
    // last track.
    const auto trackIndex = reference.selectedTrackItemId - 1;
    if (reference.tracks != nullptr && trackIndex >= 0 && trackIndex < static_cast<int> (reference.tracks->size()))
        notes = &(*reference.tracks)[static_cast<size_t> (trackIndex)].notes;

    if (notes == nullptr)
        return { -1, -1.0f };

    const auto offset = reference.timeOffset;
    const auto transposition = reference.transposition;
    int bestIndex = -1;
    double bestScore = 0.0;

    for (size_t i = 0; i < notes->size(); ++i)
    {
        const auto& note = (*notes)[i];
        const float overlap = std::min (offset + note.start + note.length, endTime) - std::max (offset + note.start, startTime);
        if (! (overlap > 0.0f))
            continue;

        // The 0.3 avoids division by zero on an exact pitch match and limits how much such a match
        // counts. An overlap of 0.5 s at the exact pitch scores about 1.67 and beats 2 s at one
        // semitone away, about 1.54. Equal scores keep the earlier note.
        const double score = overlap / (std::abs (note.noteNumber + transposition - pitch) + 0.3);
        if (bestIndex < 0 || score > bestScore)
        {
            bestIndex = static_cast<int> (i);
            bestScore = score;
        }
    }

    if (bestIndex < 0)
        return { -1, -1.0f };

    return { bestIndex, static_cast<float> ((*notes)[static_cast<size_t> (bestIndex)].noteNumber + transposition) };
}

} // namespace kaloret
