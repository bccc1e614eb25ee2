/*
 * Tests how notes, analyses and track states travel through the host's archive from one controller
 * to another. The usual path is storeEditedProject, which builds, edits, stores and tears down a
 * project; then makeController, addTake for the host's objects, host->restore, and a look at the
 * tracks through clipOf. Analyses, waiting track states and waiting clips live in shared objects
 * outside the fixture, so a session is ended with host.reset() before the next controller is made.
 * Archived clips and analyses find their objects by persistent id, track states find their track
 * by order index.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/TrackChooserRegistry.h"
#include "engine/document/TrackDataRegistry.h"
#include "plugin/AraHostFixture.h"
#include "plugin/ArchivePayloadSamples.h"
#include "view/SharedSingletons.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace kaloret::test
{
namespace
{

using ara::test::HostModification;
using ara::test::HostSequence;
using ara::test::HostSource;

constexpr int frames = 400;

/** A take on a host track: the track of an order index, its audio source and modification
    (their persistent ids name the index) and one region over it. */
struct Take
{
    int orderIndex = 0;
    // Stays null for a take made without a track until addTrack fills it in.
    HostSequence* sequence = nullptr;
    HostSource* source = nullptr;
    HostModification* modification = nullptr;
};

// For a take without a suffix this is also the key under which PitchTrackTask holds the source's
// analysis: index 3 gives "take-3" for both.
std::string sourceId (int orderIndex)         { return "take-" + std::to_string (orderIndex); }
std::string modificationId (int orderIndex)   { return "mod-" + std::to_string (orderIndex); }

class AraArchive : public AraHostFixture
{
protected:
    /** The host's model objects of a take; the track only when withTrack. */
    Take addTake (int orderIndex, bool withTrack = true, const std::string& idSuffix = {})
    {
        Take take;
        take.orderIndex = orderIndex;
        host->edit ([&]
        {
            // The audio is silent, so the notes a test sees have to come from a stored or restored
            // analysis.
            take.source = host->addAudioSource (sourceId (orderIndex) + idSuffix, { std::vector<float> (96000, 0.0f) });
            take.modification = host->addAudioModification (take.source, modificationId (orderIndex) + idSuffix);
            if (withTrack)
                addTrack (take);
        });
        return take;
    }

    /** The take's track and its region, inside an edit cycle. */
    void addTrack (Take& take)
    {
        take.sequence = host->addRegionSequence ("Track " + std::to_string (take.orderIndex), take.orderIndex);
        host->addPlaybackRegion (take.modification, take.sequence, 1.0, 2.0);
    }

    /** The analysis the take's source has when its notes were found. */
    static void storeAnalysisOf (int orderIndex)
    {
        // Puts the result in place as a restore would, without queueing a job. Call it before
        // addTake, so that the region finds its analysis and becomes a clip.
        PitchTrackTask::getInstance()->storeRestoredResult (
            testsignals::makeArchivedAnalysis (frames, juce::String (sourceId (orderIndex)), 48000.0));
    }

    // Goes from the host's sequence to the plug-in's track, from the modification to the clip id
    // the document noted for it, and from there to the note model. Gives null when the track is
    // not found or the modification has no clip, which is also how a take without an analysis
    // looks. The model belongs to the document, so do not keep the pointer across the removal of
    // the track or host.reset().
    NoteModel* clipOf (const Take& take)
    {
        auto* track = trackOf (take.sequence);
        if (track == nullptr)
            return nullptr;
        const auto& ids = track->document.araObjectClipIds;
        const auto found = ids.find (host->plugInObject (take.modification));
        return found != ids.end() ? track->document.editModel.findNoteModel (found->second) : nullptr;
    }

    static bool analysisIsQueued()
    {
        auto* task = PitchTrackTask::getInstance();
        // Counts jobs and pending requests alike, so work that has not become a job yet shows up
        // too.
        return task->getNumJobs() != 0 || task->getNumPending() != 0;
    }

