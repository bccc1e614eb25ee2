#include "engine/analysis/PitchTrackSelection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kaloret
{
namespace
{

std::vector<bool> bits (const std::string& pattern)
{
    std::vector<bool> result;

    for (auto c : pattern)
        result.push_back (c == '1');

    return result;
}

std::string text (const std::vector<bool>& flags)
{
    std::string result;

    for (auto flag : flags)
        result += flag ? '1' : '0';

    return result;
}

//==============================================================================
TEST (TrackSelectionTest, ShortVoicedRunsAreRemoved)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        { "0111000", "0000000" },          // 3 removed
        { "0111100", "0111100" },          // 4 kept
        { "1000111101100", "0000111100000" },
        { "0000011", "0000011" },          // 2 at the very end stay
        { "1", "1" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        auto voiced = bits (c.in);
        removeShortVoicedRuns (voiced);
        EXPECT_EQ (text (voiced), c.out) << c.in;
    }
}

TEST (TrackSelectionTest, QuietUnvoicedStretchesOfSixteenFramesAreSilent)
{
    auto makeLevels = [] (int total, int quietFrom, int quietCount)
    {
        std::vector<float> peak ((size_t) total, 0.1f);

        for (int i = quietFrom; i < quietFrom + quietCount; ++i)
            peak[(size_t) i] = 0.0039f;

        return peak;
    };

    const std::vector<bool> unvoiced (40, false);

    auto silent15 = findSilentFrames (unvoiced, makeLevels (40, 10, 15));
    EXPECT_EQ (std::count (silent15.begin(), silent15.end(), true), 0);

    auto silent16 = findSilentFrames (unvoiced, makeLevels (40, 10, 16));
    EXPECT_EQ (text (silent16), std::string (10, '0') + std::string (16, '1') + std::string (14, '0'));

    auto silentEnd = findSilentFrames (unvoiced, makeLevels (40, 37, 3));
    EXPECT_EQ (text (silentEnd), std::string (37, '0') + "111");

    // A voiced frame breaks a quiet stretch; the level 0.004 itself is not quiet.
    auto voiced = unvoiced;
    voiced[18] = true;
    const auto broken = findSilentFrames (voiced, makeLevels (40, 10, 16));
    EXPECT_EQ (std::count (broken.begin(), broken.end(), true), 0);

    auto atThreshold = makeLevels (40, 10, 16);
    atThreshold[12] = 0.004f;
    auto silentThreshold = findSilentFrames (unvoiced, atThreshold);
    EXPECT_EQ (std::count (silentThreshold.begin(), silentThreshold.end(), true), 0);
}

TEST (TrackSelectionTest, SoundRunsGiveUnvoicedSegments)
{
    auto runAt = [] (int first, int count, int total)
    {
        std::vector<bool> sound ((size_t) total, false);

        for (int i = first; i < first + count; ++i)
            sound[(size_t) i] = true;

        return sound;
    };

    EXPECT_EQ (findUnvoicedSegments (runAt (10, 5, 30)), (std::vector<UnvoicedSegment> { { 9, 14 } }));
    EXPECT_TRUE (findUnvoicedSegments (runAt (0, 5, 30)).empty());
    EXPECT_EQ (findUnvoicedSegments (runAt (0, 6, 30)), (std::vector<UnvoicedSegment> { { 0, 5 } }));
    EXPECT_TRUE (findUnvoicedSegments (runAt (10, 4, 30)).empty());
    EXPECT_EQ (findUnvoicedSegments (runAt (25, 5, 30)), (std::vector<UnvoicedSegment> { { 24, 29 } }));
    EXPECT_TRUE (findUnvoicedSegments (runAt (26, 4, 30)).empty());
}

TEST (TrackSelectionTest, SoundNeedsAPeakAboveTwoThousandthsItself)
{
    // A flat floor at 0.002 exactly is not sound; the one frame just above it is, and the
    // walk back takes in the frame before it, which is the least bit lower.
    std::vector<float> peak (20, 0.002f);
    peak[8] = std::nextafter (0.002f, 1.0f);
    EXPECT_EQ (text (findSoundFrames (std::vector<bool> (20, false), peak)), "00000001100000000000");
}

TEST (TrackSelectionTest, SoundSpreadsAlongAFallingLevelAndClosesShortGaps)
{
    // Frames 5..7 are loud unvoiced sound; the level falls away on both sides.
    std::vector<float> peak { 0.0001f, 0.0003f, 0.0002f, 0.0005f, 0.001f, 0.01f, 0.02f, 0.01f,
                              0.0015f, 0.001f, 0.0012f, 0.0001f, 0.0001f, 0.0001f, 0.0001f, 0.0001f };
    std::vector<bool> voiced (peak.size(), false);

    // Backwards: 4 (0.001 < 0.01), 3 (0.0005 < 0.001), 2 (0.0002 < 0.0005); 1 is louder than 2.
    // Forwards from the frame after the first non-sound one (8): 9 (0.001 < 0.0015). Frame 9
    // is then a new stretch whose first non-sound frame (10) leads on to 11 (0.0001 < 0.0012).
    // The gaps 0..1, 8 and 10 are at most 4 frames and are closed.
    EXPECT_EQ (text (findSoundFrames (voiced, peak)), "1111111111110000");

    // On a flat floor the walks add one frame before each stretch; a gap of 5 non-sound
    // frames stays open, one of 4 is closed, one reaching the end stays.
    std::vector<float> flat (20, 0.001f);
    flat[2] = flat[9] = flat[15] = 0.01f;
    EXPECT_EQ (text (findSoundFrames (std::vector<bool> (20, false), flat)), "11100000111111110000");

    // A voiced frame is never sound by its level and stops a walk.
    std::vector<bool> someVoiced (20, false);
    someVoiced[8] = true;
    EXPECT_EQ (text (findSoundFrames (someVoiced, flat)), "11100000011111110000");
}

//==============================================================================
TEST (TrackSelectionTest, SpikesBetweenSteadyLagsAreRemovedAndSmallStepsKept)
{
    struct Case { std::vector<float> in; std::vector<float> out; };
    const Case cases[] = {
        { { 150, 300, 150 }, { 150, 150, 150 } },   // ratio 2
        { { 100, 160, 120 }, { 100, 160, 120 } },   // ratio 1.45
        { { 200, 100, 200 }, { 200, 200, 200 } },   // ratio 2 below
        { { 100, 169, 100 }, { 100, 169, 100 } },   // 1.69
        { { 100, 171, 100, 100 }, { 100, 100, 100, 100 } }, // 1.71
        { { 100, 400, 100, 400, 100 }, { 100, 100, 250, 175, 100 } }, // the new value is the next frame's left neighbour
        { { 100, 400 }, { 100, 400 } },             // the ends are never spikes
    };

    for (const auto& c : cases)
    {
        auto lags = c.in;
        removeLagSpikes (lags);
        EXPECT_EQ (lags, c.out);
    }
}

TEST (TrackSelectionTest, FramesAtMaxLagTakeTheMeanOfTheirNeighbours)
{
    struct Case { std::vector<float> in; std::vector<float> out; };
    const Case cases[] = {
        { { 100, 800, 800, 200 }, { 150, 150, 150, 200 } },       // lo = a - 1 is overwritten as well
        { { 800, 800, 200, 200 }, { 500, 500, 200, 200 } },       // at the start: maxLag with the lag after it
        { { 100, 200, 800, 800 }, { 100, 500, 500, 800 } },       // at the end: the last frame keeps maxLag
        { { 800 }, { 800 } },
    };

    for (const auto& c : cases)
    {
        auto lags = c.in;
        fillMissingLags (lags, 800);
        EXPECT_EQ (lags, c.out);
    }
}

//==============================================================================
TEST (TrackSelectionTest, AnchorsAreTheCurvesEndsAndItsPeaksAboveTheFloor)
{
    struct Case { const char* what; std::vector<float> change; std::set<int> anchors; };
    const Case cases[] = {
        { "empty curve: frame 0 alone", {}, { 0 } },
        { "one value", { 0.5f }, { 0 } },
        { "peaks above 0.005, ends always", { 0.0f, 0.01f, 0.0f, 0.004f, 0.0f, 0.006f, 0.002f }, { 0, 1, 5, 6 } },
        { "0.005 itself is not above the floor", { 0.0f, 0.005f, 0.0f, 0.0051f, 0.0f }, { 0, 3, 4 } },
        { "a plateau is no peak", { 0.0f, 0.02f, 0.02f, 0.0f, 0.0f }, { 0, 4 } },
        { "high ends do not hide a peak between them", { 0.9f, 0.1f, 0.2f, 0.1f, 0.9f }, { 0, 2, 4 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findAnchorFrames (c.change), c.anchors) << c.what;
}

TEST (TrackSelectionTest, ContinuityDeviationsUseTheClipEdgesAndVoicedFramesOnly)
{
    const int n = 400;
    std::vector<float> lags ((size_t) n, 100.0f);
    std::vector<bool> voiced ((size_t) n, true);
    lags[0] = 50.0f;        // before the clip
    lags[n - 1] = 400.0f;   // beyond the clip
    lags[120] = 200.0f;     // voiced, 20 after frame 100
    lags[60] = 300.0f;      // 40 before frame 100 but unvoiced: the frame itself is used
    voiced[60] = false;
    lags[100] = 125.0f;

    PitchDetector::CandidateFeatures features {};
    features[3] = 7.0f;
    const auto x = makeContinuityInputs (features, 100, 100, lags, voiced);

    EXPECT_EQ (x[3], 7.0f);
    EXPECT_FLOAT_EQ (x[12], 0.0f);              // 20 before: frame 80, lag 100
    EXPECT_FLOAT_EQ (x[13], 1.0f);              // 20 after: frame 120, lag 200
    EXPECT_FLOAT_EQ (x[14], 0.25f);             // 40 before: unvoiced, frame 100 itself (125)
    EXPECT_FLOAT_EQ (x[18], 1.0f);              // 150 before: before the clip, frame 0 (50)
    EXPECT_FLOAT_EQ (x[19], 0.0f);              // 150 after: frame 250
    EXPECT_FLOAT_EQ (x[21], 3.0f);              // 300 after: beyond the clip, frame n - 1 (400)
}

TEST (TrackSelectionTest, LinksJoinMutuallyNearestCandidates)
{
    using C = PitchDetector::Candidate;
    const std::vector<std::vector<C>> candidates {
        { { 100, 0.1f }, { 200, 0.2f }, { 210, 0.2f } },
        { { 102, 0.1f }, { 205, 0.2f } },
        {},
    };
    const std::vector<std::vector<float>> scores { { 1.0f, 2.0f, 3.0f }, { 4.0f, 5.0f }, {} };

    const auto links = linkCandidates (candidates, scores, 4096);
    ASSERT_EQ (links.size(), 3u);
    ASSERT_EQ (links[0].size(), 3u);
    EXPECT_EQ (links[0][0].next, 0);   // 100 <-> 102
    EXPECT_EQ (links[0][1].next, -1);  // 205's nearest back is 210, not 200
    EXPECT_EQ (links[0][2].next, 1);
    EXPECT_EQ (links[0][2].score, 3.0f);
    EXPECT_EQ (links[1][0].next, -1);  // the next frame has no candidates
    EXPECT_TRUE (links[2].empty());    // the last frame has no links
}

TEST (TrackSelectionTest, PathsStopAtAnchorsAndIncludeTheAnchorCandidate)
{
    const int n = 10;
    // One candidate per frame, all linked; the path before the anchor scores higher.
    std::vector<std::vector<CandidateLink>> links ((size_t) n);

    for (int f = 0; f < n - 1; ++f)
        links[(size_t) f] = { { 0, f < 5 ? 2.0f : 1.0f, false } };

    auto paths = buildTrackPaths (links, n, { 5 });
    ASSERT_EQ (paths.size(), 2u);
    EXPECT_EQ (paths[0].start, 0);
    EXPECT_EQ (paths[0].indices.size(), 6u);        // frames 0..5: the anchor's candidate is included
    EXPECT_FLOAT_EQ (paths[0].meanScore, 2.0f);     // without the anchor's score
    EXPECT_EQ (paths[1].start, 5);                  // the anchor's own link starts the next path
    EXPECT_EQ (paths[1].indices.size(), 5u);        // frames 5..9, the last frame's candidate appended
    EXPECT_FLOAT_EQ (paths[1].meanScore, 1.0f);

    // No anchor: one path over the whole clip, ending with the last frame's candidate.
    for (auto& frameLinks : links)
        for (auto& link : frameLinks)
            link.used = false;

    auto single = buildTrackPaths (links, n, {});
    ASSERT_EQ (single.size(), 1u);
    EXPECT_EQ (single[0].indices.size(), (size_t) n);
    EXPECT_FLOAT_EQ (single[0].meanScore, (5 * 2.0f + 4 * 1.0f) / 9.0f);

    // Links that all score at or below the smallest normal float start no path.
    std::vector<std::vector<CandidateLink>> flat ((size_t) n);

    for (int f = 0; f < n - 1; ++f)
        flat[(size_t) f] = { { 0, 0.0f, false } };

    EXPECT_TRUE (buildTrackPaths (flat, n, {}).empty());
}

TEST (TrackSelectionTest, TheHigherScoringPathDecidesAnAnchorFrame)
{
    using C = PitchDetector::Candidate;
    const std::vector<std::vector<C>> candidates (4, { { 100, 0.1f }, { 200, 0.1f } });
    std::vector<TrackPath> paths {
        { 0, { 0, 0 }, 1.0f },   // frames 0..1 at lag 100
        { 1, { 1, 1, 1 }, 3.0f } // frames 1..3 at lag 200, higher score
    };
    std::vector<float> lags (4, 800.0f);
    assignTrackPaths (paths, candidates, lags);
    EXPECT_EQ (lags, (std::vector<float> { 100, 200, 200, 200 }));

    // An index of -1 marks its frame taken without giving it a lag.
    std::vector<TrackPath> withEnd { { 0, { 0, -1 }, 2.0f }, { 1, { 1 }, 1.0f } };
    std::vector<float> lags2 (2, 800.0f);
    assignTrackPaths (withEnd, candidates, lags2);
    EXPECT_EQ (lags2, (std::vector<float> { 100, 800 }));
}

//==============================================================================
// The whole selection on hand-built detector lists, with simple rules in place of the
// networks: the voicing score is the crest input, a candidate's scores its features 1 and 2.
struct HandBuiltClip
{
    explicit HandBuiltClip (int n)
        : peakLevel ((size_t) n, 0.1f), zeroCrossingRate ((size_t) n, 0.1f), voicingFeatures ((size_t) n),
          candidates ((size_t) n), candidateFeatures ((size_t) n)
    {
    }

    void setVoicing (int frame, float score) { voicingFeatures[(size_t) frame].spectralCrest = score; }

    void addCandidate (int frame, int lag, float candidateScore, float continuityScore)
    {
        candidates[(size_t) frame].push_back ({ lag, 0.1f });
        PitchDetector::CandidateFeatures f {};
        f[1] = candidateScore;
        f[2] = continuityScore;
        candidateFeatures[(size_t) frame].push_back (f);
    }

    PitchTrackInput input() { return { peakLevel, zeroCrossingRate, voicingFeatures, candidates, candidateFeatures }; }

    static TrackNetworks rules()
    {
        TrackNetworks networks;
        networks.voicing = [] (const std::array<float, voicingNetworkInputs>& x) noexcept { return x[4]; };
        networks.candidate = [] (const std::array<float, candidateNetworkInputs>& x) noexcept { return x[1]; };
        networks.continuity = [] (const std::array<float, continuityNetworkInputs>& x) noexcept { return x[2]; };
        return networks;
    }

    std::vector<float> peakLevel, zeroCrossingRate;
    std::vector<PitchDetector::VoicingFeatures> voicingFeatures;
    std::vector<std::vector<PitchDetector::Candidate>> candidates;
    std::vector<std::vector<PitchDetector::CandidateFeatures>> candidateFeatures;
};

TEST (TrackSelectionTest, SelectionOnHandBuiltFramesFollowsTheBestPaths)
{
    const int n = 40;
    HandBuiltClip clip (n);

    for (int i = 0; i < n; ++i)
    {
        clip.setVoicing (i, i >= 5 && i < 35 ? 0.9f : 0.1f);
        // Every frame has the true lag 200 and its octave 100; the octave looks better
        // alone, the true lag in its context.
        clip.addCandidate (i, 100, 0.8f, 0.2f);
        clip.addCandidate (i, 200, 0.5f, 0.9f);
    }

    // One frame offers only a wrong lag far away: the spike removal takes it out.
    clip.candidates[20] = { { 90, 0.1f } };
    clip.candidateFeatures[20] = { {} };
    clip.candidateFeatures[20][0][1] = 0.5f;

    // A frame whose candidates all score zero keeps maxLag from the candidate choice.
    clip.candidateFeatures[30][0][1] = 0.0f;
    clip.candidateFeatures[30][1][1] = 0.0f;

    // A voiced run of 3 frames in the unvoiced tail is removed.
    for (int i = 36; i < 39; ++i)
        clip.setVoicing (i, 0.9f);

    // A rate that changes from frame to frame, so that its smoothing shows.
    for (int i = 0; i < n; ++i)
        clip.zeroCrossingRate[(size_t) i] = 0.02f * (float) (i % 7);

    PitchTrackState track (4096, 256, 800);
    std::set<int> anchors { 0, n - 2 };
    const auto originalRate = clip.zeroCrossingRate;
    selectPitchTrack (clip.input(), track, anchors, HandBuiltClip::rules());

    ASSERT_EQ (track.voicedFlags.size(), (size_t) n);
    EXPECT_EQ (text (track.voicedFlags), std::string (5, '0') + std::string (30, '1') + std::string (5, '0'));
    EXPECT_FLOAT_EQ (track.voicingScore[37], 0.9f);

    // The voicing transitions became anchors: the unvoiced frames next to them.
    EXPECT_EQ (anchors, (std::set<int> { 0, 4, 35, n - 2 }));

    // Paths of the true lag win everywhere; frame 20's lone candidate (90 between 200s,
    // ratio 2.2) is a spike. The last frame lies behind the anchor at n - 2, so no path
    // reaches it and it keeps the candidate choice (the octave, 100).
    for (int i = 0; i < n - 1; ++i)
        EXPECT_FLOAT_EQ (track.trackLag[(size_t) i], 200.0f) << i;

    EXPECT_FLOAT_EQ (track.trackLag[(size_t) n - 1], 100.0f);

    EXPECT_EQ (track.refinedLag, std::vector<float> ((size_t) n, -1.0f));
    // The detector's zero-crossing rate is smoothed in place.
    EXPECT_EQ (clip.zeroCrossingRate.size(), originalRate.size());
    EXPECT_NE (clip.zeroCrossingRate, originalRate);
    EXPECT_EQ (clip.zeroCrossingRate, smoothZeroCrossingRate (originalRate));
    EXPECT_TRUE (track.silentFlags == std::vector<bool> ((size_t) n, false));
}

TEST (TrackSelectionTest, AFrameIsVoicedOnlyAboveSixtyFiveHundredths)
{
    const int n = 30;
    HandBuiltClip clip (n);
    for (int i = 0; i < n; ++i)
    {
        clip.setVoicing (i, i < 10 ? 0.65f : (i < 20 ? std::nextafter (0.65f, 1.0f) : 0.1f));
        clip.addCandidate (i, 200, 0.5f, 0.5f);
    }

    PitchTrackState track (4096, 256, 800);
    std::set<int> anchors;
    selectPitchTrack (clip.input(), track, anchors, HandBuiltClip::rules());
    EXPECT_EQ (text (track.voicedFlags), std::string (10, '0') + std::string (10, '1') + std::string (10, '0'));
}

TEST (TrackSelectionTest, NoFramesGiveEmptyResults)
{
    HandBuiltClip clip (0);
    PitchTrackState track (4096, 256, 800);
    std::set<int> anchors;
    selectPitchTrack (clip.input(), track, anchors);
    EXPECT_TRUE (track.trackLag.empty());
    EXPECT_TRUE (track.voicedFlags.empty());
    EXPECT_TRUE (track.unvoicedSegments.empty());
    EXPECT_TRUE (anchors.empty());
}

TEST (TrackSelectionTest, FramesWithoutCandidatesAreFilledFromTheirNeighbours)
{
    HandBuiltClip clip (6);

    for (int i = 0; i < 6; ++i)
    {
        clip.setVoicing (i, 0.9f);

        if (i != 2 && i != 3)
            clip.addCandidate (i, i < 2 ? 100 : 120, 0.5f, 0.5f);
    }

    PitchTrackState track (4096, 256, 800);
    std::set<int> anchors;
    selectPitchTrack (clip.input(), track, anchors, HandBuiltClip::rules());
    // Frames 2 and 3 stay at maxLag until the fill averages frames 1 and 4 over 1..3.
    EXPECT_EQ (track.trackLag, (std::vector<float> { 100, 110, 110, 110, 120, 120 }));
}

} // namespace
} // namespace kaloret
