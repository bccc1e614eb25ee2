/*
 * Checks how a document takes clips in, files them under ids, host objects and clip keys, places
 * them, and lets them go or brings them back by undo. Most analyses are built in memory from known
 * notes. They reach the document either directly through addAnalysedClip, or through a pending
 * record whose key matches a result stored in the task, which refreshAfterAnalysis then turns into
 * model, placement and slot. Tests with a TrackDataRegistry declare it before their documents, so
 * it outlives the models registered in it. Host objects are addresses of local variables, used
 * purely as identities.
 */
#include "DocumentCoreTestFixture.h"

#include "engine/threads/GlobalThreadPool.h"
#include "engine/analysis/PitchTrackTask.h"
#include "files/TrackNotesStream.h"
#include "model/ProcessingRegions.h"
#include "support/KnownAnalysisJob.h"
#include "support/RecordingHostTrack.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using test::DocumentFixture;

/** A queue whose jobs are never made; it counts the requests it was asked to start. */
struct CountingQueue
{
    // Counts calls of the factory below, so it tells how many analyses were requested, not how
    // many ran.
    int started = 0;
    // The lambda keeps a pointer to this struct, so a queue has to stay where it was built. No
    // test hands the queue to a document: being alive is enough for the document to find its
    // results.
    PitchTrackTask task { [this] (PitchTrackTask&, const ClipAnalysis&, std::function<double()>&)
                          {
                              // The empty pointer means no job exists, so results can appear in
                              // this queue only when a test calls storeResult itself.
                              ++started;
                              return std::unique_ptr<GlobalThreadPoolJob>();
                          } };
};

/** A finished analysis of a clip of known notes read from memory. */
ClipAnalysis analyseInMemory (test::MemoryAudioReader& reader, const juce::String& key,
                              const std::vector<test::KnownNote>& notes)
{
    // The reader is stored as a plain pointer and ends up in the render slot, so the caller's
    // reader has to outlive every document that receives the analysis.
    ClipAnalysis request;
    request.reader = &reader;
    request.clipKey = key;
    return test::makeKnownAnalysis (request, notes);
}

// Start and end in seconds, then frequency in Hz. The notes touch each other and fill exactly one
// second, so a 44100-sample reader covers them and removing the middle one leaves a gap with a
// piece on each side.
const std::vector<test::KnownNote> threeNotes { { 0.0, 0.3, 220.0 }, { 0.3, 0.6, 247.0 }, { 0.6, 1.0, 262.0 } };

//==============================================================================
TEST (ClipRegistry, AnAnalysedClipGetsItsModelPlacementAndSlot)
{
    CountingQueue queue;
    test::MemoryAudioReader reader ({ test::makeSine (220.0, 44100.0, 44100, 0.3f) }, 44100.0);
    DocumentCore document;
    // Differs from the reader's 44100 Hz on purpose: with equal rates the resampling ratio would
    // be 1 and the check further down would prove little.
    document.sampleRate = 48000.0;

    // Host object, display name and clip key. The key is what ties this record to the result
    // stored below.
    document.pendingClips.push_back ({ nullptr, "voice.wav", "/audio/voice.wav" });
    // With false the question covers pending clips alone; with true a slot that plays the key
    // counts too. The answers at the end of the test swap accordingly.
    EXPECT_TRUE (document.refersToClipKey ("/audio/voice.wav", false));
    queue.task.storeResult (analyseInMemory (reader, "/audio/voice.wav", threeNotes));

    document.refreshAfterAnalysis();

    // Has to stop the test on failure, because the next line dereferences begin() of this map.
    ASSERT_EQ (document.editModel.noteModels.size(), 1u);
    const int clipId = document.editModel.noteModels.begin()->first;
    EXPECT_EQ (document.editModel.findNoteModel (clipId)->notes.size(), 3u);
    EXPECT_TRUE (document.pendingClips.empty());

    ASSERT_EQ (document.editModel.placements.size(), 1u);
    const auto& [placementId, placement] = *document.editModel.placements.begin();
    EXPECT_EQ (placement->clipId, clipId);
    EXPECT_EQ (placement->start, 0.0);
    // One step of 256 samples, about 5.8 ms, is allowed, since the end need not fall exactly on
    // the last sample.
    EXPECT_NEAR (placement->end, 1.0, 256.0 / 44100.0);

    ASSERT_EQ (document.renderSlots.count (placementId), 1u);
    const auto& slot = *document.renderSlots.at (placementId);
    EXPECT_EQ (slot.getSourceReader(), &reader);
    EXPECT_EQ (slot.noteModelId, clipId);
    EXPECT_EQ (slot.sourcePath, "/audio/voice.wav");
    // Source rate over document rate: 44100 / 48000 = 0.91875 source samples for each output
    // sample.
    EXPECT_FLOAT_EQ (slot.resampler.getRatio(), (float) (44100.0 / 48000.0));
    EXPECT_EQ (document.engineSets.size(), 1u);

    // A clip without a host object is still filed, under the null key.
    EXPECT_EQ (document.araObjectClipIds.at (nullptr), clipId);
    EXPECT_EQ (document.clipKeyIds.at ("/audio/voice.wav"), clipId);
    EXPECT_TRUE (document.refersToClipKey ("/audio/voice.wav", true)) << "its slot plays the key";
    EXPECT_FALSE (document.refersToClipKey ("/audio/voice.wav", false)) << "no longer pending";
}

