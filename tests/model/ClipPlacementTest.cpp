/*
 * Exercises the arithmetic between project time, clip time and frame numbers, then the model's
 * handling of ids, archived placements and undo steps. A placement finds its clip by id and turns
 * a frame into time by adding the clip's time offset, taking off its own offset, scaling, and
 * adding its start; the way back inverts this. The frame span is computed on construction, so the
 * clip has to be added first, and a later change to the end needs updateFramePosition. Archiving
 * keeps a placement restorable and its id reserved, while removal frees the id and detaches its
 * undo steps.
 */
#include "RecordingDocumentServices.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    // Sets only the type and the clip id, the two fields that decide in these tests whether a
    // record survives a removal; the rest keep their defaults.
    EditRecord makeRecord (std::uint32_t type, int clipId)
    {
        EditRecord record;
        record.type = type;
        record.clipId = clipId;
        return record;
    }

    // Reduces a step to its record types in order, so one comparison checks both which records
    // survived and their sequence.
    std::vector<std::uint32_t> typesOf (const UndoStep& step)
    {
        std::vector<std::uint32_t> types;
        for (const auto& record : step.records)
            types.push_back (record.type);
        return types;
    }
} // namespace

//==============================================================================
TEST (NoteModel, FindNearestFrame)
{
    // The null owner is enough here because the search needs nothing but frameTimes.
    NoteModel clip (nullptr, 0);
    clip.frameTimes = { 0.0f, 0.1f, 0.2f };

    // Times outside the clip clamp to the first or last frame. 0.15f also gives the later frame:
    // as floats, 0.2f lies slightly closer to it than 0.1f does.
    const std::pair<float, int> cases[] = {
        { 0.05f, 1 },  // an exact tie goes to the later frame
        { 0.04f, 0 },  { 0.06f, 1 }, { 0.0f, 0 }, { 0.1f, 1 }, { 0.15f, 2 }, { 0.2f, 2 },
        { -1.0f, 0 },  { 5.0f, 2 },
    };
    for (const auto& [time, frame] : cases)
        EXPECT_EQ (clip.findNearestFrame (time), frame) << time;

    clip.frameTimes = { 0.3f };
    EXPECT_EQ (clip.findNearestFrame (0.0f), 0);
    EXPECT_EQ (clip.findNearestFrame (1.0f), 0);

    clip.frameTimes.clear();
    // With no frames there is no valid index, so the result is -1 and must not be used as a
    // subscript unchecked.
    EXPECT_EQ (clip.findNearestFrame (0.0f), -1);
}

//==============================================================================
TEST (ClipPlacement, ConstructionFindsTheShownFramesAndLength)
{
    ModelFixture fixture;
    fixture.addClip (0, 50, 0.1f);
    const auto& placement = fixture.addPlacement (0, 0, 10.0, 10.2);

    EXPECT_EQ (placement.startFrame, 0);
    // The placement lasts 0.2 s and frames are 0.1 s apart, so the span ends at frame 2 although
    // the clip has 50.
    EXPECT_EQ (placement.endFrame, 2);
    EXPECT_NEAR (placement.end, 10.2, 1.0e-6);
    // The host end is kept exactly as passed, whereas end and sourceEnd are compared with a
    // tolerance for rounding through the float frame times.
    EXPECT_DOUBLE_EQ (placement.hostEnd, 10.2);
    EXPECT_NEAR (placement.sourceEnd, 0.2, 1.0e-6);
    EXPECT_EQ (placement.name, "Clip 1");
    EXPECT_TRUE (placement.coveredFrames.empty());
}

