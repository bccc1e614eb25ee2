/*
 * Checks how note models are registered, kept and found again under the address of a host
 * modification. Documents sharing one registry add their clips' models to its entries list,
 * keepDocument and copyForClone fill its kept list, and the archived list is filled by hand here.
 * findSnapshot searches kept copies and live models, and addHostClip starts a clip from what the
 * registry holds. Tests with documents declare the registry first, so that it outlives the
 * documents pointing to it.
 */
#include "DocumentCoreTestFixture.h"

#include "engine/document/TrackDataRegistry.h"
#include "support/RecordingHostTrack.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

/** A document of a host track whose clips come from host objects. */
struct TrackDocument
{
    // Leaves document.hostTrack as it is: a test that needs the document tied to this link sets
    // that pointer itself.
    explicit TrackDocument (TrackDataRegistry& registry, int orderIndex)
    {
        link.generation = orderIndex;
        document.trackRegistry = &registry;
    }

    int addClip (const void* modification, int frames)
    {
        return document.addAnalysedClip (test::makeSteadyAnalysis ({}, frames), modification, "Take", "source", false);
    }

    // Declared before the document, so destroyed after it: some tests point document.hostTrack at
    // this member.
    testsignals::RecordingHostTrack link;
    DocumentCore document;
};

// A missing or empty model gives -1, so a failed lookup shows up as a wrong pitch instead of a
// null dereference.
float firstPitch (const NoteModel* model)
{
    return model != nullptr && ! model->notes.empty() ? model->notes.front().pitch : -1.0f;
}

TEST (TrackDataRegistry, ARemovedTracksEditedNotesComeBackInTheTrackOfItsOrderIndex)
{
    TrackDataRegistry registry;
    // Only the address counts, as the key of the clip's models; the value 0 carries nothing.
    const int modification = 0;
    float edited = 0.0f;
    {
        TrackDocument track (registry, 3);
        const int id = track.addClip (&modification, 100);
        auto* model = track.document.editModel.findNoteModel (id);
        ASSERT_NE (model, nullptr);
        // Moves the note off its analysed pitch, so that a model made afresh could not pass for
        // the kept copy later on.
        model->notes.front().pitch += 2.0f;
        edited = model->notes.front().pitch;

        // The host removes the track: its models outlive the document as kept copies.
        registry.keepDocument (&track.document, 3);
        // The document is still alive here, so it is keepDocument that clears the entries, not the
        // destructor.
        EXPECT_TRUE (registry.entries.empty());
        ASSERT_EQ (registry.keptEntriesFor (&modification).size(), 1u);
        EXPECT_EQ (registry.keptEntriesFor (&modification).front()->generation, 3);
    }

    // Another track in view: only a search of any generation finds the copy.
    registry.currentGeneration = 5;
    // The copy carries generation 3 and the one in view is 5, so the strict search passes it over.
    EXPECT_EQ (registry.findSnapshot (&modification, false), nullptr);
    EXPECT_FLOAT_EQ (firstPitch (registry.findSnapshot (&modification, true)), edited);

    // Undo brings the track back: its new document starts the clip from the edited notes,
    // and the kept copy gives way to the document's model.
    registry.currentGeneration = 3;
    TrackDocument back (registry, 3);
    const int id = back.document.addHostClip (&modification, nullptr, &modification, "Take");
    ASSERT_GE (id, 0);
    EXPECT_FLOAT_EQ (firstPitch (back.document.editModel.findNoteModel (id)), edited);
    EXPECT_TRUE (registry.kept.empty());
    EXPECT_EQ (registry.findSnapshot (&modification, false), back.document.editModel.findNoteModel (id));
}

TEST (TrackDataRegistry, ASnapshotIsSoughtInTheKeptListThenOnTheTrackInViewThenAnywhere)
{
    TrackDataRegistry registry;
    const int modification = 0;
    TrackDocument plain (registry, 0), inView (registry, 2), elsewhere (registry, 1);
    plain.document.hostTrack = nullptr;
    inView.document.hostTrack = &inView.link;
    elsewhere.document.hostTrack = &elsewhere.link;

    // The order of these calls sets the order of the entries: plain, elsewhere, inView. The frame
    // counts 10, 20 and 30 differ so that the models can be told apart.
    const auto* plainModel = plain.document.editModel.findNoteModel (plain.addClip (&modification, 10));
    const auto* otherModel = elsewhere.document.editModel.findNoteModel (elsewhere.addClip (&modification, 20));
    const auto* viewModel = inView.document.editModel.findNoteModel (inView.addClip (&modification, 30));
    ASSERT_EQ (registry.entries.size(), 3u);

    registry.currentGeneration = 2;
    EXPECT_EQ (registry.findSnapshot (&modification, false), viewModel);
    // The plain document is listed first but has no host track, so it is skipped; elsewhere comes
    // next, ahead of inView, although generation 2 is the one in view.
    EXPECT_EQ (registry.findSnapshot (&modification, true), otherModel) << "any host track's document, first listed";

    registry.currentGeneration = 7;
    EXPECT_EQ (registry.findSnapshot (&modification, false), plainModel) << "no track in view: the first model";

    // A kept copy of the generation in view comes before every document's model.
    TrackDocument removed (registry, 7);
    removed.addClip (&modification, 40);
    registry.keepDocument (&removed.document, 7);
    ASSERT_EQ (registry.kept.size(), 1u);
    EXPECT_EQ (registry.findSnapshot (&modification, false), registry.kept.front().snapshot.get());
    // 40 frames is the length of the removed document's clip alone, so the copy holds that clip's
    // data.
    EXPECT_EQ (registry.findSnapshot (&modification, false)->pitch.size(), 40u);
}