TEST (ClipRegistry, AnOpenedFileIsAnalysedOnThePoolWithItsProgressShown)
{
    // Keeps the last values it was given, so the test can read what a user would have seen. Hiding
    // clears only the flag; text and value stay.
    struct Display : AnalysisProgressDisplay
    {
        void showProgress (const juce::String& newText, double newValue, bool) override { text = newText; value = newValue; shown = true; }
        void hideProgress() override { shown = false; }
        bool isDocumentVisible() const override { return false; }
        juce::String text;
        double value = 0.0;
        bool shown = false;
    } display;

    // Declared first so that it is destroyed last: the temporary file is deleted only after the
    // document, task and pool that may read it are gone.
    const juce::TemporaryFile wav (".wav");
    ASSERT_TRUE (test::writeWavFile (wav.getFile(), { test::makeSine (220.0, 44100.0, 44100, 0.3f) }, 44100.0, 32));

    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { { { 0.0, 1.0, 220.0 } } };
    // Makes the job stop partway until release() is called, which gives the progress check a fixed
    // state instead of a race with the pool thread.
    factory.hold = true;
    PitchTrackTask task (factory.make());
    DocumentCore document;
    document.setProgressDisplay (display);

    ASSERT_TRUE (document.openAudioFile (wav.getFile()));
    ASSERT_EQ (factory.made.size(), 1u);
    // Waits up to ten seconds for the job to reach its halt. A tick before that could still see an
    // earlier progress value.
    ASSERT_TRUE (factory.made.front()->holding.wait (10000));
    // The tick is called by hand, so the progress update does not depend on a running message
    // loop.
    task.timerCallback();
    EXPECT_TRUE (display.shown);
    EXPECT_EQ (display.text, "Detecting Notes...");
    EXPECT_DOUBLE_EQ (display.value, 0.5);

    factory.made.front()->release();
    // No refreshAfterAnalysis here: finishing the jobs and ticking the task must be enough for the
    // result to reach the document.
    ASSERT_TRUE (test::finishJobsAndTick (task, factory));
    EXPECT_FALSE (display.shown);
    EXPECT_EQ (document.renderSlots.size(), 1u);
    EXPECT_EQ (document.renderSlots.begin()->second->sourcePath, wav.getFile().getFullPathName());
}