TEST (ClipPlacement, FrameAndTimeConversions)
{
    ModelFixture fixture;
    auto& clip = fixture.addClip (0, 11, 0.1f);
    // Set before the placement is built, so that its constructor already sees the shifted clip.
    clip.timeOffset = 0.05f;
    auto& placement = fixture.addPlacement (0, 0, 10.0, 10.5, 0.25);

    // t = (ft + T - offset) * scale + start
    EXPECT_NEAR (placement.frameToTime (3), 10.1f, 1.0e-5f);
    EXPECT_NEAR (placement.frameToTime (-4), 9.8f, 1.0e-5f);  // clamped to frame 0
    EXPECT_NEAR (placement.frameToTime (99), 10.8f, 1.0e-5f); // the last frame's time
    EXPECT_EQ (placement.timeToNearestFrame (10.1f), 3);
    // Project times far outside the placement clamp to the clip's first and last frame, not to the
    // placement's start and end.
    EXPECT_EQ (placement.timeToNearestFrame (0.0f), 0);
    EXPECT_EQ (placement.timeToNearestFrame (50.0f), 10);
    EXPECT_FLOAT_EQ (placement.getScaledOffset(), 0.05f);
    EXPECT_EQ (placement.startFrame, 2); // the frame nearest to the offset 0.25

    // The conversions read the scale on each call, so no update is needed after changing it. Frame
    // 3 now gives 0.1 * 2 + 10 = 10.2, and the clip's offset 0.05 doubles to 0.1.
    placement.scale = 2.0;
    EXPECT_NEAR (placement.frameToTime (3), 10.2f, 1.0e-5f);
    EXPECT_EQ (placement.timeToNearestFrame (10.2f), 3);
    EXPECT_FLOAT_EQ (placement.getScaledOffset(), 0.1f);
}

TEST (ClipPlacement, TimeToFrameIndexByRate)
{
    ModelFixture fixture;
    auto& clip = fixture.addClip (0, 6000);
    // This conversion works from the sample rate and hop size, about 172.27 frames per second, and
    // not from the clip's frame times.
    clip.sampleRate = 44100.0;
    clip.hopSize = 256;
    auto& placement = fixture.addPlacement (0, 0, 2.0, 3.0);

    // Unlike timeToNearestFrame, which gives 0 for a time before the start, this can return a
    // negative index. Only the upper side is bounded: 198 s would be about frame 34109 and becomes
    // 5999.
    const std::pair<float, int> cases[] = {
        { 2.0f, 0 },
        { 2.1f, 17 },              // 0.1 * 44100 / 256 = 17.2
        { 34.0f, 5513 },           // 32 * 44100 / 256 = 5512.5 exactly: halves round away from zero
        { 200.0f, 5999 },          // capped at the last pitch frame
        { 1.0f, -172 },            // before the start: no lower clamp
    };
    for (const auto& [time, frame] : cases)
        EXPECT_EQ (placement.timeToFrameIndex (time), frame) << time;
}

TEST (ClipPlacement, UpdateFramePositionAtHalfway)
{
    ModelFixture fixture;
    fixture.addClip (0, 3, 0.1f);
    auto& placement = fixture.addPlacement (0, 0, 0.0, 0.2);
    ASSERT_EQ (placement.endFrame, 2);

    struct Case
    {
        double end;
        int expectedEndFrame;
        float expectedReturn;
    };
    // The return value is the time of the nearest frame, while endFrame steps back by one if that
    // frame lies after the end. For an end of 0.15 the nearest frame is 2, so 0.2 is returned but
    // endFrame becomes 1. For 0.149 the nearest frame is 1, before the end, and both agree.
    const Case cases[] = {
        { 0.05, 0, 0.1f },  // halfway: the nearest frame lies after the end
        { 0.1, 1, 0.1f },
        { 0.149, 1, 0.1f },
        { 0.15, 1, 0.2f },  // halfway again
        { -1.0, 0, 0.0f },
        { 9.0, 2, 0.2f },
    };
    for (const auto& c : cases)
    {
        placement.end = c.end;
        EXPECT_FLOAT_EQ (placement.updateFramePosition(), c.expectedReturn) << c.end;
        EXPECT_EQ (placement.endFrame, c.expectedEndFrame) << c.end;
    }
}

