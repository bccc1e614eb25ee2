/*
 * Drives an ARA plug-in through a simulated host and checks what its controller, tracks and shared
 * analysis task make of the host's edits. A test makes a controller, adds host objects inside
 * host->edit blocks, then inspects the plug-in's side: the track of a region sequence, its
 * document with clips, placements and waiting records, and the queue of PitchTrackTask. That task
 * finds results by the name given to the audio source, so a test either stores a result first or
 * pumps messages until a real analysis ends. Change notifications reach the host's call log
 * through notifyModelUpdates, which has to run before the calls are counted.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "plugin/AraHostFixture.h"
#include "support/KnownAnalysisJob.h"
#include "support/MemoryAudioReader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kaloret::test
{
namespace
{

using ara::test::HostModification;
using ara::test::HostRegion;
using ara::test::HostSequence;
using ara::test::HostSource;

// Samples per second of the synthesised voices and of the sources handed to the host, so a take of
// 1.0 s holds 48000 samples.
constexpr double rate = 48000.0;

// The lookups here start from a host-side object, turn it into the plug-in's object with
// host->plugInObject, and use that pointer as the key into the document's id maps. The id found
// there then leads to the clip or placement in the edit model.
class AraRoad : public AraHostFixture
{
protected:
    /** Stores the analysis a correct tracker gives for a take of known notes under its key,
        so that no job runs for it. */
    static std::vector<float> storeKnownTake (const std::string& key, const std::vector<KnownNote>& notes, double seconds,
                                              int storedVersion = -1)
    {
        // The resize pads the voice with silence, or cuts it, to exactly the requested length. The
        // same samples are returned, so that the source a test adds has the audio its stored
        // result was made from.
        auto voice = makeKnownNotesVoice (notes, rate);
        voice.resize ((size_t) (seconds * rate), 0.0f);
        MemoryAudioReader reader ({ voice }, rate);
        ClipAnalysis request;
        request.reader = &reader;
        request.clipKey = key;
        auto result = makeKnownAnalysis (request, notes);
        // The reader lives on this function's stack, while the stored result outlives the call.
        // Without this reset the task would hold a dangling pointer.
        result.reader = nullptr;
        result.storedVersion = storedVersion;
        if (storedVersion == 1)
            result.boundaryStrengthAlt.clear();   // a list the first archive version lacks
        PitchTrackTask::getInstance()->storeRestoredResult (result);
        return voice;
    }

    // Splitting one of these two notes gives three, the count by which later tests tell an edited
    // clip from one built afresh from the analysis. The list is static, so the returned reference
    // stays valid.
    static const std::vector<KnownNote>& twoNotes()
    {
        static const std::vector<KnownNote> notes { { 0.1, 0.4, 220.0 }, { 0.5, 0.8, 330.0 } };
        return notes;
    }

    // Null means that the region has no placement id yet, as while it waits for its analysis. The
    // pointer leads into the edit model, so look it up again after an edit instead of keeping it.
    const ClipPlacement* placementOf (ARATrack& track, HostRegion* region)
    {
        const auto& ids = track.document.hostPlacementIds;
        const auto found = ids.find (host->plugInObject (region));
        return found != ids.end() ? track.document.editModel.findPlacement (found->second) : nullptr;
    }

    // Clips are keyed by modification and placements by region, so a modification can have its
    // clip while its region is still waiting. Null means that no clip exists for the modification.
    const NoteModel* clipOf (ARATrack& track, HostModification* modification)
    {
        const auto& ids = track.document.araObjectClipIds;
        const auto found = ids.find (host->plugInObject (modification));
        return found != ids.end() ? track.document.editModel.findNoteModel (found->second) : nullptr;
    }

    // True for stored results as well as for those of a finished job, and also for an incomplete
    // one, so it can't tell whether a result still needs another analysis.
    static bool analysed (const std::string& key)
    {
        return PitchTrackTask::getInstance()->containsKey (juce::String (key));
    }

    /** The user splits the clip's first note in two, as the split command does. */
    void splitFirstNote (ARATrack& track, HostModification* modification, HostRegion* region)
    {
        // Both at() calls throw when the clip or the placement has no id, and front() needs at
        // least one note. Call this once the region is placed. The split time is worked out from
        // the reference before splitNoteAt changes the list: a note from 0.1 to 0.4 is cut at
        // 0.25.
        auto& document = track.document;
        const auto clipId = document.araObjectClipIds.at (host->plugInObject (modification));
        const auto& first = document.editModel.findNoteModel (clipId)->notes.front();
        document.editModel.splitNoteAt (clipId, 0, (first.start + first.end) / 2,
                                        document.hostPlacementIds.at (host->plugInObject (region)));
    }

    static int countCalls (const std::vector<std::string>& calls, const std::string& call)
    {
        return (int) std::count (calls.begin(), calls.end(), call);
    }
};

