/*
 * Follows a host's audio regions through a document: queued as records, placed on a clip once its
 * notes exist, played, changed and removed. HostTrackRoad joins a recording host track, an
 * analysis queue that runs no jobs, and a document, so that each test decides when a modification
 * is listed and when its analysis finishes. A region queued before that waits in pendingAraClips;
 * afterwards it becomes a placement with a render slot, and the host and the views are told.
 * Regions and modifications are identified by address alone. The last tests render blocks through
 * two regions on the thread pool and check where sound is heard and that the audio thread
 * allocates nothing.
 */
#include "DocumentCoreTestFixture.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/AudioThreadAllocations.h"
#include "files/TrackNotesStream.h"
#include "model/SelectionCommands.h"
#include "support/RecordingHostTrack.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace kaloret
{
namespace
{

using Notification = testsignals::RecordingHostTrack::Notification;
using Target = Notification::Target;

/** A host track whose audio sources have known persistent ids. */
struct KeyedHostTrack : testsignals::RecordingHostTrack
{
    // An object that was never listed gives an empty string.
    juce::String getSourcePersistentId (const void* object) const override
    {
        const auto found = sourceIds.find (object);
        return found != sourceIds.end() ? found->second : juce::String();
    }

    // Keyed by address. The tests use the same address for a modification and its audio source.
    std::map<const void*, juce::String> sourceIds;
};

/** A host track's document that records what its views are told. */
struct WatchedHostDocument : DocumentCore
{
    // The processing threads reach the document only once it is whole, and no more while
    // it goes.
    WatchedHostDocument() : DocumentCore (false)
    {
        // The base class is constructed without registering. The flags are set first, so that
        // whoever finds the document through its registration sees a host-driven document from the
        // start.
        standalone = false;
        hostTrackDocument = true;
        hostDrivenTransport = true;
        joinRegistrations();
    }

    // Leaves here and not in the base class, because by then the members below and the overrides
    // that use them would be gone.
    ~WatchedHostDocument() override { leaveRegistrations(); }

    // The arguments of one hostRegionsPlaced call; no value in scrollTo means that the position
    // stays where it is.
    struct Shown
    {
        bool keepHorizontalZoom;
        bool fitVertically;
        std::optional<double> scrollTo;
    };

    std::vector<Shown> shown;
    // Counted per removed modification, whether or not its analysis had arrived.
    int modificationsRemoved = 0;

protected:
    void hostRegionsPlaced (bool keepHorizontalZoom, bool fitVertically, std::optional<double> scrollTo) override
    {
        shown.push_back ({ keepHorizontalZoom, fitVertically, scrollTo });
    }

    void hostModificationRemoved() override { ++modificationsRemoved; }
};

/** A reader that says when it is deleted. */
struct WatchedReader : test::MemoryAudioReader
{
    // One second of a constant 0.1 on one channel. The flag is held by reference, so it has to
    // outlive the reader.
    explicit WatchedReader (bool& deletedFlag)
        : MemoryAudioReader ({ std::vector<float> (44100, 0.1f) }, 44100.0), deleted (deletedFlag) {}
    ~WatchedReader() override { deleted = true; }
    bool& deleted;
};

/** One host track and its document, on the road the plug-in takes: the track lists its
    modifications with their sources' keys, analyses finish in the queue (whose jobs the
    test stands in for), and the document is told. */
struct HostTrackRoad
{
    explicit HostTrackRoad (double documentRate = 44100.0)
    {
        document.hostTrack = &host;
        document.sampleRate = documentRate;
    }

    void listModification (const void* modification, const juce::String& key)
    {
        // The key is entered before the document is told, so that the host can already answer when
        // the document asks for the source's id.
        host.sourceIds[modification] = key;
        std::vector<const void*> objects { modification };
        std::vector<juce::String> texts { "modification of " + key }, keys { key };
        // The three lists run in parallel, one entry per modification. Afterwards the document
        // takes up the track's list, which makes a clip at once if an archived one fits and
        // otherwise leaves the entry waiting for its analysis.
        document.addPendingClips (objects, texts, keys);
        document.rebuildTracksFromAra();
    }

    void finishAnalysis (const juce::String& key, const ClipAnalysis& analysis)
    {
        auto result = analysis;
        // The key is what connects a result with the clips waiting for it, so the same analysis
        // can be filed for different sources.
        result.clipKey = key;
        queue.storeResult (std::move (result));
        // Stands in for the message after a finished job: the document fetches the stored result,
        // makes the clip and places the regions that waited for it.
        document.refreshAfterAnalysis();
    }

    // The factory gives no job, so nothing is ever analysed in the background and results come
    // only from finishAnalysis.
    PitchTrackTask queue { [] (PitchTrackTask&, const ClipAnalysis&, std::function<double()>&)
                           { return std::unique_ptr<GlobalThreadPoolJob>(); } };
    KeyedHostTrack host;
    // Declared last and so destroyed first, while the host track it points to still exists.
    WatchedHostDocument document;
};

// Only the addresses of these objects matter, never their values; distinct objects have distinct
// addresses, so all of them can be 0.
const int firstModification = 0, secondModification = 0;
const int regionA = 0, regionB = 0, regionC = 0;

//==============================================================================
TEST (HostRegionPlacement, ARegionQueuedBeforeItsAnalysisIsPlacedWhenTheClipsNotesArrive)
{
    struct Case { double clipRate, documentRate; };
    for (const auto& c : { Case { 44100.0, 48000.0 }, Case { 48000.0, 44100.0 }, Case { 48000.0, 48000.0 } })
    {
        SCOPED_TRACE (juce::String (c.clipRate) + " Hz clip in a " + juce::String (c.documentRate) + " Hz document");
        // Five seconds of material, enough for the region's source range from 0.5 to 4.5 s. The
        // document is told to own the reader, so the test never deletes it.
        auto* hostReader = new test::MemoryAudioReader ({ std::vector<float> ((size_t) (c.clipRate * 5), 0.1f) }, c.clipRate);
        HostTrackRoad road (c.documentRate);
        auto& document = road.document;

        road.listModification (&firstModification, "source-1");
        // The arguments after the modification are start and end on the timeline, then start and
        // end in the source. The two flags before the reader are the fades, and the one after it
        // says whether the document owns the reader.
        document.queueAraClip (&regionA, &firstModification, 2.0, 6.0, 0.5, 4.5, 1.0, true, false, hostReader, true,
                               false, {}, -1, "Verse");

        // No notes yet: the record waits, the host hears nothing.
        document.refreshAfterAnalysis();
        EXPECT_EQ (document.pendingAraClips.size(), 1u);
        EXPECT_TRUE (document.editModel.placements.empty());
        EXPECT_TRUE (road.host.notifications.empty());
        EXPECT_TRUE (road.host.placedModifications.empty());

        // 1000 frames of 256 samples last more than 5 s at both rates, so the notes cover the
        // region's whole source range.
        road.finishAnalysis ("source-1", test::makeSteadyAnalysis ({ c.clipRate }, 1000));

        EXPECT_TRUE (document.pendingAraClips.empty());
        EXPECT_TRUE (document.pendingClips.empty());
        ASSERT_EQ (document.hostPlacementIds.count (&regionA), 1u);
        const int placementId = document.hostPlacementIds.at (&regionA);
        const auto* placement = document.editModel.findPlacement (placementId);
        ASSERT_NE (placement, nullptr);
        // The placement refers to the clip made for the region's modification, found through the
        // same map the document uses.
        EXPECT_EQ (placement->clipId, document.araObjectClipIds.at (&firstModification));
        EXPECT_EQ (placement->start, 2.0);
        // The host's end is kept exactly, while end may differ from it by up to one frame, about
        // 5.8 ms at 44.1 kHz.
        EXPECT_EQ (placement->hostEnd, 6.0);
        EXPECT_NEAR (placement->end, 6.0, 1.01 * 256.0 / c.clipRate) << "on the clip's frame grid";
        EXPECT_EQ (placement->offset, 0.5);
        EXPECT_EQ (placement->name, "Verse");

        ASSERT_EQ (document.renderSlots.count (placementId), 1u);
        const auto& slot = *document.renderSlots.at (placementId);
        EXPECT_EQ (slot.getSourceReader(), hostReader);
        // The slot counts in the clip's own rate, not the document's: 2.0 s of a 48 kHz clip is
        // sample 96000 even in a 44.1 kHz document. The resampler bridges the two, here with a
        // ratio of about 1.088.
        EXPECT_EQ (slot.sampleRate, c.clipRate);
        EXPECT_EQ (slot.startSample, std::lround (2.0 * c.clipRate));
        EXPECT_EQ (slot.endSample, std::lround (6.0 * c.clipRate));
        EXPECT_EQ (slot.sourceStartSample, std::lround (0.5 * c.clipRate));
        EXPECT_FLOAT_EQ (slot.resampler.getRatio(), (float) (c.clipRate / c.documentRate));
        EXPECT_TRUE (slot.fadeInAtStart);
        EXPECT_FALSE (slot.fadeOutAtEnd);

        // Only the notes changed: region, modification and source hear scope 29.
        EXPECT_EQ (road.host.notifications, (std::vector<Notification> { { Target::region, &regionA, 29 },
                                                                          { Target::modification, &firstModification, 29 },
                                                                          { Target::source, &firstModification, 29 } }));
        EXPECT_EQ (road.host.placedModifications, std::vector<const void*> { &firstModification });
        // Two, because the refresh was called once before the notes existed and once by
        // finishAnalysis.
        EXPECT_EQ (road.host.regionSyncs, 2) << "the track syncs its regions after every finished analysis";
    }
}

TEST (HostRegionPlacement, RemovingARegionDropsItsRecordOrPlacementAndTheReaderItOwned)
{
    // Removal has to work in both states a region can be in, waiting record or placement with
    // slot, and may delete the reader only if it was handed over.
    struct Case
    {
        const char* name;
        bool ownsReader;
        bool analysed;
        bool readerDeleted;
    };

    for (const auto& c : { Case { "pending, owned reader", true, false, true },
                           Case { "pending, shared reader", false, false, false },
                           Case { "placed, owned reader", true, true, true } })
    {
        SCOPED_TRACE (c.name);
        bool deleted = false;
        auto* reader = new WatchedReader (deleted);
        // In the shared case the test keeps the ownership. The pointer is declared before the
        // document, so the reader is still there when the document goes.
        std::unique_ptr<WatchedReader> sharedReader (c.ownsReader ? nullptr : reader);

        HostTrackRoad road;
        auto& document = road.document;
        road.listModification (&firstModification, "source-1");
        document.queueAraClip (&regionA, &firstModification, 1.0, 2.0, 0.0, 1.0, 1.0, false, false, reader, c.ownsReader,
                               false, {}, -1, {});
        if (c.analysed)
        {
            road.finishAnalysis ("source-1", test::makeSteadyAnalysis ({}, 200));
            ASSERT_EQ (document.renderSlots.size(), 1u);
        }

        // One call for both states; the caller does not need to know whether the region was
        // already placed.
        document.removeRegionClip (&regionA);
        EXPECT_TRUE (document.pendingAraClips.empty());
        EXPECT_TRUE (document.editModel.placements.empty());
        EXPECT_TRUE (document.renderSlots.empty());
        EXPECT_EQ (document.hostPlacementIds.count (&regionA), 0u);
        // Checked while the document still exists, so the deletion comes from removing the region
        // and not from the document's own end.
        EXPECT_EQ (deleted, c.readerDeleted);
    }
}

TEST (HostRegionPlacement, TheFirstPlacementScrollsToTheLastRecordsStartAndLaterOnesKeepTheZoom)
{
    HostTrackRoad road;
    auto& document = road.document;
    road.listModification (&firstModification, "source-1");
    // The clip is ready before any region is queued, so the regions below are placed by
    // applyAraRegionUpdates and not by a finished analysis.
    road.finishAnalysis ("source-1", test::makeSteadyAnalysis ({}, 2000));
    EXPECT_TRUE (document.shown.empty()) << "nothing placed, nothing shown";

    document.queueAraClip (&regionA, &firstModification, 3.0, 4.0, 0.0, 1.0, 1.0, false, false, nullptr, false, false, {}, -1, {});
    document.queueAraClip (&regionB, &firstModification, 7.0, 8.0, 1.0, 2.0, 1.0, false, false, nullptr, false, false, {}, -1, {});
    std::set<const void*> placed;
    // Returns the regions placed by this call. The second argument asks to keep the view as it is.
    EXPECT_EQ (document.applyAraRegionUpdates (placed, false), (std::set<const void*> { &regionA, &regionB }));
    ASSERT_EQ (document.shown.size(), 1u);
    EXPECT_FALSE (document.shown[0].keepHorizontalZoom);
    EXPECT_TRUE (document.shown[0].fitVertically);
    // Two regions placed in one call give one message to the views, and its position is 7.0 s from
    // the last record, not the earlier 3.0 s.
    EXPECT_EQ (document.shown[0].scrollTo, std::optional<double> (7.0)) << "the last record is placed first";

    document.queueAraClip (&regionC, &firstModification, 10.0, 11.0, 0.0, 1.0, 1.0, false, false, nullptr, false, false, {}, -1, {});
    EXPECT_EQ (document.applyAraRegionUpdates (placed, false), (std::set<const void*> { &regionC }));
    ASSERT_EQ (document.shown.size(), 2u);
    // The document already had placements, so the user's zoom and position are left alone.
    EXPECT_TRUE (document.shown[1].keepHorizontalZoom);
    EXPECT_EQ (document.shown[1].scrollTo, std::nullopt);

    // Kept view: even a document's first placement leaves zoom and position alone.
    HostTrackRoad kept;
    kept.listModification (&firstModification, "source-1");
    kept.finishAnalysis ("source-1", test::makeSteadyAnalysis ({}, 2000));
    kept.document.queueAraClip (&regionA, &firstModification, 3.0, 4.0, 0.0, 1.0, 1.0, false, false, nullptr, false, false, {}, -1, {});
    // With the view to be kept, the first placement gives the same answer as a later one: no zoom,
    // no vertical fit, no scrolling.
    kept.document.applyAraRegionUpdates (placed, true);
    ASSERT_EQ (kept.document.shown.size(), 1u);
    EXPECT_TRUE (kept.document.shown[0].keepHorizontalZoom);
    EXPECT_FALSE (kept.document.shown[0].fitVertically);
    EXPECT_EQ (kept.document.shown[0].scrollTo, std::nullopt);
}

TEST (HostRegionPlacement, ARegionWithoutANameIsNamedAfterItsPlacement)
{
    // Logic's regions come without names; a named region keeps its name.
    for (const juce::String name : { "", "Chorus" })
    {
        HostTrackRoad road;
        road.listModification (&firstModification, "source-1");
        road.document.queueAraClip (&regionA, &firstModification, 0.0, 1.0, 0.0, 1.0, 1.0, false, false, nullptr, false,
                                    false, {}, -1, name);
        road.finishAnalysis ("source-1", test::makeSteadyAnalysis ({}, 200));

        const int placementId = road.document.hostPlacementIds.at (&regionA);
        // The number in the made-up name is the placement id plus one, so the placement with id 0
        // is called Clip 1.
        EXPECT_EQ (road.document.editModel.findPlacement (placementId)->name,
                   name.isEmpty() ? "Clip " + juce::String (placementId + 1) : name);
    }
}

TEST (HostRegionPlacement, ARemovedModificationTakesItsClipAndItsPendingSourceEntries)
{
    // Declared before the document that points to it, so it is still there when the document is
    // destroyed.
    TrackDataRegistry registry;
    HostTrackRoad road;
    auto& document = road.document;
    document.trackRegistry = &registry;
    road.listModification (&firstModification, "source-1");
    road.listModification (&secondModification, "source-2");
    // Only the first modification gets its notes. The second stays in the waiting list, so the two
    // removals below take different paths.
    road.finishAnalysis ("source-1", test::makeSteadyAnalysis ({}, 200));
    const int clipId = document.araObjectClipIds.at (&firstModification);
    // The registry has to know the clip now, otherwise the check after the removal would prove
    // nothing.
    ASSERT_NE (registry.findSnapshot (&firstModification, true), nullptr);

    document.removeAraModification (&firstModification);
    document.removeAraModification (&secondModification);
    EXPECT_EQ (registry.findSnapshot (&firstModification, true), nullptr) << "no entry points at the model that went";
    EXPECT_EQ (document.editModel.findNoteModel (clipId), nullptr);
    // The links between modification and clip are kept in both directions and the names
    // separately, so all three maps have to be emptied together.
    EXPECT_TRUE (document.araObjectClipIds.empty() && document.clipAraObjects.empty() && document.araObjectNames.empty());
    EXPECT_TRUE (document.pendingClips.empty()) << "the second one's analysis is no longer awaited";
    EXPECT_EQ (document.modificationsRemoved, 2);
}

/** The stored notes of a clip with noteCount notes of 100 frames each. */
juce::MemoryBlock storedClipBlock (int noteCount)
{
    auto analysis = test::makeSteadyAnalysis ({}, 100 * noteCount);
    // The notes that come with the steady analysis are replaced by evenly spaced ones, so that the
    // number of notes tells the blocks apart after reading.
    analysis.notes.clear();
    for (int i = 0; i < noteCount; ++i)
    {
        Note note;
        note.start = 100 * i;
        // The end is the start of the next note: with three notes they cover frames 0 to 100, 100
        // to 200 and 200 to 300 without a gap.
        note.end = 100 * (i + 1);
        note.flag1 = note.flag2 = true;
        analysis.notes.push_back (note);
    }

    juce::MemoryOutputStream out;
    // The model stands alone, without an edit model, and is needed only long enough to be written
    // to the stream.
    NoteModel model (nullptr, 0, analysis, 440.0f);
    EXPECT_TRUE (writeTrackNotesToStream (model, out));
    return out.getMemoryBlock();
}

TEST (HostRegionPlacement, AClipArchivedForTheTracksOrderIndexIsRestoredWithoutAnAnalysis)
{
    TrackDataRegistry registry;
    // Two blocks for the same modification that differ in their order index and number of notes,
    // so the note count shows which one was read.
    registry.archived.push_back ({ &firstModification, 1, storedClipBlock (2) });
    registry.archived.push_back ({ &firstModification, 3, storedClipBlock (3) });
    registry.archiveVersion = currentTrackNotesVersion;

    HostTrackRoad road;
    auto& document = road.document;
    document.trackRegistry = &registry;
    // The host track's number selects the archived block: 3 fits the second entry.
    road.host.generation = 3;
    // Queued before the modification is listed, so the record has to wait even though no analysis
    // will come.
    document.queueAraClip (&regionA, &firstModification, 1.0, 2.0, 0.0, 1.0, 1.0, false, false, nullptr, false, false, {}, -1, {});

    road.listModification (&firstModification, "source-1");
    ASSERT_EQ (document.araObjectClipIds.count (&firstModification), 1u);
    const auto* model = document.editModel.findNoteModel (document.araObjectClipIds.at (&firstModification));
    ASSERT_NE (model, nullptr);
    EXPECT_EQ (model->notes.size(), 3u) << "the block of order index 3";
    // The restored block is taken out of the archive; the one for order index 1 stays for whoever
    // asks for it.
    ASSERT_EQ (registry.archived.size(), 1u);
    EXPECT_EQ (registry.archived.front().orderIndex, 1);
    EXPECT_EQ (road.host.placedModifications, std::vector<const void*> { &firstModification });
    // The key never entered the queue, so restoring took the place of the analysis.
    EXPECT_FALSE (road.queue.containsKey ("source-1"));

    // The next edit cycle places the region on the restored clip.
    std::set<const void*> placed;
    // Restoring made only the clip. The region's record was still waiting and is placed by this
    // call.
    EXPECT_EQ (document.applyAraRegionUpdates (placed, false), (std::set<const void*> { &regionA }));
}

//==============================================================================
TEST (HostRegionPlacement, TheHostHearsOfAClipsChangeOrOfAllClips)
{
    HostTrackRoad road;
    auto& document = road.document;
    road.listModification (&firstModification, "source-1");
    road.finishAnalysis ("source-1", test::makeSteadyAnalysis ({}, 200));
    const int clipId = document.araObjectClipIds.at (&firstModification);

    struct Case
    {
        const char* name;
        int clipId;
        bool refreshPanels, notifySource;
        // The whole list in order, so an additional or a swapped message fails the case too.
        std::vector<Notification> heard;
    };

    // A clip id leads to its modification and regions, -1 means all clips, and -2 adds a message
    // for every modification of the sources. An id that belongs to no modification is treated like
    // all clips, so the change is still heard.
    const std::vector<Case> cases {
        { "a clip", clipId, true, false, { { Target::modificationAndRegions, &firstModification, 28 } } },
        { "a clip and its source", clipId, false, true,
          { { Target::modificationAndRegions, &firstModification, 28 }, { Target::source, &firstModification, 0 } } },
        { "all clips", -1, true, false, { { Target::allClips, nullptr, 0 } } },
        { "all clips and sources", -1, false, true, { { Target::allClipsAndSources, nullptr, 0 } } },
        { "every modification of the host", -2, false, false,
          { { Target::allClips, nullptr, 0 }, { Target::everySourceModification, nullptr, 0 } } },
        { "a clip of no modification", clipId + 5, false, false, { { Target::allClips, nullptr, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The record still holds the messages from the analysis or the previous case.
        road.host.notifications.clear();
        road.host.panelRefreshes = 0;
        document.changed = false;

        document.notifyHostOfChange (c.clipId, c.refreshPanels, c.notifySource);
        EXPECT_EQ (road.host.notifications, c.heard);
        EXPECT_EQ (road.host.panelRefreshes, c.refreshPanels ? 1 : 0);
        // The document counts as changed in each case, whatever the host was told.
        EXPECT_TRUE (document.changed);
    }
}

TEST (HostRegionPlacement, ANoteEditAndACompletedAnalysisReachTheHostWithTheirScopes)
{
    HostTrackRoad road;
    auto& document = road.document;
    road.listModification (&firstModification, "source-1");
    document.queueAraClip (&regionA, &firstModification, 0.0, 2.0, 0.0, 2.0, 1.0, false, false, nullptr, false, false, {}, -1, {});
    road.finishAnalysis ("source-1", test::makeSteadyAnalysis ({}, 400));
    const int clipId = document.araObjectClipIds.at (&firstModification);
    const int placementId = document.hostPlacementIds.at (&regionA);

    // A note raised by a semitone: the clip's signal and notes changed.
    road.host.notifications.clear();
    // Raises note 0 of the clip by 1 semitone. The messages come from the edit itself; the test
    // does not call notifyHostOfChange.
    applyPitchToSelection (document.editModel, { { clipId, { 0 } } }, 1.0f, true, placementId);
    EXPECT_EQ (road.host.notifications,
               (std::vector<Notification> { { Target::modificationAndRegions, &firstModification, 28 } }));

    // A clip stored without its sibilant lists gets them from an additional analysis: the
    // modification hears 28, its source 0.
    auto* model = document.editModel.findNoteModel (clipId);
    // These three lines put the model into the state of a clip read without the lists, so that the
    // next result for its key completes it instead of making a new clip.
    model->sibilantHarmonics.clear();
    model->stateVersion = 1;
    model->analysisChecked = false;
    road.host.notifications.clear();
    auto complete = test::makeSteadyAnalysis ({}, 400);
    // One value per frame for the 400 frames of the clip, so that the copied list can be
    // recognised.
    complete.sibilantHarmonics.assign (400, 3);
    road.finishAnalysis ("source-1", complete);

    EXPECT_EQ (model->sibilantHarmonics, complete.sibilantHarmonics);
    // Only the lists are filled in; the clip still has its one note.
    EXPECT_EQ (model->notes.size(), 1u);
    EXPECT_EQ (road.host.notifications, (std::vector<Notification> { { Target::modificationAndRegions, &firstModification, 28 },
                                                                      { Target::source, &firstModification, 0 } }));
}

//==============================================================================
/** A host track's document playing one voice through two regions, on the program's pool. */
struct TwoRegionTrack
{
    static constexpr double rate = 44100.0;

    TwoRegionTrack()
    {
        // Region A plays the first second of the source from 1 s, region B the second one from 3 s.
        auto* voice = new test::MemoryAudioReader ({ test::makeSine (220.0, rate, (int) (2 * rate), 0.5f) }, rate);
        // Both regions are queued before the analysis is finished, so one call places both on the
        // same clip.
        road.listModification (&firstModification, "source-1");
        // Both regions read through one reader, but only region A is marked as its owner. Marking
        // both would delete it twice.
        road.document.queueAraClip (&regionA, &firstModification, 1.0, 2.0, 0.0, 1.0, 1.0, false, false, voice, true,
                                    false, {}, -1, {});
        road.document.queueAraClip (&regionB, &firstModification, 3.0, 4.0, 1.0, 2.0, 1.0, false, false, voice, false,
                                    false, {}, -1, {});
        // 88200 samples make 344 whole frames.
        road.finishAnalysis ("source-1", test::makeSteadyAnalysis ({}, (int) (2 * rate / 256)));
    }

    /** Plays 5 s offline from 0 and returns the left channel. The host renders the given
        regions as its playback renderer does: a block pulls the regions it takes part in
        (from one block before a region's start to its end), and a region that joins the
        block set is restarted at the block's position. */
    std::vector<float> play (const std::vector<const void*>& regions)
    {
        auto& document = road.document;
        document.realtimeRendering = false;
        // Block size and rate have to be set before playback starts, since the slots are prepared
        // for them.
        document.setPlaybackFormat (blockSize, rate, true);
        document.startPlayback (0);

        juce::AudioBuffer<float> block (2, blockSize);
        std::vector<float> left;
        std::vector<const void*> takingPart, before;
        takingPart.reserve (regions.size());
        before.reserve (regions.size());

        // 5 s are 220500 samples, which takes 431 blocks of 512, so the result is slightly longer
        // than 5 s.
        for (int position = 0; position < (int) (5 * rate); position += blockSize)
        {
            hostBlockRegions (regions, position, takingPart);
            // A region that was not in the previous block starts to play here and needs its own
            // seek to this position. One that was already there must not get one, because that
            // would restart it in the middle of its sound.
            for (const auto* region : takingPart)
                if (std::find (before.begin(), before.end(), region) == before.end())
                    document.postSeekRequest (region, -1, position);
            before = takingPart;

            // The block is reused, so without this the previous block's sound would remain
            // wherever nothing is rendered.
            block.clear();
            document.renderBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize), position, takingPart);
            left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }

        document.stopPlayback();
        return left;
    }

    /** The given regions whose placement the block at position takes part in. */
    void hostBlockRegions (const std::vector<const void*>& regions, int position, std::vector<const void*>& out) const
    {
        out.clear();
        const double seconds = position / rate, block = blockSize / rate;
        for (const auto* region : regions)
        {
            const auto* placement = road.document.editModel.findPlacement (road.document.hostPlacementIds.at (region));
            // A region joins with the block that contains its start. For a start at 1 s, sample
            // 44100, the block at 43520 is too early by more than a block, and the one at 44032 is
            // the first to take part. The end is exclusive.
            if (placement->start - block <= seconds && seconds < placement->hostEnd)
                out.push_back (region);
        }
    }

    static float peakBetween (const std::vector<float>& signal, double from, double to)
    {
        float peak = 0.0f;
        // Also stops at the end of the signal, so a range reaching past it is cut instead of read.
        for (auto i = (size_t) (from * rate); i < (size_t) (to * rate) && i < signal.size(); ++i)
            peak = std::max (peak, std::abs (signal[i]));
        return peak;
    }

    static constexpr int blockSize = 512;
    // Declared before the document, so the pool still exists while the document stops using it.
    GlobalThreadPool pool;
    HostTrackRoad road;
};

TEST (HostRegionPlacement, ABlockSoundsInsideTheGivenRegionsAndIsSilentForTheOthers)
{
    TwoRegionTrack track;
    ASSERT_EQ (track.road.document.renderSlots.size(), 2u);

    struct Case
    {
        const char* name;
        std::vector<const void*> regions;
        bool soundsInA, soundsInB;
    };

    for (const auto& c : { Case { "region A", { &regionA }, true, false }, Case { "region B", { &regionB }, false, true },
                           Case { "both", { &regionA, &regionB }, true, true }, Case { "none", {}, false, false } })
    {
        SCOPED_TRACE (c.name);
        // The same document is played four times, so each run also shows that stopping leaves
        // nothing behind that sounds in the next one.
        const auto left = track.play (c.regions);

        // The windows stay 0.1 s away from the region's edges, where fades or the engine's start
        // could lower the peak. The sine has an amplitude of 0.5, so 0.4 tells sound from silence.
        const float inA = TwoRegionTrack::peakBetween (left, 1.1, 1.9);
        const float inB = TwoRegionTrack::peakBetween (left, 3.1, 3.9);
        EXPECT_EQ (inA > 0.4f, c.soundsInA) << inA;
        EXPECT_EQ (inB > 0.4f, c.soundsInB) << inB;
        // A region left out has to give exact zeros, not just a low level.
        if (! c.soundsInA)
            EXPECT_EQ (inA, 0.0f);
        if (! c.soundsInB)
            EXPECT_EQ (inB, 0.0f);

        // Outside every placement, silence.
        EXPECT_EQ (TwoRegionTrack::peakBetween (left, 0.0, 0.99), 0.0f);
        // The checked gaps begin 10 ms after the end of a region, so samples right at the edge are
        // not judged.
        EXPECT_EQ (TwoRegionTrack::peakBetween (left, 2.01, 2.99), 0.0f);
        EXPECT_EQ (TwoRegionTrack::peakBetween (left, 4.01, 5.0), 0.0f);
    }
}

TEST (HostRegionPlacement, ARegionsBlockAllocatesNothingOnTheAudioThread)
{
    TwoRegionTrack track;
    auto& document = track.road.document;
    document.realtimeRendering = false;
    document.setPlaybackFormat (TwoRegionTrack::blockSize, TwoRegionTrack::rate, true);
    document.startPlayback (0);

    // The host's region sets, sized before the audio thread runs.
    const std::vector<const void*> regions { &regionA, &regionB };
    std::vector<const void*> takingPart, before;
    // With this room, filling and copying the lists on the audio thread does not allocate either,
    // as there are never more than two regions.
    takingPart.reserve (regions.size());
    before.reserve (regions.size());
    long allocations = 0;
    float peak = 0.0f;
    // A thread of its own plays the part of the host's audio thread. The main thread only waits,
    // so the values shared by reference are never used by both at once.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, TwoRegionTrack::blockSize);
        for (int position = 0; position < (int) (5 * TwoRegionTrack::rate); position += TwoRegionTrack::blockSize)
        {
            track.hostBlockRegions (regions, position, takingPart);
            for (const auto* region : takingPart)
                if (std::find (before.begin(), before.end(), region) == before.end())
                    document.postSeekRequest (region, -1, position);
            before = takingPart;

            // Counting covers renderBlock alone. Choosing the regions and posting the seeks belong
            // to the host's side and stay outside.
            test::startCountingAllocations();
            document.renderBlock (juce::AudioSourceChannelInfo (&block, 0, TwoRegionTrack::blockSize), position, takingPart);
            allocations += test::stopCountingAllocations();
            peak = std::max (peak, block.getMagnitude (0, 0, TwoRegionTrack::blockSize));
        }
    });
    // The counters may be read and playback stopped only after the last block has been rendered.
    audio.join();
    document.stopPlayback();
    // A run of silent blocks could pass the allocation check without doing any work, so the sound
    // is checked as well.
    EXPECT_GT (peak, 0.4f) << "the regions sounded";
    EXPECT_EQ (allocations, 0);
}

} // namespace
} // namespace kaloret
