// Notes on material where cutting is hard: low voices, whose pulses come less often than a
// frame's peak level spans, notes that begin after a consonant, and notes whose level swings
// with tremolo or with the beating of a doubled voice; notes sung again on one pitch or
// a semitone away.

#include "engine/analysis/NoteBoundaryDetection.h"
#include "support/AnalyseTool.h"
#include "support/MemoryAudioReader.h"
#include "support/PitchMetrics.h"
#include "support/VoiceConstants.h"
#include "support/VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kaloret::testsignals
{

namespace
{
    // Copies each channel into a vector of its own, the layout that MemoryAudioReader is given, so
    // the result doesn't point back into the buffer. A buffer without channels gives an empty
    // list.
    std::vector<std::vector<float>> channelsOf (const juce::AudioBuffer<float>& audio)
    {
        std::vector<std::vector<float>> channels;

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            channels.emplace_back (audio.getReadPointer (ch), audio.getReadPointer (ch) + audio.getNumSamples());

        return channels;
    }
}

// A voice at b bins has a period of 4096 / b samples, and each neighbour taken in on both sides
// widens the 512-sample span by two hops, another 512 samples. A frame's level is then the highest
// peak within the widened span, so the level of a low voice doesn't fall between two of its
// pulses.
TEST (HardMaterialNotesTest, TheRoughnessLevelSpansAPeriodOfLowVoicedFrames)
{
    // 4096-sample frames, hops of 256: a peak level spans 512 samples, a period of 8 bins.
    const std::vector<float> peak { 0.2f, 0.9f, 0.1f, 0.5f, 0.3f, 0.8f, 0.4f, 0.6f };
    const std::vector<float> highBins (peak.size(), 10.0f);
    const std::vector<bool> voiced (peak.size(), true);

    // At 10 bins a period is 409.6 samples, shorter than the span, so the levels come back
    // unchanged.
    EXPECT_EQ (computeRoughnessLevel (peak, highBins, voiced, 4096, 256), peak);
    // Eight bins is the limit itself: the period is exactly 512 samples and still needs no
    // neighbours.
    EXPECT_EQ (computeRoughnessLevel (peak, std::vector<float> (peak.size(), 8.0f), voiced, 4096, 256), peak);

    // 6.4 bins (69 Hz) need a frame on either side, 3 bins (32 Hz) two.
    std::vector<float> bins { 6.4f, 6.4f, 6.4f, 6.4f, 3.0f, 6.4f, 10.0f, 6.4f };
    std::vector<bool> someVoiced { true, true, true, false, true, true, true, true };
    // Frame 4, at 3 bins, has a period of 1365 samples, more than the 1024 that one neighbour a
    // side gives, so it takes the highest of frames 2 to 6, which is 0.8. Frame 5, at 6.4 bins or
    // 640 samples, takes the highest of frames 4 to 6, also 0.8. Frame 0 has a neighbour on one
    // side only and takes 0.9 from it, and frame 6, at 10 bins, keeps its 0.4.
    const std::vector<float> expected { 0.9f, 0.9f, 0.9f, 0.5f, 0.8f, 0.8f, 0.4f, 0.6f };
    EXPECT_EQ (computeRoughnessLevel (peak, bins, someVoiced, 4096, 256), expected);

    // Lists that disagree in length are read only as far as all go.
    bins.resize (3);
    // Only 3 of the 8 frames have bins now, but the result must still hold one level for each
    // peak.
    EXPECT_EQ (computeRoughnessLevel (peak, bins, someVoiced, 4096, 256).size(), peak.size());
    EXPECT_TRUE (computeRoughnessLevel ({}, {}, {}, 4096, 256).empty());
}

// The boundary belongs on the frame before the first voiced one, not on the consonant's strength
// peak, but only if the unvoiced run between them is short, has no silence in it and leaves a long
// enough note. Otherwise it stays on the peak at frame 32.
TEST (HardMaterialNotesTest, ANoteAfterAConsonantStartsAtItsVoicing)
{
    // 80 frames: a strength peak at frame 32 after a silence; the voice starts at frame
    // voicingStart, the frames between are unvoiced, and some may be silent.
    struct Case
    {
        const char* what;
        int voicingStart;
        int silentFrame; // -1 for none
        int expected;
    };

    // Voicing from 40 moves the boundary to 39; voicing from 33 leaves it at 32, as the peak
    // already is the frame before. Voicing from 49 puts 16 unvoiced frames after the peak, too
    // many to step over. Voicing from 70 would move the boundary to 69, with only 10 frames left
    // up to the last one, 79.
    const Case cases[] = {
        { "a fricative of 8 frames", 40, -1, 39 },
        { "voicing right after the peak", 33, -1, 32 },
        { "a consonant longer than 15 frames", 49, -1, 32 },
        { "a silence inside the unvoiced run", 40, 36, 32 },
        { "too short a note would be left", 70, -1, 32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        constexpr int n = 80;
        std::vector<float> strong (n, 0.0f), level (n, 0.5f);
        // Lower strengths on either side make frame 32 the one local maximum; all other frames
        // stay at 0, so there is no second candidate.
        strong[31] = 0.4f;
        strong[32] = 0.5f;
        strong[33] = 0.4f;
        std::vector<bool> voiced (n, false), silent (n, false);

        // The silence ends at frame 29, so the peak comes shortly after it without lying in it.
        for (int k = 0; k < 30; ++k)
        {
            silent[(size_t) k] = true;
            level[(size_t) k] = 0.0f;
        }

        for (int k = c.voicingStart; k < n; ++k)
            voiced[(size_t) k] = true;

        // The level stays at 0.5 in this frame, so the silent flag alone breaks the run.
        if (c.silentFrame >= 0)
            silent[(size_t) c.silentFrame] = true;

        // The pitch list is empty, so the outcome rests on strength, level, voicing and silence
        // alone.
        const auto boundaries = detectNoteBoundaries (strong, level, voiced, silent, {}, n);
        // The first and last frames are in the list too. Comparing the whole list also rules out
        // two boundaries for one onset, on the peak and again at the voicing.
        EXPECT_EQ (boundaries, (std::vector<int32_t> { 0, c.expected, n - 1 }));
    }
}

namespace
{
    /** 200 frames voiced from 20 to 180 at 20 bins, level 0.3 with a 3 dB swing every 30
        frames, silence around. */
    struct SteadyNote
    {
        double stepAt100 = 0.0;   // semitones the pitch moves by at frame 100
        double vibrato = 0.0;     // semitones either way, every 31 frames
        int gapFirst = -1;        // frames gapFirst..gapLast unvoiced
        int gapLast = -1;
        float gapLevel = -1.0f;   // the level in the gap, -1 for the level going on
        bool dipBefore100 = false;    // the level falls to 0.05 over frames 92..97
        bool releaseAt170 = false;    // the level falls to nothing over frames 170..172

        static constexpr int n = 200;
        // The lists begin as unvoiced silence without pitch. make() overwrites frames 20 to 180
        // only, which leaves the silence around the note.
        std::vector<float> bins = std::vector<float> (n, 0.0f), level = std::vector<float> (n, 0.0f);
        std::vector<bool> voiced = std::vector<bool> (n, false), silent = std::vector<bool> (n, true);

        // Set the fields first, then call this: the detection reads the lists, and a field changed
        // later doesn't reach them. The steps at the end work on the level already written, so a
        // gap or a dip replaces the swing while the release scales it.
        void make()
        {
            constexpr double twoPi = 6.283185307179586;

            for (int k = 20; k <= 180; ++k)
            {
                // With both ends left at -1 no frame lies in the gap, since k starts at 20.
                const bool inGap = k >= gapFirst && k <= gapLast;
                const auto semitones = (k >= 100 ? stepAt100 : 0.0) + vibrato * std::sin (twoPi * k / 31.0);
                // Zero bins stand for no pitch. Elsewhere a step of one semitone takes 20 bins to
                // about 21.19.
                bins[(size_t) k] = inGap ? 0.0f : (float) (20.0 * std::pow (2.0, semitones / 12.0));
                // The level swings between about 0.212 and 0.424. It rises fastest through 0.3 at
                // frames 20, 50, 80, 110 and 140, and the tremolo cases below put their peaks at
                // 50 to 140, where a swell looks most like an onset.
                level[(size_t) k] = (float) (0.3 * std::pow (10.0, 3.0 / 20.0 * std::sin (twoPi * (k - 20) / 30.0)));
                voiced[(size_t) k] = ! inGap;
                silent[(size_t) k] = false;

                if (inGap && gapLevel >= 0.0f)
                    level[(size_t) k] = gapLevel;

                // This is about 15.6 dB below 0.3, while pitch and voicing go on unchanged, so the
                // level alone tells of a new onset at frame 100.
                if (dipBefore100 && k >= 92 && k <= 97)
                    level[(size_t) k] = 0.05f;

                // The factor is 1 at frame 170, 0.5 at 171 and 0 from 172 on. The frames up to 180
                // still count as voiced and not silent, so the fall shows in the level only.
                if (releaseAt170 && k >= 170)
                    level[(size_t) k] *= (float) std::max (0, 172 - k) / 2.0f;
            }
        }
    };
}

// A peak is dropped when pitch and level carry on across it, and kept when the pitch steps, the
// level drops just before it or the voicing breaks for too long. The first and last entries stay
// in each case, since they are the ends of the frames and not onsets.
TEST (HardMaterialNotesTest, PeaksWithinASteadyNoteAreDropped)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> peaks, expected;
        SteadyNote note;
        // Hands over an empty pitch list. Without pitches nothing shows that a note is steady, so
        // no peak may be dropped.
        bool withoutPitches = false;
    };

    const auto stepOf = [] (double semitones) { SteadyNote note; note.stepAt100 = semitones; return note; };
    const auto gapOf = [] (int first, int last, float level) { SteadyNote note; note.gapFirst = first; note.gapLast = last; note.gapLevel = level; return note; };
    SteadyNote vibrato, dip, release;
    vibrato.vibrato = 0.7;
    dip.dipBefore100 = true;
    release.releaseAt170 = true;

    // Several cases bracket a limit. A step of 0.45 semitones is dropped, one of 0.55 kept. A gap
    // of 7 unvoiced frames (97 to 103) at an unbroken level is bridged, but one of 9 (96 to 104)
    // isn't, nor is a quiet one of 7. A dropped peak also needs enough voicing on both sides:
    // frame 30 comes only 10 frames after the voicing begins, and only 9 voiced frames are left
    // from 172 to 180, so both stay.
    const Case cases[] = {
        { "tremolo on a steady note", { 0, 50, 80, 110, 140, 199 }, { 0, 199 }, {} },
        { "tremolo and vibrato", { 0, 50, 80, 110, 140, 199 }, { 0, 199 }, vibrato },
        { "a step of a semitone", { 0, 50, 100, 140, 199 }, { 0, 100, 199 }, stepOf (1.0) },
        { "a step of 0.55 semitones", { 0, 50, 100, 140, 199 }, { 0, 100, 199 }, stepOf (0.55) },
        { "a step of 0.45 semitones", { 0, 50, 100, 140, 199 }, { 0, 199 }, stepOf (0.45) },
        { "a new onset on the same pitch", { 0, 50, 100, 140, 199 }, { 0, 100, 199 }, dip },
        { "a release after the last swell", { 0, 50, 80, 160, 199 }, { 0, 199 }, release },
        { "a peak 10 frames into the voicing", { 0, 30, 80, 199 }, { 0, 30, 199 }, {} },
        { "a peak 9 frames before the voicing ends", { 0, 80, 172, 199 }, { 0, 172, 199 }, {} },
        { "a peak in a voicing dropout", { 0, 60, 100, 140, 199 }, { 0, 199 }, gapOf (97, 103, -1.0f) },
        { "peaks either side of a voicing dropout", { 0, 60, 110, 199 }, { 0, 199 }, gapOf (97, 103, -1.0f) },
        { "a peak in a quiet unvoiced gap", { 0, 60, 100, 140, 199 }, { 0, 100, 199 }, gapOf (97, 103, 0.02f) },
        { "a peak in 9 unvoiced frames", { 0, 60, 100, 140, 199 }, { 0, 100, 199 }, gapOf (96, 104, -1.0f) },
        { "a peak just after a quiet unvoiced gap", { 0, 110, 199 }, { 0, 110, 199 }, gapOf (97, 103, 0.02f) },
        { "no pitches", { 0, 50, 80, 110, 140, 199 }, { 0, 50, 80, 110, 140, 199 }, {}, true },
    };

    // Takes a copy, because make() writes into the note and the cases are const.
    for (auto c : cases)
    {
        SCOPED_TRACE (c.what);
        c.note.make();
        EXPECT_EQ (dropPeaksWithinSteadyNotes (c.peaks, c.withoutPitches ? std::vector<float> {} : c.note.bins, c.note.voiced,
                                               c.note.level),
                   c.expected);
    }
}