TEST_F (AraRoad, ASourceIsAnalysedOnceItsSamplesMayBeReadAndItsRegionAppearsWhenTheAnalysisEnds)
{
    makeController();
    // No result is stored under "take" here, unlike in the tests that use storeKnownTake, so the
    // notes have to come from a real job.
    const auto voice = makeKnownNotesVoice (twoNotes(), rate);
    auto* task = PitchTrackTask::getInstance();

    HostSequence* sequence = nullptr;
    HostSource* source = nullptr;
    HostModification* modification = nullptr;
    HostRegion* region = nullptr;
    host->edit ([&]
    {
        sequence = host->addRegionSequence ("Lead", 0);
        source = host->addAudioSource ("take", { voice }, rate);
        modification = host->addAudioModification (source, "mod");
        region = host->addPlaybackRegion (modification, sequence, 1.0, 0.9);
    });

    // Without samples access nothing is queued, and the region waits.
    EXPECT_EQ (task->getNumPending() + task->getNumJobs(), 0);
    // The track exists as soon as the edit ends, even though its region has nothing to show yet.
    auto* track = trackOf (sequence);
    EXPECT_EQ (placementOf (*track, region), nullptr);

    host->edit ([&] { host->enableSamplesAccess (source, true); });
    // Pending and running jobs are added up because the job may already have been started when the
    // count is taken.
    EXPECT_EQ (task->getNumPending() + task->getNumJobs(), 1);

    // The region added before the analysis shows up when it ends, without another edit.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return placementOf (*track, region) != nullptr; }, 60000));
    EXPECT_TRUE (analysed ("take"));
    const auto* placement = placementOf (*track, region);
    EXPECT_DOUBLE_EQ (placement->start, 1.0);
    // The end is the start plus the duration, 1.0 + 0.9. The sum is compared with a tolerance
    // because 0.9 has no exact binary form.
    EXPECT_NEAR (placement->hostEnd, 1.9, 1e-9);
    ASSERT_NE (clipOf (*track, modification), nullptr);
    EXPECT_FALSE (track->isWaitingFor (host->plugInObject (modification)));

    host->clearCalls();
    host->notifyModelUpdates();
    const auto calls = host->getCalls();
    EXPECT_EQ (countCalls (calls, "contentChanged region mod@1.000000 29"), 1);
    EXPECT_EQ (countCalls (calls, "contentChanged modification mod 29"), 1);
    EXPECT_EQ (countCalls (calls, "contentChanged source take 29"), 1);

    const auto progress = host->getProgress()["take"];
    // With at least two entries, front and back are different reports, so a lone entry can't pass
    // for both the start and the end. The assertion also keeps front() and back() off an empty
    // list.
    ASSERT_GE (progress.size(), 2u);
    EXPECT_EQ (progress.front().first, ara::AnalysisProgressState::started);
    EXPECT_EQ (progress.back().first, ara::AnalysisProgressState::completed);
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraRoad, ANoteEditReachesTheHostAsASignalAndNotesChangeAndAChangeOfAllClipsAsEverything)
{
    makeController();
    // The stored result lets the region be placed within the edit itself, so this test pumps no
    // messages.
    const auto voice = storeKnownTake ("take", twoNotes(), 1.0);

    HostSequence* sequence = nullptr;
    HostModification* modification = nullptr;
    HostRegion* region = nullptr;
    host->edit ([&]
    {
        sequence = host->addRegionSequence ("Lead", 0);
        auto* source = host->addAudioSource ("take", { voice }, rate);
        host->enableSamplesAccess (source, true);
        modification = host->addAudioModification (source, "mod");
        region = host->addPlaybackRegion (modification, sequence, 0.0, 1.0);
    });

    auto* track = trackOf (sequence);
    ASSERT_NE (placementOf (*track, region), nullptr);
    // Delivers the notifications left over from the setup. Otherwise they would go out with the
    // first case's update and be mixed up with the note edit's.
    host->notifyModelUpdates();

    // The cases run in order on the same track, and each one's notifications are delivered before
    // the next begins. The scope is the number logged at the end of the contentChanged line: 28
    // for the note edit, 0 for the change of all clips.
    struct Case { const char* name; std::function<void()> change; int scope; };
    const Case cases[] = {
        { "note edit", [&] { splitFirstNote (*track, modification, region); }, 28 },
        { "all clips", [&] { track->document.notifyHostOfChange (-1, false, false); }, 0 },
    };

    for (const auto& c : cases)
    {
        host->clearCalls();
        c.change();
        EXPECT_TRUE (host->getCalls().empty()) << c.name;   // nothing reaches the host before its model update

        host->notifyModelUpdates();
        const auto calls = host->getCalls();
        EXPECT_EQ (countCalls (calls, "contentChanged modification mod " + std::to_string (c.scope)), 1) << c.name;
        EXPECT_EQ (countCalls (calls, "contentChanged region mod@0.000000 " + std::to_string (c.scope)), 1) << c.name;
    }
    EXPECT_TRUE (host->getBreaches().empty());
}

