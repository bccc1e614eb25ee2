/*
 * Runs the whole tracker through PitchTrackRunner on generated voices with known pitch, on silence
 * and on a clip shorter than one frame. For the voices, the truth is sampled at the track's own
 * frame times, so the two lists can be scored index by index. The track returned by run() holds
 * the pitch and voicing, while runner.track keeps further per-frame lists that are read after the
 * run.
 */
#include "support/GeneratedTakes.h"
#include "support/PitchMetrics.h"
#include "support/PitchTrackRunner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace testsignals;

// The result has one entry per time, with 0 standing for an unvoiced frame.
std::vector<float> truthAt (const GeneratedVoice& voice, const std::vector<double>& times)
{
    std::vector<float> f0;

    for (auto t : times)
        f0.push_back (voice.truth.isVoicedAt (t) ? (float) voice.truth.getF0At (t) : 0.0f);

    return f0;
}

struct VoiceCase
{
    VoiceRange range;
    double sampleRate;
    double snrDb;
};

class TrackSelectionOnVoices : public ::testing::TestWithParam<VoiceCase>
{
};

// The whole track on held-out generated melodies: no octave errors, the pitch within 50
// cents, voicing found. Zero or untrained tables give octave-high tracks here.
TEST_P (TrackSelectionOnVoices, FollowsAGeneratedMelody)
{
    TakeSpec spec;
    spec.range = GetParam().range;
    spec.sampleRate = GetParam().sampleRate;
    spec.snrDb = GetParam().snrDb;
    spec.duration = 2.5;
    // Adding the range gives the three cases different seeds.
    spec.seed = heldOutSeedBase + 7000 + (std::uint64_t) spec.range;

    const auto voice = GeneratedTakes::make (spec);
    PitchTrackRunner runner (voice.audio, spec.sampleRate);
    const auto track = runner.run();
    const auto scores = scorePitchTrack (truthAt (voice, track.times), track.f0);

    EXPECT_GE (scores.rawPitchAccuracy, 0.95) << spec.describe();
    EXPECT_LE (scores.octaveErrorRate, 0.01) << spec.describe();
    EXPECT_GE (scores.voicingRecall, 0.9) << spec.describe();
    EXPECT_LE (scores.voicingFalseAlarmRate, 0.15) << spec.describe();

    // The per-frame lists of refinement and finishing line up with the frames.
    EXPECT_EQ (runner.track.sibilantHarmonics.size(), track.f0.size());
    EXPECT_EQ (runner.track.harmonicProminence.size(), track.f0.size());
}

INSTANTIATE_TEST_SUITE_P (Voices, TrackSelectionOnVoices,
                          ::testing::Values (VoiceCase { VoiceRange::man, 44100.0, INFINITY },
                                             VoiceCase { VoiceRange::woman, 48000.0, 20.0 },
                                             VoiceCase { VoiceRange::child, 96000.0, 40.0 }));

TEST (TrackSelectionOnVoicesTest, SilenceIsUnvoicedAndSilent)
{
    juce::AudioBuffer<float> quiet (1, 44100);
    // A new AudioBuffer does not clear its samples, so the silence has to be written.
    quiet.clear();
    PitchTrackRunner runner (quiet, 44100.0);
    const auto track = runner.run();

    // 44100 samples hold 172.3 steps of 256, which makes 173 frames.
    ASSERT_EQ (track.f0.size(), (size_t) 173);

    for (size_t i = 0; i < track.f0.size(); ++i)
    {
        EXPECT_FALSE (track.voiced[i]);
        EXPECT_TRUE (runner.track.silentFlags[i]);
    }

    // Silence is not unvoiced sound, so it must not produce a segment.
    EXPECT_TRUE (runner.track.unvoicedSegments.empty());
}

TEST (TrackSelectionOnVoicesTest, AShortClipGivesOneFrame)
{
    juce::AudioBuffer<float> one (1, 100);
    one.clear();
    PitchTrackRunner runner (one, 44100.0);
    const auto track = runner.run();
    ASSERT_EQ (track.f0.size(), 1u);
    // A period no longer than 4096 samples means at least 44100 / 4096 = 10.77 Hz; the factor
    // leaves 0.1 % for rounding, and the absolute value lets a negative pitch be judged by its
    // size.
    EXPECT_GE (std::abs (track.f0[0]), 44100.0f / 4096.0f * 0.999f);
}

} // namespace
} // namespace kaloret