    /** A project of two tracks (order indices 0 and 3), each with an analysed take; on the
        track of index 3 the first note is 2 semitones up and a processing region is set.
        Returns its archive. */
    std::vector<uint8_t> storeEditedProject()
    {
        makeController();
        // Both analyses have to be there before the takes are added, because the clips are asked
        // for right afterwards.
        storeAnalysisOf (0);
        storeAnalysisOf (3);
        const auto first = addTake (0);
        const auto lead = addTake (3);

        auto* model = clipOf (lead);
        // An early return leaves storedOk false, so callers assert it before they use the archive
        // or the pitches.
        if (model == nullptr || clipOf (first) == nullptr || model->notes.empty())
            return {};
        // Both analyses are made with the same frames and rate, so the unedited pitch read from
        // index 3 is also the expected pitch for index 0.
        originalPitch = model->notes.front().pitch;
        model->notes.front().pitch += 2.0f;
        editedPitch = model->notes.front().pitch;
        // The list is flat: two values make one region.
        trackOf (lead.sequence)->document.setProcessingRegions ({ 1.0f, 2.0f });
        if (! chooser().restoreTrackSettings (trackOf (lead.sequence)->document, leadRow))
            return {};

        auto archive = host->store();
        storedOk = host->lastStoreSucceeded();
        // Ends the session; the next makeController then starts without an analysis under these
        // keys.
        host.reset();
        return archive;
    }

    // The model is looked up for the current controller on each call, so makeController must have
    // run first.
    TrackChooserModel& chooser()   { return *TrackChooserRegistry::find (&controller()); }

    TrackChooserRowSettings rowOf (const Take& take)   { return chooser().writeTrackSettings (trackOf (take.sequence)->document); }

    // Its reference flag is true, while the row of index 0 reads false after a restore, so a
    // mix-up of the two tracks would show.
    const TrackChooserRowSettings leadRow { 1, 1700000000000, true };
    // Set by storeEditedProject: editedPitch is originalPitch plus 2.
    float originalPitch = 0.0f, editedPitch = 0.0f;
    bool storedOk = false;
};

TEST_F (AraArchive, AStoredProjectLoadsInANewControllerWithItsNotesAndItsTrackStatesWhateverTheOrderOfCreation)
{
    const auto archive = storeEditedProject();
    ASSERT_TRUE (storedOk);
    ASSERT_FALSE (archive.empty());

    // Making index 3 both before and after index 0 would expose a restore that matches objects by
    // their order of creation.
    for (const bool leadFirst : { false, true })
    {
        makeController();
        ASSERT_FALSE (PitchTrackTask::getInstance()->containsKey (juce::String (sourceId (3)))) << "a new session";

        // The host makes its objects anew, then hands the archive back.
        Take lead, first;
        if (leadFirst)
            lead = addTake (3);
        first = addTake (0);
        if (! leadFirst)
            lead = addTake (3);
        ASSERT_TRUE (host->restore (archive)) << leadFirst;

        auto* leadModel = clipOf (lead);
        auto* firstModel = clipOf (first);
        ASSERT_NE (leadModel, nullptr) << leadFirst;
        ASSERT_NE (firstModel, nullptr) << leadFirst;
        EXPECT_FLOAT_EQ (leadModel->notes.front().pitch, editedPitch) << leadFirst;
        EXPECT_FLOAT_EQ (firstModel->notes.front().pitch, originalPitch) << leadFirst;
        EXPECT_EQ (trackOf (lead.sequence)->document.getProcessingRegions().size(), 1u) << leadFirst;
        EXPECT_TRUE (trackOf (first.sequence)->document.getProcessingRegions().empty()) << leadFirst;
        EXPECT_EQ (rowOf (lead).position, leadRow.position) << leadFirst;
        EXPECT_EQ (rowOf (lead).lastChosenTime, leadRow.lastChosenTime) << leadFirst;
        EXPECT_EQ (rowOf (lead).reference, leadRow.reference) << leadFirst;
        EXPECT_FALSE (rowOf (first).reference) << leadFirst;
        EXPECT_TRUE (trackOf (lead.sequence)->document.sideBar.showDetectedScalesButton.isEnabled()) << leadFirst;
        // An entry left here would be a state that did not find its track.
        EXPECT_TRUE (MainComponentManager::getInstance()->pendingTrackStates.empty()) << leadFirst;

        // The analyses came with the archive: reading the audio starts nothing.
        auto* task = PitchTrackTask::getInstance();
        EXPECT_TRUE (task->containsKey (juce::String (sourceId (3))) && task->containsKey (juce::String (sourceId (0))));
        // Allowing sample access is what queues an analysis that is still needed, as the version
        // one test shows, so the check has to follow it.
        host->enableSamplesAccess (lead.source, true);
        host->enableSamplesAccess (first.source, true);
        EXPECT_FALSE (analysisIsQueued()) << leadFirst;
        EXPECT_TRUE (host->getBreaches().empty()) << leadFirst;

        // Stored again, unchanged, the project gives the host the same bytes each time.
        const auto again = host->store();
        // The two stores made here are compared with each other, not with the archive that was
        // restored.
        EXPECT_EQ (host->store(), again) << leadFirst;
        host.reset();
    }
}