// The stretch is the play duration divided by the part of the modification's time that lies inside
// the source. In the last case the range runs from 2 to 12, but the source ends at 10, so 8 s
// remain and 16 / 8 gives 2.0, where 16 / 10 would give 1.6. The record's sourceEnd isn't cut and
// stays 2 + 10 = 12. Without the stretch flag the factor is 1.0 whatever the durations.
TEST_F (AraRoad, RegionsAreQueuedWithTheStretchOfTheModificationTimeTheSourceHolds)
{
    struct Case { const char* name; double playDuration, modificationStart, modificationDuration; bool stretched;
                  double stretch, sourceEnd; };
    const Case cases[] = {
        { "8 s over 4 s stretched", 8.0, 0.0, 4.0, true, 2.0, 4.0 },
        { "8 s over 4 s", 8.0, 0.0, 4.0, false, 1.0, 4.0 },
        { "past the source's end", 16.0, 2.0, 10.0, true, 2.0, 12.0 },
    };

    makeController();
    // Silence will do, since the test reads the waiting record and no notes. The length matters:
    // it is the limit that the last case runs past.
    std::vector<float> tenSeconds ((size_t) (10.0 * rate), 0.0f);

    for (const auto& c : cases)
    {
        // The source's analysis has not ended, so the region's record waits in the document.
        HostSequence* sequence = nullptr;
        HostRegion* region = nullptr;
        host->edit ([&]
        {
            sequence = host->addRegionSequence ("Lead", 0);
            // The case name makes each source's key its own, so the cases sharing this controller
            // can't find each other's results or jobs.
            auto* source = host->addAudioSource (std::string ("take ") + c.name, { tenSeconds }, rate);
            host->enableSamplesAccess (source, true);
            region = host->addPlaybackRegion (host->addAudioModification (source, std::string ("mod ") + c.name), sequence,
                                              3.0, c.playDuration, c.modificationStart);
            // addPlaybackRegion is given the play duration and the start in the modification, so
            // the modification duration and the stretch flag are set here. This happens in the
            // same edit, before the record is checked.
            host->updatePlaybackRegion (region, [&] (ara::PlaybackRegionProperties& p)
            {
                p.durationInModificationTime = c.modificationDuration;
                p.transformationFlags = c.stretched ? ara::PlaybackTransformation::timeStretch : 0;
            });
        });

        // A reference to the document's own list, so the check after the second edit sees the
        // updated record. Each case adds its own sequence, which is why exactly one record is
        // expected.
        const auto& records = trackOf (sequence)->document.pendingAraClips;
        ASSERT_EQ (records.size(), 1u) << c.name;
        EXPECT_EQ (records.front().region, host->plugInObject (region)) << c.name;
        EXPECT_DOUBLE_EQ (records.front().stretch, c.stretch) << c.name;
        EXPECT_DOUBLE_EQ (records.front().playStart, 3.0) << c.name;
        EXPECT_DOUBLE_EQ (records.front().playEnd, 3.0 + c.playDuration) << c.name;
        EXPECT_DOUBLE_EQ (records.front().sourceStart, c.modificationStart) << c.name;
        EXPECT_DOUBLE_EQ (records.front().sourceEnd, c.sourceEnd) << c.name;

        // A later change of the region is passed on to its waiting record the same way.
        host->edit ([&] { host->updatePlaybackRegion (region, [] (ara::PlaybackRegionProperties& p) { p.durationInPlaybackTime *= 2.0; }); });
        // Doubling the play time over an unchanged source part doubles the factor, from 2.0 to
        // 4.0, for stretched regions. An unstretched region keeps 1.0.
        EXPECT_DOUBLE_EQ (records.front().stretch, c.stretch * (c.stretched ? 2.0 : 1.0)) << c.name;
    }
}

