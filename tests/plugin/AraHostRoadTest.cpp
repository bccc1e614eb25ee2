// The road of a host's audio through the plug-in, driven by the simulated host as a DAW
// drives it: real analyses of generated takes of known notes, their progress in the host's
// log, the clips at the regions' times, the notifications the host hears at its model
// updates, and what the tracks of one host document share.

#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/threads/GlobalThreadPool.h"
#include "model/SelectionCommands.h"
#include "plugin/AraHostFixture.h"
#include "support/KnownAnalysisJob.h"
#include "support/MemoryAudioReader.h"
#include "view/ZoomMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kaloret::test
{
namespace
{

using ara::test::HostModification;
using ara::test::HostRegion;
using ara::test::HostSequence;
using ara::test::HostSource;

// Voices are generated and declared to the host at this one rate, so seconds and samples convert
// the same way everywhere: a take of 1.0 second has 48000 samples.
constexpr double takeRate = 48000.0;

/** A take of known notes: A3 then E4 in every second of it. */
std::vector<KnownNote> notesOf (double seconds)
{
    std::vector<KnownNote> notes;
    // Whole seconds alone get notes, so a length of 2.5 yields four notes and leaves the last half
    // second without any.
    for (int second = 0; second + 1 <= (int) seconds; ++second)
    {
        // Both notes keep clear of each other and of the second's edges: silence lasts 0.1 s
        // between them (0.45 to 0.55) and 0.2 s across seconds (0.9 to 1.1).
        notes.push_back ({ second + 0.1, second + 0.45, 220.0 });
        notes.push_back ({ second + 0.55, second + 0.9, 329.63 });
    }
    return notes;
}

std::vector<float> takeOf (double seconds)
{
    auto voice = makeKnownNotesVoice (notesOf (seconds), takeRate);
    // Brings the voice to the exact length the regions rely on, filling with silence after the
    // last note, which ends 0.1 s before a whole second.
    voice.resize ((size_t) (seconds * takeRate), 0.0f);
    return voice;
}

// Matches whole strings, so a call that differs just in its trailing number or its region's time
// counts as a different one.
int timesCalled (const std::vector<std::string>& calls, const std::string& call)
{
    return (int) std::count (calls.begin(), calls.end(), call);
}

/** The progress texts the analysis queue shows on a document. */
struct RecordingProgressDisplay : AnalysisProgressDisplay
{
    // Keeps the text of every call, repeats included, and hideProgress() leaves the list alone, so
    // a test can look afterwards for a text that was shown in passing.
    void showProgress (const juce::String& text, double, bool) override   { texts.add (text); }
    void hideProgress() override {}
    bool isDocumentVisible() const override   { return false; }
    juce::StringArray texts;
};

/** Takes one of the pool's places for analyses until released, so that an analysis queued
    meanwhile waits in the pool while the queue shows its progress. */
struct PoolPlaceHolder : GlobalThreadPoolJob
{
    // The event is held by reference and belongs to the test, which frees the job by signalling
    // it.
    explicit PoolPlaceHolder (juce::WaitableEvent& releaseToUse) : release (releaseToUse) {}
    JobStatus runJob() override
    {
        // Waits in steps of 5 ms rather than without limit, so that a request to exit is noticed
        // between steps. Otherwise the pool could not stop this job before the event is signalled.
        while (! release.wait (5) && ! shouldExit()) {}
        return jobHasFinished;
    }
    juce::WaitableEvent& release;
};

// Follows objects of the simulated host into the plug-in's edit models and the shared analysis
// task. The lookups return null while something has not arrived, so tests can poll them through
// pumpUntil() as well as assert on them directly after an edit, where the plug-in must have acted
// without any further messages.
class AraHostRoad : public AraHostFixture
{
protected:
    // The default limit of 120000 ms, two minutes, leaves room for real analyses. Tests assert on
    // the result, so running out of time ends them before they use what did not arrive.
    static bool pumpUntil (const std::function<bool()>& condition, int milliseconds = 120000)
    {
        return pumpMessagesUntil (condition, milliseconds);
    }

    // Goes in steps from the host's region to the plug-in's object, to the placement id, to the
    // placement. A region without an id and an id without a placement both give null. The owner
    // must be the host that made the region, since a test may run several hosts.
    static const ClipPlacement* placementOf (ARATrack& track, ara::test::SimulatedHost& owner, HostRegion* region)
    {
        const auto& ids = track.document.hostPlacementIds;
        const auto found = ids.find (owner.plugInObject (region));
        return found != ids.end() ? track.document.editModel.findPlacement (found->second) : nullptr;
    }

    // The same path for a modification, through the ids of clips: it reaches the notes, which
    // belong to the modification, while times belong to the placements of its regions.
    static const NoteModel* clipOf (ARATrack& track, ara::test::SimulatedHost& owner, HostModification* modification)
    {
        const auto& ids = track.document.araObjectClipIds;
        const auto found = ids.find (owner.plugInObject (modification));
        return found != ids.end() ? track.document.editModel.findNoteModel (found->second) : nullptr;
    }

    // The key is the id the test gave to addAudioSource(). The task is a single instance for all
    // documents, so this tells about a result whichever host asked for it.
    static bool analysed (const char* key)   { return PitchTrackTask::getInstance()->containsKey (key); }

    // Adds the pending analyses to those already handed on as jobs, so the count does not depend
    // on how far an analysis has got when it is asked for.
    static int queued()
    {
        auto* task = PitchTrackTask::getInstance();
        return task->getNumPending() + task->getNumJobs();
    }

    /** Outlives the tracks, which show their progress on it to the end. */
    RecordingProgressDisplay display;
};

//==============================================================================
TEST_F (AraHostRoad, AnAnalysedTakeReportsItsProgressAndEveryModificationOfTheTrackHearsOfAChangeOfAllClips)
{
    makeController();

    HostSequence* lead = nullptr;
    HostSequence* other = nullptr;
    HostSource* sources[3] {};
    HostModification* modifications[3] {};
    HostRegion* regions[3] {};
    host->edit ([&]
    {
        lead = host->addRegionSequence ("Lead", 0);
        other = host->addRegionSequence ("Double", 1);
        const char* ids[] { "take-a", "take-b", "take-c" };
        for (int i = 0; i < 3; ++i)
        {
            // The three takes spread over two tracks: mod-a at 0.0 and mod-b at 2.0 on the lead,
            // mod-c at 4.0 on the other. The notification cases below need two clips sharing a
            // track and one apart from them.
            sources[i] = host->addAudioSource (ids[i], { takeOf (1.0) }, takeRate);
            modifications[i] = host->addAudioModification (sources[i], std::string ("mod-") + "abc"[i]);
            regions[i] = host->addPlaybackRegion (modifications[i], i < 2 ? lead : other, 2.0 * i, 1.0);
        }
    });

    // No samples access: nothing is queued.
    EXPECT_EQ (queued(), 0);

    // Access is granted in an edit of its own, so that the queue can be checked both before it and
    // after it.
    host->edit ([&] { for (auto* source : sources) host->enableSamplesAccess (source, true); });
    EXPECT_EQ (queued(), 3);

    auto* track = trackOf (lead);
    auto* otherTrack = trackOf (other);
    // Waits for all three regions together, as the analyses may finish in any order.
    ASSERT_TRUE (pumpUntil ([&]
    {
        return placementOf (*track, *host, regions[0]) != nullptr && placementOf (*track, *host, regions[1]) != nullptr
            && placementOf (*otherTrack, *host, regions[2]) != nullptr;
    }));

    // Each region sits at its host time and plays the analysed notes.
    for (int i = 0; i < 3; ++i)
    {
        // Repeats the distribution used when the regions were added: the first two on the lead,
        // the third on the other track.
        auto& owner = i < 2 ? *track : *otherTrack;
        EXPECT_DOUBLE_EQ (placementOf (owner, *host, regions[i])->start, 2.0 * i);
        const auto* clip = clipOf (owner, *host, modifications[i]);
        ASSERT_NE (clip, nullptr);
        // A lower bound, because a real analysis may find more than the two notes generated. The
        // checks below therefore use the first and last note, not fixed indices.
        ASSERT_GE (clip->notes.size(), 2u) << i;
        // Pitches are in semitones with A4 = 440 Hz at 69: 220 Hz lies 12 below, at 57, and 329.63
        // Hz five below, at 64. Half a semitone of tolerance accepts an imprecise pitch but not a
        // neighbouring note.
        EXPECT_NEAR (clip->notes.front().pitch, 57.0f, 0.5f) << i;
        EXPECT_NEAR (clip->notes.back().pitch, 64.0f, 0.5f) << i;
    }

    // The host's progress log, sent at its model update: started, rising values, completed.
    host->notifyModelUpdates();
    for (const auto& [key, log] : host->getProgress())
    {
        // Three entries mean at least one value between start and completion; without that the
        // loop below would have nothing to check.
        ASSERT_GE (log.size(), 3u) << key;
        EXPECT_EQ (log.front().first, ara::AnalysisProgressState::started) << key;
        EXPECT_EQ (log.back().first, ara::AnalysisProgressState::completed) << key;
        // Covers the entries between the first and the last. With three entries that is index 1
        // alone, compared with index 0. Writing i + 1 < size avoids subtracting from an unsigned
        // size.
        for (size_t i = 1; i + 1 < log.size(); ++i)
        {
            EXPECT_EQ (log[i].first, ara::AnalysisProgressState::updated) << key;
            EXPECT_GE (log[i].second, log[i - 1].second) << key;
        }
    }
    // The loop above would also pass on an empty map, so the number of sources that reported is
    // checked as well.
    EXPECT_EQ (host->getProgress().size(), 3u);

    // Lets anything still due be sent before the cases start, so that it is not mistaken for the
    // effect of a case.
    host->notifyModelUpdates();
    const auto placementA = track->document.hostPlacementIds.at (host->plugInObject (regions[0]));

    struct Case
    {
        const char* name;
        std::function<void()> change;
        // Calls in heard must occur exactly once, so a doubled notification fails too; calls in
        // unheard must not occur at all.
        std::vector<std::string> heard, unheard;
    };
    // The first case raises note 0 of one placement by 1.0, which must reach mod-a and its region
    // but not mod-b on the same track. The second passes -1 for all clips: mod-a and mod-b both
    // hear of it, while mod-c, on the other track, does not. Regions are named by their
    // modification and start time.
    const Case cases[] = {
        { "a pitch edit of one clip",
          [&] { applyPitchToSelection (track->document.editModel, { { placementA, { 0 } } }, 1.0f, true, placementA); },
          { "contentChanged modification mod-a 28", "contentChanged region mod-a@0.000000 28" },
          { "contentChanged modification mod-b 28", "contentChanged modification mod-c 28", "contentChanged modification mod-b 0" } },
        { "a change of all clips",
          [&] { track->document.notifyHostOfChange (-1, false, false); },
          { "contentChanged modification mod-a 0", "contentChanged region mod-a@0.000000 0",
            "contentChanged modification mod-b 0", "contentChanged region mod-b@2.000000 0" },
          { "contentChanged modification mod-c 0" } },
    };

    for (const auto& c : cases)
    {
        // The log is emptied before the change and read after the model update, because
        // notifications go out at that update and not at the change itself.
        host->clearCalls();
        c.change();
        host->notifyModelUpdates();
        const auto calls = host->getCalls();
        for (const auto& call : c.heard)
            EXPECT_EQ (timesCalled (calls, call), 1) << c.name << ": " << call;
        for (const auto& call : c.unheard)
            EXPECT_EQ (timesCalled (calls, call), 0) << c.name << ": " << call;
    }
    EXPECT_TRUE (host->getBreaches().empty());
}

//==============================================================================
TEST_F (AraHostRoad, ASourceWhoseAccessEndsWhileItsAnalysisRunsStoresNothingAndIsAnalysedWhenAccessReturns)
{
    auto& ctl = makeController();
    HostSequence* sequence = nullptr;
    HostSource* source = nullptr;
    HostRegion* region = nullptr;
    host->edit ([&]
    {
        sequence = host->addRegionSequence ("Lead", 0);
        // Thirty seconds, 1440000 samples, give the job enough work that it is still reading when
        // the access is taken away.
        source = host->addAudioSource ("take", { takeOf (30.0) }, takeRate);
        host->enableSamplesAccess (source, true);
        region = host->addPlaybackRegion (host->addAudioModification (source, "mod"), sequence, 0.0, 30.0);
    });

    // The access ends while the job reads the take.
    ASSERT_TRUE (pumpUntil ([&] { return ctl.getAnalysisProgress (host->plugInObject (source)) > 0.02f; }));
    host->edit ([&] { host->enableSamplesAccess (source, false); });
    // Checked right after the edit, without running messages: by the time the host's edit returns,
    // the job must be gone and its reader closed, since the samples may no longer be read.
    EXPECT_EQ (queued(), 0);
    EXPECT_FALSE (analysed ("take"));
    EXPECT_EQ (host->getOpenAudioReaderCount(), 0);
    // A result still on its way would arrive with these messages, so the same check is made again
    // after them.
    runMessageLoop (200);
    EXPECT_FALSE (analysed ("take"));
    // The host still has its region, but without a result there are no notes to place for it.
    EXPECT_EQ (placementOf (*trackOf (sequence), *host, region), nullptr);

    // The source waited: it is analysed once the access returns, and its region placed.
    host->edit ([&] { host->enableSamplesAccess (source, true); });
    EXPECT_EQ (queued(), 1);
    ASSERT_TRUE (pumpUntil ([&] { return placementOf (*trackOf (sequence), *host, region) != nullptr; }));
    EXPECT_TRUE (analysed ("take"));
    EXPECT_TRUE (host->getBreaches().empty());
}

//==============================================================================
TEST_F (AraHostRoad, ASecondHostDocumentFindsTheCompleteResultQueuesNothingAndShowsTheNotesWithTheirKey)
{
    // Both hosts get the same samples under the same id, "take", which is what lets the second one
    // find the first one's result.
    const auto take = takeOf (1.0);

    // The first document analyses the take.
    makeController();
    HostSequence* first = nullptr;
    host->edit ([&]
    {
        first = host->addRegionSequence ("Lead", 0);
        auto* source = host->addAudioSource ("take", { take }, takeRate);
        host->enableSamplesAccess (source, true);
        host->addPlaybackRegion (host->addAudioModification (source, "mod"), first, 0.0, 1.0);
    });
    ASSERT_TRUE (pumpUntil ([&] { return ! trackOf (first)->document.editModel.placements.empty(); }));
    // A copy of the notes, to be compared with those of each second document below.
    const auto notes = trackOf (first)->document.editModel.noteModels.begin()->second->notes;
    const int key = trackOf (first)->document.sideBar.detectedKeyIndex;

    for (const auto kind : { HostKind::reaper, HostKind::cubase10 })
    {
        // Set before the second host creates its controller, so that the whole life of that
        // document runs under this kind of host.
        setHostKindForTesting (kind);
        // Made anew for each kind and destroyed at the end of the round, while the first document
        // stays open throughout.
        ara::test::SimulatedHost second;
        auto& secondController = static_cast<ARADocumentController&> (second.createDocumentController (makeAraFactoryConfig()));

        HostSequence* sequence = nullptr;
        HostRegion* region = nullptr;
        second.edit ([&]
        {
            sequence = second.addRegionSequence ("Lead", 0);
            auto* source = second.addAudioSource ("take", { take }, takeRate);
            second.enableSamplesAccess (source, true);
            // Starts at 4.0, unlike the first document's region at 0.0, so the start checked below
            // can only come from this region.
            region = second.addPlaybackRegion (second.addAudioModification (source, "mod"), sequence, 4.0, 1.0);
        });

        // Nothing queued; the reader made for the request went with it, and what is left is
        // the region's own reader or, on Steinberg's hosts, the one they share.
        EXPECT_EQ (queued(), 0);
        auto* track = secondController.findTrack (second.plugInObject (sequence));
        ASSERT_NE (track, nullptr);
        EXPECT_EQ (secondController.getNumSourceReaders(), 1);

        // The clip arrives at once, with the first document's notes and their key.
        const auto* placement = placementOf (*track, second, region);
        ASSERT_NE (placement, nullptr);
        EXPECT_DOUBLE_EQ (placement->start, 4.0);
        const auto& clip = *track->document.editModel.noteModels.begin()->second;
        ASSERT_EQ (clip.notes.size(), notes.size());
        // Compared for exact equality: the notes are those of the stored result, not of a new
        // analysis that might differ slightly.
        for (size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ (clip.notes[i].pitch, notes[i].pitch);
        EXPECT_TRUE (track->document.sideBar.showDetectedScalesButton.isEnabled());
        EXPECT_EQ (track->document.sideBar.detectedKeyIndex, key);
        // With no analysis run there is nothing to report, so the host must not hear even of a
        // start.
        EXPECT_TRUE (second.getProgress().empty());
        EXPECT_TRUE (second.getBreaches().empty());
    }
}

//==============================================================================
TEST_F (AraHostRoad, ACopyOfAnAnalysedClipOnAnotherTrackProposesItsKeyThere)
{
    makeController();
    HostSequence* lead = nullptr;
    HostSequence* other = nullptr;
    HostModification* original = nullptr;
    host->edit ([&]
    {
        lead = host->addRegionSequence ("Lead", 0);
        other = host->addRegionSequence ("Double", 1);
        auto* source = host->addAudioSource ("take", { takeOf (1.0) }, takeRate);
        host->enableSamplesAccess (source, true);
        original = host->addAudioModification (source, "mod");
        host->addPlaybackRegion (original, lead, 0.0, 1.0);
    });
    auto& analysedSide = trackOf (lead)->document.sideBar;
    ASSERT_TRUE (pumpUntil ([&] { return ! trackOf (lead)->document.editModel.placements.empty(); }));
    // Makes sure that a key was detected here at all; otherwise the comparisons at the end could
    // match without meaning anything.
    ASSERT_TRUE (analysedSide.showDetectedScalesButton.isEnabled());

    auto& copySide = trackOf (other)->document.sideBar;
    // The other track has no region yet. Its button must be off now, so that finding it on later
    // is the effect of the copy.
    EXPECT_FALSE (copySide.showDetectedScalesButton.isEnabled());
    host->edit ([&] { host->addPlaybackRegion (host->cloneAudioModification (original, "copy"), other, 3.0, 1.0); });

    // The copy's notes came without an analysis; the track's empty key boxes take their key.
    ASSERT_FALSE (trackOf (other)->document.editModel.noteModels.empty());
    EXPECT_TRUE (copySide.showDetectedScalesButton.isEnabled());
    EXPECT_EQ (copySide.detectedKeyIndex, analysedSide.detectedKeyIndex);
    EXPECT_EQ (copySide.keyBox.getSelectedId(), analysedSide.keyBox.getSelectedId());
    EXPECT_EQ (copySide.scaleBox.getSelectedId(), analysedSide.scaleBox.getSelectedId());
    EXPECT_TRUE (host->getBreaches().empty());
}

//==============================================================================
TEST_F (AraHostRoad, AVersionOneResultIsAnalysedAgainAsAnAdditionalAnalysisThatKeepsTheNotesAndTellsTheHost)
{
    const auto take = takeOf (10.0);
    makeController();

    // What an archive of the first format restores: a result without the lists format 2 added.
    MemoryAudioReader reader ({ take }, takeRate);
    ClipAnalysis request;
    request.reader = &reader;
    // Must equal the id the source gets below, since the stored result is found by this key.
    request.clipKey = "take";
    auto stored = makeKnownAnalysis (request, notesOf (10.0));
    // The reader is local to this test, while the task that takes the result is shared and
    // outlives it, so the pointer must not be stored.
    stored.reader = nullptr;
    stored.storedVersion = 1;
    stored.sibilantHarmonics.clear();
    stored.boundaryStrengthAlt.clear();
    // Confirms that the lowered version and emptied lists really make the result incomplete; with
    // a complete one the test would wait for an analysis that does not come.
    ASSERT_TRUE (stored.needsAdditionalAnalysis());
    PitchTrackTask::getInstance()->storeRestoredResult (stored);

    HostSequence* sequence = nullptr;
    HostSource* source = nullptr;
    host->edit ([&]
    {
        sequence = host->addRegionSequence ("Lead", 0);
        source = host->addAudioSource ("take", { take }, takeRate);
        // Access is not enabled here, unlike in most other tests, so that the display can be set
        // and the pool filled before the analysis is queued.
        host->addPlaybackRegion (host->addAudioModification (source, "mod"), sequence, 0.0, 10.0);
    });

    auto& document = trackOf (sequence)->document;
    document.setProgressDisplay (display);

    // The analysis waits in the pool a while, so that the queue shows what it is.
    auto* pool = GlobalThreadPool::getInstance();
    // Passing true makes the event stay signalled until reset, so one signal() frees all the
    // holders and not just one of them.
    juce::WaitableEvent release (true);
    // A failed ASSERT returns from the test early; the guard then still signals, so that the
    // holders do not keep their places in the pool.
    const juce::ScopeGuard releaseOnExit { [&release] { release.signal(); } };
    // One holder for every place: with a running limit of 4, four are added, and the analysis
    // finds no place free.
    for (int i = 0; i < pool->getRunningLimit(); ++i)
        GlobalThreadPool::addJob (new PoolPlaceHolder (release), true, true);
    // Adding the jobs is not enough: they must be running before the analysis is queued, or it
    // could take a place first.
    ASSERT_TRUE (pumpUntil ([&] { return pool->getNumRunningLimitedJobs() == pool->getRunningLimit(); }, 5000));

    host->edit ([&] { host->enableSamplesAccess (source, true); });
    EXPECT_EQ (queued(), 1);
    // Gives the queue 300 ms of messages to show its text while the analysis cannot start.
    runMessageLoop (300);
    release.signal();

    // The clip is there from the stored result at once, its notes the stored ones.
    ASSERT_FALSE (document.editModel.placements.empty());
    const auto& clip = *document.editModel.noteModels.begin()->second;
    // The clip is a reference that shows what the analysis changes, while this is a copy of the
    // notes as they were before, for the comparison afterwards.
    const auto notes = clip.notes;
    host->notifyModelUpdates();
    // Drops what the host heard about the clip's arrival, so that the counts at the end belong to
    // the additional analysis.
    host->clearCalls();

    // Three things must have happened: the stored result is complete, the open clip has received
    // the new list, and the queue is empty. Stopping at the first could look at the clip too
    // early.
    const bool done = pumpUntil ([&] { return ! PitchTrackTask::getInstance()->getResult ("take").needsAdditionalAnalysis()
                                         && ! clip.sibilantHarmonics.empty() && queued() == 0; });
    ASSERT_TRUE (done);
    EXPECT_TRUE (display.texts.contains ("Additional Analysis...")) << display.texts.joinIntoString ("|");
    EXPECT_FALSE (display.texts.contains ("Detecting Notes...")) << display.texts.joinIntoString ("|");

    ASSERT_EQ (clip.notes.size(), notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (clip.notes[i].start, notes[i].start);
        EXPECT_EQ (clip.notes[i].pitch, notes[i].pitch);
    }

    host->notifyModelUpdates();
    const auto calls = host->getCalls();
    // One notification each for the modification, its region and the source: the source is told
    // because its analysis changed, although the notes stayed the same.
    EXPECT_EQ (timesCalled (calls, "contentChanged modification mod 28"), 1);
    EXPECT_EQ (timesCalled (calls, "contentChanged region mod@0.000000 28"), 1);
    EXPECT_EQ (timesCalled (calls, "contentChanged source take 0"), 1);
    EXPECT_TRUE (host->getBreaches().empty());
}

//==============================================================================
TEST_F (AraHostRoad, TheFirstRegionPlacedScrollsTheTrackToItsStartAndTracksOfOneHostDocumentShareTheirTimeLine)
{
    makeController();
    HostSequence* lead = nullptr;
    HostSequence* other = nullptr;
    HostSource* source = nullptr;
    HostModification* modification = nullptr;
    host->edit ([&]
    {
        lead = host->addRegionSequence ("Lead", 0);
        other = host->addRegionSequence ("Double", 1);
        source = host->addAudioSource ("take", { takeOf (10.0) }, takeRate);
        host->enableSamplesAccess (source, true);
        modification = host->addAudioModification (source, "mod");
        // Long enough that the view can show its start at the left, whichever track comes first.
        host->addPlaybackRegion (modification, lead, 30.0, 10.0);
        // Ends at 81.0, the latest end in this host document; the lead's own region ends at 40.0.
        // That difference shows whether the lead's time line takes the other track into account.
        host->addPlaybackRegion (modification, other, 80.0, 1.0);
    });

    auto& document = trackOf (lead)->document;
    auto& otherDocument = trackOf (other)->document;
    // The view needs a width before the first region is placed, as scrolling to a start depends on
    // how much fits in it.
    document.setSize (1000, 700);
    ASSERT_TRUE (pumpUntil ([&] { return ! document.editModel.placements.empty() && ! otherDocument.editModel.placements.empty(); }));

    auto& panel = document.trackPanel;
    // A panel scrolled to the right has a negative x. At 100 pixels per second, for example, x =
    // -3000 puts 30.0 s at the left edge. Both values are read anew at each call, and the checks
    // allow one pixel of rounding.
    const auto leftTime = [&panel] { return -panel.getX() / (double) panel.pixelsPerSecond; };
    EXPECT_NEAR (leftTime(), 30.0, 1.0 / panel.pixelsPerSecond);

    // Both tracks reach to the later one's region; a track of another host document does not.
    ara::test::SimulatedHost elsewhere;
    auto& elsewhereController = static_cast<ARADocumentController&> (elsewhere.createDocumentController (makeAraFactoryConfig()));
    HostSequence* far = nullptr;
    elsewhere.edit ([&] { far = elsewhere.addRegionSequence ("Far", 0); });
    auto& farDocument = elsewhereController.findTrack (elsewhere.plugInObject (far))->document;

    for (auto* each : { &document, &otherDocument, &farDocument })
        each->trackPanel.updateTimelineLength();
    EXPECT_FLOAT_EQ (panel.timelineLength, ZoomMath::timelineLengthFor (81.0));
    EXPECT_FLOAT_EQ (otherDocument.trackPanel.timelineLength, ZoomMath::timelineLengthFor (81.0));
    EXPECT_FLOAT_EQ (farDocument.trackPanel.timelineLength, ZoomMath::timelineLengthFor (0.0));
    // The list leaves out the document itself as well as the track of the other host.
    EXPECT_EQ (document.collectTrackItems(), std::vector<MainComponent*> { &otherDocument });

    // A later region keeps the view, and the other tracks drop their pictures of this one.
    panel.scrollToTime (10.0, false, false);
    // Indexing the map inserts an entry for the lead's document; its presence is all the checks
    // below count.
    otherDocument.trackPanel.referenceTracks.pictures[&document];
    farDocument.trackPanel.referenceTracks.pictures[&document];
    host->edit ([&] { host->addPlaybackRegion (modification, lead, 50.0, 1.0); });
    EXPECT_EQ (document.editModel.placements.size(), 2u);
    EXPECT_NEAR (leftTime(), 10.0, 1.0 / panel.pixelsPerSecond);
    EXPECT_EQ (otherDocument.trackPanel.referenceTracks.pictures.count (&document), 0u);
    // The track of the other host keeps its entry, which shows that the change is passed on within
    // one host document.
    EXPECT_EQ (farDocument.trackPanel.referenceTracks.pictures.count (&document), 1u);
    EXPECT_TRUE (host->getBreaches().empty());
}

//==============================================================================
TEST_F (AraHostRoad, AnEditorViewWhoseTrackTheHostRemovesShowsTheDefaultTrackWhichTheNextSequenceTakesOver)
{
    auto& ctl = makeController();
    HostSequence* lead = nullptr;
    HostSequence* other = nullptr;
    host->edit ([&]
    {
        lead = host->addRegionSequence ("Lead", 0);
        other = host->addRegionSequence ("Double", 1);
    });

    // The view's editor shows one of the tracks; the host removes that track.
    auto& processor = bindProcessor (ara::PlugInInstanceRole::editorView);
    auto* shown = openEditor (processor);
    auto& editor = *editors.back();
    ASSERT_NE (shown, nullptr);
    // The test does not assume which track the editor opens with. If it showed neither of them,
    // this would pick the second one and the assertion below would fail.
    auto* removed = shown == &trackOf (lead)->document ? lead : other;
    auto* kept = removed == lead ? other : lead;
    ASSERT_EQ (shown, &trackOf (removed)->document);

    host->edit ([&] { host->removeRegionSequence (removed); });
    // A removed track is retired first and let go later, as messages run. Waiting for the count to
    // reach zero means the editor is examined once the old track is gone.
    ASSERT_TRUE (pumpUntil ([&] { return ctl.getNumRetiredTracks() == 0; }, 2000));

    // Asked for again, because the pointer in shown belongs to the removed track and must not be
    // used any more.
    auto* defaultDocument = editor.getCurrentDocument();
    ASSERT_NE (defaultDocument, nullptr);
    EXPECT_EQ (defaultDocument, &ctl.getDefaultTrack()->document);
    EXPECT_NE (defaultDocument, &trackOf (kept)->document);

    // The next sequence takes the default track over, and the editor keeps showing it.
    HostSequence* added = nullptr;
    host->edit ([&] { added = host->addRegionSequence ("Harmony", 2); });
    // Compares addresses: the new sequence must use the very document the editor already shows,
    // not a fresh one with equal content.
    EXPECT_EQ (&trackOf (added)->document, defaultDocument);
    EXPECT_EQ (editor.getCurrentDocument(), defaultDocument);
    EXPECT_TRUE (host->getBreaches().empty());
}

} // namespace
} // namespace kaloret::test