TEST_F (AraArchive, AClipWhoseTrackIsNotThereYetIsRestoredWhenTheTrackComes)
{
    const auto archive = storeEditedProject();
    ASSERT_TRUE (storedOk);

    makeController();
    // The source and the modification exist but have no region yet, and take 0 is not made at all.
    auto lead = addTake (3, false);
    ASSERT_TRUE (host->restore (archive));

    auto* registry = getSharedTrackDataRegistry();
    ASSERT_NE (registry, nullptr);
    // One entry, not two: the clip of take 3 waits for its track, while that of take 0, whose
    // objects are absent from this document, is not held here.
    ASSERT_EQ (registry->archived.size(), 1u);
    EXPECT_EQ (registry->archived.front().orderIndex, 3);
    EXPECT_EQ (MainComponentManager::getInstance()->pendingTrackStates.count (3), 1u);

    // Adding the track is the trigger: the waiting clip and the waiting state are both applied and
    // taken off their lists.
    host->edit ([&] { addTrack (lead); });

    auto* model = clipOf (lead);
    ASSERT_NE (model, nullptr);
    EXPECT_FLOAT_EQ (model->notes.front().pitch, editedPitch);
    EXPECT_EQ (trackOf (lead.sequence)->document.getProcessingRegions().size(), 1u);
    EXPECT_TRUE (trackOf (lead.sequence)->document.sideBar.showDetectedScalesButton.isEnabled());
    EXPECT_TRUE (registry->archived.empty());
    // The state of the track of index 0 waits on for its track.
    EXPECT_EQ (MainComponentManager::getInstance()->pendingTrackStates.count (3), 0u);
    EXPECT_EQ (MainComponentManager::getInstance()->pendingTrackStates.count (0), 1u);

    host->enableSamplesAccess (lead.source, true);
    EXPECT_FALSE (analysisIsQueued());
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraArchive, ATrackRemovedForTheHostsUndoIsStoredWithItsEditedNotesAndItsState)
{
    makeController();
    storeAnalysisOf (3);
    const auto lead = addTake (3);
    auto* model = clipOf (lead);
    ASSERT_NE (model, nullptr);
    model->notes.front().pitch += 2.0f;
    // Copied out before the track is removed, since model points into that track's document.
    const auto edited = model->notes.front().pitch;

    host->deleteTrackForUndo (lead.sequence);
    ASSERT_EQ (MainComponentManager::getInstance()->removedTrackStates.count (3), 1u);
    // A copy, because it is compared after this session has ended and the shared map has been
    // filled again by the restore.
    const auto removedState = MainComponentManager::getInstance()->removedTrackStates.at (3);
    const auto archive = host->store();
    ASSERT_TRUE (host->lastStoreSucceeded());
    host.reset();

    makeController();
    // Without a track the restored notes and state have nowhere to go and must be kept.
    auto take = addTake (3, false);
    ASSERT_TRUE (host->restore (archive));

    // The removed track's state and its notes wait for the track to come back.
    auto& kept = MainComponentManager::getInstance()->removedTrackStates;
    ASSERT_EQ (kept.count (3), 1u);
    EXPECT_TRUE (testsignals::sameBytes (kept.at (3), removedState));
    ASSERT_EQ (getSharedTrackDataRegistry()->archived.size(), 1u);
    EXPECT_EQ (getSharedTrackDataRegistry()->archived.front().orderIndex, 3);

    host->edit ([&] { addTrack (take); });
    ASSERT_NE (clipOf (take), nullptr);
    EXPECT_FLOAT_EQ (clipOf (take)->notes.front().pitch, edited);
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraArchive, AVersionOneArchivesAnalysisIsKeptAsNeedingAnAdditionalAnalysis)
{
    makeController();
    // No analysis is stored beforehand, so the result found below is the archive's.
    const auto lead = addTake (3);
    const auto key = juce::String (sourceId (3));
    const auto archive = testsignals::makeVersionOneArchive (testsignals::makeArchivedAnalysis (frames, key, 48000.0));

    // Two pointers in braces select the vector's iterator-range constructor, since a pointer does
    // not convert to a byte.
    ASSERT_TRUE (host->restore ({ (const uint8_t*) archive.getData(), (const uint8_t*) archive.getData() + archive.getSize() }));
    auto* task = PitchTrackTask::getInstance();
    ASSERT_TRUE (task->containsKey (key));
    // The old result is kept and flagged instead of dropped, and nothing is queued while the audio
    // may not be read.
    EXPECT_TRUE (task->getResult (key).needsAdditionalAnalysis());
    EXPECT_EQ (getSharedTrackDataRegistry()->archiveVersion, 1);
    EXPECT_FALSE (analysisIsQueued());

    // Once the audio may be read, the source is analysed again for what the old result lacks.
    host->enableSamplesAccess (lead.source, true);
    EXPECT_TRUE (analysisIsQueued());
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraArchive, AHostFilterRestoresTheArchivedObjectsIntoTheObjectsItNamesAndOnlyWhatItAsksFor)
{
    const auto archive = storeEditedProject();
    ASSERT_TRUE (storedOk);

    makeController();
    // The suffix gives ids that the archive does not contain, so the objects match through the
    // filter's pairs or not at all.
    const auto lead = addTake (3, true, "-copy");
    const auto other = addTake (0, true, "-copy");
    // The false leaves out the document data. Each pair leads from the archived id to the id of
    // the present object: "take-3" to "take-3-copy" and "mod-3" to "mod-3-copy".
    const ara::RestoreObjectsFilter filter (*controller().getDocument(), false,
                                            { { sourceId (3), sourceId (3) + "-copy" } },
                                            { { modificationId (3), modificationId (3) + "-copy" } });
    ASSERT_TRUE (host->restore (archive, &filter));

    // The objects the filter names take the archived notes and analysis under their own ids.
    ASSERT_NE (clipOf (lead), nullptr);
    EXPECT_FLOAT_EQ (clipOf (lead)->notes.front().pitch, editedPitch);
    auto* task = PitchTrackTask::getInstance();
    EXPECT_TRUE (task->containsKey (juce::String (sourceId (3) + "-copy")));
    // The analysis is filed under the new id alone, not under both.
    EXPECT_FALSE (task->containsKey (juce::String (sourceId (3))));

    // What it leaves out stays as it was: the other take, and the document data.
    EXPECT_EQ (clipOf (other), nullptr);
    EXPECT_FALSE (task->containsKey (juce::String (sourceId (0) + "-copy")));
    EXPECT_TRUE (trackOf (lead.sequence)->document.getProcessingRegions().empty());
    EXPECT_TRUE (MainComponentManager::getInstance()->pendingTrackStates.empty());
    EXPECT_TRUE (getSharedTrackDataRegistry()->archived.empty());
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraArchive, AnEmptyProjectStoresEveryCountAsZeroAndRestoringItChangesAndStartsNothing)
{
    makeController();
    const auto archive = host->store();
    ASSERT_TRUE (host->lastStoreSucceeded());

    ARAArchivePayload payload;
    // The false makes the stream read the vector's own bytes without a copy, so archive must
    // outlive it.
    juce::MemoryInputStream bytes (archive.data(), archive.size(), false);
    ASSERT_EQ (payload.read (bytes), ARAArchivePayload::ReadResult::restored);
    EXPECT_EQ (payload.version, ARAArchivePayload::currentVersion);
    EXPECT_TRUE (payload.clips.empty() && payload.analyses.empty() && payload.tracks.empty() && payload.keptStates.empty());
    host.reset();

    // An archive of zero bytes counts as a successful restore, in contrast to the three-byte one
    // in the damage test, which is reported as damaged.
    for (const bool emptyBytes : { false, true })
    {
        makeController();
        const auto take = addTake (3);
        // Sends the updates caused by making the take and then clears the log, so that a
        // contentChanged found below stems from the restore.
        host->notifyModelUpdates();
        host->clearCalls();

        ASSERT_TRUE (host->restore (emptyBytes ? std::vector<uint8_t> {} : archive)) << emptyBytes;
        // Brings out updates the restore may have left pending; without it the log could look
        // clear too early.
        host->notifyModelUpdates();

        EXPECT_EQ (clipOf (take), nullptr) << emptyBytes;
        EXPECT_TRUE (trackOf (take.sequence)->document.getProcessingRegions().empty()) << emptyBytes;
        EXPECT_FALSE (analysisIsQueued()) << emptyBytes;
        EXPECT_TRUE (getSharedTrackDataRegistry()->archived.empty()) << emptyBytes;
        EXPECT_TRUE (MainComponentManager::getInstance()->pendingTrackStates.empty()) << emptyBytes;
        EXPECT_TRUE (MainComponentManager::getInstance()->removedTrackStates.empty()) << emptyBytes;
        for (const auto& call : host->getCalls())
            EXPECT_EQ (call.find ("contentChanged"), std::string::npos) << call;
        host.reset();
    }
}