TEST_F (AraRoad, LogicsPlacementsAreNamedByTheirIdsWhateverTheHostCallsTheRegion)
{
    for (const auto kind : { HostKind::logic, HostKind::reaper })
    {
        // Set before makeController, so that the controller and everything built through it see
        // this host kind from the start.
        setHostKindForTesting (kind);
        makeController();
        const auto voice = storeKnownTake ("take", twoNotes(), 1.0);

        HostSequence* sequence = nullptr;
        HostRegion* region = nullptr;
        host->edit ([&]
        {
            sequence = host->addRegionSequence ("Lead", 0);
            auto* source = host->addAudioSource ("take", { voice }, rate);
            host->enableSamplesAccess (source, true);
            region = host->addPlaybackRegion (host->addAudioModification (source, "mod"), sequence, 0.0, 1.0);
            host->updatePlaybackRegion (region, [] (ara::PlaybackRegionProperties& p) { p.name = std::string ("Verse take"); });
        });

        auto* track = trackOf (sequence);
        const auto* placement = placementOf (*track, region);
        ASSERT_NE (placement, nullptr);
        const auto id = track->document.hostPlacementIds.at (host->plugInObject (region));
        // A placement without a name is numbered from 1.
        EXPECT_EQ (placement->name, kind == HostKind::logic ? "Clip " + juce::String (id + 1) : juce::String ("Verse take"));
        host.reset();
    }
}

// A region that waits for its analysis holds a reader of its own, apart from the one the analysis
// uses. Removing the region has to release that one and leave the other open.
TEST_F (AraRoad, RemovingARegionWhoseRecordWaitsForItsAnalysisClosesItsReader)
{
    auto& ctl = makeController();
    const auto voice = makeKnownNotesVoice (twoNotes(), rate);

    HostSequence* sequence = nullptr;
    HostRegion* region = nullptr;
    host->edit ([&]
    {
        sequence = host->addRegionSequence ("Lead", 0);
        auto* source = host->addAudioSource ("take", { voice }, rate);
        host->enableSamplesAccess (source, true);
        region = host->addPlaybackRegion (host->addAudioModification (source, "mod"), sequence, 0.0, 1.0);
    });

    // The analysis's reader and the waiting record's reader.
    const int readers = ctl.getNumSourceReaders();
    ASSERT_GE (readers, 1);
    // Fetched while the host region still exists, because the check after the removal needs the
    // plug-in's pointer. The region counts as placed even while it waits.
    auto* removed = host->plugInObject (region);
    EXPECT_TRUE (trackOf (sequence)->isPlacedRegion (removed));

    host->edit ([&] { host->removePlaybackRegion (region); });
    // Exactly one fewer: an unchanged count would mean that the waiting record leaked its reader,
    // and a larger drop that the running analysis lost its own.
    EXPECT_EQ (ctl.getNumSourceReaders(), readers - 1);
    EXPECT_FALSE (trackOf (sequence)->isPlacedRegion (removed));
    EXPECT_TRUE (host->getBreaches().empty());
}

