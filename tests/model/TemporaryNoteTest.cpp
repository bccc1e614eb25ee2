/*
 * Checks how a clip lays out and edits a temporary note, which comes from a span of frames instead
 * of the note list. A 200-frame clip with a flat stretch of pitch goes through
 * updateTemporaryNote, and its bounds, fades and pitch are compared with worked values.
 * makePitchEdit then commits a shift, and the curve is compared with a copy taken beforehand.
 */
#include "NoteValueEditFixture.h"

#include "model/SelectionCommands.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    constexpr int temporaryClipFrames = 200;

    /** A clip whose pitch is 62 over frames 80..120 and the test curve elsewhere. */
    NoteModel& addClipWithPlateau (ModelFixture& fixture)
    {
        auto& clip = addEditableClip (fixture, 4, temporaryClipFrames, { { 10, 60 }, { 140, 190 } });
        for (int f = 80; f < 120; ++f)
            clip.pitch[(size_t) f] = clip.committedPitch[(size_t) f] = 62.0f;
        return clip;
    }
} // namespace

TEST (TemporaryNote, TakesItsSpanAndReachesTenFramesFurtherInsideTheClip)
{
    struct Case
    {
        const char* what;
        int start, end;
        NoteBounds bounds;
    };

    // The span is cut to the clip, then the ten-frame reach is cut too: 170..195 would reach 205
    // and stops at 200.
    for (const auto& c : { Case { "inside", 80, 120, { 70, 80, 120, 130, 80, 120 } },
                           Case { "at the clip's start", 4, 30, { 0, 4, 30, 40, 4, 30 } },
                           Case { "at the clip's end", 170, 195, { 160, 170, 195, 200, 170, 195 } },
                           Case { "reaching outside", -20, 260, { 0, 0, 200, 200, 0, 200 } } })
    {
        SCOPED_TRACE (c.what);
        ModelFixture fixture;
        auto& clip = addClipWithPlateau (fixture);

        clip.updateTemporaryNote (c.start, c.end);

        EXPECT_EQ (clip.tempNote.start, c.bounds.pitchWindowStart);
        EXPECT_EQ (clip.tempNote.end, c.bounds.pitchWindowEnd);
        EXPECT_EQ (clip.tempNoteBounds, c.bounds);
        EXPECT_EQ (clip.tempNoteFades, makeNoteFades (c.bounds));
    }
}

TEST (TemporaryNote, ItsPitchIsTheMedianOfTheWorkingCurveAndAnEditMovesOnlyItsReach)
{
    ModelFixture fixture;
    auto& clip = addClipWithPlateau (fixture);
    const auto before = clip.pitch;

    // The median is 62 even over the wider 70..130, where 40 of the 60 frames hold 62.
    clip.updateTemporaryNote (80, 120);
    EXPECT_FLOAT_EQ (clip.tempNote.pitch, 62.0f);

    // Index -1 selects the temporary note.
    const auto record = clip.makePitchEdit ({ -1 }, 1.0f, true);
    EXPECT_TRUE (record.temporary);
    for (int f = 0; f < temporaryClipFrames; ++f)
    {
        SCOPED_TRACE (f);
        const float moved = clip.committedPitch[(size_t) f] - before[(size_t) f];
        if (f < 70 || f >= 130)
            EXPECT_FLOAT_EQ (moved, 0.0f);
        else if (f >= 80 && f < 120)
            EXPECT_NEAR (moved, 1.0f, 1.0e-5f);
        else
            EXPECT_LE (moved, 1.0f);
    }
    // The commit refreshes the note's pitch without another updateTemporaryNote call.
    EXPECT_NEAR (clip.tempNote.pitch, 63.0f, 1.0e-5f);
}

} // namespace kaloret
