/*
 * Creates, looks up, changes and removes the clips of the edit model and the placements that show
 * them. A clip's notes live in noteModels, and placements refer to them by clip id, so several can
 * show the same clip. Placements are either active or archived: archiving moves the object to a
 * second map from which it can be restored, while removeClip destroys it. Code that changes the
 * active placements must also bring the overlap tables, covered frames and order up to date, which
 * setClipPlacement and removeClip do themselves.
 */
#include "model/EditModel.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <vector>

// The clip and placement operations of the edit model.

namespace kaloret
{

namespace
{
    using PlacementMap = std::map<int, std::unique_ptr<ClipPlacement>>;

    /** Moves a placement between the active and the archived map; an id that is not in the
        first map changes nothing. */
    void movePlacement (PlacementMap& from, PlacementMap& to, int placementId)
    {
        auto entry = from.find (placementId);
        if (entry == from.end())
            return;

        to[placementId] = std::move (entry->second);
        from.erase (entry);
    }

    /** The ids of the active placements that show a clip, gathered before the document is
        called, since it may change the map. */
    std::vector<int> placementsShowing (const PlacementMap& placements, int clipId)
    {
        std::vector<int> ids;
        for (const auto& entry : placements)
            if (entry.second->clipId == clipId)
                ids.push_back (entry.first);
        return ids;
    }
} // namespace

int EditModel::getNextClipId() const
{
    // One above the highest id in use, so ids 0 and 3 give 4. The id of a removed clip comes back
    // if it was the highest, and undo records left under it would then match the new clip.
    return noteModels.empty() ? 0 : noteModels.rbegin()->first + 1;
}

int EditModel::getNextPlacementId() const
{
    // Archived placements keep their ids, so that undo can always bring one back under its own.
    int next = 0;
    if (! placements.empty())
        next = std::max (next, placements.rbegin()->first + 1);
    if (! removedPlacements.empty())
        next = std::max (next, removedPlacements.rbegin()->first + 1);
    return next;
}

NoteModel* EditModel::findNoteModel (int clipId) const
{
    const auto entry = noteModels.find (clipId);
    return entry != noteModels.end() ? entry->second.get() : nullptr;
}

ClipPlacement* EditModel::findPlacement (int placementId) const
{
    const auto entry = placements.find (placementId);
    return entry != placements.end() ? entry->second.get() : nullptr;
}

bool EditModel::isHostTrackDocument() const
{
    return owner->isHostTrackDocument();
}

int EditModel::addClipCopy (const NoteModel& source)
{
    const auto id = getNextClipId();
    auto copy = std::make_unique<NoteModel> (source);
    copy->owner = this;
    copy->clipId = id;
    noteModels[id] = std::move (copy);
    updateMaxAmplitude();
    return id;
}

void EditModel::setClipPlacement (int placementId, double start, double hostEnd, double offset,
                                  double sourceEnd, double scale, const juce::String& name)
{
    auto* placement = findPlacement (placementId);
    if (placement == nullptr)
        return;

    placement->start = start;
    placement->end = placement->frameSpanToTime();
    placement->hostEnd = hostEnd;
    placement->offset = offset;
    placement->sourceEnd = sourceEnd;
    placement->scale = scale;
    placement->updateFrameOffset();
    placement->updateLength();
    placement->name = name;

    // The rebuild puts the order back to start times and empties the covered frames. refreshClip
    // therefore has to come second: it moves this placement to the front and hides the others
    // beneath it.
    rebuildClipOverlaps();
    refreshClip (placementId, true);
}

// The overlap tables are not rebuilt here, so they describe the earlier set of placements until
// rebuildClipOverlaps runs.
void EditModel::archivePlacement (int placementId)
{
    movePlacement (placements, removedPlacements, placementId);
}

void EditModel::restorePlacement (int placementId)
{
    movePlacement (removedPlacements, placements, placementId);
}

void EditModel::removeClip (int placementId)
{
    placements.erase (placementId);

    // Once the placement is gone its id may be handed out again, so steps that name it are set to
    // -1 and cannot be taken for steps of a later placement.
    for (auto& step : undoSteps)
        if (step.placementId == placementId)
            step.placementId = -1;

    rebuildClipOverlaps();
    refreshPlacements (true);
}

void EditModel::removeClipModel (int clipId)
{
    if (auto entry = noteModels.find (clipId); entry != noteModels.end())
        noteModels.erase (entry);

    removeClipRecords (clipId);

    for (const auto placementId : placementsShowing (placements, clipId))
        owner->removeClip (placementId);

    // The removed clip may have held the largest amplitude.
    updateMaxAmplitude();
}

void EditModel::removeClipRecords (int clipId)
{
    // Only the clip's own note-level records go: document-level records carry clip id 0 and
    // "Delete Notes" keeps a placement id in the same field, so they must not be matched.
    // A step left with nothing but a group header undoes nothing and goes too.
    for (size_t i = 0; i < undoSteps.size();)
    {
        auto& records = undoSteps[i].records;
        records.erase (std::remove_if (records.begin(), records.end(),
                                       [clipId] (const EditRecord& record)
                                       {
                                           const auto code = static_cast<int> (record.type);
                                           return record.clipId == clipId && isNoteLevelAction (code)
                                                  && ! isGroupHeaderAction (code);
                                       }),
                       records.end());

        // This is also true for an empty list, so a step that has lost its last record is erased
        // as well.
        const bool onlyHeaders = std::all_of (records.begin(), records.end(), [] (const EditRecord& record)
                                              { return isGroupHeaderAction (static_cast<int> (record.type)); });
        if (onlyHeaders)
        {
            undoSteps.erase (undoSteps.begin() + static_cast<std::ptrdiff_t> (i));
            // Keeps currentStep on the same step after the later ones move down: with currentStep
            // 2, erasing step 1 makes it 1. If the current step itself goes, the one before it
            // becomes current, or -1 if there is none. The index i stays, because the next step
            // now sits there.
            if (currentStep >= static_cast<int> (i))
                --currentStep;
        }
        else
        {
            ++i;
        }
    }
}

// Looks at active placements; a clip shown just by archived ones does not count.
bool EditModel::hasClipWithId (int clipId) const
{
    return std::any_of (placements.begin(), placements.end(),
                        [clipId] (const auto& entry) { return entry.second->clipId == clipId; });
}

void EditModel::refreshPlacementsOfClip (int clipId)
{
    for (const auto placementId : placementsShowing (placements, clipId))
    {
        // Each id is looked up again, so that a placement which an earlier updateClipEngine call
        // took out of the map is skipped.
        if (auto* placement = findPlacement (placementId))
        {
            placement->updateLength();
            owner->updateClipEngine (placementId);
        }
    }
}

void EditModel::updateMaxAmplitude()
{
    if (noteModels.empty())
    {
        maxAmplitude = 0.0f;
        return;
    }

    // Starting from the lowest float lets negative peaks count: clips peaking at -20 and -6 give
    // -6. A clip with an empty curve counts as 0, which would win over both.
    float largest = std::numeric_limits<float>::lowest();
    for (const auto& entry : noteModels)
    {
        const auto& curve = entry.second->analysedAmplitude;
        const float clipLargest = curve.empty() ? 0.0f : *std::max_element (curve.begin(), curve.end());
        largest = std::max (largest, clipLargest);
    }
    maxAmplitude = largest;
}

float EditModel::getLatestPlacementEnd() const
{
    if (placements.empty())
        return 0.0f;

    // The end is worked out from each placement's frame span, not read from its stored end.
    float latest = std::numeric_limits<float>::lowest();
    for (const auto& entry : placements)
        latest = std::max (latest, entry.second->frameSpanToTime());
    return latest;
}

void EditModel::rebuildAllAnalysedNotes()
{
    for (auto& entry : noteModels)
        entry.second->rebuildAnalysedNotes();
}

// Archived placements go too, so nothing is left to restore and the next placement id is 0 again.
void EditModel::deleteAllPlacements()
{
    placements.clear();
    removedPlacements.clear();
}

} // namespace kaloret
