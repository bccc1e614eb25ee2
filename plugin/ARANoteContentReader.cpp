/*
 * Collects the notes of one ARA object into a list of content events on construction, then serves
 * that list by index. The region and modification readers go through the track document's maps to
 * an edited note model, the source reader goes to the stored pitch analysis, and all three hand
 * their records to addEvents, which filters them by time. Where a lookup on the way finds nothing,
 * the reader is left with zero events.
 */
#include "plugin/ARANoteContentReader.h"

#include "engine/analysis/PitchTrackTask.h"
#include "files/ProjectProperties.h"
#include "model/AraNotes.h"
#include "panels/SideBarConstants.h"
#include "plugin/ARADocumentController.h"
#include "plugin/ARATrack.h"

#include <cmath>
#include <limits>

namespace kaloret
{

namespace
{
    constexpr float defaultReferenceFrequency = 440.0f;

    /** The reference frequency the project of the source's controller keeps; a value that
        is no frequency leaves the default. */
    float projectReferenceFrequency (const ara::AudioSource& source)
    {
        const auto* controller = ARADocumentController::of (source.getDocument().getDocumentController());
        const auto* properties = controller != nullptr ? findProjectProperties (controller) : nullptr;

        if (properties == nullptr || ! properties->containsKey (sidebar::referenceProperty))
            return defaultReferenceFrequency;

        const auto value = static_cast<float> (properties->getValue (sidebar::referenceProperty).getDoubleValue());
        // Tested after the narrowing to float, so a tiny double such as 1e-60, which becomes zero
        // as a float, also falls back to the default.
        return std::isfinite (value) && value > 0.0f ? value : defaultReferenceFrequency;
    }
} // namespace

//==============================================================================
ARANoteContentReader::ARANoteContentReader (const ARATrack& track, const ara::PlaybackRegion& region,
                                            const ara::ARAContentTimeRange* range)
{
    const auto& document = track.document;
    const auto& editModel = document.editModel;
    const auto placementId = document.hostPlacementIds.find (&region);
    if (placementId == document.hostPlacementIds.end())
        return;

    // The region's address gave a placement id; the id gives the placement, and its clip id gives
    // the notes. A miss at either step leaves the list empty.
    const auto* placement = editModel.findPlacement (placementId->second);
    const auto* model = placement != nullptr ? editModel.findNoteModel (placement->clipId) : nullptr;
    if (model != nullptr)
        addEvents (buildAraNotes (*model, placement, editModel.referenceFrequency), range);
}

ARANoteContentReader::ARANoteContentReader (const ARATrack& track, const ara::AudioModification& modification,
                                            const ara::ARAContentTimeRange* range)
{
    const auto& document = track.document;
    const auto clipId = document.araObjectClipIds.find (&modification);
    if (clipId == document.araObjectClipIds.end())
        return;

    // No placement is passed, so the notes stay in seconds of the source instead of moving to the
    // song time line.
    if (const auto* model = document.editModel.findNoteModel (clipId->second))
        addEvents (buildAraNotes (*model, nullptr, document.editModel.referenceFrequency), range);
}

ARANoteContentReader::ARANoteContentReader (const ara::AudioSource& source, const ara::ARAContentTimeRange* range)
{
    auto* task = PitchTrackTask::getInstance();
    // Analyses are looked up by the source's persistent id, not by its address as regions and
    // modifications are above.
    const juce::String key (source.getPersistentId());

    if (task == nullptr || ! task->containsKey (key))
        return;

    addEvents (buildAraSourceNotes (task->getResult (key), projectReferenceFrequency (source)), range);
}

//==============================================================================
int32_t ARANoteContentReader::getEventCount() const
{
    return static_cast<int32_t> (events.size());
}

const void* ARANoteContentReader::getDataForEvent (int32_t index) const
{
    if (index < 0 || static_cast<size_t> (index) >= events.size())
        return nullptr;

    // Points into the reader's own list. It stays valid for the reader's lifetime because events
    // are added only during construction; adding any later could move them.
    return &events[static_cast<size_t> (index)];
}

void ARANoteContentReader::addEvents (const std::vector<AraNoteRecord>& records, const ara::ARAContentTimeRange* range)
{
    // Without a range every note counts, also those a region places before the song's start.
    auto lo = std::numeric_limits<float>::lowest();
    auto hi = std::numeric_limits<float>::max();

    if (range != nullptr)
    {
        lo = static_cast<float> (range->start);
        hi = lo + static_cast<float> (range->duration);
    }

    events.reserve (records.size());

    for (const auto& record : records)
    {
        // Written as a negated overlap test so that a note with a NaN bound is dropped too. For a
        // range of 2 to 4 s, a note from 1 to 2 s is kept and one that starts at 4.5 s is not.
        if (! (record.start <= hi && record.end >= lo))
            continue;

        ara::ARAContentNote note;
        note.frequency = record.frequency;
        note.pitchNumber = record.pitchNumber;
        note.volume = record.volume;
        // The range selects notes but does not trim them: a note that crosses a bound keeps its
        // full start and length.
        note.startPosition = static_cast<double> (record.start);
        note.attackDuration = 0.0;
        note.noteDuration = static_cast<double> (record.end - record.start);
        note.signalDuration = note.noteDuration;
        events.push_back (note);
    }
}

} // namespace kaloret