TEST (ClipRegistry, AFileNoFormatReadsIsAnError)
{
    DocumentCore document;
    // The name ends in .wav although the content is plain text, so the refusal has to come from
    // the content and not from the extension.
    const juce::TemporaryFile text (".wav");
    ASSERT_TRUE (text.getFile().replaceWithText ("not audio"));

    EXPECT_FALSE (document.openAudioFile (text.getFile()));
    // Without a window the message is recorded in headlessInfoWindows, where the test can read it.
    EXPECT_EQ (document.headlessInfoWindows.title, "Error");
    EXPECT_TRUE (document.pendingClips.empty());
}

TEST (ClipRegistry, PendingClipsWithoutAResultWait)
{
    CountingQueue queue;
    DocumentCore document;
    document.pendingClips.push_back ({ nullptr, "a.wav", "/a.wav" });
    // The task is alive but holds no result for the key, so the refresh has to leave the record in
    // place for a later one.
    document.refreshAfterAnalysis();
    EXPECT_EQ (document.pendingClips.size(), 1u);
    EXPECT_TRUE (document.editModel.noteModels.empty());
}

TEST (ClipRegistry, TheFirstClipKeepsTheNullKeyedEntries)
{
    DocumentCore document;
    test::MemoryAudioReader reader ({ test::makeSine (220.0, 44100.0, 22050) }, 44100.0);
    // Both clips come with a null host object and so compete for the same map entry; only their
    // clip keys differ.
    const auto first = document.addAnalysedClip (analyseInMemory (reader, "/a.wav", threeNotes), nullptr, "a", "/a.wav", false);
    const auto second = document.addAnalysedClip (analyseInMemory (reader, "/b.wav", threeNotes), nullptr, "b", "/b.wav", false);

    EXPECT_EQ (second, first + 1);
    // The second clip must not overwrite the entry of the first, while the key map below holds its
    // own entry for the second.
    EXPECT_EQ (document.araObjectClipIds.at (nullptr), first);
    EXPECT_EQ (document.araObjectNames.at (nullptr), "a");
    EXPECT_EQ (document.clipKeyIds.at ("/b.wav"), second);
    EXPECT_TRUE (document.editModel.placements.empty()) << "adding alone places nothing";
}

TEST (ClipRegistry, StoredStatesGetOneAdditionalAnalysisByTheCompletenessRule)
{
    // The version of the stored state, whether its per-frame lists are present, and how many
    // analyses should be queued.
    struct Case { int version; bool withLists; int queued; };
    // Versions -1 and 0 are left alone even without lists. Version 1 is queued only when the lists
    // are missing, and version 2 without them is queued as well.
    for (const auto& c : { Case { -1, false, 0 }, Case { 0, false, 0 }, Case { 1, false, 1 }, Case { 1, true, 0 },
                           Case { 2, false, 1 } })
    {
        // A new queue for each case, so the count starts at zero again.
        CountingQueue queue;
        DocumentFixture fixture;
        // 100 frames of 256 samples make the 25600 samples of the tone.
        auto& slot = fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, 100), { test::makeSine (220.0, 44100.0, 25600) });
        slot.sourcePath = "/voice.wav";
        auto& model = *fixture.document.editModel.findNoteModel (0);
        model.stateVersion = c.version;
        if (! c.withLists)
        {
            model.sibilantHarmonics.clear();
            model.boundaryStrengthAlt.clear();
        }

        fixture.document.queueAdditionalAnalyses();
        fixture.document.queueAdditionalAnalyses(); // checked once per model
        // Still at most one after two calls, because the first call marks the model as checked.
        EXPECT_EQ (queue.started, c.queued) << c.version;
        // Set for the cases that queue nothing too, so a model that needs no analysis is not
        // examined again.
        EXPECT_TRUE (model.analysisChecked);
        // Stays set for the queued cases because the counting queue never delivers a result.
        EXPECT_EQ (model.reanalysisPending, c.queued > 0) << c.version;
    }
}

