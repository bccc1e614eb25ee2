/*
 * Builds note models from hand-made analyses and compares them with values worked out by hand. In
 * the shared 300-frame analysis the fundamental bins become a pitch curve, the note boundaries
 * become bounds and fades, the pitch windows give each note its median, and the peak level copy
 * becomes amplitude and then loudness. Later tests change the working curves or the note list of
 * such a model and check what restoring, remeasuring, copying and deriving do to its working,
 * committed and analysed data.
 */
#include "model/NoteModel.h"

#include "model/ClipAnalysis.h"
#include "engine/dsp/SincLowPass.h"
#include "model/EditModel.h"
#include "RecordingDocumentServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kaloret
{
namespace
{

//==============================================================================
/** Bins of a frameSize-point transform at rate for a pitch in semitones (69 = 440 Hz). */
float binsForPitch (double pitch, int frameSize, double rate)
{
    // Pitch 57 is 220 Hz, which at 4096 points and 44100 Hz gives 220 x 4096 / 44100 = 20.43 bins.
    // The result stays fractional; rounded to a whole bin it could not give the pitch back to
    // within the 1e-4 the tests ask for.
    return static_cast<float> (440.0 * std::pow (2.0, (pitch - 69.0) / 12.0) * frameSize / rate);
}

/** 300 frames at 44100 Hz: notes [10, 100) at 57, [100, 200) at 69 with frames 150..159 at
    69.5, and [200, 290) at 64; frame 200 is unvoiced; the peak level copy is a constant 0.5.
*/
ClipAnalysis makeThreeNoteAnalysis()
{
    ClipAnalysis a;
    a.analysisRate = 44100.0;
    a.frameSize = 4096;
    a.hopSize = 256;

    for (int j = 0; j < 300; ++j)
    {
        double p = j < 100 ? 57.0 : (j < 200 ? 69.0 : 64.0);
        if (j >= 150 && j < 160)
            p = 69.5;

        // The bins are the only source of pitch: the notes below carry pitch 0, so a note pitch
        // found in the model has been measured from this curve. Frames 0..9 and 290..299 have a
        // pitch too, although no note covers them.
        a.fundamentalBins.push_back (binsForPitch (p, a.frameSize, a.analysisRate));
        // The one unvoiced frame is the first of note 2. It makes the boundary at 200 unvoiced
        // while the one at 100 stays voiced, so both ways of placing fades occur in one model.
        a.voicedFlags.push_back (j != 200);
        a.silentFlags.push_back (j < 5);
        a.sibilantHarmonics.push_back (j == 201 ? 7 : 0);
        // The two level lists differ, 0.9 here and 0.5 in the copy, so a result shows which of
        // them it was taken from.
        a.peakLevel.push_back (0.9f);
        a.peakLevelCopy.push_back (0.5f);
    }

    a.unvoicedSegments = { { 198, 202 } };
    a.notes = { { 10, 100, 0.0f, true, true, 0 }, { 100, 200, 0.0f, true, true, 0 }, { 200, 290, 0.0f, true, true, 0 } };
    a.boundaryStrength.assign (296, 0.25f);
    a.boundaryStrength.back() = 0.0f;
    a.boundaryStrengthAlt.assign (296, 0.5f);
    a.boundaryStrengthAlt.back() = 0.0f;
    return a;
}

// The list must hold six values: start, fade-in end, fade-out start and end of the bounds, then
// start and end of the pitch window. A shorter list would be read past its end.
void expectBounds (const NoteBounds& b, std::initializer_list<int> expected)
{
    const std::vector<int> e (expected);
    EXPECT_EQ (b.boundsStart, e[0]);
    EXPECT_EQ (b.fadeInEnd, e[1]);
    EXPECT_EQ (b.fadeOutStart, e[2]);
    EXPECT_EQ (b.boundsEnd, e[3]);
    EXPECT_EQ (b.pitchWindowStart, e[4]);
    EXPECT_EQ (b.pitchWindowEnd, e[5]);
}

//==============================================================================
TEST (NoteModelFromAnalysis, BoundsFadesPitchesAndDeviationsMatchHandValues)
{
    // The reference of 440 Hz is the one binsForPitch uses for pitch 69, so the pitches put into
    // the analysis come back unchanged.
    const NoteModel model (nullptr, 3, makeThreeNoteAnalysis(), 440.0f);

    EXPECT_EQ (model.clipId, 3);
    EXPECT_EQ (model.getFrameCount(), 300);
    ASSERT_EQ (model.getNoteCount(), 3);

    // Boundary 100 (voiced): zone {92, 108}; boundary 200 (unvoiced): fades meet at 200, zone {192, 208}.
    ASSERT_EQ (model.noteBounds.size(), 3u);
    // Each zone reaches eight frames to either side of its boundary. At 100 the bounds of notes 0
    // and 1 overlap in the zone and both fades span it. At 200 the bounds only touch, yet the
    // pitch windows still keep clear of the zone, ending at 192 and starting again at 208.
    expectBounds (model.noteBounds[0], { 10, 10, 92, 108, 10, 92 });
    expectBounds (model.noteBounds[1], { 92, 108, 200, 200, 108, 192 });
    expectBounds (model.noteBounds[2], { 200, 200, 290, 290, 208, 290 });
    EXPECT_EQ (model.committedNoteBounds, model.noteBounds);

    // A ramp has one value per frame between its two bounds: 108 - 92 = 16 on both sides of
    // boundary 100. At boundary 200 and at the outer ends of the first and last note the two
    // bounds coincide, so the ramp is empty.
    ASSERT_EQ (model.noteFades.size(), 3u);
    EXPECT_TRUE (model.noteFades[0].fadeIn.empty());
    EXPECT_EQ (model.noteFades[0].fadeOut.size(), 16u);
    EXPECT_EQ (model.noteFades[1].fadeIn.size(), 16u);
    EXPECT_TRUE (model.noteFades[1].fadeOut.empty());
    EXPECT_TRUE (model.noteFades[2].fadeIn.empty());
    EXPECT_TRUE (model.noteFades[2].fadeOut.empty());

    // The vibrato frames of note 1 do not move its median.
    EXPECT_NEAR (model.notes[0].pitch, 57.0f, 1.0e-4f);
    // The window of note 1 is [108, 192), 84 frames of which ten are at 69.5. The median stays at
    // 69, where a mean would come out near 69.06.
    EXPECT_NEAR (model.notes[1].pitch, 69.0f, 1.0e-4f);
    EXPECT_NEAR (model.notes[2].pitch, 64.0f, 1.0e-4f);
    EXPECT_TRUE (model.notes[1].flag1 && model.notes[1].flag2);
    EXPECT_EQ (model.analysedNotes, model.notes);

    // Relative to the note without an owner: 0.8 x 0.5 on the vibrato, 1 between the notes.
    EXPECT_FLOAT_EQ (model.pitchColour[0], 1.0f);
    EXPECT_FLOAT_EQ (model.pitchColour[9], 1.0f);
    EXPECT_NEAR (model.pitchColour[50], 0.0f, 1.0e-5f);
    EXPECT_NEAR (model.pitchColour[155], 0.4f, 1.0e-4f);
    // Frame 200 is unvoiced and lies outside the pitch window of note 2, but the note covers it,
    // so it is coloured all the same: its pitch equals the median of 64, which gives 0.
    EXPECT_NEAR (model.pitchColour[200], 0.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (model.pitchColour[290], 1.0f);
    EXPECT_FLOAT_EQ (model.pitchColour[299], 1.0f);
}

TEST (NoteModelFromAnalysis, PitchColourFollowsTheOwnersSetting)
{
    RecordingDocumentServices document;
    EditModel editModel (document);

    editModel.colorRelativeToNote = false;
    NoteModel model (&editModel, 0, makeThreeNoteAnalysis(), 440.0f);
    EXPECT_EQ (model.owner, &editModel);
    // 69.5 is half a semitone from 70: 0.5 x 1.5.
    EXPECT_NEAR (model.pitchColour[155], 0.75f, 1.0e-3f);

    editModel.colorRelativeToNote = true;
    // Without a third argument the mode is taken from the owner at the time of the call. The pair
    // -1, -1 stands for all notes, so after a change of the setting this one call brings the whole
    // colour curve up to date: 0.5 x 0.8 = 0.4.
    model.updateNoteDeviation (-1, -1);
    EXPECT_NEAR (model.pitchColour[155], 0.4f, 1.0e-4f);
}

TEST (NoteModelFromAnalysis, CurvesComeFromTheAnalysis)
{
    const auto analysis = makeThreeNoteAnalysis();
    const NoteModel model (nullptr, 0, analysis, 440.0f);

    EXPECT_NEAR (model.pitch[50], 57.0f, 1.0e-4f);
    // The frequency curve is the pitch curve in Hz: frame 150 is at 69.5, half a semitone above
    // 440 Hz, about 452.9 Hz.
    EXPECT_NEAR (model.frequency[150], 440.0f * std::pow (2.0f, 0.5f / 12.0f), 1.0e-2f);
    EXPECT_EQ (model.committedPitch, model.pitch);
    EXPECT_EQ (model.analysedPitch, model.pitch);
    EXPECT_EQ (model.fundamentalBins, analysis.fundamentalBins);
    EXPECT_EQ (model.formantShift, std::vector<float> (300, 0.0f));
    EXPECT_EQ (model.committedFormantShift, model.formantShift);
    EXPECT_EQ (model.muteGain, std::vector<float> (300, 1.0f));
    EXPECT_EQ (model.editCounts, std::vector<std::int32_t> (300, 0));

    // The amplitude smooths the peak level copy; the peak level list is the other one.
    EXPECT_EQ (model.peakLevel, analysis.peakLevel);
    EXPECT_NEAR (model.amplitude[150], 0.5f, 1.0e-5f);
    // The level is a constant 0.5, but the smoothing finds nothing before frame 0 and pulls the
    // first values down. Frame 150 is far enough from both ends to keep its level.
    EXPECT_LT (model.amplitude[0], 0.4f);
    EXPECT_EQ (model.analysedAmplitude, model.amplitude);
    EXPECT_EQ (model.committedAmplitude, model.amplitude);
    EXPECT_NEAR (model.loudness[150], std::pow (0.5f, 0.75f), 1.0e-5f);
    EXPECT_EQ (model.analysedLoudness, model.loudness);

    EXPECT_EQ (model.voicedFlags, analysis.voicedFlags);
    EXPECT_EQ (model.silentFlags, analysis.silentFlags);
    EXPECT_EQ (model.unvoicedSegments, analysis.unvoicedSegments);
    EXPECT_EQ (model.sibilantHarmonics, analysis.sibilantHarmonics);
    EXPECT_EQ (model.boundaryStrength, analysis.boundaryStrength);
    EXPECT_EQ (model.boundaryStrengthAlt, analysis.boundaryStrengthAlt);

    EXPECT_TRUE (model.reservedCurve.empty());
    EXPECT_TRUE (model.overtoneMagnitudes.empty());
    // A start and end of -1 mean that no live edit or drawing is under way; restoreWorkingCurves
    // returns to the same values.
    EXPECT_EQ (model.liveEditStart, -1);
    EXPECT_EQ (model.liveEditEnd, -1);
    EXPECT_EQ (model.drawStart, -1);
    EXPECT_EQ (model.drawEnd, -1);
    EXPECT_EQ (model.stateVersion, -1);
    EXPECT_FALSE (model.analysisChecked);
    EXPECT_FALSE (model.reanalysisPending);
    EXPECT_EQ (model.tempNote, Note {});
    EXPECT_EQ (model.blockSize, 4096u);
    EXPECT_EQ (model.blockHop, 256u);
    EXPECT_EQ (model.timeOffset, 0.0f);
    EXPECT_EQ (model.committedTimeOffset, 0.0f);
}

TEST (NoteModelFromAnalysis, ReferenceFrequencyShiftsEveryPitch)
{
    const auto analysis = makeThreeNoteAnalysis();
    const NoteModel at440 (nullptr, 0, analysis, 440.0f);
    const NoteModel at442 (nullptr, 0, analysis, 442.0f);

    // The bins, and so the frequencies in Hz, are the same in both models. A higher reference
    // therefore lowers the pitch numbers: 12 x log2(440 / 442) is about -0.079 semitones, for the
    // curve and for the note medians alike.
    const auto shift = static_cast<float> (12.0 * std::log2 (440.0 / 442.0));
    EXPECT_NEAR (at442.pitch[50] - at440.pitch[50], shift, 1.0e-4f);
    EXPECT_NEAR (at442.notes[2].pitch - at440.notes[2].pitch, shift, 1.0e-4f);
}

TEST (NoteModelFromAnalysis, NegativeSmoothedAmplitudeIsClampedToZero)
{
    auto analysis = makeThreeNoteAnalysis();
    // A jump from 0 to 1 at frame 150 makes the low-pass overshoot on both sides, which takes the
    // smoothed level below zero just before the step.
    for (size_t j = 0; j < analysis.peakLevelCopy.size(); ++j)
        analysis.peakLevelCopy[j] = j < 150 ? 0.0f : 1.0f;

    const NoteModel model (nullptr, 0, analysis, 440.0f);

    const auto kernel = makeWindowedSincLowPass (30, 0.25f);
    // The kernel runs twice and the clamp comes after the second pass. Clamping between the passes
    // would feed other values into the second one and break the exact comparison below.
    const auto smoothed = convolveSame (convolveSame (analysis.peakLevelCopy, kernel, true), kernel, true);
    // Without a negative value here the loop below would pass even if the model did not clamp at
    // all.
    ASSERT_LT (*std::min_element (smoothed.begin(), smoothed.end()), 0.0f); // the step rings

    ASSERT_EQ (model.amplitude.size(), smoothed.size());
    for (size_t j = 0; j < smoothed.size(); ++j)
        EXPECT_EQ (model.amplitude[j], std::max (0.0f, smoothed[j])) << "frame " << j;
}

//==============================================================================
struct RateCase
{
    double rate;
    int frameSize, hopSize;
    bool highRate;
    // This is the clip's rate divided by the internal rate, which is 44100 Hz, or 88200 Hz when
    // highRate is set. Both 48000 and 96000 therefore give about 1.088, and both internal rates
    // give 1.
    float ratio;
    bool highVoiceAt25Bins;
};

// GoogleTest finds this by its name and the argument's namespace and uses it to show the
// parameter; without it a failing case would be printed as raw bytes.
void PrintTo (const RateCase& c, std::ostream* os) { *os << c.rate << " Hz"; }

class NoteModelRates : public ::testing::TestWithParam<RateCase> {};

TEST_P (NoteModelRates, SetHighRateRatioAndHighVoice)
{
    const auto& c = GetParam();
    ClipAnalysis a;
    a.analysisRate = c.rate;
    a.frameSize = c.frameSize;
    a.hopSize = c.hopSize;
    // The limit for a high voice applies to bins at the internal rate, so the same 25 bins give
    // different answers: at 48000 Hz they count as 25 x 1.088 = 27.2 and are above it, at 44100 Hz
    // they stay at 25 and are not.
    a.fundamentalBins.assign (200, 25.0f);
    a.voicedFlags.assign (200, true);
    a.silentFlags.assign (200, false);
    a.sibilantHarmonics.assign (200, 0);
    a.peakLevel.assign (200, 0.5f);
    a.peakLevelCopy.assign (200, 0.5f);
    a.notes = { { 0, 200, 0.0f, true, true, 0 } };

    const NoteModel model (nullptr, 0, a, 440.0f);

    EXPECT_EQ (model.isHighRate, c.highRate);
    EXPECT_FLOAT_EQ (model.getInternalRateRatio(), c.ratio);
    // A mean of exactly 25 bins at the internal rate is not high.
    EXPECT_EQ (model.isHighVoice, c.highVoiceAt25Bins);
    EXPECT_EQ (model.frameSize, c.frameSize);
    EXPECT_EQ (model.hopSize, c.hopSize);
    EXPECT_EQ (model.sampleRate, c.rate);
    // Frame times are whole hops from 0, with no offset for the frame length. Frame 100 lies at
    // 100 x 256 / 48000 = 0.533 s, and at 0.580 s for both 44100 Hz and 88200 Hz, because hop and
    // rate double together.
    EXPECT_FLOAT_EQ (model.frameTimes[100], static_cast<float> (100.0 * c.hopSize / c.rate));
    EXPECT_FLOAT_EQ (model.frameDuration, static_cast<float> (c.hopSize / c.rate));
    EXPECT_EQ (model.frameSteps, std::vector<std::int32_t> (200, c.hopSize));
    EXPECT_EQ (model.committedFrameTimes, model.frameTimes);
    EXPECT_EQ (model.committedFrameSteps, model.frameSteps);

    // A single note: bounds {start, start, end, end, start, end}.
    ASSERT_EQ (model.noteBounds.size(), 1u);
    expectBounds (model.noteBounds[0], { 0, 0, 200, 200, 0, 200 });
}

// The name function casts the rate to int because a test name may hold only letters, digits and
// underscores; a double turned into text would bring in a decimal point.
INSTANTIATE_TEST_SUITE_P (Rates, NoteModelRates, ::testing::Values (
    RateCase { 44100.0, 4096, 256, false, 1.0f, false },
    RateCase { 48000.0, 4096, 256, false, 48000.0f / 44100.0f, true },
    RateCase { 88200.0, 8192, 512, true, 1.0f, false },
    RateCase { 96000.0, 8192, 512, true, 96000.0f / 88200.0f, true }),
    [] (const auto& info) { return std::to_string ((int) info.param.rate); });

TEST (NoteModelFromAnalysis, FrameTimesAtHop256And44100)
{
    const NoteModel model (nullptr, 0, makeThreeNoteAnalysis(), 440.0f);
    EXPECT_FLOAT_EQ (model.frameTimes[100], 0.58049887f);
    EXPECT_FLOAT_EQ (model.frameDuration, 0.0058049886f);
    EXPECT_EQ (model.frameTimes[0], 0.0f);
}

TEST (NoteModelFromAnalysis, HighVoiceJustAboveTwentyFiveBins)
{
    auto a = makeThreeNoteAnalysis();
    a.fundamentalBins.assign (300, 25.0f);
    // One frame of 300 is enough to cross the limit: the mean becomes 25 + 0.5 / 300 = 25.0017.
    // Frame 0 is flagged silent and lies outside every note, yet it counts towards the mean.
    a.fundamentalBins[0] = 25.5f;
    EXPECT_TRUE (NoteModel (nullptr, 0, a, 440.0f).isHighVoice);

    a.fundamentalBins[0] = 24.5f;
    EXPECT_FALSE (NoteModel (nullptr, 0, a, 440.0f).isHighVoice);
}

TEST (NoteModelFromAnalysis, AnalysisWithoutFramesGivesEmptyModel)
{
    ClipAnalysis a;
    a.analysisRate = 48000.0;
    a.frameSize = 4096;
    a.hopSize = 256;

    const NoteModel model (nullptr, 1, a, 440.0f);

    EXPECT_EQ (model.getFrameCount(), 0);
    EXPECT_EQ (model.getNoteCount(), 0);
    // With no frames there is no mean to compare and the flag comes out true, so for an empty
    // model it says nothing about the voice.
    EXPECT_TRUE (model.isHighVoice);
    EXPECT_TRUE (model.amplitude.empty());
    EXPECT_TRUE (model.loudness.empty());
    EXPECT_TRUE (model.frameTimes.empty());
    EXPECT_TRUE (model.noteBounds.empty());
    EXPECT_TRUE (model.pitchColour.empty());
    // The frame duration needs only the hop and the rate, so it is set even when there are no
    // frames.
    EXPECT_FLOAT_EQ (model.frameDuration, 256.0f / 48000.0f);
}

//==============================================================================
TEST (NoteModelCurves, RestoreWorkingCurvesDiscardsALiveEdit)
{
    NoteModel model (nullptr, 0, makeThreeNoteAnalysis(), 440.0f);
    // These copies are taken before the edit because the restore must bring back more than the
    // curves: the pitch of note 1, raised to 72 below, has to return to 69, and the colours must
    // fit the restored pitch.
    const auto committedNotes = model.notes;
    const auto committedColour = model.pitchColour;

    // A live edit: the working pitch and bounds move, the live range is set.
    for (int i = 100; i < 200; ++i)
        model.pitch[(size_t) i] += 3.0f;
    model.noteBounds[1].pitchWindowStart = 150;
    model.notes[1].pitch += 3.0f;
    model.liveEditStart = 100;
    model.liveEditEnd = 200;
    model.drawStart = 120;
    model.drawEnd = 130;
    // An emptied fade would come back if the restore rebuilt the fades from the bounds, so it
    // shows whether they were touched.
    model.noteFades[1].fadeIn.clear();

    model.restoreWorkingCurves();

    EXPECT_EQ (model.pitch, model.committedPitch);
    EXPECT_EQ (model.noteBounds, model.committedNoteBounds);
    EXPECT_EQ (model.notes, committedNotes);
    EXPECT_EQ (model.pitchColour, committedColour);
    EXPECT_EQ (model.liveEditStart, -1);
    EXPECT_EQ (model.liveEditEnd, -1);
    EXPECT_EQ (model.drawStart, -1);
    EXPECT_EQ (model.drawEnd, -1);
    EXPECT_TRUE (model.noteFades[1].fadeIn.empty()); // fades are left as they are
}

TEST (NoteModelCurves, UpdateNotePitchesOnlyTouchesNotesWhoseBoundsMeetTheRange)
{
    NoteModel model (nullptr, 0, makeThreeNoteAnalysis(), 440.0f);
    for (auto& p : model.pitch)
        p += 1.0f;

    // Note 0 reaches frame 107, note 1 starts at 92, note 2 at 200.
    model.updateNotePitches (150, 160);
    // The curve under note 0 is now at 58, but its bounds [10, 108) end before frame 150, so the
    // note keeps its old median until a range reaches it.
    EXPECT_NEAR (model.notes[0].pitch, 57.0f, 1.0e-4f);
    EXPECT_NEAR (model.notes[1].pitch, 70.0f, 1.0e-4f);
    EXPECT_NEAR (model.notes[2].pitch, 64.0f, 1.0e-4f);

    model.updateNotePitches (108, 108);  // boundsEnd >= a: note 0 ends its reach at 108
    EXPECT_NEAR (model.notes[0].pitch, 58.0f, 1.0e-4f);
    EXPECT_NEAR (model.notes[2].pitch, 64.0f, 1.0e-4f);

    // Both ends of the range count as touching. Frame 108 is already past the last frame of note
    // 0, and still the call above measures it again; here the single frame 200 is enough for note
    // 2.
    model.updateNotePitches (200, 200);  // boundsStart <= b: note 2 starts at 200
    EXPECT_NEAR (model.notes[2].pitch, 65.0f, 1.0e-4f);
}

TEST (NoteModelCurves, RebuildAnalysedNotesMeasuresTheAnalysedCurve)
{
    NoteModel model (nullptr, 0, makeThreeNoteAnalysis(), 440.0f);

    // A working edit and a split of note 1 at frame 150: the analysed notes follow the note
    // list but keep the analysed pitches.
    for (auto& p : model.pitch)
        p += 2.0f;
    model.notes[1].end = 150;
    // The new note differs from its neighbours in flag2 and the sibilant mode, so the checks below
    // can tell whether these are carried over. The split leaves noteBounds at three entries for
    // four notes, so the rebuild cannot take one window per note from there.
    model.notes.insert (model.notes.begin() + 2, Note { 150, 200, 0.0f, true, false, 1 });
    model.updateNotePitches (0, model.getFrameCount());

    model.rebuildAnalysedNotes();

    ASSERT_EQ (model.analysedNotes.size(), 4u);
    // The working curve now lies two semitones higher, so a measurement on it would give 59 here
    // and 71 for note 1.
    EXPECT_NEAR (model.analysedNotes[0].pitch, 57.0f, 1.0e-4f);
    EXPECT_NEAR (model.analysedNotes[1].pitch, 69.0f, 1.0e-4f);
    // Frames 150..159 at 69.5 lie at the start of the new note; its median stays 69.
    EXPECT_NEAR (model.analysedNotes[2].pitch, 69.0f, 1.0e-4f);
    EXPECT_NEAR (model.analysedNotes[3].pitch, 64.0f, 1.0e-4f);
    EXPECT_EQ (model.analysedNotes[2].start, 150);
    EXPECT_EQ (model.analysedNotes[2].end, 200);
    EXPECT_FALSE (model.analysedNotes[2].flag2);
    EXPECT_EQ (model.analysedNotes[2].sibilantMode, 1);

    // With one note or none no zone is needed.
    model.notes = { { 20, 60, 0.0f, true, true, 0 } };
    model.rebuildAnalysedNotes();
    ASSERT_EQ (model.analysedNotes.size(), 1u);
    EXPECT_NEAR (model.analysedNotes[0].pitch, 57.0f, 1.0e-4f);

    model.notes.clear();
    model.rebuildAnalysedNotes();
    EXPECT_TRUE (model.analysedNotes.empty());
}

TEST (NoteModelCurves, AnalysedNotesOnAnUneditedCurveMatchTheNotesBuiltFromIt)
{
    NoteModel model (nullptr, 0, makeThreeNoteAnalysis(), 440.0f);

    // Short notes whose pitch windows cross and need the spacing repair, around every kind of boundary.
    model.notes = { { 10, 14, 0.0f, true, true, 0 }, { 14, 17, 0.0f, true, true, 0 }, { 17, 98, 0.0f, true, true, 0 },
                    { 98, 102, 0.0f, true, true, 0 }, { 102, 152, 0.0f, true, true, 0 }, { 152, 155, 0.0f, true, true, 0 },
                    { 155, 199, 0.0f, true, true, 0 }, { 199, 203, 0.0f, true, true, 0 }, { 203, 290, 0.0f, true, true, 0 } };
    // The order matters: the bounds still describe the three original notes, and updateNotePitches
    // takes its pitch windows from them. The new notes need their bounds first.
    model.buildNoteBounds();
    model.updateNotePitches (0, model.getFrameCount());

    int repaired = 0;
    // A repaired window starts one repair fade length after the start of the bounds, for example 8
    // frames in when the bounds are 20 frames long. Counting the matches finds the notes whose
    // crossing pitch windows were repaired.
    for (const auto& b : model.noteBounds)
        repaired += b.pitchWindowStart == b.boundsStart + getRepairFadeLength (b.boundsEnd - b.boundsStart) ? 1 : 0;
    // With no repaired note the comparison below would say nothing about whether
    // rebuildAnalysedNotes applies the same repair.
    ASSERT_GT (repaired, 0);

    model.rebuildAnalysedNotes();

    ASSERT_EQ (model.analysedNotes.size(), model.notes.size());
    // The working curve is still the analysed one, so both measurements see the same values and
    // must agree exactly. Any difference means that the two methods chose different windows for
    // the same note.
    for (size_t k = 0; k < model.notes.size(); ++k)
        EXPECT_EQ (model.analysedNotes[k].pitch, model.notes[k].pitch) << "note " << k;
}

//==============================================================================
TEST (NoteModelCopy, CopyIsIndependentOfItsSource)
{
    // The source is const, so the changes to the copy could reach it only through storage that
    // both share.
    const NoteModel source (nullptr, 2, makeThreeNoteAnalysis(), 440.0f);
    NoteModelSnapshot copy (source);

    EXPECT_EQ (copy.pitch, source.pitch);
    EXPECT_EQ (copy.notes, source.notes);
    EXPECT_EQ (copy.noteBounds, source.noteBounds);
    EXPECT_EQ (copy.noteFades, source.noteFades);
    EXPECT_EQ (copy.voicedFlags, source.voicedFlags);
    EXPECT_EQ (copy.clipId, source.clipId);

    const auto pitchBefore = source.pitch;
    const auto notesBefore = source.notes;
    const auto fadesBefore = source.noteFades;

    copy.pitch[50] += 2.0f;
    copy.notes[0].pitch = 10.0f;
    copy.notes.pop_back();
    // This value lies in a list within a list, so it would change in the source too if only the
    // outer list had been copied.
    copy.noteFades[0].fadeOut[3] = 0.0f;
    // This takes an entry out of the bounds, the committed bounds and the fades but not out of the
    // notes, so the source must still have three bounds afterwards.
    copy.removeNoteAt (1);
    copy.muteGain[7] = 0.0f;
    copy.tempNote.start = 40;
    copy.voicedFlags[3] = false;
    copy.overtoneMagnitudes.push_back ({ 1.0f });

    EXPECT_EQ (source.pitch, pitchBefore);
    EXPECT_EQ (source.notes, notesBefore);
    EXPECT_EQ (source.noteFades, fadesBefore);
    EXPECT_EQ (source.noteBounds.size(), 3u);
    EXPECT_EQ (source.muteGain[7], 1.0f);
    EXPECT_EQ (source.tempNote.start, 0);
    EXPECT_TRUE (source.voicedFlags[3]);
    EXPECT_TRUE (source.overtoneMagnitudes.empty());
}

//==============================================================================
TEST (NoteModelStoredState, DeriveRebuildsWhatIsNotStoredAndKeepsMuteGain)
{
    NoteModel built (nullptr, 4, makeThreeNoteAnalysis(), 440.0f);
    // Muted frames cannot be worked out from other curves. A derive step that reset the gain to 1,
    // as building from an analysis does, would lose them.
    std::fill (built.muteGain.begin() + 100, built.muteGain.begin() + 200, 0.0f);
    built.timeOffset = built.committedTimeOffset = 1.5f;

    // What a reader of the stored state fills, field by field.
    NoteModel read (nullptr, built.clipId);
    // The fields set from here on are all that deriveUnstoredState has to work with. Committed
    // copies, loudness, frequency, fades, pitch colour and frame duration are left out, so a match
    // below means they were derived. It must therefore run after the last of these assignments.
    read.analysedAmplitude = built.analysedAmplitude;
    read.amplitude = built.amplitude;
    read.muteGain = built.muteGain;
    read.fundamentalBins = built.fundamentalBins;
    read.analysedPitch = built.analysedPitch;
    read.pitch = built.pitch;
    read.formantShift = built.formantShift;
    read.frameTimes = built.frameTimes;
    read.frameSteps = built.frameSteps;
    read.reservedCurve = built.reservedCurve;
    read.peakLevel = built.peakLevel;
    read.voicedFlags = built.voicedFlags;
    read.silentFlags = built.silentFlags;
    read.unvoicedSegments = built.unvoicedSegments;
    read.sibilantHarmonics = built.sibilantHarmonics;
    read.editCounts = built.editCounts;
    read.notes = built.notes;
    read.analysedNotes = built.analysedNotes;
    read.boundaryStrength = built.boundaryStrength;
    read.boundaryStrengthAlt = built.boundaryStrengthAlt;
    read.noteBounds = built.noteBounds;
    read.referenceOvertoneMagnitudes = built.referenceOvertoneMagnitudes;
    read.overtoneMagnitudes = built.overtoneMagnitudes;
    read.isStereo = built.isStereo;
    read.isHighVoice = built.isHighVoice;
    read.sampleRate = built.sampleRate;
    read.isHighRate = built.isHighRate;
    read.hopSize = built.hopSize;
    read.frameSize = built.frameSize;
    read.timeOffset = built.timeOffset;

    read.deriveUnstoredState (2);

    EXPECT_EQ (read.muteGain, built.muteGain);
    // Only the working offset was filled in, so the committed one must come from it. The other
    // committed checks hold for the same reason: no edit is open in the built model, and its
    // working and committed values agree.
    EXPECT_EQ (read.committedTimeOffset, 1.5f);
    EXPECT_EQ (read.committedAmplitude, built.committedAmplitude);
    EXPECT_EQ (read.loudness, built.loudness);
    EXPECT_EQ (read.analysedLoudness, built.analysedLoudness);
    EXPECT_EQ (read.frequency, built.frequency);
    EXPECT_EQ (read.committedPitch, built.committedPitch);
    EXPECT_EQ (read.committedFormantShift, built.committedFormantShift);
    EXPECT_EQ (read.committedFrameTimes, built.committedFrameTimes);
    EXPECT_EQ (read.committedFrameSteps, built.committedFrameSteps);
    EXPECT_EQ (read.committedNoteBounds, built.committedNoteBounds);
    EXPECT_EQ (read.noteFades, built.noteFades);
    EXPECT_EQ (read.pitchColour, built.pitchColour);
    EXPECT_EQ (read.frameDuration, built.frameDuration);
    EXPECT_EQ (read.stateVersion, 2);
    EXPECT_EQ (read.liveEditStart, -1);
    EXPECT_EQ (read.drawEnd, -1);
    EXPECT_EQ (read.blockSize, 4096u);
}

TEST (NoteModelStoredState, DamagedListLengthsAreNotReadOutside)
{
    NoteModel read (nullptr, 0);
    // The lists contradict each other: two frames of pitch and one of amplitude, against a note of
    // 50 frames with a pitch window of [5, 45).
    read.pitch = { 60.0f, 61.0f };
    read.notes = { { 0, 50, 60.0f, true, true, 0 } };
    read.noteBounds = { { 0, 5, 45, 50, 5, 45 } };
    read.amplitude = { 0.5f };

    read.deriveUnstoredState (1);

    // Each result takes its length from its own source: the colour from the pitch, the fades from
    // the bounds, the loudness from the amplitude. The 50 frames of the note stretch none of them.
    EXPECT_EQ (read.pitchColour.size(), 2u);
    EXPECT_EQ (read.noteFades.size(), 1u);
    EXPECT_EQ (read.loudness.size(), 1u);
    // The pitch window starts beyond the end of the two-frame curve. No value is expected here;
    // the call only has to return without reading outside the list.
    read.updateNotePitches (0, 50);
}

} // namespace
} // namespace kaloret