TEST_F (AraArchive, ANewerOrDamagedArchiveRestoresNothingAndLeavesItsMessageInEveryTrack)
{
    const auto archive = storeEditedProject();
    ASSERT_TRUE (storedOk);

    juce::MemoryOutputStream newer;
    // The first value is the version, 3, followed by zeros. The container around it is well
    // formed, so the version decides the outcome.
    for (const int value : { 3, 0, 0, 0, 0, 0 })
        newer.writeInt (value);
    const auto newerBlock = testsignals::wrapInContainer (newer.getMemoryBlock());

    // XOR with a non-zero value is sure to change the byte, whatever it held.
    auto flipped = archive;
    flipped[flipped.size() / 2] ^= 0x5a;
    auto cut = archive;
    cut.resize (cut.size() - 1);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // A newer version is no failure to the host: restore returns true and the message flag
        // alone tells of it. Damage returns false. In both cases nothing is restored.
        bool result, damagedMessage, newerMessage;
    };
    const Case cases[] = {
        { "newer version", { (const uint8_t*) newerBlock.getData(), (const uint8_t*) newerBlock.getData() + newerBlock.getSize() },
          true, false, true },
        { "flipped byte", flipped, false, true, false },
        { "cut short", cut, false, true, false },
        { "a few bytes", { 1, 2, 3 }, false, true, false },
    };

    for (const auto& c : cases)
    {
        // The message flags live in the documents, so each case needs tracks of its own.
        makeController();
        const auto first = addTake (0);
        const auto lead = addTake (3);

        EXPECT_EQ (host->restore (c.bytes), c.result) << c.name;

        for (const auto* take : { &first, &lead })
        {
            auto& document = trackOf (take->sequence)->document;
            EXPECT_EQ (document.pendingDamagedMessage, c.damagedMessage) << c.name;
            EXPECT_EQ (document.pendingNewerVersionMessage, c.newerMessage) << c.name;
            EXPECT_EQ (clipOf (*take), nullptr) << c.name;
            EXPECT_TRUE (document.getProcessingRegions().empty()) << c.name;
        }
        EXPECT_FALSE (PitchTrackTask::getInstance()->containsKey (juce::String (sourceId (3)))) << c.name;
        EXPECT_TRUE (getSharedTrackDataRegistry()->archived.empty()) << c.name;
        host.reset();
    }
}