TEST (ClipRegistry, AFinishedAdditionalAnalysisIsMergedIntoTheModel)
{
    CountingQueue queue;
    DocumentFixture fixture;
    auto& slot = fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, 100), { test::makeSine (220.0, 44100.0, 25600) });
    slot.sourcePath = "/voice.wav";
    auto& model = *fixture.document.editModel.findNoteModel (0);
    model.stateVersion = 1;
    model.sibilantHarmonics.clear();
    // The request comes first, so the model is waiting for its analysis when the result arrives.
    fixture.document.queueAdditionalAnalyses();

    auto result = test::makeSteadyAnalysis ({}, 100);
    // Equals the slot's source path: with no pending clip in this test, that is the link from the
    // result to the existing model.
    result.clipKey = "/voice.wav";
    // A marker at one frame tells a list copied from the result from one merely resized to 100
    // entries.
    result.sibilantHarmonics[10] = 7;
    queue.task.storeResult (result);
    fixture.document.refreshAfterAnalysis();

    ASSERT_EQ (model.sibilantHarmonics.size(), 100u);
    EXPECT_EQ (model.sibilantHarmonics[10], 7);
    EXPECT_TRUE (fixture.document.changed);
}

TEST (ClipRegistry, AddHostClipWithNothingToFindChangesNothing)
{
    TrackDataRegistry registry;
    // Runs once without a registry and once with an empty one; both must end in the same way.
    for (auto* withRegistry : { (TrackDataRegistry*) nullptr, &registry })
    {
        DocumentCore document;
        document.trackRegistry = withRegistry;
        // Three separate variables give three different addresses. The zeros stored in them play
        // no part.
        const int source = 0, track = 0, region = 0;

        EXPECT_EQ (document.addHostClip (&source, &track, &region, "Vocals"), -1);
        EXPECT_TRUE (document.editModel.noteModels.empty());
        EXPECT_TRUE (document.araObjectClipIds.empty());
        EXPECT_FALSE (document.changed);
    }
}

TEST (ClipRegistry, AddHostClipCopiesTheRegisteredModel)
{
    TrackDataRegistry registry;
    DocumentCore first, second;
    first.trackRegistry = second.trackRegistry = &registry;
    test::MemoryAudioReader reader ({ test::makeSine (220.0, 44100.0, 44100) }, 44100.0);
    const int source = 0, copy = 0;
    // Adding a clip with a host object also registers its model under that object, which the next
    // line confirms before the copy is tried.
    const int original = first.addAnalysedClip (analyseInMemory (reader, "id-1", threeNotes), &source, "Take", "id-1", false);
    ASSERT_NE (registry.findSnapshot (&source, false), nullptr);

    // The model is looked up by the first object, while the new clip is filed under the third.
    const int id = second.addHostClip (&source, nullptr, &copy, "Copy");
    ASSERT_GE (id, 0);
    EXPECT_EQ (second.editModel.findNoteModel (id)->notes.size(), first.editModel.findNoteModel (original)->notes.size());
    EXPECT_EQ (second.araObjectClipIds.at (&copy), id);
    EXPECT_EQ (second.clipKeyIds.size(), 0u) << "no clip key for a copy";
    // The new entry points at the second document's own model, so the copy does not depend on the
    // first document's model staying alive.
    EXPECT_EQ (registry.findSnapshot (&copy, false), second.editModel.findNoteModel (id));
    EXPECT_TRUE (second.changed);
}

