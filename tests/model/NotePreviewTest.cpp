/*
 * Checks that the previews of a merge and of a split give the notes that the edits themselves then
 * make, and that asking for a preview leaves the clip's notes and bounds alone. The comparing
 * tests build a clip, copy it, take the preview, compare the clip with the copy, and then make the
 * real edit on that same clip. The preview has to come first, since the edit changes the notes
 * that it is worked out from. The other tests cover the measured pitch of split halves and
 * arguments that lie outside the notes.
 */
#include "ResetAndSplitFixture.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    /** Notes with gaps between them, so that a neighbour's end is not the next note's start. */
    const std::vector<std::pair<int, int>>& notesWithGaps()
    {
        static const std::vector<std::pair<int, int>> notes { { 10, 36 }, { 44, 70 }, { 78, 100 }, { 106, 130 }, { 136, 160 } };
        return notes;
    }

    // Compares field by field instead of with Note's ==, because the pitch may differ by rounding
    // (up to 1e-5) while the frames, flags and mode must match exactly.
    void expectSameNote (const Note& preview, const Note& edited)
    {
        EXPECT_EQ (preview.start, edited.start);
        EXPECT_EQ (preview.end, edited.end);
        EXPECT_NEAR (preview.pitch, edited.pitch, 1.0e-5f);
        EXPECT_EQ (preview.flag1, edited.flag1);
        EXPECT_EQ (preview.flag2, edited.flag2);
        EXPECT_EQ (preview.sibilantMode, edited.sibilantMode);
    }
} // namespace

//==============================================================================
TEST (NotePreview, AMergePreviewShowsTheNoteTheMergeMakes)
{
    struct Case
    {
        const char* what;
        bool gaps;
        int index;
    };

    // The index names the left note of the pair, so with five notes 3 is the last one that has a
    // right neighbour.
    for (const auto& c : { Case { "first pair", false, 0 }, Case { "middle pair", false, 2 }, Case { "last pair", false, 3 },
                           Case { "first pair, gaps", true, 0 }, Case { "middle pair, gaps", true, 1 },
                           Case { "last pair, gaps", true, 3 } })
    {
        SCOPED_TRACE (c.what);
        ModelFixture fixture;
        auto& clip = addSungClip (fixture, 6, c.gaps ? notesWithGaps() : fiveLongNotes());
        clip.notes[(size_t) c.index].sibilantMode = 1;
        // Copied after the mode is set, so that a difference found below can come only from the
        // preview call.
        const NoteModel before (clip);

        const auto preview = clip.previewMergedNote (c.index);

        // The preview changes nothing.
        EXPECT_EQ (clip.notes, before.notes);
        EXPECT_EQ (clip.noteBounds, before.noteBounds);

        clip.makeMergeEdit (c.index);
        expectSameNote (preview, clip.notes[(size_t) c.index]);
        // The merged note holds both pitches; it lies between them.
        EXPECT_GE (preview.pitch, std::min (longNotePitch (c.index), longNotePitch (c.index + 1)) - 0.2f);
        EXPECT_LE (preview.pitch, std::max (longNotePitch (c.index), longNotePitch (c.index + 1)) + 0.2f);
    }
}

TEST (NotePreview, ASplitPreviewShowsTheTwoNotesTheSplitMakes)
{
    struct Case
    {
        const char* what;
        bool gaps;
        int index, frame;
    };

    // The frames lie strictly inside their notes: with gaps, 20 is in 10 to 36, 90 in 78 to 100
    // and 140 in 136 to 160.
    for (const auto& c : { Case { "first note", false, 0, 25 }, Case { "middle note", false, 2, 80 },
                           Case { "last note", false, 4, 150 }, Case { "near the start", false, 1, 42 },
                           Case { "first note, gaps", true, 0, 20 }, Case { "middle note, gaps", true, 2, 90 },
                           Case { "last note, gaps", true, 4, 140 } })
    {
        SCOPED_TRACE (c.what);
        ModelFixture fixture;
        auto& clip = addSungClip (fixture, 6, c.gaps ? notesWithGaps() : fiveLongNotes());
        const NoteModel before (clip);

        const auto [first, second] = clip.previewSplitNotes (c.index, c.frame);

        EXPECT_EQ (clip.notes, before.notes);
        EXPECT_EQ (clip.noteBounds, before.noteBounds);
        // A note's end is exclusive, so both halves name the same frame and no frame is lost or
        // held twice.
        EXPECT_EQ (first.end, c.frame);
        EXPECT_EQ (second.start, c.frame);

        clip.splitNote (c.index, c.frame);
        expectSameNote (first, clip.notes[(size_t) c.index]);
        // For the last note this is index 5, which exists only once the split has added a note.
        expectSameNote (second, clip.notes[(size_t) c.index + 1]);
    }
}

TEST (NotePreview, TheHalvesOfASplitMeasureTheirOwnPitch)
{
    // One note over a step from 57 to 62 semitones at frame 70.
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 6, { { 10, 130 } });
    // Written after the clip was built, so the halves can come out at 57 and 62 only if they are
    // measured from the curve. One pitch taken over from the whole note could match one half at
    // most.
    for (int j = 0; j < clip.getFrameCount(); ++j)
        clip.pitch[(size_t) j] = j < 70 ? 57.0f : 62.0f;

    const auto [first, second] = clip.previewSplitNotes (0, 70);

    EXPECT_NEAR (first.pitch, 57.0f, 1.0e-4f);
    EXPECT_NEAR (second.pitch, 62.0f, 1.0e-4f);
}

TEST (NotePreview, IndicesAndFramesOutsideTheNotesGiveNoNotesAndNoCrash)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 6);

    // The five notes have the indices 0 to 4, so -1 and 5 are the nearest ones outside on either
    // side.
    EXPECT_EQ (clip.previewMergedNote (-1), Note {});
    EXPECT_EQ (clip.previewMergedNote (5), Note {});
    // The last note has nothing to merge with.
    EXPECT_EQ (clip.previewMergedNote (4), clip.notes[4]);

    const auto outside = clip.previewSplitNotes (9, 50);
    EXPECT_EQ (outside.first, Note {});
    EXPECT_EQ (outside.second, Note {});

    // A frame outside the note is held to its edge.
    const auto [first, second] = clip.previewSplitNotes (1, 500);
    // Frame 500 is held to 70, the end of note 1, which leaves the second half empty, from 70 to
    // 70.
    EXPECT_EQ (first.end, 70);
    EXPECT_EQ (second.start, 70);
    EXPECT_EQ (second.end, 70);
}

} // namespace kaloret