TEST_F (AraArchive, AHostWriteFailingAtAnyByteFailsTheStore)
{
    // The returned archive is not used; the project stored below is a smaller one with take 3
    // alone.
    storeEditedProject();
    ASSERT_TRUE (storedOk);

    makeController();
    storeAnalysisOf (3);
    addTake (3);
    const auto whole = host->store();
    ASSERT_TRUE (host->lastStoreSucceeded());
    const auto size = (int64_t) whole.size();

    // The offsets run from the first byte to the last, size - 1, so a failure at the very end has
    // to count as well.
    for (const int64_t n : { int64_t { 0 }, int64_t { 1 }, int64_t { 8 }, size / 3, size / 2, size - 1 })
    {
        // The same controller serves each offset, so a failed store must leave the project fit to
        // be stored again.
        host->failArchiveWritesAt (n);
        host->store();
        EXPECT_FALSE (host->lastStoreSucceeded()) << "failing at " << n;
    }

    // A negative offset turns the failure off. Equal bytes then show that the failed stores
    // changed nothing that is stored.
    host->failArchiveWritesAt (-1);
    EXPECT_EQ (host->store(), whole);
    EXPECT_TRUE (host->lastStoreSucceeded());
}

TEST_F (AraArchive, AHostReadEndingShortRestoresNothingAndCrashesNothing)
{
    const auto archive = storeEditedProject();
    ASSERT_TRUE (storedOk);
    const auto size = (int64_t) archive.size();

    for (const int64_t n : { int64_t { 0 }, int64_t { 3 }, int64_t { 12 }, size / 4, size / 2, size - 1 })
    {
        makeController();
        const auto lead = addTake (3);
        // Has to be set in each pass, as host.reset() drops the setting together with the host.
        host->failArchiveReadsAt (n);

        EXPECT_FALSE (host->restore (archive)) << "failing at " << n;
        EXPECT_EQ (clipOf (lead), nullptr) << "failing at " << n;
        EXPECT_TRUE (trackOf (lead.sequence)->document.pendingDamagedMessage) << "failing at " << n;
        EXPECT_TRUE (host->getBreaches().empty()) << "failing at " << n;
        host.reset();
    }
}