TEST (ClipRegistry, AHostTrackDocumentKeepsCopiesOfItsNotesThroughRemoveAllClips)
{
    // The document owns its models; a region coming back after the document was emptied (a
    // state load) still finds its notes in the registry's kept copy.
    TrackDataRegistry registry;
    test::MemoryAudioReader reader ({ test::makeSine (220.0, 44100.0, 44100) }, 44100.0);
    const int source = 0, region = 0;
    {
        DocumentCore document;
        document.hostTrackDocument = true;
        document.trackRegistry = &registry;
        document.addAnalysedClip (analyseInMemory (reader, "id-1", threeNotes), &source, "Take", "id-1", false);
        ASSERT_NE (registry.findSnapshot (&source, false), nullptr);

        document.removeAllClips();
        EXPECT_TRUE (document.editModel.noteModels.empty());
        // The document has no models left at this point, so this pointer can only lead to the copy
        // held by the registry.
        const auto* kept = registry.findSnapshot (&source, false);
        ASSERT_NE (kept, nullptr);
        EXPECT_EQ (kept->notes.size(), threeNotes.size());

        // The notes come back from that kept copy, under a different host object than the one they
        // were registered with.
        const int id = document.addHostClip (&source, nullptr, &region, "Take");
        ASSERT_GE (id, 0);
        EXPECT_EQ (document.editModel.findNoteModel (id)->notes.size(), threeNotes.size());
    }
    // Checked after the inner block has destroyed the document, which has to take its registry
    // entries along.
    EXPECT_EQ (registry.findSnapshot (&region, true), nullptr) << "a document's entries go with it";

    // A plain document deletes its models, so their entries go with them.
    DocumentCore plain;
    // hostTrackDocument keeps its default here, and that alone makes removeAllClips drop the entry
    // instead of keeping a copy.
    plain.trackRegistry = &registry;
    plain.addAnalysedClip (analyseInMemory (reader, "id-2", threeNotes), &source, "Take", "id-2", false);
    ASSERT_NE (registry.findSnapshot (&source, false), nullptr);
    plain.removeAllClips();
    EXPECT_EQ (registry.findSnapshot (&source, true), nullptr);
}

TEST (ClipRegistry, ATracksSnapshotIsSoughtByGenerationThenByItsDocumentsTrackThenAny)
{
    testsignals::RecordingHostTrack currentTrack, otherTrack;
    currentTrack.generation = 2;
    otherTrack.generation = 0;
    const int track = 0, otherHostTrack = 0, a = 0, b = 0, c = 0;
    // Only the addresses of these models are compared, so they need neither notes nor an owner.
    NoteModel first (nullptr, 0), second (nullptr, 1), third (nullptr, 2);

    TrackDataRegistry registry;
    // Entries take the generation current when they are added, so all three below belong to
    // generation 1.
    registry.currentGeneration = 1;
    registry.add (&a, nullptr, &track, &first, &otherTrack);
    registry.add (&b, nullptr, &track, &second, &currentTrack);
    // Belongs to another host track. It must never be returned for the track sought, even when its
    // document's track has the right generation.
    registry.add (&c, nullptr, &otherHostTrack, &third, &currentTrack);

    // No entry of generation 2: the one whose document's track is of generation 2 wins over
    // the first one listed.
    registry.currentGeneration = 2;
    EXPECT_EQ (registry.findSnapshotOfTrack (&track), &second);

    // An entry of the current generation comes first.
    registry.currentGeneration = 1;
    EXPECT_EQ (registry.findSnapshotOfTrack (&track), &first);

    // Neither: any entry of the track.
    registry.currentGeneration = 5;
    // Generation 5 matches neither the entries (1) nor the documents' tracks (2 and 0), so the
    // first entry listed for the track is taken.
    EXPECT_EQ (registry.findSnapshotOfTrack (&track), &first);
    EXPECT_EQ (registry.findSnapshotOfTrack (nullptr), nullptr);
}

