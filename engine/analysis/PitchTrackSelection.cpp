/*
 * Turns per-frame pitch candidates into one lag per frame, along with voicing, silence and
 * unvoiced segments. Voicing is decided first, since the continuity scores and the path anchors
 * both read it. Each frame then gets a provisional lag from its own candidates, and every
 * candidate is scored against the provisional lags around it. Mutual nearest candidates of
 * neighbouring frames are linked, the links are followed into paths, and the paths claim frames in
 * order of mean score. Gap filling and spike removal come last. The results gather in
 * PitchTrackState, where maxLag doubles as the mark for a frame without a chosen lag.
 */
#include "engine/analysis/PitchTrackSelection.h"

#include "engine/dsp/SincLowPass.h"
#include "engine/threads/PoolWorkGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaloret
{

namespace
{
    // Used as the starting best score with a strict comparison, so a candidate scoring zero or
    // less is never chosen.
    constexpr float smallestNormal = std::numeric_limits<float>::min();
    constexpr float quietPeak = 0.004f;
    constexpr int silentRunFrames = 16;
    constexpr float soundPeak = 0.002f;
    constexpr int soundGapFrames = 4;
    constexpr int segmentMinSpan = 4;
    constexpr float spikeRatio = 1.7f;
    constexpr float anchorPeak = 0.005f;

    /** Calls body (first, end) over blocks of frames that together cover 0 .. n - 1, on the
        group's threads when there is one. Each frame's result depends on that frame alone. */
    template <typename Body>
    void forEachFrameBlock (PoolWorkGroup* group, int n, Body&& body)
    {
        constexpr int blockFrames = 256;

        if (group == nullptr)
        {
            body (0, n);
            return;
        }

        // Rounds up so that a partial last block is kept: 600 frames make 3 blocks, 0 to 256, 256
        // to 512 and 512 to 600, the last one cut short by the min.
        const auto blocks = (n + blockFrames - 1) / blockFrames;
        group->run (blocks, [&] (int block, int) { body (block * blockFrames, std::min (n, (block + 1) * blockFrames)); });
    }
}

// The result holds references into the detector, which must outlive it. Selecting a track through
// it overwrites the detector's own zero-crossing rate.
PitchTrackInput PitchTrackInput::of (PitchDetector& detector)
{
    return { detector.peakLevel, detector.zeroCrossingRate, detector.voicingFeatures,
             detector.candidates, detector.candidateFeatures };
}

//==============================================================================
std::set<int> findAnchorFrames (const std::vector<float>& s)
{
    // Frame 0 is an anchor even when the curve is empty. For a single value both edge anchors fall
    // on frame 0 and the set keeps one.
    std::set<int> anchors { 0 };
    const auto m = (int) s.size();

    if (m > 0)
        anchors.insert (m - 1);

    // Both comparisons are strict, so a flat top gives no anchor: 0, 0.01, 0.01, 0 yields just the
    // edges 0 and 3.
    for (int i = 1; i + 1 < m; ++i)
        if (s[(size_t) i] > s[(size_t) i - 1] && s[(size_t) i] > s[(size_t) i + 1] && s[(size_t) i] > anchorPeak)
            anchors.insert (i);

    return anchors;
}

std::vector<float> smoothZeroCrossingRate (const std::vector<float>& rate)
{
    return convolveSame (rate, makeWindowedSincLowPass (30, 0.2f), false);
}

std::array<float, voicingNetworkInputs> makeVoicingInputs (const PitchDetector::VoicingFeatures& f) noexcept
{
    // The network tells its inputs apart by position alone, so this order must match the one its
    // weights expect. The rate here is the one stored with the features, not the smoothed list.
    return { f.peakLevel, f.zeroCrossingRate, f.highLowRatio, f.minDifference, f.spectralCrest };
}

void removeShortVoicedRuns (std::vector<bool>& voiced, int maxRun)
{
    int run = 0;

    for (size_t i = 0; i < voiced.size(); ++i)
    {
        if (voiced[i])
        {
            ++run;
            continue;
        }

        // The run ended at i - 1, so it covers i - run to i - 1. With maxRun 3, voiced frames 5 to
        // 7 before an unvoiced frame 8 are cleared, while 5 to 8 before an unvoiced 9 stay.
        // Nothing is checked after the loop, which is why a run at the end survives.
        if (run >= 1 && run <= maxRun)
            for (size_t k = i - (size_t) run; k < i; ++k)
                voiced[k] = false;

        run = 0;
    }
}

std::vector<bool> findSilentFrames (const std::vector<bool>& voiced, const std::vector<float>& peakLevel)
{
    const auto n = voiced.size();
    std::vector<bool> silent (n, false);
    size_t run = 0;

    for (size_t i = 0; i < n; ++i)
    {
        if (! voiced[i] && peakLevel[i] < quietPeak)
        {
            ++run;
            continue;
        }

        // Frame i broke the run and is itself not silent. If i is 40 and run is 16, frames 24 to
        // 39 are marked; with a run of 15 none are.
        if (run >= (size_t) silentRunFrames)
            std::fill (silent.begin() + (std::ptrdiff_t) (i - run), silent.begin() + (std::ptrdiff_t) i, true);

        run = 0;
    }

    // A quiet stretch that reaches the end is silent whatever its length.
    std::fill (silent.begin() + (std::ptrdiff_t) (n - run), silent.end(), true);
    return silent;
}

std::vector<bool> findSoundFrames (const std::vector<bool>& voiced, const std::vector<float>& peakLevel)
{
    const auto n = (int) voiced.size();
    std::vector<bool> sound ((size_t) n);

    for (int i = 0; i < n; ++i)
        sound[(size_t) i] = ! voiced[(size_t) i] && peakLevel[(size_t) i] > soundPeak;

    // Sound stretches reach further while the level keeps falling away from them.
    bool previous = false;

    // The scan looks for edges in flags that it also changes. Frames added behind the scan are not
    // visited again, but frames added ahead are read as sound by later steps and can start a
    // further extension. Both extensions stop at a voiced frame or where the level no longer
    // falls.
    for (int m = 1; m <= n; ++m)
    {
        const bool current = sound[(size_t) m - 1];

        if (current && ! previous)
        {
            for (int k = m - 2; k >= 0 && ! voiced[(size_t) k] && peakLevel[(size_t) k] < peakLevel[(size_t) k + 1]; --k)
                sound[(size_t) k] = true;
        }
        else if (! current && previous)
        {
            for (int k = m; k < n && ! voiced[(size_t) k] && peakLevel[(size_t) k] < peakLevel[(size_t) k - 1]; ++k)
                sound[(size_t) k] = true;
        }

        previous = current;
    }

    // Short gaps between sound frames are closed.
    int gap = 0;

    for (int i = 0; i < n; ++i)
    {
        if (! sound[(size_t) i])
        {
            ++gap;
            continue;
        }

        // Counting starts at the first frame of the clip, so up to 4 frames before the first sound
        // frame are closed as well, while a gap that reaches the end stays open. Voicing is not
        // consulted in this step.
        if (gap >= 1 && gap <= soundGapFrames)
            for (int k = i - gap; k < i; ++k)
                sound[(size_t) k] = true;

        gap = 0;
    }

    return sound;
}

std::vector<UnvoicedSegment> findUnvoicedSegments (const std::vector<bool>& sound)
{
    std::vector<UnvoicedSegment> segments;
    const auto n = (int) sound.size();

    for (int a = 0; a < n;)
    {
        if (! sound[(size_t) a])
        {
            ++a;
            continue;
        }

        int b = a;

        while (b + 1 < n && sound[(size_t) b + 1])
            ++b;

        // The segment starts one frame before the sound, and the length test includes that extra
        // frame. A run 10 to 13 gives 13 - 9 = 4 and is dropped; 10 to 14 gives 5 and becomes {9,
        // 14}. At the clip's start there is no earlier frame, so a run from 0 has to reach frame
        // 5.
        const auto first = std::max (a - 1, 0);

        if (b - first > segmentMinSpan)
            segments.push_back ({ first, b });

        a = b + 1;
    }

    return segments;
}

float chooseCandidateLag (const std::vector<PitchDetector::Candidate>& candidates,
                          const std::vector<PitchDetector::CandidateFeatures>& features,
                          int maxLag, const TrackNetworks& networks)
{
    // maxLag is what remains when there are no candidates or none scores high enough;
    // fillMissingLags later recognises such frames by this value.
    auto lag = (float) maxLag;
    auto best = smallestNormal;

    // The default network scores a block of candidates at once, each score the same.
    constexpr int block = 8;
    // Only the default network has the block form. Any other function is called once per
    // candidate, so a replacement rule is really the one asked.
    const bool batched = networks.candidate == &evaluateCandidateNetwork;
    const auto count = (int) candidates.size();

    for (int first = 0; first < count; first += block)
    {
        // The last block may be short: 20 candidates are scored as 8, 8 and 4. Entries of scores
        // beyond used are not set and must not be read.
        const auto used = std::min (block, count - first);
        float scores[block];

        if (batched)
            evaluateCandidateNetworks (features.data() + first, used, scores);
        else
            for (int q = 0; q < used; ++q)
                scores[q] = networks.candidate (features[(size_t) (first + q)]);

        for (int q = 0; q < used; ++q)
        {
            // The strict comparison keeps the earlier candidate on a tie: scores 0.2, 0.7, 0.7
            // choose the second one.
            if (scores[q] > best)
            {
                best = scores[q];
                lag = (float) candidates[(size_t) (first + q)].lag;
            }
        }
    }

    return lag;
}

std::vector<float> chooseCandidateLags (const std::vector<std::vector<PitchDetector::Candidate>>& candidates,
                                        const std::vector<std::vector<PitchDetector::CandidateFeatures>>& features,
                                        int maxLag, const TrackNetworks& networks, PoolWorkGroup* group)
{
    // Sized before the blocks start, so the threads write to separate elements and the vector
    // never reallocates under them.
    std::vector<float> lags (candidates.size(), (float) maxLag);

    forEachFrameBlock (group, (int) candidates.size(), [&] (int first, int end)
    {
        for (auto i = (size_t) first; i < (size_t) end; ++i)
            lags[i] = chooseCandidateLag (candidates[i], features[i], maxLag, networks);
    });

    return lags;
}

// Symmetric in its arguments and 0 for equal lags: 100 against 125 gives 0.25 either way round.
// Both lags must be above zero.
float lagDeviation (float a, float b) noexcept
{
    return std::max (a / b, b / a) - 1.0f;
}

namespace
{
    /** How many lags around a frame its candidates' continuity is judged against. */
    constexpr int continuityNeighbours = 2 * (int) continuityOffsets.size();

    /** The lags a frame's candidates are compared with, in the continuity network's order:
        per continuity offset the lag that many frames before, then after (the edge beyond
        the clip, the frame's own lag where that frame is unvoiced). */
    std::array<float, continuityNeighbours> findContinuityNeighbourLags (int frame, const std::vector<float>& lags,
                                                                         const std::vector<bool>& voiced)
    {
        std::array<float, continuityNeighbours> neighbours {};
        const auto n = (int) lags.size();
        size_t slot = 0;

        // For frame 30 of 200, offset 20 looks at frames 10 and 50, and offset 40 at 0 and 70,
        // since -10 lies before the clip. Offset 300 takes 0 and 199. The edge frames are taken
        // whether voiced or not; inside the clip an unvoiced frame is replaced by frame 30 itself.
        for (auto r : continuityOffsets)
        {
            // An offset beyond the clip takes its edge; one on an unvoiced frame the frame itself.
            const auto before = frame - r < 0 ? 0 : (voiced[(size_t) (frame - r)] ? frame - r : frame);
            const auto after = frame + r >= n ? n - 1 : (voiced[(size_t) (frame + r)] ? frame + r : frame);

            neighbours[slot++] = lags[(size_t) before];
            neighbours[slot++] = lags[(size_t) after];
        }

        return neighbours;
    }

    /** The continuity network's inputs for a candidate of lag candidateLag, with its
        features, against its frame's neighbour lags. */
    std::array<float, continuityNetworkInputs> makeContinuityInputs (const PitchDetector::CandidateFeatures& features,
                                                                     int candidateLag,
                                                                     const std::array<float, continuityNeighbours>& neighbourLags)
    {
        std::array<float, continuityNetworkInputs> x {};
        std::copy (features.begin(), features.end(), x.begin());

        const auto q = (float) candidateLag;

        // The deviations follow directly after the candidate's own features, in before and after
        // pairs per offset. The network's input count must leave room for both parts.
        for (size_t i = 0; i < neighbourLags.size(); ++i)
            x[(size_t) PitchDetector::featuresPerCandidate + i] = lagDeviation (q, neighbourLags[i]);

        return x;
    }
}

std::array<float, continuityNetworkInputs> makeContinuityInputs (const PitchDetector::CandidateFeatures& features,
                                                                 int candidateLag, int frame,
                                                                 const std::vector<float>& lags,
                                                                 const std::vector<bool>& voiced)
{
    // Looks up the neighbour lags anew on each call. appendContinuityInputs does so once per
    // frame, as they are the same for all candidates of a frame.
    return makeContinuityInputs (features, candidateLag, findContinuityNeighbourLags (frame, lags, voiced));
}

std::vector<CandidateLink> linkFrameCandidates (const std::vector<PitchDetector::Candidate>& here,
                                                const std::vector<PitchDetector::Candidate>& there,
                                                const std::vector<float>& scores, int frameSize)
{
    return linkFrameCandidates (here, there, scores.data(), frameSize);
}

std::vector<CandidateLink> linkFrameCandidates (const std::vector<PitchDetector::Candidate>& here,
                                                const std::vector<PitchDetector::Candidate>& there,
                                                const float* scores, int frameSize)
{
    // Distance is measured in frequency, not in lag, and the two can disagree. With a frame size
    // of 1000, lag 100 is 10 bins, lag 80 is 12.5 and lag 125 is 8, so 125 is nearer to 100
    // although 80 is closer as a lag. Lags must not be zero.
    const auto F = (float) frameSize;
    const auto hereCount = here.size(), thereCount = there.size();

    // Each candidate's frequency in bins, worked out once: the values of F / lag the search
    // below compares.
    std::vector<float> bins (hereCount + thereCount);

    for (size_t k = 0; k < hereCount; ++k)
        bins[k] = F / (float) here[k].lag;

    for (size_t k = 0; k < thereCount; ++k)
        bins[hereCount + k] = F / (float) there[k].lag;

    // Returns the first of equally near entries, or -1 for an empty list, which leaves the
    // candidate unlinked.
    auto nearest = [] (const float* list, size_t count, float target)
    {
        int found = -1;
        float distance = std::numeric_limits<float>::infinity();

        for (size_t k = 0; k < count; ++k)
        {
            const auto d = std::abs (target - list[k]);

            if (d < distance)
            {
                distance = d;
                found = (int) k;
            }
        }

        return found;
    };

    // One buffer holds both lists, this frame's values first and the next frame's right after
    // them.
    const auto* hereBins = bins.data();
    const auto* thereBins = bins.data() + hereCount;
    std::vector<CandidateLink> frameLinks (hereCount);

    for (size_t u = 0; u < hereCount; ++u)
    {
        frameLinks[u].score = scores[u];
        frameLinks[u].next = -1;

        const auto v = nearest (thereBins, thereCount, hereBins[u]);

        if (v < 0)
            continue;

        // The link must hold in both directions, so a candidate of the next frame is linked from
        // at most one candidate here. With bins 10 and 10.5 here and 10.4 there, both look to
        // 10.4, but it looks back to 10.5, and the candidate at 10 keeps -1.
        const auto w = nearest (hereBins, hereCount, thereBins[(size_t) v]);

        if (w == (int) u)
            frameLinks[u].next = v;
    }

    return frameLinks;
}

std::vector<std::vector<CandidateLink>> linkCandidates (const std::vector<std::vector<PitchDetector::Candidate>>& candidates,
                                                        const std::vector<std::vector<float>>& scores,
                                                        int frameSize)
{
    const auto n = (int) candidates.size();
    std::vector<std::vector<CandidateLink>> links ((size_t) std::max (n, 0));

    // The last frame has no successor and keeps an empty list of links.
    for (int z = 0; z + 1 < n; ++z)
        links[(size_t) z] = linkFrameCandidates (candidates[(size_t) z], candidates[(size_t) z + 1], scores[(size_t) z], frameSize);

    return links;
}

void addVoicingTransitions (const std::vector<bool>& voiced, std::set<int>& anchorFrames)
{
    // Writing the bound as s + 1 keeps it from wrapping round on an empty list. For voiced,
    // voiced, unvoiced, unvoiced, voiced the anchors are frames 2 and 3.
    for (size_t s = 0; s + 1 < voiced.size(); ++s)
        if (voiced[s] != voiced[s + 1])
            anchorFrames.insert (voiced[s] ? (int) s + 1 : (int) s);
}

std::vector<TrackPath> buildTrackPaths (std::vector<std::vector<CandidateLink>>& links, int n,
                                        const std::set<int>& anchorFrames)
{
    std::vector<TrackPath> paths;

    // Gives null for the last frame, which has no links, and for an index outside the frame's
    // list, so the walk below ends there instead of reading past the end.
    auto linkAt = [&links, n] (int frame, int index) -> CandidateLink*
    {
        if (frame < 0 || frame >= n - 1 || index < 0 || index >= (int) links[(size_t) frame].size())
            return nullptr;

        return &links[(size_t) frame][(size_t) index];
    };

    // Each frame starts at most one path. Links that earlier paths took are passed over, and a
    // frame with no unused link scoring above the minimum starts none.
    for (int s = 0; s + 1 < n; ++s)
    {
        auto& startLinks = links[(size_t) s];
        int c = -1;
        auto best = smallestNormal;

        for (size_t k = 0; k < startLinks.size(); ++k)
        {
            if (! startLinks[k].used && startLinks[k].score > best)
            {
                best = startLinks[k].score;
                c = (int) k;
            }
        }

        if (c < 0)
            continue;

        TrackPath path;
        path.start = s;
        path.indices.push_back (c);
        float sum = startLinks[(size_t) c].score;
        int count = 1;
        startLinks[(size_t) c].used = true;
        auto p = startLinks[(size_t) c].next;
        auto f = s + 1;

        if (p != -1 && f != n - 1)
        {
            for (;;)
            {
                // The candidate is added before the stop tests, so a path includes the frame that
                // ends it without counting its score or marking it used. With an anchor at 5, a
                // path from frame 2 covers 2 to 5 but averages over 2 to 4, and frame 5 can still
                // start a path of its own. assignTrackPaths settles which of the two gets the
                // shared frame.
                path.indices.push_back (p);
                auto* link = linkAt (f, p);

                if (link == nullptr || link->used || anchorFrames.count (f) != 0)
                    break;

                sum += link->score;
                ++count;
                link->used = true;
                const auto q = link->next;

                // The next frame is the last and has no links to follow, so its index is added
                // here and the walk ends. The index is -1 when the candidate has no link.
                if (f + 1 == n - 1)
                {
                    path.indices.push_back (q);
                    break;
                }

                if (q == -1)
                    break;

                ++f;
                p = q;
            }
        }

        path.meanScore = sum / (float) count;
        paths.push_back (std::move (path));
    }

    return paths;
}

void assignTrackPaths (std::vector<TrackPath>& paths,
                       const std::vector<std::vector<PitchDetector::Candidate>>& candidates,
                       std::vector<float>& trackLag)
{
    // The stable sort keeps paths of equal mean score in the order of their start frames, so the
    // result is repeatable.
    std::stable_sort (paths.begin(), paths.end(),
                      [] (const TrackPath& a, const TrackPath& b) { return a.meanScore > b.meanScore; });

    std::vector<bool> assigned (trackLag.size(), false);

    for (const auto& path : paths)
    {
        for (size_t k = 0; k < path.indices.size(); ++k)
        {
            const auto frame = (size_t) path.start + k;

            // The first path to reach a frame owns it. Paths overlap where one stopped on a frame
            // that another runs through or starts from, and the higher mean wins there.
            if (frame >= trackLag.size() || assigned[frame])
                continue;

            const auto index = path.indices[k];

            // An index of -1 has no candidate to take a lag from, so the frame keeps the lag it
            // came in with, yet it still counts as assigned.
            if (index >= 0 && index < (int) candidates[frame].size())
                trackLag[frame] = (float) candidates[frame][(size_t) index].lag;

            assigned[frame] = true;
        }
    }
}

void fillMissingLags (std::vector<float>& trackLag, int maxLag)
{
    const auto n = (int) trackLag.size();
    // The exact comparison works because chooseCandidateLag makes its fallback by the same
    // conversion from int. A candidate whose lag equals maxLag is treated as missing too.
    const auto missing = (float) maxLag;
    std::vector<std::pair<int, int>> runs;

    for (int a = 0; a < n;)
    {
        if (trackLag[(size_t) a] != missing)
        {
            ++a;
            continue;
        }

        int b = a;

        while (b + 1 < n && trackLag[(size_t) b + 1] == missing)
            ++b;

        // The second number is the first frame after the run, or the last frame of the clip when
        // the run reaches the end.
        runs.emplace_back (a, b < n - 1 ? b + 1 : n - 1);
        a = b + 1;
    }

    for (const auto& [a, e] : runs)
    {
        const auto lo = std::max (a - 1, 0);
        const auto hi = std::min (e, n - 1);
        // A run between lags 100 and 200 gets 150, one constant value rather than a slope.
        const auto value = (trackLag[(size_t) lo] + trackLag[(size_t) hi]) / 2.0f;

        for (int i = lo; i < hi; ++i)
            trackLag[(size_t) i] = value;
    }
}

void removeLagSpikes (std::vector<float>& trackLag)
{
    // Corrections are made in place, so the next frame is compared with the corrected value. The
    // first and last frames lack a neighbour and are left alone.
    for (size_t i = 1; i + 1 < trackLag.size(); ++i)
    {
        const auto mean = (trackLag[i - 1] + trackLag[i + 1]) / 2.0f;
        const auto r = trackLag[i] / mean;

        // Testing the ratio both ways catches jumps up and down. Between two lags of 100, both 210
        // (ratio 2.1) and 50 (ratio 0.5, inverse 2) become 100, while 160 stays.
        if (std::max (r, 1.0f / r) > spikeRatio)
            trackLag[i] = mean;
    }
}

void appendContinuityInputs (const std::vector<PitchDetector::Candidate>& candidates,
                             const std::vector<PitchDetector::CandidateFeatures>& features, int frame,
                             const std::vector<float>& lags, const std::vector<bool>& voiced,
                             std::vector<std::array<float, continuityNetworkInputs>>& inputs)
{
    // Worked out once for the frame and shared by all its candidates. Inputs are appended in
    // candidate order, so scores made from them line up with the candidates.
    const auto neighbours = findContinuityNeighbourLags (frame, lags, voiced);

    for (size_t j = 0; j < candidates.size(); ++j)
        inputs.push_back (makeContinuityInputs (features[j], candidates[j].lag, neighbours));
}

std::vector<float> scoreFrameContinuity (const std::vector<PitchDetector::Candidate>& candidates,
                                         const std::vector<PitchDetector::CandidateFeatures>& features,
                                         int frame, const std::vector<float>& lags, const std::vector<bool>& voiced,
                                         const TrackNetworks& networks)
{
    std::vector<float> scores (candidates.size());

    // The block form needs all inputs side by side. A replacement network takes the loop below,
    // which builds the same inputs one candidate at a time.
    if (networks.continuity == &evaluateContinuityNetwork)
    {
        std::vector<std::array<float, continuityNetworkInputs>> inputs;
        inputs.reserve (candidates.size());
        appendContinuityInputs (candidates, features, frame, lags, voiced, inputs);
        evaluateContinuityNetworks (inputs.data(), (int) inputs.size(), scores.data());
        return scores;
    }

    for (size_t j = 0; j < candidates.size(); ++j)
        scores[j] = networks.continuity (makeContinuityInputs (features[j], candidates[j].lag, frame, lags, voiced));

    return scores;
}

//==============================================================================
namespace
{
    /** Voicing, silence and unvoiced segments: the first steps of track selection. */
    void decideVoicing (const PitchTrackInput& input, PitchTrackState& track, const TrackNetworks& networks)
    {
        const auto n = (int) input.candidates.size();

        // Replaces the caller's list through the reference, so a second selection on the same
        // lists would smooth it twice.
        input.zeroCrossingRate = smoothZeroCrossingRate (input.zeroCrossingRate);

        track.voicingScore.assign ((size_t) n, 0.0f);
        track.voicedFlags.assign ((size_t) n, false);

        for (int i = 0; i < n; ++i)
        {
            const auto s = networks.voicing (makeVoicingInputs (input.voicingFeatures[(size_t) i]));
            track.voicingScore[(size_t) i] = s;
            track.voicedFlags[(size_t) i] = s > voicedScoreThreshold;
        }

        // Has to come before the next two steps, which both read the flags: a voiced blip of 2
        // frames would otherwise split a quiet stretch or a stretch of sound.
        removeShortVoicedRuns (track.voicedFlags);
        track.silentFlags = findSilentFrames (track.voicedFlags, input.peakLevel);
        track.unvoicedSegments = findUnvoicedSegments (findSoundFrames (track.voicedFlags, input.peakLevel));
    }

    /** The steps after the links: paths and the lag of every frame. */
    void followTrackPaths (const PitchTrackInput& input, PitchTrackState& track, std::set<int>& anchorFrames,
                           std::vector<float>&& lags, std::vector<std::vector<CandidateLink>>&& links)
    {
        const auto n = (int) input.candidates.size();
        // Paths overwrite these provisional lags, and a frame that no path claims keeps its own.
        track.trackLag = std::move (lags);

        // Must be done before the paths are built, as the transitions are among the frames where a
        // path stops.
        addVoicingTransitions (track.voicedFlags, anchorFrames);

        auto paths = buildTrackPaths (links, n, anchorFrames);
        links = {};

        assignTrackPaths (paths, input.candidates, track.trackLag);
        // Gaps are filled before spikes are judged, so that the maxLag mark does not enter the
        // neighbour means as if it were a measured lag.
        fillMissingLags (track.trackLag, track.maxLag);
        removeLagSpikes (track.trackLag);

        track.refinedLag.assign ((size_t) n, -1.0f);
        track.harmonicProminence.clear();
        track.harmonicProminence.reserve ((size_t) n);
        track.sibilantHarmonics.clear();
    }
}

void selectPitchTrack (const PitchTrackInput& input, PitchTrackState& track, std::set<int>& anchorFrames,
                       const TrackNetworks& networks, PoolWorkGroup* group)
{
    const auto n = (int) input.candidates.size();
    decideVoicing (input, track, networks);

    // All lags must be finished before any continuity score is worked out, since a frame looks up
    // to 300 frames to either side, well into other blocks.
    auto lags = chooseCandidateLags (input.candidates, input.candidateFeatures, track.maxLag, networks, group);
    std::vector<std::vector<float>> scores ((size_t) n);

    forEachFrameBlock (group, n, [&] (int first, int end)
    {
        for (int p = first; p < end; ++p)
            scores[(size_t) p] = scoreFrameContinuity (input.candidates[(size_t) p], input.candidateFeatures[(size_t) p],
                                                       p, lags, track.voicedFlags, networks);
    });

    auto links = linkCandidates (input.candidates, scores, track.frameSize);
    scores = {};
    followTrackPaths (input, track, anchorFrames, std::move (lags), std::move (links));
}

// Both lists need one entry per frame, and the lags must have been chosen with the same maxLag as
// the track's, or unfilled frames would not be recognised.
void selectLinkedPitchTrack (const PitchTrackInput& input, PitchTrackState& track, std::set<int>& anchorFrames,
                             std::vector<float> candidateLags, std::vector<std::vector<CandidateLink>> links)
{
    decideVoicing (input, track, {});
    followTrackPaths (input, track, anchorFrames, std::move (candidateLags), std::move (links));
}

void selectPitchTrack (PitchDetector& detector, PitchTrackState& track, std::set<int>& anchorFrames,
                       PoolWorkGroup* group)
{
    selectPitchTrack (PitchTrackInput::of (detector), track, anchorFrames, {}, group);
}

} // namespace kaloret
