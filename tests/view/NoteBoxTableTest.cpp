/*
 * Checks the table of note boxes that the canvas builds from the edit model, and what is derived
 * from it: box sizes, clip boundaries, the pitch range and the selection. The table is a set of
 * parallel lists with one entry per visible note of a placement, so a clip placed twice has its
 * notes in it twice. The tests change the model first and then call rebuildNoteBoxes where the
 * table is read, because other code refers to notes by their position in it.
 */
#include "CanvasModelSupport.h"

#include "model/EditModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The table rows of one placement, as (note index, frame range). */
std::vector<std::pair<int, std::pair<int, int>>> rowsOf (const TrackPanel& panel, int placementId)
{
    // The three lists share one index, so a row is put together from the same position in each.
    std::vector<std::pair<int, std::pair<int, int>>> rows;
    for (size_t i = 0; i < panel.noteBoxes.size(); ++i)
        if (panel.boxPlacementIds[i] == placementId)
            rows.push_back ({ panel.boxNoteIndices[i], panel.boxFrameRanges[i] });
    return rows;
}

TEST (NoteBoxTable, EveryPlacementOfAClipGetsItsOwnRows)
{
    NoteDocument doc;
    doc.addClip (1, 0, 0.0, 1000, { { 100, 200, 60.0f }, { 300, 400, 62.0f } });
    // Placement 5 shows clip 1 a second time, beside placement 0 that came with the clip.
    doc.addPlacement (1, 5, 20.0, 0.0, 1000 * secondsPerFrame);
    doc.panel.rebuildNoteBoxes();

    const std::vector<std::pair<int, std::pair<int, int>>> expected { { 0, { 100, 200 } }, { 1, { 300, 400 } } };
    EXPECT_EQ (rowsOf (doc.panel, 0), expected);
    EXPECT_EQ (rowsOf (doc.panel, 5), expected);
    ASSERT_EQ (doc.panel.noteBoxes.size(), 4u);
    // Maps a placement to the table position of each note of its clip. The second placement's rows
    // follow the first's, so its notes 0 and 1 are found at 2 and 3.
    EXPECT_EQ (doc.panel.placementBoxIndices.at (0), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (doc.panel.placementBoxIndices.at (5), (std::vector<int> { 2, 3 }));

    // The second placement's boxes lie 20 s to the right of the first's.
    EXPECT_EQ (doc.panel.noteBoxes[2].getX() - doc.panel.noteBoxes[0].getX(), (int) std::lround (20.0 * doc.panel.pixelsPerSecond));
    EXPECT_EQ (doc.panel.noteBoxes[2].getY(), doc.panel.noteBoxes[0].getY());
}

TEST (NoteBoxTable, PlacementEdgesClipRowsAndBoundaries)
{
    NoteDocument doc;
    auto& clip = doc.addClip (1, 0, 0.0, 2000, { { 50, 150, 60.0f }, { 400, 700, 62.0f }, { 1500, 1600, 64.0f } });
    // Drops the placement that came with the clip, so that only placement 3 adds rows. The clip
    // itself stays in the model.
    doc.model.placements.clear();
    // Shows clip frames 100 .. 600 only.
    auto& placement = doc.addPlacement (1, 3, 10.0, 100 * secondsPerFrame, 500 * secondsPerFrame);
    ASSERT_EQ (placement.startFrame, 100);
    // The end is read from the placement, since turning 500 frames into seconds and back may
    // round.
    const int lastShown = placement.getEndFrame();
    ASSERT_LT (lastShown, 700);
    doc.panel.rebuildNoteBoxes();

    // The first note starts before the visible start and keeps a clipped row; the third is
    // outside and has none.
    const std::vector<std::pair<int, std::pair<int, int>>> expected { { 0, { 100, 150 } }, { 1, { 400, lastShown } } };
    EXPECT_EQ (rowsOf (doc.panel, 3), expected);
    // The list keeps a place for each note of the clip, shown or not, so a note's index can be
    // used directly; -1 marks the third one as having no box.
    EXPECT_EQ (doc.panel.placementBoxIndices.at (3), (std::vector<int> { 0, 1, -1 }));

    // Boundaries: the placement's start, then each row's end; the cut note's end is -1.
    auto& p = *doc.model.placements.at (3);
    ASSERT_EQ (doc.panel.boundaryTimes.size(), 3u);
    EXPECT_FLOAT_EQ (doc.panel.boundaryTimes[0], (float) p.start + p.getScaledOffset());
    EXPECT_EQ (doc.panel.boundaryNoteIndices, (std::vector<int> { -1, 0, 1 }));
    EXPECT_EQ (doc.panel.boundaryBoxBefore, (std::vector<int> { -1, 0, 1 }));
    EXPECT_FLOAT_EQ (doc.panel.boundaryTimes[1], p.frameToTime (clip.notes[0].end));
    // Note 1 ends at frame 700, past the visible end, so there is no true note end to show here.
    // The entry stays so that the lists keep the same length.
    EXPECT_FLOAT_EQ (doc.panel.boundaryTimes[2], -1.0f);
}

TEST (NoteBoxTable, CoveredNotesAreMarkedAndAPlacementWithoutModelHasNoRows)
{
    NoteDocument doc;
    doc.addClip (1, 0, 0.0, 1000, { { 100, 200, 60.0f }, { 300, 400, 62.0f }, { 500, 600, 64.0f } });
    // 350 to 360 lies inside the second note and covers it although most of the note stays free.
    // 600 to 650 only touches the end of the third, which does not count.
    doc.model.placements.at (0)->coveredFrames = { { 350, 360 }, { 600, 650 } };
    // A placement whose clip has not been analysed yet.
    doc.model.placements[7] = std::make_unique<ClipPlacement> (&doc.model, 42, 0.0, 5.0, 0.0, 5.0, 1.0, "Clip 8");
    // Looking up the missing clip 42 with [] would add an empty entry to the map, so the size is
    // compared before and after.
    const auto modelsBefore = doc.model.noteModels.size();

    doc.panel.rebuildNoteBoxes();

    EXPECT_EQ (doc.panel.boxHiddenBits, (std::vector<bool> { false, true, false }));
    // Entry 0 is the placement's start, so the mark of note 1 sits at entry 2. Its end at frame
    // 400 is outside the covered frames: the boundary follows its note, not its own time.
    EXPECT_EQ (doc.panel.boundaryMaskedBits, (std::vector<bool> { false, false, true, false }));
    EXPECT_EQ (doc.model.noteModels.size(), modelsBefore);
    EXPECT_EQ (doc.model.noteModels.count (42), 0u);
    EXPECT_TRUE (rowsOf (doc.panel, 7).empty());
}

TEST (NoteBox, SizeFollowsTheLoudestFrameAndThePitch)
{
    NoteDocument doc;
    auto& clip = doc.addClip (1, 0, 0.0, 1000, { { 100, 200, 60.0f }, { 300, 300, 61.0f } });
    auto& panel = doc.panel;
    const float amplitudeScale = panel.noteAmplitudeScale;
    const auto* placement = doc.model.placements.at (0).get();

    struct Case
    {
        const char* what;
        float loudness, gain;
        int height;
    };

    // The muted case has the loudness of the loud one but a gain of 0 and comes out as small as
    // silence, so the gain counts too. Even then the box keeps a least height.
    for (const auto& c : { Case { "silent", 0.0f, 1.0f, (int) std::ceil (0.04f * amplitudeScale) + 1 },
                           Case { "muted", 0.5f, 0.0f, (int) std::ceil (0.04f * amplitudeScale) + 1 },
                           Case { "loud", 0.5f, 1.0f, (int) std::ceil (2.0f * 0.51f * amplitudeScale) + 1 } })
    {
        SCOPED_TRACE (c.what);
        std::fill (clip.loudness.begin(), clip.loudness.end(), c.loudness);
        std::fill (clip.muteGain.begin(), clip.muteGain.end(), c.gain);
        // Worked out from the clip at the time of the call, so the table needs no rebuild after
        // the loudness changed.
        const auto box = panel.getNoteBox (0, clip.notes[0], nullptr);
        EXPECT_EQ (box.getHeight(), c.height);
        EXPECT_EQ (box.getX(), (int) std::lround (placement->frameToTime (100) * panel.pixelsPerSecond));
        // The edges are whole pixels, so the width may differ from the exact length by up to one.
        EXPECT_NEAR (box.getWidth(), (placement->frameToTime (200) - placement->frameToTime (100)) * panel.pixelsPerSecond, 1.0);
        // Centred on the pitch's row.
        const double centre = panel.getHeight() - (60.0 - panel.minPitch + 0.5) * panel.pixelsPerSemitone;
        EXPECT_NEAR (box.getCentreY(), centre, 1.0);
    }

    // A note without frames is still one pixel wide.
    EXPECT_EQ (panel.getNoteBox (0, clip.notes[1], nullptr).getWidth(), 1);
    // A placement that does not exist gives an empty box.
    EXPECT_TRUE (panel.getNoteBox (99, clip.notes[0], nullptr).isEmpty());
}

TEST (NotePitchRange, TakesOnlyNotesVoicedBetweenTheirFades)
{
    NoteDocument doc;
    auto& clip = doc.addClip (1, 0, 0.0, 1000, { { 100, 200, 60.0f }, { 300, 400, 67.0f } });
    doc.panel.rebuildNoteBoxes();
    EXPECT_EQ (doc.panel.getNotePitchRange(), std::make_pair (60.0f, 67.0f));

    // Voiced only in the fades: none counts.
    std::fill (clip.voicedFlags.begin(), clip.voicedFlags.end(), false);
    for (const auto& bounds : clip.noteBounds)
    {
        for (int f = bounds.boundsStart; f < bounds.fadeInEnd; ++f)
            clip.voicedFlags[(size_t) f] = true;
        for (int f = bounds.fadeOutStart; f < bounds.boundsEnd; ++f)
            clip.voicedFlags[(size_t) f] = true;
    }
    const auto range = doc.panel.getNotePitchRange();
    // With no note to count, the start values of the search come back: the largest float as the
    // lowest pitch and the smallest positive normal float as the highest. The first being above
    // the second tells that the range is empty.
    EXPECT_EQ (range.first, 3.4028235e38f);
    EXPECT_EQ (range.second, 1.1754944e-38f);
}

TEST (DeleteNotes, LeavesNothingSelected)
{
    NoteDocument doc;
    doc.addClip (1, 0, 0.0, 2000, { { 100, 200, 60.0f }, { 300, 400, 62.0f }, { 500, 600, 64.0f } });
    doc.panel.rebuildNoteBoxes();
    doc.panel.selectedNotes.addToSelection (1);
    doc.panel.hoveredNote = 1;
    // The selection holds table positions; the map turns them into note indices per placement,
    // here box 1 into note 1 of placement 0.
    EXPECT_EQ (doc.panel.buildPlacementNoteMap(), (std::map<int, std::set<int>> { { 0, { 1 } } }));

    doc.panel.deleteSelectedNotes();

    // A position kept across the deletion could name another note in the new table, so both
    // selection and hover are dropped.
    EXPECT_EQ (doc.panel.selectedNotes.getNumSelected(), 0);
    EXPECT_EQ (doc.panel.hoveredNote, -1);
    EXPECT_EQ (doc.model.currentStep, 0);
    EXPECT_EQ (doc.model.undoSteps.back().records.front().type, 36u);
}

} // namespace
} // namespace kaloret
