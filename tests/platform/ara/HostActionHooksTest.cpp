/*
 * Checks how the plug-in side answers what a host does to a document: which hooks run and in what
 * order, how the object model changes, and which input is refused. The first part runs a table of
 * host actions, each on a newly built scene, and compares the controller's hook log with the
 * expected list. The later tests drive a simulated host, or call the controller directly with bad
 * arguments, and then look at the plug-in objects. Since set-up is logged too, the log is cleared
 * just before the step under test.
 */
#include "platform/ara/HostAudioReader.h"
#include "platform/ara/RecordingController.h"
#include "platform/ara/SimulatedHost.h"

#include <gtest/gtest.h>

namespace kaloret::ara::test
{
namespace
{

// A small document: two tracks, one source with samples access, one modification with a
// region on the first track.
struct Scene
{
    SimulatedHost host;
    // Needs host to be constructed already, so the order of these two members matters.
    RecordingController& controller = host.createController<RecordingController>();
    HostSequence* first = nullptr;
    HostSequence* second = nullptr;
    HostSource* source = nullptr;
    HostModification* modification = nullptr;
    HostRegion* region = nullptr;
    std::vector<uint8_t> archive;

    Scene()
    {
        host.edit ([&]
        {
            first = host.addRegionSequence ("Lead", 0);
            second = host.addRegionSequence ("Double", 1);
            source = host.addAudioSource ("take-1", { std::vector<float> (4800, 0.25f) });
            host.enableSamplesAccess (source, true);
            modification = host.addAudioModification (source, "take-1-mod");
            region = host.addPlaybackRegion (modification, first, 1.0, 0.1);
        });
        // Storing runs a hook of its own, so it has to come before the log is cleared. The archive
        // is kept for the "restore" action.
        archive = host.store();
        controller.hooks.clear();
    }
};

struct HostAction
{
    const char* name;
    std::function<void (Scene&)> act;
    // The complete log expected from act, in order. An extra hook fails the test just as a missing
    // one does.
    std::vector<std::string> hooks;
};

// Changes to the document, and the restore too, are framed by willBeginEditing and didEndEditing.
// Storing changes nothing in the document and is expected to run its single hook without that
// frame.
const std::vector<HostAction> hostActions =
{
    { "add a source",
      [] (Scene& s) { s.host.edit ([&] { s.host.addAudioSource ("take-2", { std::vector<float> (10) }); }); },
      { "willBeginEditing", "doCreateAudioSource", "didAddAudioSourceToDocument", "didEndEditing" } },

    { "enable access",
      [] (Scene& s)
      {
          HostSource* added = nullptr;
          s.host.edit ([&] { added = s.host.addAudioSource ("take-2", { std::vector<float> (10) }); });
          // Drops the hooks from adding the source, so the list below describes the edit that
          // turns access on and nothing else.
          s.controller.hooks.clear();
          s.host.edit ([&] { s.host.enableSamplesAccess (added, true); });
      },
      { "willBeginEditing", "willEnableAudioSourceSamplesAccess on", "didEnableAudioSourceSamplesAccess on", "didEndEditing" } },

    { "add a region",
      [] (Scene& s) { s.host.edit ([&] { s.host.addPlaybackRegion (s.modification, s.second, 3.0, 0.05); }); },
      { "willBeginEditing", "doCreatePlaybackRegion", "didAddPlaybackRegionToRegionSequence", "didEndEditing" } },

    { "update a region",
      [] (Scene& s)
      {
          // Only the start time changes and the region stays on its track, so no remove or add
          // hooks are expected, unlike in the move below.
          s.host.edit ([&] { s.host.updatePlaybackRegion (s.region, [] (PlaybackRegionProperties& p) { p.startInPlaybackTime = 2.0; }); });
      },
      { "willBeginEditing", "willUpdatePlaybackRegionProperties", "didUpdatePlaybackRegionProperties", "didEndEditing" } },

    { "move a region to another track",
      [] (Scene& s) { s.host.edit ([&] { s.host.movePlaybackRegion (s.region, s.second, 4.0); }); },
      { "willBeginEditing", "willUpdatePlaybackRegionProperties", "willRemovePlaybackRegionFromRegionSequence",
        "didAddPlaybackRegionToRegionSequence", "didUpdatePlaybackRegionProperties", "didEndEditing" } },

    { "remove a region",
      [] (Scene& s) { s.host.edit ([&] { s.host.removePlaybackRegion (s.region); }); },
      { "willBeginEditing", "willRemovePlaybackRegionFromRegionSequence", "willDestroyPlaybackRegion", "didEndEditing" } },

    { "deactivate a modification for undo (delete its track)",
      [] (Scene& s) { s.host.deleteTrackForUndo (s.first); },
      { "willBeginEditing", "willDeactivateAudioModificationForUndoHistory deactivate", "willRemovePlaybackRegionFromRegionSequence",
        "willDestroyPlaybackRegion", "willRemoveRegionSequenceFromDocument", "didEndEditing" } },

    { "re-activate it (undo the deletion)",
      [] (Scene& s)
      {
          // Undo needs the result of a real deletion, which is therefore done first and removed
          // from the log.
          const auto deleted = s.host.deleteTrackForUndo (s.first);
          s.controller.hooks.clear();
          s.host.undoTrackDeletion (deleted);
      },
      { "willBeginEditing", "willDeactivateAudioModificationForUndoHistory activate", "doCreateRegionSequence",
        "didAddRegionSequenceToDocument", "doCreatePlaybackRegion", "didAddPlaybackRegionToRegionSequence", "didEndEditing" } },

    { "remove a sequence",
      [] (Scene& s) { s.host.edit ([&] { s.host.removeRegionSequence (s.first); }); },
      { "willBeginEditing", "willRemovePlaybackRegionFromRegionSequence", "willDestroyPlaybackRegion",
        "willRemoveRegionSequenceFromDocument", "didEndEditing" } },

    { "restore",
      [] (Scene& s) { s.host.restore (s.archive); },
      { "willBeginEditing", "doRestoreObjectsFromArchive", "didEndEditing" } },

    { "store",
      [] (Scene& s) { s.host.store(); },
      { "doStoreObjectsToArchive" } },
};

class HostActionHooks  : public ::testing::TestWithParam<HostAction> {};

TEST_P (HostActionHooks, TheBaseCallsItsHooksInOrderInsideTheEditCycle)
{
    // A new scene for each parameter keeps one action's changes out of the next one's log.
    Scene scene;
    GetParam().act (scene);

    EXPECT_EQ (scene.controller.hooks, GetParam().hooks) << GetParam().name;
    // The hook order could be right while the controller still broke a host rule, so the host's
    // own list of breaches is checked as well.
    EXPECT_TRUE (scene.host.getBreaches().empty());
}

INSTANTIATE_TEST_SUITE_P (Actions, HostActionHooks, ::testing::ValuesIn (hostActions));

TEST (HostModel, TheModelFollowsTheHostsChangesAndForgetsWhatItDestroyed)
{
    Scene scene;
    // These plug-in objects are looked up before the move and compared after it, which shows that
    // the region was moved and not replaced by a new one.
    auto* first = scene.host.plugInObject (scene.first);
    auto* second = scene.host.plugInObject (scene.second);
    auto* region = scene.host.plugInObject (scene.region);

    scene.host.edit ([&] { scene.host.movePlaybackRegion (scene.region, scene.second, 4.0); });

    EXPECT_TRUE (first->getPlaybackRegions().empty());
    ASSERT_EQ (second->getPlaybackRegions(), std::vector<PlaybackRegion*> { region });
    EXPECT_EQ (region->getRegionSequence(), second);
    EXPECT_DOUBLE_EQ (region->getStartInPlaybackTime(), 4.0);

    auto* clone = scene.host.cloneAudioModification (scene.modification, "take-1-copy");
    EXPECT_EQ (scene.host.plugInObject (clone)->getClonedAudioModification(), scene.host.plugInObject (scene.modification));

    // Removing the original has three effects, checked below: the clone no longer points back to
    // it, its region disappears from the second track, and the source keeps just the clone.
    scene.host.edit ([&] { scene.host.removeAudioModification (scene.modification); });

    EXPECT_EQ (scene.host.plugInObject (clone)->getClonedAudioModification(), nullptr);
    EXPECT_TRUE (second->getPlaybackRegions().empty());
    EXPECT_EQ (scene.host.plugInObject (scene.source)->getAudioModifications(),
               std::vector<AudioModification*> { scene.host.plugInObject (clone) });
}

TEST (HostModel, AnAddressTheHostReusesNamesANewObject)
{
    SimulatedHost::Options options;
    // Makes the host give the second source the address of the removed first one. Anything the
    // plug-in side still remembered under that address would then show up as wrong data.
    options.reuseAddresses = true;
    SimulatedHost host (options);
    auto& controller = host.createController<RecordingController>();

    HostSource* first = nullptr;
    host.edit ([&] { first = host.addAudioSource ("first", { std::vector<float> (100, 0.5f) }); });
    const auto firstRef = host.plugInObject (first)->getHostRef();
    host.edit ([&] { host.removeAudioSource (first); });

    HostSource* second = nullptr;
    host.edit ([&] { second = host.addAudioSource ("second", { std::vector<float> (200, -0.5f) }); });
    auto* source = host.plugInObject (second);

    // This is the condition the test depends on: with two different addresses, the checks below
    // would prove nothing about reuse.
    ASSERT_EQ (source->getHostRef(), firstRef);
    ASSERT_EQ (controller.getDocument()->getAudioSources(), std::vector<AudioSource*> { source });
    EXPECT_EQ (source->getPersistentId(), "second");
    EXPECT_EQ (source->getSampleCount(), 200);

    host.edit ([&] { host.enableSamplesAccess (second, true); });
    HostAudioReader reader (*source);
    float sample = 0.0f;
    float* buffers[] = { &sample };
    // Position 199 lies inside the second source's 200 samples but beyond the first one's 100. The
    // expected value -0.5 also differs from the first source's 0.5, so stale length or stale data
    // would be noticed.
    EXPECT_TRUE (reader.readAudioSamples (199, 1, (void* const*) buffers));
    EXPECT_EQ (sample, -0.5f);
}

} // namespace
} // namespace kaloret::ara::test

