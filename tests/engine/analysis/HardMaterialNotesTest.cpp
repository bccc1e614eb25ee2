// Notes on material where cutting is hard: low voices, whose pulses come less often than a
// frame's peak level spans, and notes that begin after a consonant.

#include "engine/analysis/NoteBoundaryDetection.h"
#include "support/AnalyseTool.h"
#include "support/MemoryAudioReader.h"
#include "support/PitchMetrics.h"
#include "support/VoiceConstants.h"
#include "support/VoiceGenerator.h"

#include <gtest/gtest.h>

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

        const auto boundaries = detectNoteBoundaries (strong, level, voiced, silent, n);
        EXPECT_EQ (boundaries, (std::vector<int32_t> { 0, c.expected, n - 1 }));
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
    };

    const Case cases[] = {
        { "69 Hz", 69.0, 0.0, 0.0, 0.0, 0.0, 44100.0 },
        { "69 Hz with vibrato", 69.0, 5.5, 50.0, 0.0, 0.0, 44100.0 },
        { "62 Hz", 62.0, 0.0, 0.0, 0.0, 0.0, 44100.0 },
        { "80 Hz with vibrato", 80.0, 5.0, 40.0, 0.0, 0.0, 44100.0 },
        { "69 Hz at 96 kHz", 69.0, 0.0, 0.0, 0.0, 0.0, 96000.0 },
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
        const auto voice = VoiceGenerator::generate (score, settings);

        test::MemoryAudioReader reader (channelsOf (voice.audio), voice.sampleRate);
        const auto sung = AnalyseTool::analyseReader (reader).getSungNotes();
        ASSERT_EQ (sung.size(), 1u);
        EXPECT_NEAR (sung[0].onset, note.onset, 0.05);
        EXPECT_NEAR (sung[0].pitch, note.pitch, 0.5);
    }
}

} // namespace kaloret::testsignals