// Runs once with order index 2 and once with -1, which stands for a track without an index. The
// split must survive in both rounds, but removedTrackStates gets an entry just for index 2.
TEST_F (AraRoad, ATrackDeletedAndUndoneComesBackWithItsEditsAndOnlyTracksWithAnIndexKeepTheirState)
{
    for (const int orderIndex : { 2, -1 })
    {
        makeController();
        const auto voice = storeKnownTake ("take", twoNotes(), 1.0);

        HostSequence* sequence = nullptr;
        HostModification* modification = nullptr;
        HostRegion* region = nullptr;
        host->edit ([&]
        {
            sequence = host->addRegionSequence ("Lead", orderIndex);
            auto* source = host->addAudioSource ("take", { voice }, rate);
            host->enableSamplesAccess (source, true);
            modification = host->addAudioModification (source, "mod");
            region = host->addPlaybackRegion (modification, sequence, 0.0, 1.0);
        });

        auto* track = trackOf (sequence);
        ASSERT_NE (placementOf (*track, region), nullptr);
        splitFirstNote (*track, modification, region);
        ASSERT_EQ (clipOf (*track, modification)->notes.size(), 3u);

        // The host shows the track: its selection makes the track's index the current generation.
        getSharedTrackDataRegistry()->currentGeneration = orderIndex;
        const auto deleted = host->deleteTrackForUndo (sequence);
        // A reference to the manager's container, so the later empty() check shows that undoing
        // the deletion used up the kept entry.
        auto& kept = MainComponentManager::getInstance()->removedTrackStates;
        EXPECT_EQ (kept.count (orderIndex), orderIndex == -1 ? 0u : 1u) << orderIndex;

        // The undo returns a sequence whose track is looked up afresh; the earlier track pointer
        // belongs to the deleted one. The modification wasn't deleted with the track, so it still
        // serves as the key.
        auto* restored = trackOf (host->undoTrackDeletion (deleted));
        ASSERT_NE (restored, nullptr);
        ASSERT_NE (clipOf (*restored, modification), nullptr);
        // Three notes show that the split came back. A clip rebuilt from the stored analysis would
        // have two.
        EXPECT_EQ (clipOf (*restored, modification)->notes.size(), 3u) << orderIndex;
        EXPECT_TRUE (kept.empty()) << orderIndex;
        EXPECT_TRUE (host->getBreaches().empty());
        host.reset();
    }
}

TEST_F (AraRoad, ACloneShowsTheNotesOfAnEditedOriginalAtOnceAndNothingOfOneWithoutNotes)
{
    for (const bool originalHasNotes : { true, false })
    {
        makeController();
        const auto voice = storeKnownTake ("take", twoNotes(), 1.0);

        HostSequence* sequence = nullptr;
        HostSource* source = nullptr;
        HostModification* original = nullptr;
        HostRegion* region = nullptr;
        host->edit ([&]
        {
            sequence = host->addRegionSequence ("Lead", 0);
            // In the second round the source's name has no stored result and samples access stays
            // off, so no analysis can supply notes for the original.
            source = host->addAudioSource (originalHasNotes ? "take" : "unanalysed", { voice }, rate);
            host->enableSamplesAccess (source, originalHasNotes);
            original = host->addAudioModification (source, "mod");
            region = host->addPlaybackRegion (original, sequence, 0.0, 1.0);
        });

        auto* track = trackOf (sequence);
        // The original has no clip in the other round, and splitFirstNote would throw on the
        // missing id.
        if (originalHasNotes)
            splitFirstNote (*track, original, region);

        HostModification* copy = nullptr;
        host->edit ([&]
        {
            copy = host->cloneAudioModification (original, "copy");
            host->addPlaybackRegion (copy, sequence, 2.0, 1.0);
        });

        if (originalHasNotes)
        {
            ASSERT_NE (clipOf (*track, copy), nullptr);
            // Three notes mean that the copy took over the edited notes. Built from the stored
            // analysis of "take" it would have two.
            EXPECT_EQ (clipOf (*track, copy)->notes.size(), 3u);
        }
        else
        {
            EXPECT_EQ (clipOf (*track, copy), nullptr);
            // Having no clip must not mean that the copy is forgotten: the track either knows the
            // modification or lists it as waiting, and either state is accepted.
            EXPECT_TRUE (track->knowsModification (host->plugInObject (copy)) || track->isWaitingFor (host->plugInObject (copy)));
        }
        host.reset();
    }
}