TEST (TrackDataRegistry, ACloneStartsWithItsSourcesEditedNotes)
{
    TrackDataRegistry registry;
    const int source = 0, clone = 0, unknown = 0, unknownClone = 0;
    TrackDocument track (registry, 0);
    track.document.hostTrack = &track.link;
    auto* model = track.document.editModel.findNoteModel (track.addClip (&source, 50));
    model->notes.front().pitch = 61.5f;

    ASSERT_TRUE (registry.copyForClone (&source, &clone));
    const auto keptCopies = registry.keptEntriesFor (&clone);
    ASSERT_EQ (keptCopies.size(), 1u);
    // The copy takes -1, not the source track's index 0, and the document with index 1 below still
    // starts its clip from it.
    EXPECT_EQ (keptCopies.front()->generation, -1);
    EXPECT_EQ (keptCopies.front()->snapshot->owner, nullptr);

    // The clip the clone gets on another track shows the edit without an analysis.
    TrackDocument other (registry, 1);
    const int id = other.document.addHostClip (&clone, nullptr, &clone, "Copy");
    ASSERT_GE (id, 0);
    EXPECT_FLOAT_EQ (firstPitch (other.document.editModel.findNoteModel (id)), 61.5f);

    // A source without notes gives its clone none.
    EXPECT_FALSE (registry.copyForClone (&unknown, &unknownClone));
    EXPECT_TRUE (registry.keptEntriesFor (&unknownClone).empty());
    // With neither an analysis nor a snapshot to start from, no clip is added and the id is -1.
    EXPECT_EQ (other.document.addHostClip (&unknownClone, nullptr, &unknownClone, "Copy"), -1);
}

TEST (TrackDataRegistry, AnArchivedBlockIsTheOnlyOneOfItsModificationOrTheOneOfTheOrderIndex)
{
    const int a = 0, b = 0, none = 0;
    TrackDataRegistry registry;
    registry.archived.push_back ({ &a, 4, {} });
    registry.archived.push_back ({ &b, 1, {} });
    registry.archived.push_back ({ &b, 2, {} });

    // The expected value is a position in the archived list, or -1 for no match: b with index 2
    // sits third, so it gives 2.
    struct Case { const void* modification; int orderIndex; int expected; };
    const Case cases[] = {
        { &a, 4, 0 }, { &a, 9, 0 }, { &a, -1, 0 },   // the only entry, whatever the index
        { &b, 2, 2 }, { &b, 1, 1 }, { &b, 3, -1 },   // several: the index decides
        { &none, 4, -1 }, { nullptr, 1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (registry.findArchivedEntry (c.modification, c.orderIndex), c.expected) << "order index " << c.orderIndex;

    EXPECT_EQ (TrackDataRegistry().archiveVersion, 1);
}

TEST (TrackDataRegistry, RemovingAnOwnerEmptiesItsEntriesOfEveryListAndLeavesTheRest)
{
    TrackDataRegistry registry;
    const int gone = 0, stays = 0;
    TrackDocument track (registry, 0);
    track.addClip (&gone, 10);
    track.addClip (&stays, 10);
    // Cloning a modification onto itself puts a kept copy under its own key, so both keys stand in
    // all three lists before the removal.
    ASSERT_TRUE (registry.copyForClone (&gone, &gone));
    ASSERT_TRUE (registry.copyForClone (&stays, &stays));
    registry.archived.push_back ({ &gone, 0, juce::MemoryBlock (16) });
    registry.archived.push_back ({ &stays, 0, juce::MemoryBlock (16) });

    registry.removeOwner (&gone);

    EXPECT_EQ (registry.findSnapshot (&gone, true), nullptr);
    EXPECT_TRUE (registry.keptEntriesFor (&gone).empty());
    EXPECT_EQ (registry.findArchivedEntry (&gone, 0), -1);
    EXPECT_NE (registry.findSnapshot (&stays, true), nullptr);
    EXPECT_EQ (registry.keptEntriesFor (&stays).size(), 1u);
    // The remaining block has moved up from position 1 to 0, so positions found before a removal
    // no longer hold.
    EXPECT_EQ (registry.findArchivedEntry (&stays, 0), 0);
}

} // namespace
} // namespace kaloret