TEST (ClipRegistry, RestoringAHostObjectReplacesItsModelUnderTheSameId)
{
    TrackDataRegistry registry;
    DocumentCore document;
    document.trackRegistry = &registry;
    test::MemoryAudioReader reader ({ test::makeSine (220.0, 44100.0, 44100) }, 44100.0);
    const int source = 0;
    const int id = document.addAnalysedClip (analyseInMemory (reader, "id-1", threeNotes), &source, "Take", "id-1", false);
    // A clip still waiting for the same host object; the restore has to remove it, or a later
    // result could be taken in on top of the restored state.
    document.pendingClips.push_back ({ &source, "", "id-1" });

    // A stored state of a two-note clip.
    NoteModel stored (&document.editModel, 5, analyseInMemory (reader, "id-1", { { 0.0, 0.5, 220.0 }, { 0.5, 1.0, 330.0 } }), 440.0f);
    juce::MemoryOutputStream out;
    ASSERT_TRUE (writeTrackNotesToStream (stored, out));
    // With false the stream reads straight from the buffer of the output stream, which therefore
    // has to outlive it.
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);

    document.restoreClipsFromArchive (&source, "Take", in, currentTrackNotesVersion);

    ASSERT_EQ (document.editModel.noteModels.size(), 1u);
    // Two notes instead of three show that the stored state replaced the analysed one and was not
    // merged into it.
    EXPECT_EQ (document.editModel.findNoteModel (id)->notes.size(), 2u);
    // The stored model was built with id 5, but the clip keeps the id it had, so references to it
    // by id remain valid.
    EXPECT_EQ (document.editModel.findNoteModel (id)->clipId, id);
    EXPECT_TRUE (document.pendingClips.empty());
    // The registry has to follow to the new model; an entry for the replaced one would be out of
    // date.
    EXPECT_EQ (registry.findSnapshot (&source, false), document.editModel.findNoteModel (id));
}

TEST (ClipRegistry, ADamagedStoredStateIsReportedAndChangesNothing)
{
    DocumentCore document;
    // Far too short for a stored state, so reading has to fail before any model is made.
    const char garbage[] = { 1, 2, 3 };
    juce::MemoryInputStream in (garbage, sizeof (garbage), false);
    const int source = 0;

    document.restoreClipsFromArchive (&source, "Take", in, currentTrackNotesVersion);
    EXPECT_TRUE (document.editModel.noteModels.empty());
    EXPECT_EQ (document.headlessInfoWindows.title, "Damaged Data...");
}

TEST (ClipRegistry, RemoveAllClipsEmptiesEverything)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, 100), { test::makeSine (220.0, 44100.0, 25600) });
    const int object = 0;
    // One entry is put into each map by hand, so a map that removeAllClips forgets shows up as not
    // empty.
    document.araObjectClipIds[&object] = 0;
    document.clipAraObjects[0] = &object;
    document.clipKeyIds["k"] = 0;
    document.araObjectNames[&object] = "n";
    document.hostPlacementIds[&object] = 0;

    document.removeAllClips();
    EXPECT_TRUE (document.renderSlots.empty());
    EXPECT_TRUE (document.editModel.placements.empty());
    EXPECT_TRUE (document.editModel.noteModels.empty());
    EXPECT_TRUE (document.araObjectClipIds.empty() && document.clipAraObjects.empty() && document.clipKeyIds.empty()
                 && document.araObjectNames.empty() && document.hostPlacementIds.empty());
}

TEST (ClipRegistry, PendingClipsAreTakenOverFromTheLoader)
{
    DocumentCore document;
    const int object = 0;
    // The three lists run in parallel, one index for each clip, and a null host object is allowed.
    std::vector<const void*> objects { &object, nullptr };
    std::vector<juce::String> texts { "one", "two" }, keys { "k1", "k2" };

    document.addPendingClips (objects, texts, keys);
    ASSERT_EQ (document.pendingClips.size(), 2u);
    EXPECT_EQ (document.pendingClips[0].hostObject, &object);
    EXPECT_EQ (document.pendingClips[1].clipKey, "k2");
    // The lists are passed by reference and come back empty: the document takes their contents
    // over.
    EXPECT_TRUE (objects.empty() && texts.empty() && keys.empty());
}