// Follows one modification and its region through three states: stored analysis without samples
// access, access granted, and both removed. Notes become available in step with the clip and the
// placement, while tempo entries are refused even when notes exist.
TEST_F (AraRoad, TheHostLearnsOfModificationAndRegionNotesOnceTheirClipExistsAndADestroyedModificationTakesItsClipAlong)
{
    auto& ctl = makeController();
    const auto voice = storeKnownTake ("take", twoNotes(), 1.0);

    HostSequence* sequence = nullptr;
    HostSource* source = nullptr;
    HostModification* modification = nullptr;
    HostRegion* region = nullptr;
    host->edit ([&]
    {
        sequence = host->addRegionSequence ("Lead", 0);
        source = host->addAudioSource ("take", { voice }, rate);
        modification = host->addAudioModification (source, "mod");
        region = host->addPlaybackRegion (modification, sequence, 0.0, 1.0);
    });

    // The modification's clip is built from the stored analysis; its region waits for the samples.
    const auto notes = ara::kARAContentTypeNotes;
    EXPECT_TRUE (ctl.isAudioModificationContentAvailable (host->plugInObject (modification), notes));
    EXPECT_FALSE (ctl.isAudioModificationContentAvailable (host->plugInObject (modification), ara::kARAContentTypeTempoEntries));
    EXPECT_FALSE (ctl.isPlaybackRegionContentAvailable (host->plugInObject (region), notes));

    host->edit ([&] { host->enableSamplesAccess (source, true); });
    EXPECT_TRUE (ctl.isAudioModificationContentAvailable (host->plugInObject (modification), notes));
    EXPECT_TRUE (ctl.isPlaybackRegionContentAvailable (host->plugInObject (region), notes));
    EXPECT_FALSE (ctl.isPlaybackRegionContentAvailable (host->plugInObject (region), ara::kARAContentTypeTempoEntries));
    EXPECT_EQ (ctl.getPlaybackRegionContentGrade (host->plugInObject (region), notes), ara::ContentGrade::detected);

    auto* track = trackOf (sequence);
    // Taken before the removal, since the host's modification can't be asked for it afterwards. It
    // then serves to check that the track has dropped the modification.
    auto* plugInModification = host->plugInObject (modification);
    host->edit ([&]
    {
        // The region goes first because it refers to the modification. Both id maps must end up
        // empty, as a leftover entry would be keyed by a pointer to a destroyed object.
        host->removePlaybackRegion (region);
        host->removeAudioModification (modification);
    });
    EXPECT_FALSE (track->knowsModification (plugInModification));
    EXPECT_TRUE (track->document.araObjectClipIds.empty());
    EXPECT_TRUE (track->document.hostPlacementIds.empty());
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraRoad, ASourceWhoseAccessEndsMidAnalysisStoresNothingAndIsAnalysedWhenAccessReturns)
{
    makeController();
    auto voice = makeKnownNotesVoice (twoNotes(), rate);
    // Padding the take to 20 s, or 960000 samples, gives the analysis much more to work through
    // than the notes alone, so that access can end while it is under way.
    voice.resize ((size_t) (20.0 * rate), 0.0f);

    HostSource* source = nullptr;
    host->edit ([&] { source = host->addAudioSource ("take", { voice }, rate); });
    // Granting and ending access are separate edits, so the plug-in handles each change on its own
    // and really starts a job before it has to stop it.
    host->edit ([&] { host->enableSamplesAccess (source, true); });
    host->edit ([&] { host->enableSamplesAccess (source, false); });

    auto* task = PitchTrackTask::getInstance();
    // These checks run without pumping messages first: by the time the edit returns, the job must
    // be gone and its readers closed, with no partial result left under the key.
    EXPECT_FALSE (analysed ("take"));
    EXPECT_EQ (task->getNumPending() + task->getNumJobs(), 0);
    EXPECT_EQ (host->getOpenAudioReaderCount(), 0);

    host->edit ([&] { host->enableSamplesAccess (source, true); });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return analysed ("take"); }, 120000));
    EXPECT_TRUE (task->getResult ("take").fundamentalBins.size() > 0);
    EXPECT_TRUE (host->getBreaches().empty());
}

