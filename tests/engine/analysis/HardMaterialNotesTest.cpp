// Notes on material where cutting is hard: low voices, whose pulses come less often than a
// frame's peak level spans, notes that begin after a consonant, and notes whose level swings
// with tremolo or with the beating of a doubled voice.

#include "engine/analysis/NoteBoundaryDetection.h"
#include "support/AnalyseTool.h"
#include "support/MemoryAudioReader.h"
#include "support/PitchMetrics.h"
#include "support/VoiceConstants.h"
#include "support/VoiceGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kaloret::testsignals
{

namespace
{
    std::vector<std::vector<float>> channelsOf (const juce::AudioBuffer<float>& audio)
    {
        std::vector<std::vector<float>> channels;

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            channels.emplace_back (audio.getReadPointer (ch), audio.getReadPointer (ch) + audio.getNumSamples());

        return channels;
    }
}

TEST (HardMaterialNotesTest, TheRoughnessLevelSpansAPeriodOfLowVoicedFrames)
{
    // 4096-sample frames, hops of 256: a peak level spans 512 samples, a period of 8 bins.
    const std::vector<float> peak { 0.2f, 0.9f, 0.1f, 0.5f, 0.3f, 0.8f, 0.4f, 0.6f };
    const std::vector<float> highBins (peak.size(), 10.0f);
    const std::vector<bool> voiced (peak.size(), true);

    EXPECT_EQ (computeRoughnessLevel (peak, highBins, voiced, 4096, 256), peak);
    EXPECT_EQ (computeRoughnessLevel (peak, std::vector<float> (peak.size(), 8.0f), voiced, 4096, 256), peak);

    // 6.4 bins (69 Hz) need a frame on either side, 3 bins (32 Hz) two.
    std::vector<float> bins { 6.4f, 6.4f, 6.4f, 6.4f, 3.0f, 6.4f, 10.0f, 6.4f };
    std::vector<bool> someVoiced { true, true, true, false, true, true, true, true };
    const std::vector<float> expected { 0.9f, 0.9f, 0.9f, 0.5f, 0.8f, 0.8f, 0.4f, 0.6f };
    EXPECT_EQ (computeRoughnessLevel (peak, bins, someVoiced, 4096, 256), expected);

    // Lists that disagree in length are read only as far as all go.
    bins.resize (3);
    EXPECT_EQ (computeRoughnessLevel (peak, bins, someVoiced, 4096, 256).size(), peak.size());
    EXPECT_TRUE (computeRoughnessLevel ({}, {}, {}, 4096, 256).empty());
}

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
        strong[31] = 0.4f;
        strong[32] = 0.5f;
        strong[33] = 0.4f;
        std::vector<bool> voiced (n, false), silent (n, false);

        for (int k = 0; k < 30; ++k)
        {
            silent[(size_t) k] = true;
            level[(size_t) k] = 0.0f;
        }

        for (int k = c.voicingStart; k < n; ++k)
            voiced[(size_t) k] = true;

        if (c.silentFrame >= 0)
            silent[(size_t) c.silentFrame] = true;

        const auto boundaries = detectNoteBoundaries (strong, level, voiced, silent, {}, n);
        EXPECT_EQ (boundaries, (std::vector<int32_t> { 0, c.expected, n - 1 }));
    }
}

TEST (HardMaterialNotesTest, PeaksWithinASteadyNoteAreDropped)
{
    // 200 frames voiced from 20 to 180 at 20 bins, level 0.3 with a 3 dB swing every 30 frames.
    struct Case
    {
        const char* what;
        std::vector<int32_t> peaks, expected;
        double stepAt100 = 0.0;       // semitones the pitch moves by at frame 100
        double vibrato = 0.0;         // semitones either way, every 31 frames
        bool dipBefore100 = false;    // the level falls to 0.05 over frames 92..97
        bool releaseAt170 = false;    // the level falls to nothing over frames 170..172
        bool gapAt100 = false;        // frames 97..103 unvoiced
        bool withoutPitches = false;
    };

    const Case cases[] = {
        { "tremolo on a steady note", { 0, 50, 80, 110, 140, 199 }, { 0, 199 } },
        { "tremolo and vibrato", { 0, 50, 80, 110, 140, 199 }, { 0, 199 }, 0.0, 0.7 },
        { "a step of a semitone", { 0, 50, 100, 140, 199 }, { 0, 100, 199 }, 1.0 },
        { "a step of 0.55 semitones", { 0, 50, 100, 140, 199 }, { 0, 100, 199 }, 0.55 },
        { "a step of 0.45 semitones", { 0, 50, 100, 140, 199 }, { 0, 199 }, 0.45 },
        { "a new onset on the same pitch", { 0, 50, 100, 140, 199 }, { 0, 100, 199 }, 0.0, 0.0, true },
        { "a release after the last swell", { 0, 50, 80, 160, 199 }, { 0, 199 }, 0.0, 0.0, false, true },
        { "a peak 10 frames into the voicing", { 0, 30, 80, 199 }, { 0, 30, 199 } },
        { "a peak 9 frames before the voicing ends", { 0, 80, 172, 199 }, { 0, 172, 199 } },
        { "a peak in an unvoiced gap", { 0, 60, 100, 140, 199 }, { 0, 100, 199 }, 0.0, 0.0, false, false, true },
        { "a peak just after an unvoiced gap", { 0, 110, 199 }, { 0, 110, 199 }, 0.0, 0.0, false, false, true },
        { "no pitches", { 0, 50, 80, 110, 140, 199 }, { 0, 50, 80, 110, 140, 199 }, 0.0, 0.0, false, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        constexpr int n = 200;
        constexpr double twoPi = 6.283185307179586;
        std::vector<float> bins (n, 0.0f), level (n, 0.0f);
        std::vector<bool> voiced (n, false);

        for (int k = 20; k <= 180; ++k)
        {
            const auto semitones = (k >= 100 ? c.stepAt100 : 0.0) + c.vibrato * std::sin (twoPi * k / 31.0);
            bins[(size_t) k] = (float) (20.0 * std::pow (2.0, semitones / 12.0));
            level[(size_t) k] = (float) (0.3 * std::pow (10.0, 3.0 / 20.0 * std::sin (twoPi * (k - 20) / 30.0)));
            voiced[(size_t) k] = ! (c.gapAt100 && k >= 97 && k <= 103);

            if (c.dipBefore100 && k >= 92 && k <= 97)
                level[(size_t) k] = 0.05f;

            if (c.releaseAt170 && k >= 170)
                level[(size_t) k] *= (float) std::max (0, 172 - k) / 2.0f;
        }

        for (size_t k = 0; k < bins.size(); ++k)
            if (! voiced[k])
                bins[k] = 0.0f;

        EXPECT_EQ (dropPeaksWithinSteadyNotes (c.peaks, c.withoutPitches ? std::vector<float> {} : bins, voiced, level),
                   c.expected);
    }
}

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
        const auto voice = c.doubledCents > 0.0 ? VoiceGenerator::generateDoubled (score, settings, c.doubledCents, c.doubledDelay)
                                                : VoiceGenerator::generate (score, settings);

        test::MemoryAudioReader reader (channelsOf (voice.audio), voice.sampleRate);
        const auto sung = AnalyseTool::analyseReader (reader).getSungNotes();
        EXPECT_EQ (sung.size(), 1u);

        if (sung.empty())
            continue;

        EXPECT_NEAR (sung[0].onset, note.onset, 0.05);
        EXPECT_NEAR (sung[0].pitch, note.pitch, 0.5);
    }
}

} // namespace kaloret::testsignals
