#include "model/AraNotes.h"
#include "model/RecordingDocumentServices.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    /** A clip of frameCount frames 10 ms apart, unvoiced, amplitude 0.5, nothing muted. */
    NoteModel& addQuietClip (ModelFixture& fixture, int clipId, int frameCount)
    {
        auto& clip = fixture.addClip (clipId, frameCount);
        clip.voicedFlags.assign (static_cast<size_t> (frameCount), false);
        clip.amplitude.assign (static_cast<size_t> (frameCount), 0.5f);
        clip.muteGain.assign (static_cast<size_t> (frameCount), 1.0f);
        return clip;
    }

    void setVoiced (NoteModel& clip, int first, int end)
    {
        for (int i = first; i < end; ++i)
            clip.voicedFlags[static_cast<size_t> (i)] = true;
    }
} // namespace

//==============================================================================
TEST (AraNotes, ANoteRunsOverItsFirstVoicedRun)
{
    ModelFixture fixture;
    auto& clip = addQuietClip (fixture, 0, 400);
    setVoiced (clip, 105, 161);
    setVoiced (clip, 170, 200);   // a later run of the same note is not reported
    for (int i = 100; i < 200; ++i)
        clip.amplitude[static_cast<size_t> (i)] = static_cast<float> (i);
    clip.muteGain[150] = 0.0f;
    clip.notes = { { 100, 200, 69.0f } };

    const auto notes = buildAraNotes (clip, nullptr, 440.0f);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_FLOAT_EQ (notes[0].start, clip.frameTimes[105]);
    EXPECT_FLOAT_EQ (notes[0].end, clip.frameTimes[161]);

    // 61 frames counted (100..160), the unvoiced lead-in included, frame 150 muted.
    float sum = 0.0f;
    for (int i = 100; i <= 160; ++i)
        sum += i == 150 ? 0.0f : static_cast<float> (i);
    EXPECT_FLOAT_EQ (notes[0].volume, sum / 61.0f);
}

TEST (AraNotes, NotesTooShortOrUnvoicedAreLeftOut)
{
    struct Case { int start, end, voicedFrom, voicedTo; bool kept; float endTime; };
    const Case cases[] = {
        { 10, 14, 11, 14, false, 0.0f },     // voiced on its last 3 frames, 4 counted
        { 20, 28, 20, 28, true, 0.28f },     // 8 frames, voiced to its end: ends at its end frame
        { 40, 47, 40, 47, false, 0.0f },     // 7 frames
        { 60, 90, 0, 0, false, 0.0f },       // never voiced
        { 100, 130, 100, 103, false, 0.0f }, // the run ends after 3 frames: 3 counted
        { 140, 140, 140, 140, false, 0.0f }, // empty
        { 160, 150, 150, 160, false, 0.0f }, // reversed
    };
    for (const auto& c : cases)
    {
        ModelFixture fixture;
        auto& clip = addQuietClip (fixture, 0, 200);
        setVoiced (clip, c.voicedFrom, c.voicedTo);
        clip.notes = { { c.start, c.end, 60.0f } };

        const auto notes = buildAraNotes (clip, nullptr, 440.0f);
        ASSERT_EQ (notes.size(), c.kept ? 1u : 0u) << c.start;
        if (c.kept)
            EXPECT_NEAR (notes[0].end, c.endTime, 1.0e-6f);
    }
}

TEST (AraNotes, FrequencyAndKey)
{
    struct Case { float pitch, reference, frequency; int key; };
    const Case cases[] = {
        { 69.0f, 440.0f, 440.0f, 69 },
        { 81.0f, 440.0f, 880.0f, 81 },
        { 60.5f, 440.0f, 269.29177f, 61 },  // halves away from zero
        { 60.49f, 440.0f, 269.13635f, 60 },
        { 69.0f, 442.0f, 442.0f, 69 },      // the reference scales the frequency, not the key
        { 57.0f, 442.0f, 221.0f, 57 },
        { -0.5f, 440.0f, 7.94305f, -1 },
    };
    for (const auto& c : cases)
    {
        ModelFixture fixture;
        auto& clip = addQuietClip (fixture, 0, 50);
        setVoiced (clip, 0, 50);
        clip.notes = { { 5, 30, c.pitch } };

        const auto notes = buildAraNotes (clip, nullptr, c.reference);
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_NEAR (notes[0].frequency, c.frequency, c.frequency * 1.0e-5f) << c.pitch;
        EXPECT_EQ (notes[0].pitchNumber, c.key) << c.pitch;
    }
}

TEST (AraNotes, ThroughAPlacement)
{
    ModelFixture fixture;
    auto& clip = addQuietClip (fixture, 0, 3000);
    setVoiced (clip, 0, 3000);
    clip.voicedFlags[1000] = false;
    clip.notes = {
        { 100, 200, 60.0f },   // entirely before the shown frames
        { 900, 1100, 62.0f },  // voiced run 900..1000: ends exactly on the first shown frame
        { 1500, 1600, 64.0f },
        { 2900, 2990, 65.0f }, // after the shown frames
    };

    // Shown from clip time 10 s (frame 1000) to 28 s, placed at 5 s on the time line.
    auto& placement = fixture.addPlacement (0, 0, 5.0, 23.0, 10.0);
    ASSERT_EQ (placement.startFrame, 1000);
    ASSERT_LT (placement.getEndFrame(), 2900);

    const auto notes = buildAraNotes (clip, &placement, 440.0f);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].pitchNumber, 62);
    EXPECT_NEAR (notes[0].start, placement.frameToTime (900), 1.0e-5f);
    EXPECT_NEAR (notes[0].end, 5.0f, 1.0e-4f);
    EXPECT_EQ (notes[1].pitchNumber, 64);
    EXPECT_NEAR (notes[1].start, 10.0f, 1.0e-4f);
    EXPECT_NEAR (notes[1].end, 11.0f, 1.0e-4f);
}

TEST (AraNotes, DamagedListsEndTheNotesWhereTheyEnd)
{
    ModelFixture fixture;
    auto& clip = addQuietClip (fixture, 0, 100);
    setVoiced (clip, 0, 100);
    clip.amplitude.resize (60);
    clip.muteGain.clear();       // no mute curve: nothing muted
    clip.notes = { { -5, 40, 60.0f }, { 50, 500, 61.0f }, { 70, 90, std::numeric_limits<float>::quiet_NaN() } };

    const auto notes = buildAraNotes (clip, nullptr, 440.0f);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_FLOAT_EQ (notes[0].start, 0.0f);
    EXPECT_FLOAT_EQ (notes[0].volume, 0.5f);
    EXPECT_NEAR (notes[1].end, clip.frameTimes[60], 1.0e-6f);
}

} // namespace kaloret
