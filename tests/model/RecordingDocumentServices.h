/*
 * Stands in for the document behind an edit model: queries are answered from plain members that a
 * test sets, and requests are counted or appended to lists that it reads afterwards. Region edits
 * and clip removal are also carried out, through the model's own functions, so their outcome can
 * be compared as well as the call. Region setters go through a probe that tells whether the render
 * lock was held. ModelFixture joins such a document to a model, and its helpers fill that model
 * with clips and placements.
 */
#pragma once

#include "model/DocumentServices.h"
#include "model/EditModel.h"
#include "model/ProcessingRegions.h"
#include "model/TimeRanges.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace kaloret
{

/** A document stand-in that records every service call the edit model makes. */
class RecordingDocumentServices : public DocumentServices
{
public:
    /** One notifyHostOfChange call. */
    struct HostNotification
    {
        int clipId = 0;
        bool refreshPanels = false;
        bool notifySource = false;

        // Lets a test compare the whole list of notifications with an expected one, which checks
        // their number and order too.
        bool operator== (const HostNotification& other) const
        {
            return clipId == other.clipId && refreshPanels == other.refreshPanels && notifySource == other.notifySource;
        }
    };

    // Only counts; this class runs no deferred work in answer to the request.
    void triggerAsyncUpdate() override { ++asyncUpdates; }

    void notifyHostOfChange (int clipId, bool refreshPanels, bool notifySource) override
    {
        hostNotifications.push_back ({ clipId, refreshPanels, notifySource });
    }

    bool isHostTrackDocument() const override { return hostTrack; }
    bool isStandalone() const override { return standalone; }
    juce::CriticalSection& getRenderLock() override { return renderLock; }

    std::vector<std::pair<float, float>> getProcessingRegions() const override { return processingRegions; }

    // Replaces both the committed and the working regions from one flat list, yet counts as a
    // single write, so a test of the write count sees one per call.
    void setProcessingRegions (const std::vector<float>& flatRegions) override
    {
        processingRegions = TimeRanges::fromFlat (flatRegions);
        workingProcessingRegions = processingRegions;
        noteRegionWrite();
    }

    // Adding and cutting behave as the document's do, so that edits can be checked by their results.
    void addProcessingRegion (float start, float end) override
    {
        // The request is logged as it came in, before it is worked into the existing regions.
        addedRegions.emplace_back (start, end);
        // The namespace is needed: inside the class the plain name finds this member, not the free
        // function. Passing this object as the services means that writes made through the setters
        // are counted and checked for the lock.
        kaloret::addProcessingRegion (*this, start, end);
    }

    void subtractProcessingRange (float start, float end, bool commit) override
    {
        // Logged even when no model is attached; the cut itself needs one and is then left out.
        subtractedRanges.emplace_back (start, end);
        if (model != nullptr)
            kaloret::subtractProcessingRange (*this, *model, start, end, commit);
    }

    /** Like the document: forgets the placement's slot and removes it from the model. */
    void removeClip (int placementId) override
    {
        removedClips.push_back (placementId);
        if (model != nullptr)
            model->removeClip (placementId);
    }

    void updateClipEngine (int placementId) override { updatedEngines.push_back (placementId); }

    float getProjectLength() const override { return projectLength; }

    // Leaves the committed regions alone, but counts in the same total as a write of both.
    void setWorkingProcessingRegions (const std::vector<std::pair<float, float>>& regions) override
    {
        workingProcessingRegions = regions;
        noteRegionWrite();
    }

    void repaintProcessingRegions() override { ++regionRepaints; }

    /** Counts a write of the regions and whether the render lock was held: another thread
        cannot take the lock while this one holds it. */
    void noteRegionWrite()
    {
        ++regionWrites;
        // Stays false unless the probe gets the lock. It is captured by reference, which works
        // because the thread is joined before the value is read.
        bool taken = false;
        // The lock is re-entrant, so a try on the calling thread would succeed even while that
        // thread holds it. Only a second thread can tell held from free.
        std::thread probe ([this, &taken]
                           {
                               taken = renderLock.tryEnter();
                               if (taken)
                                   renderLock.exit();
                           });
        probe.join();
        // The lock was free at the time of the write, so the caller had not taken it.
        if (taken)
            ++regionWritesWithoutLock;
    }

    //==============================================================================
    // Clip-level edits, processing regions and harmony rows.

    void createRenderSlot (int fromPlacementId, int newPlacementId) override
    {
        createdRenderSlots.emplace_back (fromPlacementId, newPlacementId);
    }

    void syncParkedSlots() override { ++parkedSlotSyncs; }

    std::vector<std::pair<float, float>> getWorkingProcessingRegions() const override { return workingProcessingRegions; }

    juce::CriticalSection& getHarmonyLock() override { return harmonyLock; }

    //==============================================================================
    MidiReferenceLookup getMidiReference() const override
    {
        // The lookup points into this object's lists instead of copying them, so it must not
        // outlive the document. The id, offset and transposition are copied as they stand at the
        // call.
        MidiReferenceLookup lookup;
        lookup.tracks = &referenceTracks;
        lookup.defaultNotes = &defaultReferenceNotes;
        lookup.selectedTrackItemId = selectedReferenceTrackItemId;
        lookup.timeOffset = referenceTimeOffset;
        lookup.transposition = referenceTransposition;
        return lookup;
    }

    //==============================================================================
    EditModel* model = nullptr;
    // Also decides in ~ModelFixture whether the fixture deletes the note models itself.
    bool hostTrack = false;
    bool standalone = true;
    juce::CriticalSection renderLock;

    int asyncUpdates = 0;
    std::vector<HostNotification> hostNotifications;
    std::vector<std::pair<float, float>> processingRegions;
    std::vector<std::pair<float, float>> workingProcessingRegions;
    float projectLength = 60.0f;
    int regionRepaints = 0;
    int regionWrites = 0;
    // Stays 0 as long as the writes so far were made under the render lock.
    int regionWritesWithoutLock = 0;
    std::vector<std::pair<float, float>> subtractedRanges;
    std::vector<std::pair<float, float>> addedRegions;
    std::vector<std::pair<int, int>> createdRenderSlots;
    int parkedSlotSyncs = 0;
    juce::CriticalSection harmonyLock;
    std::vector<int> removedClips;
    std::vector<int> updatedEngines;

    std::vector<MidiReferenceTrack> referenceTracks;
    std::vector<MidiReferenceNote> defaultReferenceNotes;
    int selectedReferenceTrackItemId = 0;
    float referenceTimeOffset = 0.0f;
    double referenceTransposition = 0.0;
};

/** A document fake and its edit model, wired to each other. */
struct ModelFixture
{
    // Done in the body, when both members exist. The document needs the model for cuts and
    // removals, while the model already got the document by reference.
    ModelFixture() { document.model = &model; }

    /** In a host-track document the host side owns the note models: here, the fixture. */
    ~ModelFixture()
    {
        // This runs before the members are destroyed, so the model is left with released entries
        // and cannot delete the same clips again.
        if (document.hostTrack)
            for (auto& entry : model.noteModels)
                delete entry.second.release();
    }

    /** Adds a clip of frameCount frames, frameStep seconds apart, with zeroed counters. */
    NoteModel& addClip (int clipId, int frameCount, float frameStep = 0.01f)
    {
        auto clip = std::make_unique<NoteModel> (&model, clipId);
        for (int i = 0; i < frameCount; ++i)
            clip->frameTimes.push_back (static_cast<float> (i) * frameStep);
        clip->pitch.assign (static_cast<size_t> (frameCount), 60.0f);
        clip->editCounts.assign (static_cast<size_t> (frameCount), 0);
        clip->analysedAmplitude.assign (static_cast<size_t> (frameCount), 0.0f);
        // Taken before the move below empties the local pointer; the clip itself stays at the same
        // address.
        auto& added = *clip;
        model.noteModels[clipId] = std::move (clip);
        return added;
    }

    /** Puts a clip on the time line under a placement id. */
    ClipPlacement& addPlacement (int placementId, int clipId, double start, double end, double offset = 0.0)
    {
        // The sixth argument is the end plus the offset, counted from the start: a placement from
        // 2.0 to 3.0 with offset 0.5 gets 1.5. The name counts from one, so placement 0 is "Clip
        // 1".
        auto placement = std::make_unique<ClipPlacement> (&model, clipId, start, end, offset,
                                                          end - start + offset, 1.0,
                                                          "Clip " + juce::String (placementId + 1));
        auto& added = *placement;
        model.placements[placementId] = std::move (placement);
        return added;
    }

    // Must stay declared before the model, which is built with a reference to it and is destroyed
    // first.
    RecordingDocumentServices document;
    EditModel model { document };
};

} // namespace kaloret