// By voicing alone the note would end at the gap and another begin after it. With pitches at hand,
// a short gap at an unbroken level between matching pitches is bridged instead.
TEST (HardMaterialNotesTest, AVoicingDropoutDoesNotSplitANote)
{
    // No strength peaks: the note runs from its voicing to its silence, split or not at the gap.
    struct Case
    {
        const char* what;
        int gapFirst, gapLast;
        float gapLevel;
        double stepAt100;
        double vibrato;
        bool split;
    };

    // In the vibrato case the pitch passes its centre going up at frame 93, three cycles of 31
    // frames, so it moves by about 0.63 semitones from frame 91 to frame 95. The gap must still be
    // bridged, although two frames so close together differ by that much.
    const Case cases[] = {
        { "a dropout of 7 frames", 97, 103, -1.0f, 0.0, 0.0, false },
        { "a dropout of 3 frames where the vibrato is steepest", 92, 94, -1.0f, 0.0, 0.8, false },
        { "9 unvoiced frames", 96, 104, -1.0f, 0.0, 0.0, true },
        { "a quiet gap", 97, 103, 0.02f, 0.0, 0.0, true },
        { "a gap between two pitches", 97, 103, -1.0f, 1.0, 0.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SteadyNote note;
        note.gapFirst = c.gapFirst;
        note.gapLast = c.gapLast;
        note.gapLevel = c.gapLevel;
        note.stepAt100 = c.stepAt100;
        note.vibrato = c.vibrato;
        note.make();

        const std::vector<float> strong (SteadyNote::n, 0.0f);
        const auto boundaries = detectNoteBoundaries (strong, note.level, note.voiced, note.silent, note.bins, SteadyNote::n);
        // The window leaves out the boundaries near frames 20 and 180, where the note itself
        // begins and ends.
        const auto inside = std::count_if (boundaries.begin(), boundaries.end(), [] (int32_t b) { return b > 40 && b < 160; });
        // A split gives one boundary for the gap, not one at each of its edges.
        EXPECT_EQ (inside, c.split ? 1 : 0);

        // Without pitches every gap splits, as before.
        const auto unknown = detectNoteBoundaries (strong, note.level, note.voiced, note.silent, {}, SteadyNote::n);
        // The dropouts bridged above split here too, since nothing shows that the pitch carries on
        // across them.
        EXPECT_EQ (std::count_if (unknown.begin(), unknown.end(), [] (int32_t b) { return b > 40 && b < 160; }), 1);
    }
}

// Runs the whole analysis on generated audio, so levels, pitches and voicing are the analysis's
// own estimates and not lists made by hand.
TEST (HardMaterialNotesTest, ASteadyNoteIsOneNote)
{
    struct Case
    {
        const char* what;
        double hz;
        double vibratoRate, vibratoCents;
        double tremoloRate, tremoloDb;
        double sampleRate;
        double doubledCents = 0.0, doubledDelay = 0.0; // a second voice this far above and behind
    };

    // Two voices a few cents apart swell and fade at the difference of their frequencies. For 220
    // Hz and 10 cents that is about 1.3 Hz, some three swells within the 2.5 s note; for 330 Hz
    // and 15 cents about 2.9 Hz, some seven. None of these may be taken for a new note.
    const Case cases[] = {
        { "69 Hz", 69.0, 0.0, 0.0, 0.0, 0.0, 44100.0 },
        { "69 Hz with vibrato", 69.0, 5.5, 50.0, 0.0, 0.0, 44100.0 },
        { "62 Hz", 62.0, 0.0, 0.0, 0.0, 0.0, 44100.0 },
        { "80 Hz with vibrato", 80.0, 5.0, 40.0, 0.0, 0.0, 44100.0 },
        { "69 Hz at 96 kHz", 69.0, 0.0, 0.0, 0.0, 0.0, 96000.0 },
        { "220 Hz with 5 Hz tremolo of 3 dB", 220.0, 0.0, 0.0, 5.0, 3.0, 44100.0 },
        { "220 Hz with 7 Hz tremolo of 4 dB", 220.0, 0.0, 0.0, 7.0, 4.0, 44100.0 },
        { "330 Hz with vibrato and 4 Hz tremolo of 4 dB", 330.0, 5.5, 60.0, 4.0, 4.0, 44100.0 },
        { "150 Hz with 5 Hz tremolo of 3 dB at 48 kHz", 150.0, 0.0, 0.0, 5.0, 3.0, 48000.0 },
        { "220 Hz doubled 10 cents and 20 ms apart", 220.0, 0.0, 0.0, 0.0, 0.0, 44100.0, 10.0, 0.02 },
        { "330 Hz doubled 15 cents and 30 ms apart", 330.0, 0.0, 0.0, 0.0, 0.0, 44100.0, 15.0, 0.03 },
        { "150 Hz with vibrato doubled 5 cents and 10 ms apart", 150.0, 5.0, 40.0, 0.0, 0.0, 44100.0, 5.0, 0.01 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScoreNote note;
        note.onset = 0.3;
        note.offset = 2.8;
        note.pitch = hzToPitch (c.hz);
        note.vibratoRate = c.vibratoRate;
        note.vibratoDepth = c.vibratoCents;
        note.vibratoDelay = 0.2;
        note.tremoloRate = c.tremoloRate;
        note.tremoloDepth = c.tremoloDb;
        VoiceScore score;
        score.notes = { note };
        score.duration = 3.2;
        VoiceSettings settings;
        settings.sampleRate = c.sampleRate;
        // A distance of 0 cents selects the single voice, so a delay given without cents has no
        // effect.
        const auto voice = c.doubledCents > 0.0 ? VoiceGenerator::generateDoubled (score, settings, c.doubledCents, c.doubledDelay)
                                                : VoiceGenerator::generate (score, settings);

        test::MemoryAudioReader reader (channelsOf (voice.audio), voice.sampleRate);
        const auto sung = AnalyseTool::analyseReader (reader).getSungNotes();
        EXPECT_EQ (sung.size(), 1u);

        // The check above doesn't end the test, and reading sung[0] from an empty list would be
        // undefined. Moving on lets the remaining cases run.
        if (sung.empty())
            continue;

        EXPECT_NEAR (sung[0].onset, note.onset, 0.05);
        EXPECT_NEAR (sung[0].pitch, note.pitch, 0.5);
    }
}

namespace
{
    /** 200 frames sung from 20 to 180 at 20 bins and a steady level of 0.3, silence around;
        one change in the middle, no strength peak unless one is given. */
    struct SungAgain
    {
        double dipDb = 0.0;       // the level dips by this much, a raised cosine in dB
        int dipFrames = 0;        // over this many frames around frame 100
        double stepAt100 = 0.0;   // semitones the pitch moves by, glided over frames 96..104
        double tremoloDb = 0.0;   // a level swing of this many dB either way every tremoloFrames frames
        double tremoloFrames = 30.0;
        double vibrato = 0.0;     // semitones either way every vibratoFrames frames
        double vibratoFrames = 31.0;
        int peakAt = -1;          // a strength peak at this frame
        double wideDipDb = 0.0;   // a second dip, too wide to be a syllable's, over frames 130..170
        int syllableFrames = 0;   // the dip comes again this many frames before and after frame 100
        double louderAfterDb = 0.0; // the level after the dip is this much higher
        double rippleDb = 0.0;    // a quick level ripple of this many dB either way every 8 frames

        static constexpr int n = 200;
        std::vector<float> strong = std::vector<float> (n, 0.0f), bins = std::vector<float> (n, 0.0f),
                           level = std::vector<float> (n, 0.0f);
        std::vector<bool> voiced = std::vector<bool> (n, false), silent = std::vector<bool> (n, true);

        // Builds the lists from the fields, runs the detection and returns the boundaries from
        // frame 41 to 159, without the note's own start and end. The frames from 20 to 180 are
        // voiced throughout, so a boundary in here comes from level, pitch or strength, not from a
        // gap.
        std::vector<int32_t> boundariesInside()
        {
            constexpr double twoPi = 6.283185307179586;

            for (int k = 20; k <= 180; ++k)
            {
                // The glide is 0 up to frame 96, one half at frame 100 and 1 from frame 104 on.
                const auto glide = std::clamp ((k - 96) / 8.0, 0.0, 1.0);
                const auto semitones = stepAt100 * (0.5 - 0.5 * std::cos (glide * twoPi / 2.0)) + vibrato * std::sin (twoPi * k / vibratoFrames);
                // The distance from the dip's centre in half widths: 0 at the floor, 1 at the
                // edge. Without a dip it is set to 1, which gives no depth below and avoids a
                // division by zero.
                auto fromDip = dipFrames > 0 ? std::abs (k - 100) / (0.5 * dipFrames) : 1.0;

                // Takes the nearest of three centres. With 30 frames between syllables these are
                // frames 70, 100 and 130.
                if (syllableFrames > 0 && dipFrames > 0)
                    fromDip = std::min (fromDip, std::min (std::abs (k - 100 + syllableFrames), std::abs (k - 100 - syllableFrames)) / (0.5 * dipFrames));

                // A dip of 6 dB over 14 frames is 6 dB deep at frame 100, about 2.3 dB at frame
                // 104 and gone from frame 107, so the level falls from 0.3 to about 0.15.
                const auto dip = fromDip < 1.0 ? dipDb * (0.5 + 0.5 * std::cos (fromDip * twoPi / 2.0)) : 0.0;
                const auto swing = tremoloDb * std::sin (twoPi * (k - 20) / tremoloFrames);
                const auto fromWideDip = std::abs (k - 150) / 20.0;
                const auto wideDip = fromWideDip < 1.0 ? wideDipDb * (0.5 + 0.5 * std::cos (fromWideDip * twoPi / 2.0)) : 0.0;
                bins[(size_t) k] = (float) (20.0 * std::pow (2.0, semitones / 12.0));
                // The louder level sets in only once the dip has closed: for 14 frames, from frame
                // 108 on.
                const auto louder = (k > 100 + dipFrames / 2 ? louderAfterDb : 0.0) + rippleDb * std::sin (twoPi * k / 8.0);
                // The parts are summed in dB and converted once. Dips are given as positive
                // depths, so they are subtracted.
                level[(size_t) k] = (float) (0.3 * std::pow (10.0, (swing - dip - wideDip + louder) / 20.0));
                voiced[(size_t) k] = true;
                silent[(size_t) k] = false;
            }

            // A triangle of 0.4 at its tip and 0.24 at its ends. The index isn't checked, so
            // peakAt has to lie between 8 and 191.
            if (peakAt >= 0)
                for (int k = peakAt - 8; k <= peakAt + 8; ++k)
                    strong[(size_t) k] = 0.4f - 0.02f * (float) std::abs (k - peakAt);

            std::vector<int32_t> inside;

            for (auto b : detectNoteBoundaries (strong, level, voiced, silent, bins, n))
                if (b > 40 && b < 160)
                    inside.push_back (b);

            return inside;
        }
    };
}

// A syllable's dip or a legato step has to be told from tremolo, vibrato and beating, which can
// move level or pitch as far but do so before and after as well. After a dip the note is expected
// 1 to 3 frames ahead of the floor at frame 100, after a step in the middle of the glide.
TEST (HardMaterialNotesTest, ANoteSungAgainOnItsPitchOrASemitoneAwayBeginsANewNote)
{
    // Each case: where a new note begins (-1 for none), how far from that it may lie, and
    // how many notes begin inside.
    struct Case
    {
        const char* what;
        SungAgain sung;
        int expected;
        int tolerance = 4;
        size_t count = 1;
    };

    const auto dipOf = [] (double db, int frames, int peakAt = -1) { SungAgain s; s.dipDb = db; s.dipFrames = frames; s.peakAt = peakAt; return s; };
    const auto stepOf = [] (double semitones, double vibrato = 0.0) { SungAgain s; s.stepAt100 = semitones; s.vibrato = vibrato; return s; };
    const auto besideWideDip = [] (double db, int frames) { SungAgain s; s.dipDb = db; s.dipFrames = frames; s.wideDipDb = 5.0; return s; };
    SungAgain tremolo, tremoloWithPeak, vibrato, tremoloAndDip;
    tremolo.tremoloDb = 3.0;
    tremoloWithPeak.tremoloDb = 3.0;
    tremoloWithPeak.peakAt = 95;
    vibrato.vibrato = 0.7;
    const auto slowVibrato = [] (double semitones, double frames) { SungAgain s; s.vibrato = semitones; s.vibratoFrames = frames; return s; };
    // Near frame 100 the tremolo is itself about 2.6 dB down, so the level falls by some 8.6 dB in
    // all. No note is expected even so, because the level swings throughout.
    tremoloAndDip = dipOf (6.0, 14);
    tremoloAndDip.tremoloDb = 3.0;
    const auto syllablesOf = [] (double db, int frames, int every) { SungAgain s; s.dipDb = db; s.dipFrames = frames; s.syllableFrames = every; return s; };
    // The strength peak comes 12 frames after the floor. One boundary is expected, at the dip, and
    // no second one on the peak.
    auto louderAfterDip = dipOf (13.0, 14, 112);
    louderAfterDip.louderAfterDb = 5.0;
    // A dip of 3.5 dB over 10 frames in a steady level begins a note; this one is nearly as deep
    // but slower, and the ripple keeps the level around it moving.
    auto slowDipInRipple = dipOf (3.4, 22);
    slowDipInRipple.rippleDb = 0.7;
    SungAgain quickTremolo;
    quickTremolo.tremoloDb = 4.0;
    quickTremolo.tremoloFrames = 25.0;

    // Read the cases in pairs. A dip of 3.5 dB counts and one of 2 dB doesn't; a step of 0.6
    // semitones counts and one of 0.3 doesn't. Beside a wide dip of 5 dB, a dip over 26 frames
    // counts at 10 dB but not at 5, while 5 dB over 14 frames does. Dips of 4 dB every 30 frames
    // begin three notes, yet tremolo of 4 dB every 25 frames begins none.
    const Case cases[] = {
        { "a dip of 6 dB over 14 frames", dipOf (6.0, 14), 98 },
        { "a dip of 12 dB over 26 frames", dipOf (12.0, 26), 97 },
        { "a dip of 3.5 dB over 10 frames", dipOf (3.5, 10), 99 },
        { "a dip with a strength peak at the consonant's end", dipOf (8.0, 14, 112), 98 },
        { "a dip with a strength peak at its floor", dipOf (8.0, 14, 100), 98 },
        { "a legato step of a semitone", stepOf (1.0), 100 },
        { "a legato step of a semitone down, with vibrato", stepOf (-1.0, 0.3), 100, 6 },
        { "a legato step of 0.6 semitones", stepOf (0.6), 100 },
        { "a dip of 2 dB", dipOf (2.0, 14), -1 },
        { "a step of 0.3 semitones", stepOf (0.3), -1 },
        { "tremolo of 3 dB", tremolo, -1 },
        { "tremolo of 3 dB with a strength peak at a swell", tremoloWithPeak, -1 },
        { "vibrato of 0.7 semitones", vibrato, -1 },
        { "a dip of 6 dB inside tremolo of 3 dB", tremoloAndDip, -1 },
        { "a slow dip of 5 dB beside a wide one, as two voices beat", besideWideDip (5.0, 26), -1 },
        { "a slow dip of 10 dB beside a wide one", besideWideDip (10.0, 26), 97 },
        { "a quick dip of 5 dB beside a wide one", besideWideDip (5.0, 14), 98 },
        { "vibrato of 0.5 semitones slower than a step's sides", slowVibrato (0.5, 50.0), -1 },
        { "vibrato of 0.9 semitones slower than a step's sides", slowVibrato (0.9, 45.0), -1 },
        { "syllables of 30 frames, each after a dip of 8 dB", syllablesOf (8.0, 16, 30), 98, 4, 3 },
        { "syllables of 30 frames, each after a dip of 4 dB", syllablesOf (4.0, 16, 30), 98, 4, 3 },
        { "tremolo of 4 dB every 25 frames", quickTremolo, -1 },
        { "a consonant's deep dip to a louder syllable, a strength peak at its end", louderAfterDip, 98 },
        { "a slow dip of 3.4 dB in a level that never holds, as two voices beat", slowDipInRipple, -1 },
    };

    // Takes a copy, because boundariesInside() writes into the lists.
    for (auto c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto inside = c.sung.boundariesInside();

        if (c.expected < 0)
        {
            EXPECT_TRUE (inside.empty());
            continue;
        }

        EXPECT_EQ (inside.size(), c.count);

        // Measures only the boundary nearest to the expected frame, so with three syllables the
        // other two are counted but not placed. An empty list has no nearest element to read,
        // hence the condition.
        if (! inside.empty())
            EXPECT_NEAR (*std::min_element (inside.begin(), inside.end(), [&c] (int32_t a, int32_t b)
                                            { return std::abs (a - c.expected) < std::abs (b - c.expected); }),
                         c.expected, c.tolerance);
    }
}

// The first note ends where the second begins, so no silence parts them, and the whole analysis
// has to find the onset from the dip, the consonant or the glide.
TEST (HardMaterialNotesTest, SyllablesOnOnePitchAndSemitoneStepsAreNotesOfTheirOwn)
{
    // Two notes on one take, the second beginning at 1.3 s: sung again on the same pitch
    // after a level dip or a voiced consonant, or glided to a semitone away.
    struct Case
    {
        const char* what;
        double hz;
        double sampleRate;
        double dipDb;            // the level's floor between the notes, 0 for none
        double dipSeconds;
        VoicedConsonant consonant = VoicedConsonant::none;
        double stepSemitones = 0.0;
        double glideSeconds = 0.0;
    };

    const Case cases[] = {
        { "220 Hz again after a dip of 9 dB", 220.0, 44100.0, 9.0, 0.08 },
        { "150 Hz again after a dip of 6 dB at 48 kHz", 150.0, 48000.0, 6.0, 0.12 },
        { "330 Hz again after an n", 330.0, 44100.0, 9.0, 0.06, VoicedConsonant::n },
        { "110 Hz again after an l at 96 kHz", 110.0, 96000.0, 8.0, 0.05, VoicedConsonant::l },
        { "220 Hz a semitone down over 60 ms", 220.0, 44100.0, 0.0, 0.0, VoicedConsonant::none, -1.0, 0.06 },
        { "261 Hz a semitone up over 100 ms at 48 kHz", 261.6, 48000.0, 0.0, 0.0, VoicedConsonant::none, 1.0, 0.1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScoreNote first, second;
        first.onset = 0.3;
        first.offset = 1.3;
        first.pitch = hzToPitch (c.hz);
        second = first;
        second.onset = 1.3;
        second.offset = 2.4;
        second.pitch = first.pitch + c.stepSemitones;
        // With no release and no attack the notes join at full level, which leaves the cases
        // without a dip only their pitch step.
        first.release = 0.0;
        second.attack = 0.0;

        if (c.dipDb > 0.0)
        {
            // Turns the depth into a level factor: 9 dB gives about 0.355, 6 dB about 0.5.
            const auto floor = std::pow (10.0, -c.dipDb / 20.0);
            // Without a consonant the two notes share the dip evenly: 0.08 s gives 0.04 s of
            // release and 0.04 s of attack. With one, the release is a fixed 30 ms and the attack
            // lasts the consonant and 30 ms more, so 0.06 s gives 0.09 s.
            first.release = c.consonant != VoicedConsonant::none ? 0.03 : 0.5 * c.dipSeconds;
            first.releaseFloor = floor;
            second.attack = c.consonant != VoicedConsonant::none ? c.dipSeconds + 0.03 : 0.5 * c.dipSeconds;
            second.attackFloor = floor;
            second.consonant = c.consonant;
            second.consonantDuration = c.consonant != VoicedConsonant::none ? c.dipSeconds : 0.0;
        }

        if (c.glideSeconds > 0.0)
        {
            second.glideFromPitch = first.pitch;
            second.glideDuration = c.glideSeconds;
        }

        VoiceScore score;
        score.notes = { first, second };
        score.duration = 2.8;
        VoiceSettings settings;
        settings.sampleRate = c.sampleRate;
        const auto voice = VoiceGenerator::generate (score, settings);

        test::MemoryAudioReader reader (channelsOf (voice.audio), voice.sampleRate);
        const auto sung = AnalyseTool::analyseReader (reader).getSungNotes();
        const auto scores = scoreNoteOnsets (voice.truth.getNotes(), sung);
        // The count rules out extra notes, which the number of matches alone would let pass.
        EXPECT_EQ (sung.size(), 2u);
        EXPECT_EQ (scores.matchedNotes, 2);
    }
}

} // namespace kaloret::testsignals