TEST_F (AraArchive, AnArchiveAnEarlierBuildStoredStillRestores)
{
    // The fuzz target's seeds include this archive. KALORET_REGENERATE_GOLDEN=1 writes it anew.
    const auto file = juce::File (KALORET_TEST_DATA_DIR).getChildFile ("ara-archives/edited-project.bin");
    // Needed even when nothing is regenerated: it sets editedPitch and originalPitch, which the
    // notes from the file are compared with. A change to the made-up analysis or to the edit
    // therefore also calls for a new file.
    const auto archive = storeEditedProject();
    ASSERT_TRUE (storedOk);
    if (juce::SystemStats::getEnvironmentVariable ("KALORET_REGENERATE_GOLDEN", {}) == "1")
        ASSERT_TRUE (file.getParentDirectory().createDirectory() && file.replaceWithData (archive.data(), archive.size()));

    // After a regeneration this reads back the file just written, so an older archive is tested
    // only when the variable is not set to 1.
    juce::MemoryBlock stored;
    ASSERT_TRUE (file.loadFileAsData (stored)) << file.getFullPathName();

    makeController();
    const auto first = addTake (0);
    const auto lead = addTake (3);
    ASSERT_TRUE (host->restore ({ (const uint8_t*) stored.getData(), (const uint8_t*) stored.getData() + stored.getSize() }));

    ASSERT_NE (clipOf (lead), nullptr);
    ASSERT_NE (clipOf (first), nullptr);
    EXPECT_FLOAT_EQ (clipOf (lead)->notes.front().pitch, editedPitch);
    EXPECT_FLOAT_EQ (clipOf (first)->notes.front().pitch, originalPitch);
    EXPECT_EQ (trackOf (lead.sequence)->document.getProcessingRegions().size(), 1u);
    EXPECT_TRUE (PitchTrackTask::getInstance()->containsKey (juce::String (sourceId (3))));
}

} // namespace
} // namespace kaloret::test