TEST (ClipPlacement, HostTrackDocumentsEndAtTheHostEnd)
{
    ModelFixture fixture;
    fixture.document.hostTrack = true;
    fixture.addClip (0, 100, 0.1f);
    auto& placement = fixture.addPlacement (0, 0, 1.0, 3.0);
    placement.hostEnd = 2.0;
    // A stale value: the 10 expected next can then come only from the host end, 2.0 - 1.0 = 1 s or
    // ten frames of 0.1 s, and not from this field.
    placement.endFrame = 77;

    EXPECT_EQ (placement.getEndFrame(), 10);
    placement.updateFramePosition();
    EXPECT_EQ (placement.endFrame, 10);
    EXPECT_NEAR (placement.updateLength(), 1.0, 1.0e-6); // host end - start
    fixture.document.hostTrack = false;
    // With the flag off the answer matches what updateFramePosition left in endFrame, no longer
    // the 77.
    EXPECT_EQ (placement.getEndFrame(), 10);
}

TEST (ClipPlacement, ConversionsWithoutAClipGiveZero)
{
    ModelFixture fixture;
    // Clip 42 is not in the model. Construction still has to succeed, with an empty frame span.
    auto& placement = fixture.addPlacement (0, 42, 5.0, 6.0, 0.5);
    EXPECT_EQ (placement.startFrame, 0);
    EXPECT_EQ (placement.endFrame, 0);
    EXPECT_FLOAT_EQ (placement.frameToTime (3), 0.0f);
    EXPECT_EQ (placement.timeToNearestFrame (5.5f), 0);
    EXPECT_EQ (placement.timeToFrameIndex (5.5f), 0);
    EXPECT_FLOAT_EQ (placement.getScaledOffset(), 0.0f);
    EXPECT_FLOAT_EQ (placement.frameSpanToTime(), 0.0f);

    // The fallback is a plain 0, not the placement's start of 5.0, so a caller cannot tell it from
    // a real time of zero.
    EXPECT_EQ (placement.frameGridTime (3), 0.0);
    EXPECT_EQ (placement.lengthInSamples(), 0);

    // A clip that exists but has no frames behaves differently in one place: timeToNearestFrame
    // passes on the -1 of the empty search, where a missing clip gives 0.
    fixture.addClip (43, 0);
    auto& empty = fixture.addPlacement (1, 43, 5.0, 6.0);
    EXPECT_FLOAT_EQ (empty.frameToTime (0), 0.0f);
    EXPECT_EQ (empty.timeToNearestFrame (5.0f), -1);
    EXPECT_FLOAT_EQ (empty.frameSpanToTime(), 0.0f);
    EXPECT_EQ (empty.frameGridTime (0), 0.0);
}

TEST (ClipPlacement, FrameGridTimeDividesInSinglePrecisionAndAddsInDouble)
{
    ModelFixture fixture;
    auto& clip = fixture.addClip (0, 10);
    clip.fundamentalBins.assign (10, 20.0f);
    clip.sampleRate = 44100.0;
    clip.hopSize = 256;
    clip.timeOffset = 0.25f; // not part of the grid
    auto& placement = fixture.addPlacement (0, 0, 1.3, 2.0, 0.1);
    // With offset 0.1, scale 1.5 and start 1.3, frame 0 falls at (0 - 0.1) * 1.5 + 1.3 = 1.15,
    // before the start.
    placement.scale = 1.5;

    // -3 counts as frame 0, but 100003 lies far beyond the clip's 10 frames and still gets its
    // computed time, so the grid has no upper limit.
    for (const int frame : { -3, 0, 7, 100003 })
    {
        const float clipTime = (float) (std::max (frame, 0) * 256) / 44100.0f;
        // Compared exactly, without a tolerance: moving the division to double or the sums to
        // float can change the last bits and fail here.
        EXPECT_EQ (placement.frameGridTime (frame), ((double) clipTime - 0.1) * 1.5 + 1.3) << frame;
    }
}

