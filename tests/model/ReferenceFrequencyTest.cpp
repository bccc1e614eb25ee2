/*
 * Checks that changing the reference frequency renames pitches without changing the sound: each
 * stored pitch moves by one common amount, so that it gives the same frequency under the new
 * reference. TwoClips builds a model with distinct curves and notes and keeps copies from before
 * the change, against which the tests compare. Further cases cover colours, undo across a change,
 * a return to the old reference, an empty model and unusable frequencies.
 */
#include "NoteValueEditFixture.h"

#include "model/SelectionCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kaloret
{
namespace
{
    // Equal temperament with pitch 69 at the reference and twelve steps to the octave: pitch 57
    // under 440 gives 220 Hz.
    double toHz (float pitch, double reference) { return reference * std::pow (2.0, (pitch - 69.0) / 12.0); }

    /** Every value of after names the same frequency under its reference as before does. */
    void expectSameFrequencies (const std::vector<float>& after, double newReference,
                                const std::vector<float>& before, double oldReference, const char* what)
    {
        // A failed ASSERT leaves only this helper, which is enough to keep the loop from reading
        // past the shorter list.
        ASSERT_EQ (after.size(), before.size()) << what;
        for (size_t i = 0; i < after.size(); ++i)
        {
            const auto expected = toHz (before[i], oldReference);
            // The tolerance is relative, because a pitch error changes the frequency in
            // proportion: at 440 Hz it allows about 0.0009 Hz.
            EXPECT_NEAR (toHz (after[i], newReference), expected, expected * 2e-6) << what << " [" << i << "]";
        }
    }

    std::vector<float> pitchesOf (const std::vector<Note>& notes)
    {
        std::vector<float> pitches;
        for (const auto& note : notes)
            pitches.push_back (note.pitch);
        return pitches;
    }

    /** Two clips whose three pitch curves and two note lists all differ. */
    struct TwoClips
    {
        TwoClips()
        {
            for (const auto id : { 1, 4 })
            {
                auto& clip = addEditableClip (fixture, id, 120, fiveTestNotes());
                for (size_t j = 0; j < clip.pitch.size(); ++j)
                {
                    // A saw that repeats every 40 frames, with the clip id added so that the clips
                    // differ. In clip 1, frame 41 has 49.25 analysed, 49.55 committed and 48.85
                    // working, so a curve that was skipped or mixed up with another shows.
                    clip.analysedPitch[j] = 48.0f + 0.25f * static_cast<float> (j % 40) + static_cast<float> (id);
                    clip.committedPitch[j] = clip.analysedPitch[j] + 0.3f;
                    clip.pitch[j] = clip.committedPitch[j] - 0.7f;
                }
                // The note pitches, analysed notes and colours come from the curves, so they are
                // brought up to date only once the curves are filled.
                clip.updateNotePitches (0, clip.getFrameCount());
                clip.rebuildAnalysedNotes();
                clip.tempNote.pitch = 57.5f;
                clip.updateNoteDeviation (-1, -1, false);
                clips.push_back (&clip);
                // A copy by value, taken last. It lies outside the model's clip map, so the
                // model's changes do not reach it, while the pointer above follows the live clip.
                before.push_back (clip);
            }
        }

        ModelFixture fixture;
        std::vector<NoteModel*> clips;
        std::vector<NoteModel> before;
    };
} // namespace

//==============================================================================
TEST (ReferenceFrequency, EveryPitchMovesSoThatEveryFrequencyIsKept)
{
    // References on both sides of 440, so both directions are covered. For 415 the change is about
    // -1.013, and subtracting it raises pitch 69 to about 70.013.
    for (const float hz : { 442.0f, 415.0f, 500.0f, 400.0f })
    {
        TwoClips c;
        c.fixture.model.setReferenceFrequency (hz);
        EXPECT_EQ (c.fixture.model.referenceFrequency, hz);

        // One amount for everything: 12 log2 (new / old), in single precision.
        const float change = 12.0f * (std::log2 (hz) - std::log2 (440.0f));

        for (size_t k = 0; k < c.clips.size(); ++k)
        {
            const auto& clip = *c.clips[k];
            const auto& old = c.before[k];
            SCOPED_TRACE (testing::Message() << hz << " Hz, clip " << clip.clipId);

            expectSameFrequencies (clip.committedPitch, hz, old.committedPitch, 440.0, "committed");
            expectSameFrequencies (clip.analysedPitch, hz, old.analysedPitch, 440.0, "analysed");
            expectSameFrequencies (clip.pitch, hz, old.pitch, 440.0, "working");
            expectSameFrequencies (pitchesOf (clip.notes), hz, pitchesOf (old.notes), 440.0, "notes");
            expectSameFrequencies (pitchesOf (clip.analysedNotes), hz, pitchesOf (old.analysedNotes), 440.0, "analysed notes");
            expectSameFrequencies ({ clip.tempNote.pitch }, hz, { old.tempNote.pitch }, 440.0, "temporary note");

            for (size_t j = 0; j < clip.pitch.size(); ++j)
            {
                // Compared exactly, unlike the frequencies above: the model has to subtract the
                // same single-precision amount once from each value.
                EXPECT_EQ (clip.pitch[j], old.pitch[j] - change) << j;
                EXPECT_EQ (clip.committedPitch[j], old.committedPitch[j] - change) << j;
                EXPECT_EQ (clip.analysedPitch[j], old.analysedPitch[j] - change) << j;
            }
            // Notes move by the same amount as the curves, with no rounding difference such as a
            // new average could bring.
            for (size_t n = 0; n < clip.notes.size(); ++n)
                EXPECT_EQ (clip.notes[n].pitch, old.notes[n].pitch - change) << n;

            // Nothing but pitch names changes.
            EXPECT_EQ (clip.noteBounds, old.noteBounds);
            EXPECT_EQ (clip.amplitude, old.amplitude);
            EXPECT_EQ (clip.frameTimes, old.frameTimes);
        }
    }
}

TEST (ReferenceFrequency, TheColourByDistanceFromTheSemitoneFollowsTheNewNames)
{
    TwoClips c;
    c.fixture.model.colorRelativeToNote = false;
    // Moves the pitches by about 0.47 semitones, so 60.0 becomes about 59.53. A whole number of
    // semitones would leave the distance to the nearest one unchanged.
    c.fixture.model.setReferenceFrequency (452.0f);

    auto& clip = *c.clips[0];
    // Copied after the change and before the explicit update below, which must then find nothing
    // to alter.
    const auto colours = clip.pitchColour;
    clip.updateNoteDeviation (-1, -1);
    EXPECT_EQ (clip.pitchColour, colours);
    EXPECT_NE (clip.pitchColour, c.before[0].pitchColour);
}

TEST (ReferenceFrequency, UndoAfterAChangeRestoresTheSameFrequencies)
{
    TwoClips c;
    auto& clip = *c.clips[1];
    clip.pitch = clip.committedPitch; // no live edit under way

    applyPitchToSelection (c.fixture.model, { { 4, { 1, 2 } } }, 1.5f, true, 0);
    // A copy, since clip refers to the live clip, which the undo below changes.
    const NoteModel edited = clip;

    // The undo step was made under 440 and is applied under 430, so a pitch of 55.0 from before
    // the edit has to come back as about 55.4.
    c.fixture.model.setReferenceFrequency (430.0f);
    c.fixture.model.undo (true);
    expectSameFrequencies (clip.committedPitch, 430.0, c.before[1].committedPitch, 440.0, "after undo");
    // Compared with the old committed pitch, because the working curve was set to it before the
    // edit.
    expectSameFrequencies (clip.pitch, 430.0, c.before[1].committedPitch, 440.0, "working after undo");

    c.fixture.model.redo (true);
    expectSameFrequencies (clip.committedPitch, 430.0, edited.committedPitch, 440.0, "after redo");
}

TEST (ReferenceFrequency, ThereAndBackAgain)
{
    TwoClips c;
    c.fixture.model.setReferenceFrequency (415.0f);
    c.fixture.model.setReferenceFrequency (440.0f);

    const auto& clip = *c.clips[0];
    // Two rounded subtractions need not cancel exactly. Neighbouring floats in this pitch range
    // lie about 4e-6 apart, so the limit allows a few such steps.
    for (size_t j = 0; j < clip.pitch.size(); ++j)
        EXPECT_NEAR (clip.pitch[j], c.before[0].pitch[j], 1e-5f) << j;
}

TEST (ReferenceFrequency, WithoutClipsOnlyTheReferenceChanges)
{
    ModelFixture fixture;
    fixture.model.setReferenceFrequency (432.0f);
    EXPECT_EQ (fixture.model.referenceFrequency, 432.0f);
}

TEST (ReferenceFrequency, AFrequencyThatIsNotAPositiveNumberIsIgnored)
{
    // Zero and infinity have infinite logarithms and a negative number has none, so any of them
    // would spoil every pitch. NaN also fails every ordered comparison, so a plain test for "zero
    // or less" would let it through.
    for (const float hz : { 0.0f, -440.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        TwoClips c;
        c.fixture.model.setReferenceFrequency (hz);
        EXPECT_EQ (c.fixture.model.referenceFrequency, 440.0f) << hz;
        expectSameClipState (*c.clips[0], c.before[0]);
    }
}

} // namespace kaloret