TEST (ClipRegistry, HostRegionTimingReachesThePlacementAndSlot)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, 400), { test::makeSine (220.0, 44100.0, 102400) });
    const int placed = 0, notPlaced = 0;
    // Ties the object to placement 0, the one the fixture made. The other object has no such
    // entry, which sends its update to the pending record instead.
    document.hostPlacementIds[&placed] = 0;

    // A region not placed yet keeps the new values in its pending record.
    document.queueAraClip (&notPlaced, nullptr, 0.0, 1.0, 0.0, 1.0, 1.0, false, false, nullptr, false, false, {}, 7, {});
    document.setClipProperties (&notPlaced, 1.0, 2.0, 0.5, 1.5, 1.0, true, false, "later");
    ASSERT_EQ (document.pendingAraClips.size(), 1u);
    const auto& record = document.pendingAraClips.front();
    EXPECT_EQ (record.playStart, 1.0);
    EXPECT_EQ (record.playEnd, 2.0);
    EXPECT_EQ (record.sourceStart, 0.5);
    EXPECT_EQ (record.sourceEnd, 1.5);
    EXPECT_TRUE (record.fadeAtHead);
    EXPECT_EQ (record.name, "later");
    EXPECT_EQ (record.clipId, 7) << "the clip it names stays";

    document.setClipProperties (&placed, 0.5, 1.5, 0.25, 1.25, 1.0, true, true, "Vocals");
    const auto& slot = *document.renderSlots.at (0);
    EXPECT_EQ (document.editModel.findPlacement (0)->start, 0.5);
    // Seconds become samples at 44100 Hz: 0.5 s on the timeline is 22050, and 0.25 s into the
    // source is 11025 on the next line.
    EXPECT_EQ (slot.startSample, 22050);
    EXPECT_EQ (slot.sourceStartSample, 11025);
    EXPECT_TRUE (slot.fadeInAtStart);
    EXPECT_TRUE (slot.fadeOutAtEnd);
}

TEST (ClipRegistry, RegionMerge)
{
    DocumentCore document;
    // The first two regions overlap between 0.5 and 1.0 and become 0 to 2; the third starts after
    // a gap and stays as it is.
    document.processingRegionsWorking = { { 0.0f, 1.0f }, { 0.5f, 2.0f }, { 3.0f, 4.0f } };
    document.mergeProcessingRegions();
    EXPECT_EQ (document.processingRegionsWorking, (std::vector<std::pair<float, float>> { { 0.0f, 2.0f }, { 3.0f, 4.0f } }));

    // The flat form alternates start and end, so four numbers are two regions, and reading them
    // back gives the same order.
    document.setProcessingRegions ({ 0.0f, 2.0f, 3.0f, 4.0f });
    EXPECT_EQ (document.getProcessingRegionsFlat(), (std::vector<float> { 0.0f, 2.0f, 3.0f, 4.0f }));
}

//==============================================================================
TEST (DocumentUndo, ProcessingRegionEditUndoesAndRedoesAtDocumentLevel)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    // 800 frames of 256 samples last about 4.6 s, so the edge moved to 3 s below still lies inside
    // the clip.
    fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, 800), { test::makeSine (220.0, 44100.0, 204800) });
    document.setProcessingRegions ({ 1.0f, 2.0f });

    // Moves the end of region 0 from 2 to 3 s; the start at 1 s stays.
    editProcessingRegion (document, document.editModel, 0, false, 3.0f, true);
    ASSERT_EQ (document.processingRegions, (std::vector<std::pair<float, float>> { { 1.0f, 3.0f } }));

    document.undoSteps (1);
    EXPECT_EQ (document.processingRegions, (std::vector<std::pair<float, float>> { { 1.0f, 2.0f } }));
    // Both lists have to go back together, or the next edit would start from the undone state.
    EXPECT_EQ (document.processingRegionsWorking, document.processingRegions);
    EXPECT_FALSE (document.lastUndoRange.showPitch);
    EXPECT_FLOAT_EQ (document.lastUndoRange.startTime, 3.0f);

    document.redo (1);
    EXPECT_EQ (document.processingRegions, (std::vector<std::pair<float, float>> { { 1.0f, 3.0f } }));
    EXPECT_EQ (document.processingRegionsWorking, document.processingRegions);
}