TEST (ClipPlacement, LengthInSamplesIsTheOffsetPlusTheCommittedStepsScaledOnce)
{
    struct Case { const char* what; float timeOffset; double scale; int extraSteps; juce::int64 expected; };
    // The clip's time offset becomes samples, the steps are added, and the sum is scaled and
    // rounded a single time. Moved and stretched: 0.1 * 44100 = 4410, plus 100 steps of 256 =
    // 25600, makes 30010, doubled to 60020. Scaling and rounding each step separately could drift
    // from this.
    const Case cases[] = {
        { "plain", 0.0f, 1.0, 0, 100 * 256 },
        { "moved by a ripple drag", 0.5f, 1.0, 0, 22050 + 100 * 256 },
        { "stretched", 0.0f, 1.5, 0, 38400 },
        { "moved and stretched", 0.1f, 2.0, 0, (4410 + 25600) * 2 },
        { "timing edits", 0.0f, 1.0, 441, 25600 + 441 },
        { "a scaled half rounds away from zero", 0.0f, 1.5, 1, 38402 }, // 25601 x 1.5 = 38401.5
    };

    for (const auto& c : cases)
    {
        ModelFixture fixture;
        auto& clip = fixture.addClip (0, 100);
        clip.sampleRate = 44100.0;
        clip.committedFrameSteps.assign (100, 256);
        // One longer step in the middle stands for a timing edit and lengthens the total by the
        // same number of samples.
        clip.committedFrameSteps[50] += c.extraSteps;
        clip.frameSteps = clip.committedFrameSteps;
        clip.timeOffset = c.timeOffset;
        // One second is 44100 samples, which matches none of the expected lengths: the result
        // follows the clip's steps, not the placement's start and end.
        auto& placement = fixture.addPlacement (0, 0, 0.0, 1.0);
        placement.scale = c.scale;
        EXPECT_EQ (placement.lengthInSamples(), c.expected) << c.what;
    }
}

//==============================================================================
TEST (EditModel, IdRulesKeepArchivedPlacementIdsReserved)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    EXPECT_EQ (model.getNextClipId(), 0);
    EXPECT_EQ (model.getNextPlacementId(), 0);

    fixture.addClip (0, 10);
    fixture.addClip (4, 10);
    // The next id is the highest in use plus one, not the count, so the gap from 1 to 3 is not
    // filled.
    EXPECT_EQ (model.getNextClipId(), 5);

    fixture.addPlacement (0, 0, 0.0, 0.05);
    fixture.addPlacement (1, 0, 1.0, 1.05);
    model.archivePlacement (1);
    EXPECT_EQ (model.placements.count (1), 0u);
    EXPECT_EQ (model.removedPlacements.count (1), 1u);
    // Archived ids still count. Handing out 1 again would let a new placement collide with the
    // archived one when that is restored.
    EXPECT_EQ (model.getNextPlacementId(), 2);

    model.archivePlacement (0);
    EXPECT_TRUE (model.placements.empty());
    EXPECT_EQ (model.getNextPlacementId(), 2);

    model.restorePlacement (1);
    EXPECT_EQ (model.placements.count (1), 1u);
    EXPECT_EQ (model.removedPlacements.count (1), 0u);

    // Ids that are not where the move starts are ignored.
    model.restorePlacement (1);
    model.archivePlacement (7);
    EXPECT_EQ (model.placements.size(), 1u);
    EXPECT_EQ (model.removedPlacements.size(), 1u);
}

TEST (EditModel, AddClipCopyMakesAnIndependentClip)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    auto& source = fixture.addClip (2, 10);
    source.analysedAmplitude[3] = 0.75f;

    // The copy takes the next free id, 2 + 1 = 3, and its own clipId is rewritten to match its
    // key. The source's peak of 0.75 also reaches maxAmplitude, with no separate update call.
    const auto id = model.addClipCopy (source);
    ASSERT_EQ (id, 3);
    auto* copy = model.findNoteModel (3);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->clipId, 3);
    EXPECT_EQ (copy->owner, &model);
    EXPECT_FLOAT_EQ (model.maxAmplitude, 0.75f);

    // Writing to the copy must leave the source alone, which proves that the counts are not
    // shared.
    copy->editCounts[0] = 5;
    EXPECT_EQ (source.editCounts[0], 0);
}

