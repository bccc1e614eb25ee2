/*
 * Feeds detector frames one by one to TrackScoreStream and checks that it ends with the same lags,
 * voicing and links as the functions that work on whole lists. The first test takes its frames
 * from a generated voice, builds the reference in full, then replays the detector's lists, scoring
 * as frames become ready. The second gives the stream no candidates and compares voicing alone
 * over random patterns, after each frame as well as at the end. Lags and link scores are compared
 * by their bytes, so a difference in the last bit fails.
 */
#include "engine/analysis/PitchTrackSelection.h"
#include "engine/analysis/TrackScoreStream.h"
#include "support/GeneratedTakes.h"
#include "support/PitchTrackRunner.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kaloret
{
namespace
{

/** A frame's measures as the detector lists hold them. */
PitchDetector::FrameMeasures measuresOf (const PitchDetector& detector, size_t k)
{
    PitchDetector::FrameMeasures m;
    m.voicing = detector.voicingFeatures[k];
    m.candidates = detector.candidates[k];
    m.features = detector.candidateFeatures[k];
    return m;
}

TEST (TrackScoreStreamTest, StreamedLinksEqualThoseOfTheWholeLists)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        testsignals::TakeSpec spec;
        spec.range = testsignals::VoiceRange::man;
        spec.sampleRate = rate;
        spec.duration = 6.0;
        spec.snrDb = 20.0;
        spec.seed = testsignals::heldOutSeedBase + 760;
        const auto take = testsignals::GeneratedTakes::make (spec);
        testsignals::PitchTrackRunner runner (take.audio, rate);
        runner.detect();
        const auto& d = runner.detector;
        const auto n = (int) d.candidates.size();
        // More than twice the last offset leaves at least one frame that can look that far both
        // back and ahead inside the clip.
        ASSERT_GT (n, 2 * continuityOffsets.back());

        // The whole-list way: voicing with short runs removed, lags, scores, then the links.
        std::vector<bool> voiced ((size_t) n);

        for (int k = 0; k < n; ++k)
            voiced[(size_t) k] = evaluateVoicingNetwork (makeVoicingInputs (d.voicingFeatures[(size_t) k])) > voicedScoreThreshold;

        // This has to come before the scores, which read the voicing of other frames.
        removeShortVoicedRuns (voiced);
        const auto lags = chooseCandidateLags (d.candidates, d.candidateFeatures, runner.maxLag);
        std::vector<std::vector<float>> scores ((size_t) n);

        for (int p = 0; p < n; ++p)
            scores[(size_t) p] = scoreFrameContinuity (d.candidates[(size_t) p], d.candidateFeatures[(size_t) p], p, lags, voiced);

        const auto links = linkCandidates (d.candidates, scores, runner.frameSize);

        // The streamed way, scoring whatever is ready after every frame.
        TrackScoreStream stream (n, runner.maxLag, runner.frameSize);
        int readyChecks = 0;

        for (int k = 0; k < n; ++k)
        {
            const auto m = measuresOf (d, (size_t) k);
            // A separate copy is moved from, so decideFrame sees m whole whichever argument is
            // evaluated first.
            auto features = m.features;
            stream.addFrame (TrackScoreStream::decideFrame (m, runner.maxLag), std::move (features));
            const auto ready = stream.getReadyEnd();
            EXPECT_LE (ready, k + 1);

            // Nothing new is ready until the frames a score looks ahead to have arrived.
            if (k + 1 < n && ready > stream.getScoredEnd())
                EXPECT_LE (ready + continuityOffsets.back(), k + 1);

            // Past the last frame there is nothing to wait for, so the final round may take in the
            // frames still held back.
            if (ready > stream.getScoredEnd())
            {
                ++readyChecks;
                stream.scoreFrames (stream.getScoredEnd(), ready, d.candidates);
                stream.finishScoring (ready);
            }
        }

        EXPECT_EQ (stream.getScoredEnd(), n);
        // Were everything held back until the last frame, the count would be 1 and the test would
        // say nothing about streaming.
        EXPECT_GT (readyChecks, 10);
        EXPECT_EQ (stream.getVoicedFlags(), voiced);
        ASSERT_EQ (stream.candidateLags.size(), lags.size());
        EXPECT_EQ (std::memcmp (stream.candidateLags.data(), lags.data(), lags.size() * sizeof (float)), 0);

        ASSERT_EQ (stream.links.size(), links.size());

        for (int p = 0; p < n; ++p)
        {
            const auto& expected = links[(size_t) p];
            const auto& got = stream.links[(size_t) p];
            ASSERT_EQ (got.size(), expected.size()) << p;

            for (size_t u = 0; u < got.size(); ++u)
            {
                // The used flag of a link is not compared, just its target and score.
                EXPECT_EQ (got[u].next, expected[u].next) << p;
                EXPECT_EQ (std::memcmp (&got[u].score, &expected[u].score, sizeof (float)), 0) << p;
            }
        }
    }
}

TEST (TrackScoreStreamTest, VoicingSettlesAsShortRunsAreRemoved)
{
    // Voicing patterns of every kind of run, the stream's voicing against removeShortVoicedRuns.
    testsignals::SeededRandom random (5);

    for (int pattern = 0; pattern < 100; ++pattern)
    {
        // The added 1 rules out an empty clip; a uniform value of 0.5 gives 351 frames.
        const auto n = 1 + (int) (random.nextUniform() * 700.0);
        std::vector<bool> raw ((size_t) n);
        bool state = random.nextUniform() < 0.5;

        for (int k = 0; k < n; ++k)
        {
            // A flip chance of 0.3 makes runs about 3.3 frames long on average, close to the limit
            // where 3 voiced frames are removed and 4 kept.
            if (random.nextUniform() < 0.3)
                state = ! state;

            raw[(size_t) k] = state;
        }

        auto expected = raw;
        removeShortVoicedRuns (expected);

        TrackScoreStream stream (n, 800, 4096);

        for (int k = 0; k < n; ++k)
        {
            stream.addFrame ({ 100.0f, (bool) raw[(size_t) k] }, {});

            // A frame is ready once every frame its score reads is settled.
            const auto ready = stream.getReadyEnd();

            // With nothing ready no flag is promised yet, and the full comparison after the loop
            // covers the last frame.
            if (ready == 0 || k + 1 == n)
                continue;

            // With a last offset of 300 and 50 frames ready, the score of frame 49 reads up to
            // frame 349, so flags 0 to 349 must already be final.
            for (int i = 0; i < std::min (n, ready + continuityOffsets.back()); ++i)
                ASSERT_EQ (stream.getVoicedFlags()[(size_t) i], expected[(size_t) i]) << pattern << " " << k << " " << i;
        }

        EXPECT_EQ (stream.getVoicedFlags(), expected) << pattern;
        EXPECT_EQ (stream.getReadyEnd(), n);
    }
}

} // namespace
} // namespace kaloret