TEST (DocumentUndo, DeletedNotesComeBackWithTheirPlacementsAndSlots)
{
    test::MemoryAudioReader reader ({ test::makeSine (220.0, 44100.0, 44100, 0.3f) }, 44100.0);
    DocumentCore document;
    document.standalone = false;
    const int clipId = document.addAnalysedClip (analyseInMemory (reader, "/v.wav", threeNotes), nullptr, "v", "/v.wav", false);
    // Gets an analysis of its own, built from the same reader and notes as the one used to add the
    // clip.
    const int placementId = document.placeAnalysedClip (clipId, analyseInMemory (reader, "/v.wav", threeNotes), "/v.wav");
    document.setProcessingRegions ({ 0.0f, 1.0f });

    // Index 1 is the note from 0.3 to 0.6 s, so a piece remains before it and another after it.
    document.editModel.deleteNotes ({ { placementId, { 1 } } });
    const auto piecesAfterDelete = document.renderSlots.size();
    ASSERT_EQ (piecesAfterDelete, 2u) << "the middle note's time is cut out: two pieces";

    document.undoSteps (1);
    EXPECT_EQ (document.renderSlots.size(), 1u) << "the split-off piece's slot is parked";
    // Undo sets the slot aside instead of destroying it, which lets redo put the same piece back
    // under its old id.
    EXPECT_EQ (document.parkedSlots.size(), 1u);
    EXPECT_EQ (document.editModel.placements.size(), 1u);
    EXPECT_EQ (document.processingRegions, (std::vector<std::pair<float, float>> { { 0.0f, 1.0f } }));

    document.redo (1);
    EXPECT_EQ (document.renderSlots.size(), 2u) << "redo brings the piece back under its id";
    EXPECT_TRUE (document.parkedSlots.empty());
}

TEST (DocumentUndo, NothingToUndoStillRefreshes)
{
    DocumentCore document;
    document.undoSteps (1);
    document.redo (1);
    // A negative start time means that no time range was affected, which is what remains when the
    // history is empty.
    EXPECT_LT (document.lastUndoRange.startTime, 0.0f);
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

TEST (ClipRegistry, ClipsReadAfterAReferenceChangeNameTheirPitchesFromTheModelsReference)
{
    CountingQueue queue;
    test::MemoryAudioReader first ({ test::makeSine (440.0, 44100.0, 44100, 0.3f) }, 44100.0);
    test::MemoryAudioReader second ({ test::makeSine (440.0, 44100.0, 44100, 0.3f) }, 44100.0);
    DocumentCore document;
    document.sampleRate = 44100.0;

    document.pendingClips.push_back ({ nullptr, "a.wav", "/a.wav" });
    queue.task.storeResult (analyseInMemory (first, "/a.wav", { { 0.0, 1.0, 440.0 } }));
    document.refreshAfterAnalysis();
    ASSERT_EQ (document.editModel.noteModels.size(), 1u);

    // Falls between the two clips: the first has to be renamed by this call, the second has to
    // pick up the new reference when it is read.
    document.editModel.setReferenceFrequency (442.0f);

    document.pendingClips.push_back ({ nullptr, "b.wav", "/b.wav" });
    queue.task.storeResult (analyseInMemory (second, "/b.wav", { { 0.0, 1.0, 440.0 } }));
    document.refreshAfterAnalysis();
    ASSERT_EQ (document.editModel.noteModels.size(), 2u);

    // 440 Hz sits 12 log2 (440 / 442) below A4 = 69 at 442 Hz, in both clips.
    const float expected = 69.0f + 12.0f * std::log2 (440.0f / 442.0f);
    for (const auto& [clipId, model] : document.editModel.noteModels)
    {
        ASSERT_FALSE (model->notes.empty()) << clipId;
        // The expected pitch is about 68.921. The tolerance of 0.01 is well below the shift of
        // 0.079, so a pitch still named from 440 Hz, which would be 69.0, fails.
        EXPECT_NEAR (model->notes.front().pitch, expected, 0.01f) << clipId;
    }
}

} // namespace
} // namespace kaloret