TEST (EditModel, UpdateMaxAmplitudeAndLatestPlacementEnd)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    EXPECT_FLOAT_EQ (model.getLatestPlacementEnd(), 0.0f);

    fixture.addClip (0, 100).analysedAmplitude[5] = 0.25f;
    // A clip without frames has no amplitude to offer and must not upset the search for the
    // maximum.
    fixture.addClip (1, 0);
    fixture.addClip (2, 100).analysedAmplitude[90] = 0.5f;
    model.updateMaxAmplitude();
    EXPECT_FLOAT_EQ (model.maxAmplitude, 0.5f);

    fixture.addPlacement (0, 0, 1.0, 1.5);
    fixture.addPlacement (1, 2, 0.0, 0.7);
    fixture.addPlacement (2, 1, 9.0, 9.5); // no frames: spans nothing
    EXPECT_NEAR (model.getLatestPlacementEnd(), 1.5f, 1.0e-5f);

    // With no clips left the maximum has to fall to 0 and not stay at the old 0.5.
    model.noteModels.clear();
    model.updateMaxAmplitude();
    EXPECT_FLOAT_EQ (model.maxAmplitude, 0.0f);
}

TEST (EditModel, HasClipWithIdAndRefreshPlacementsOfClip)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    auto& clip = fixture.addClip (0, 100);
    fixture.addClip (1, 100);
    // Ids are added as 3 then 1, yet the engines are expected in ascending id order. Placement 2
    // shows another clip and 5 is archived, so neither may be refreshed.
    fixture.addPlacement (3, 0, 0.0, 0.5);
    fixture.addPlacement (1, 0, 2.0, 2.5);
    fixture.addPlacement (2, 1, 4.0, 4.5);
    fixture.addPlacement (5, 0, 6.0, 6.5);
    model.archivePlacement (5);

    EXPECT_TRUE (model.hasClipWithId (0));
    EXPECT_TRUE (model.hasClipWithId (1));
    EXPECT_FALSE (model.hasClipWithId (9));

    // A timing edit moved the clip's frames by 0.1 s.
    clip.timeOffset = 0.1f;
    model.refreshPlacementsOfClip (0);
    EXPECT_EQ (fixture.document.updatedEngines, (std::vector<int> { 1, 3 }));
    EXPECT_NEAR (model.placements[1]->end, 2.6, 1.0e-5);
    EXPECT_NEAR (model.placements[2]->end, 4.5, 1.0e-5);

    model.archivePlacement (1);
    model.archivePlacement (3);
    // The question is whether a live placement uses the clip: it turns false once the placements
    // are archived, though nothing here removes the clip itself.
    EXPECT_FALSE (model.hasClipWithId (0));
}

TEST (EditModel, SetClipPlacementTakesTheHostTiming)
{
    ModelFixture fixture;
    fixture.document.hostTrack = true;
    auto& model = fixture.model;
    fixture.addClip (0, 1000);
    fixture.addPlacement (0, 0, 0.0, 4.0);
    fixture.addPlacement (1, 0, 5.0, 8.0);

    // This one call also rebuilds the overlaps, moves the placement to the front and publishes the
    // coverage. Placement 1 moves from 5.0 back to 3.0, into the last second of placement 0.
    model.setClipPlacement (1, 3.0, 6.0, 0.5, 3.5, 1.0, "Lead");
    const auto& placement = *model.placements[1];
    EXPECT_DOUBLE_EQ (placement.start, 3.0);
    EXPECT_DOUBLE_EQ (placement.hostEnd, 6.0);
    // Offset 0.5 at 100 frames per second is frame 50.
    EXPECT_EQ (placement.startFrame, 50);
    EXPECT_NEAR (placement.sourceEnd, 3.5, 1.0e-6); // host end + offset - start
    EXPECT_EQ (placement.name, "Lead");

    // It now overlaps placement 0 and, being the one just set, stays in front.
    EXPECT_EQ (model.getOverlappingPlacements(), (std::set<int> { 0, 1 }));
    // By start time 0 would lead, since it begins at 0.0, so a 1 in front shows that the move came
    // after the ordering.
    EXPECT_EQ (model.placementOrder.front(), 1);
    EXPECT_FALSE (model.placements[0]->publishedCoveredFrames.empty());
    EXPECT_TRUE (placement.publishedCoveredFrames.empty());

    model.setClipPlacement (9, 0.0, 1.0, 0.0, 1.0, 1.0, "none"); // not there: nothing happens
    EXPECT_EQ (model.placements.size(), 2u);
}