namespace kaloret::ara::test
{
namespace
{

// Describes two notes of the source it was made for.
class TwoNoteReader  : public ContentReader
{
public:
    int32_t getEventCount() const override { return 2; }
    // The index isn't checked here. The test's requests for events 2 and -1 have to be stopped by
    // the inherited controller code before they get here, or they would read outside notes.
    const void* getDataForEvent (int32_t index) const override { return &notes[(size_t) index]; }

    // The pitch numbers differ, 69 and 57, so the test can tell from pitchNumber that index 1 gave
    // the second note.
    ARAContentNote notes[2] = { { 440.0f, 69, 0.5f, 0.0, 0.0, 1.0, 1.0 }, { 220.0f, 57, 0.5f, 1.0, 0.0, 1.0, 1.0 } };
};

class NoteContentController  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    bool doIsAudioSourceContentAvailable (const AudioSource*, ARAContentType type) override { return type == kARAContentTypeNotes; }

    std::unique_ptr<ContentReader> doCreateAudioSourceContentReader (AudioSource*, ARAContentType type, const ARAContentTimeRange*) override
    {
        // The answer matches doIsAudioSourceContentAvailable: a reader for notes and null for
        // other types.
        return type == kARAContentTypeNotes ? std::make_unique<TwoNoteReader>() : nullptr;
    }
};

TEST (HostModel, BadInputFromTheHostIsRefusedWithoutAHook)
{
    SimulatedHost host;
    auto& controller = host.createController<NoteContentController>();
    HostSource* source = nullptr;
    host.edit ([&] { source = host.addAudioSource ("take", { std::vector<float> (10) }); });
    auto* plugInSource = host.plugInObject (source);
    controller.hooks.clear();

    // Each entry spoils one field and leaves the others at their defaults, so the three checks can
    // fail independently.
    AudioSourceProperties noAudio[3];
    noAudio[0].sampleCount = -1;
    noAudio[1].sampleRate = 0.0;
    noAudio[2].channelCount = 0;

    for (auto& properties : noAudio)
    {
        EXPECT_EQ (controller.createAudioSource (nullptr, properties), nullptr);
        // An update returns nothing to check, so the refusal is read from the source afterwards:
        // its sample count has to be 10 still, and not -1.
        controller.updateAudioSourceProperties (plugInSource, properties);
    }

    EXPECT_EQ (plugInSource->getSampleCount(), 10);
    EXPECT_EQ (controller.createAudioModification (nullptr, nullptr, {}), nullptr);
    EXPECT_EQ (controller.getProcessingAlgorithmProperties (0), nullptr);
    EXPECT_EQ (controller.createAudioSourceContentReader (plugInSource, kARAContentTypeTempoEntries, nullptr), nullptr);
    // Covers all the direct calls since the log was cleared. The input has to be turned down
    // before a hook sees it.
    EXPECT_TRUE (controller.hooks.empty());

    auto* reader = controller.createAudioSourceContentReader (plugInSource, kARAContentTypeNotes, nullptr);
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (controller.getContentReaderEventCount (reader), 2);
    EXPECT_EQ (static_cast<const ARAContentNote*> (controller.getContentReaderDataForEvent (reader, 1))->pitchNumber, 57);
    // With two events the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ (controller.getContentReaderDataForEvent (reader, 2), nullptr);
    EXPECT_EQ (controller.getContentReaderDataForEvent (reader, -1), nullptr);

    controller.destroyContentReader (reader);
    // The old reference is used on purpose. After destruction it has to count as unknown: no
    // events, no data, and a second destroy that does nothing.
    EXPECT_EQ (controller.getContentReaderEventCount (reader), 0);
    EXPECT_EQ (controller.getContentReaderDataForEvent (reader, 0), nullptr);
    controller.destroyContentReader (reader);

    host.edit ([&] { host.removeAudioSource (source); });
    // plugInSource now points to a source that has been removed, so the controller has to
    // recognise this from the pointer value without reading through it.
    EXPECT_FALSE (controller.isAudioSourceContentAvailable (plugInSource, kARAContentTypeNotes)) << "a destroyed source is unknown";
}

} // namespace
} // namespace kaloret::ara::test