// The stored result is complete, so neither host kind may queue a job. There is no modification or
// region here, so the reader counted for cubase10 is held for the source alone.
TEST_F (AraRoad, ADocumentFindingACompleteResultQueuesNothingAndKeepsAReaderOnlyOnSteinbergsHosts)
{
    for (const auto kind : { HostKind::reaper, HostKind::cubase10 })
    {
        setHostKindForTesting (kind);
        auto& ctl = makeController();
        const auto voice = storeKnownTake ("take", twoNotes(), 1.0);
        host->edit ([&]
        {
            auto* source = host->addAudioSource ("take", { voice }, rate);
            host->enableSamplesAccess (source, true);
        });

        auto* task = PitchTrackTask::getInstance();
        EXPECT_EQ (task->getNumPending() + task->getNumJobs(), 0);
        EXPECT_EQ (ctl.getNumSourceReaders(), kind == HostKind::cubase10 ? 1 : 0);
        host.reset();
    }
}

TEST_F (AraRoad, AResultOfTheFirstArchiveVersionIsAnalysedAgainWithTheClipsNotesKept)
{
    makeController();
    // Version 1 makes storeKnownTake empty boundaryStrengthAlt, which leaves a result that has
    // notes but still asks for an additional analysis.
    const auto voice = storeKnownTake ("take", twoNotes(), 1.0, 1);
    auto* task = PitchTrackTask::getInstance();

    HostSequence* sequence = nullptr;
    HostModification* modification = nullptr;
    host->edit ([&]
    {
        sequence = host->addRegionSequence ("Lead", 0);
        auto* source = host->addAudioSource ("take", { voice }, rate);
        host->enableSamplesAccess (source, true);
        modification = host->addAudioModification (source, "mod");
        host->addPlaybackRegion (modification, sequence, 0.0, 1.0);
    });

    // The clip shows the stored notes at once; the lists the old version lacks come from a
    // new analysis of the source.
    auto* track = trackOf (sequence);
    ASSERT_NE (clipOf (*track, modification), nullptr);
    EXPECT_EQ (clipOf (*track, modification)->notes.size(), 2u);
    // Finding a result under the key isn't enough to skip the job here, in contrast to a complete
    // result, which queues nothing.
    EXPECT_EQ (task->getNumPending() + task->getNumJobs(), 1);

    // Waiting for the key to appear would end at once, as the old result already has it. The loop
    // therefore waits until the result is complete and the queue is empty.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! task->getResult ("take").needsAdditionalAnalysis()
                                                 && task->getNumPending() + task->getNumJobs() == 0; }, 60000));
    EXPECT_FALSE (task->getResult ("take").boundaryStrengthAlt.empty());
    // The new analysis fills in the missing list without disturbing the clip, which still has its
    // two notes.
    EXPECT_EQ (clipOf (*track, modification)->notes.size(), 2u);
    EXPECT_TRUE (host->getBreaches().empty());
}

} // namespace
} // namespace kaloret::test