//==============================================================================
TEST (EditModel, RemoveClipKeepsItsStepsWithoutAPlacement)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    fixture.addClip (0, 500);
    fixture.addPlacement (0, 0, 0.0, 3.0);
    fixture.addPlacement (1, 0, 2.0, 4.0);
    // Sets up a real, published overlap first, so the empty ranges checked after the removal prove
    // that it was cleared.
    model.rebuildClipOverlaps();
    model.refreshPlacements (true);
    ASSERT_FALSE (model.overlapRanges.empty());

    model.addUndoStep ({ makeRecord (notePitch, 0) }, 1);
    model.addUndoStep ({ makeRecord (notePitch, 0) }, 0);

    model.removeClip (1);

    EXPECT_EQ (model.placements.count (1), 0u);
    ASSERT_EQ (model.undoSteps.size(), 2u);
    // The step that named the removed placement stays in the history, detached with -1; the step
    // of placement 0 is untouched.
    EXPECT_EQ (model.undoSteps[0].placementId, -1);
    EXPECT_EQ (model.undoSteps[1].placementId, 0);
    EXPECT_TRUE (model.overlapRanges.empty());
    EXPECT_TRUE (model.placements[0]->publishedCoveredFrames.empty());
    // Removal does not reserve the id as archiving does, so 1 is free again.
    EXPECT_EQ (model.getNextPlacementId(), 1);
}

TEST (EditModel, RemoveClipModelStripsOnlyThatClipsNoteRecords)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    fixture.addClip (0, 100).analysedAmplitude[1] = 0.9f;
    fixture.addClip (1, 100).analysedAmplitude[1] = 0.3f;
    fixture.addPlacement (0, 0, 0.0, 0.5);
    fixture.addPlacement (1, 1, 1.0, 1.5);
    fixture.addPlacement (2, 0, 2.0, 2.5);
    model.updateMaxAmplitude();

    // For this record type the clip field holds a placement id. Its 0 equals the removed clip's id
    // by coincidence, and matching on the number alone would wrongly drop the step.
    auto deleteNotes = makeRecord (deleteNotesAction, 0); // placement 0 in the clip field
    deleteNotes.intsBefore = { 1 };

    // Only note-level records of the removed clip are taken out. A step goes away when nothing is
    // left or only the leading record of a split remains, as in step 2. Step 5 loses its middle
    // record but keeps resetAllChanges because a reset of clip 1 still follows.
    const std::vector<std::vector<EditRecord>> history {
        { makeRecord (harmonyTimeline, 0) },                                                                 // 0 kept
        { makeRecord (notePitch, 0) },                                                                       // 1 dropped
        { makeRecord (splitNotes, -1), makeRecord (noteSplit, 0), makeRecord (noteSplit, 0) },               // 2 dropped
        { deleteNotes },                                                                                     // 3 kept
        { makeRecord (notePitch, 0), makeRecord (notePitch, 1) },                                            // 4 kept
        { makeRecord (resetAllChanges, 0), makeRecord (resetPitchChanges, 0), makeRecord (resetPitchChanges, 1) }, // 5 kept
        { makeRecord (mainPitchShift, 0), },                                                                 // 6 kept
        { makeRecord (newHarmonyVoice, 0) },                                                                 // 7 kept
        { makeRecord (audioTransfer, 0) },                                                                   // 8 kept
        {},                                                                                                  // 9 dropped
        { makeRecord (processingRegion, 0) },                                                                // 10 kept
    };
    for (const auto& records : history)
        model.addUndoStep (records, 0);
    // Steps 1 and 2 are dropped ahead of this one, so index 5 must become 3 for it to name the
    // same step.
    model.currentStep = 5;
    fixture.document.hostNotifications.clear();

    model.removeClipModel (0);

    EXPECT_EQ (model.findNoteModel (0), nullptr);
    EXPECT_NE (model.findNoteModel (1), nullptr);
    EXPECT_FLOAT_EQ (model.maxAmplitude, 0.3f);
    // These are placement ids, not clip ids: 0 and 2 are the two placements that showed clip 0.
    EXPECT_EQ (fixture.document.removedClips, (std::vector<int> { 0, 2 }));
    EXPECT_EQ (model.placements.size(), 1u);
    EXPECT_EQ (model.placements.count (1), 1u);

    ASSERT_EQ (model.undoSteps.size(), 8u);
    EXPECT_EQ (typesOf (model.undoSteps[0]), (std::vector<std::uint32_t> { harmonyTimeline }));
    EXPECT_EQ (typesOf (model.undoSteps[1]), (std::vector<std::uint32_t> { deleteNotesAction }));
    EXPECT_EQ (model.undoSteps[1].records[0].intsBefore, std::vector<int> { 1 });
    EXPECT_EQ (typesOf (model.undoSteps[2]), (std::vector<std::uint32_t> { notePitch }));
    // The type alone cannot tell the two notePitch records apart; the clip id shows that the right
    // one was kept.
    EXPECT_EQ (model.undoSteps[2].records[0].clipId, 1);
    EXPECT_EQ (typesOf (model.undoSteps[3]), (std::vector<std::uint32_t> { resetAllChanges, resetPitchChanges }));
    EXPECT_EQ (model.undoSteps[3].records[1].clipId, 1);
    EXPECT_EQ (typesOf (model.undoSteps[4]), (std::vector<std::uint32_t> { mainPitchShift }));
    EXPECT_EQ (typesOf (model.undoSteps[5]), (std::vector<std::uint32_t> { newHarmonyVoice }));
    EXPECT_EQ (typesOf (model.undoSteps[6]), (std::vector<std::uint32_t> { audioTransfer }));
    EXPECT_EQ (typesOf (model.undoSteps[7]), (std::vector<std::uint32_t> { processingRegion }));

    // The current step survived and is still the current one; the removed placements'
    // steps no longer name a placement.
    EXPECT_EQ (model.currentStep, 3);
    EXPECT_EQ (model.undoSteps[3].placementId, -1);
}

TEST (EditModel, RemoveClipModelMovesTheCurrentStepOffARemovedStep)
{
    struct Case
    {
        int currentStep;
        int expected;
    };
    // Steps 1 and 2 go, 0 and 3 stay. A current step that is removed falls back to the nearest
    // earlier survivor, so 1 and 2 both give 0; step 3 moves down to 1, and -1 stays as it is.
    const Case cases[] = { { -1, -1 }, { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 1 } };

    for (const auto& c : cases)
    {
        ModelFixture fixture;
        auto& model = fixture.model;
        fixture.addClip (0, 10);
        fixture.addClip (1, 10);
        model.addUndoStep ({ makeRecord (notePitch, 1) }, -1);
        model.addUndoStep ({ makeRecord (notePitch, 0) }, -1);
        model.addUndoStep ({ makeRecord (mergeNotes, -1), makeRecord (noteMerge, 0) }, -1);
        model.addUndoStep ({ makeRecord (noteMerge, 1) }, -1);
        model.currentStep = c.currentStep;

        model.removeClipModel (0);

        EXPECT_EQ (model.undoSteps.size(), 2u);
        EXPECT_EQ (model.currentStep, c.expected) << c.currentStep;
    }
}

TEST (EditModel, RemoveClipModelInAHostTrackDocumentDeletesTheModel)
{
    // The document owns its models on a host track too; the registry keeps copies. The
    // sanitizer build's leak check fails this test if the model is left behind.
    ModelFixture fixture;
    fixture.document.hostTrack = true;
    // Put straight into the map with no placement, so the removal has to work for a clip that
    // nothing shows.
    fixture.model.noteModels[0] = std::make_unique<NoteModel> (&fixture.model, 0);

    fixture.model.removeClipModel (0);

    EXPECT_EQ (fixture.model.findNoteModel (0), nullptr);
}

} // namespace kaloret
