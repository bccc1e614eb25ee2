#include "engine/analysis/TrackScoreStream.h"

#include "engine/analysis/PitchTrackSelection.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    // The longest voiced run that removeShortVoicedRuns takes out.
    constexpr int shortRun = 3;
}

TrackScoreStream::TrackScoreStream (int frames, int lagsMax, int frame)
    : candidateLags ((size_t) std::max (0, frames), (float) lagsMax),
      links ((size_t) std::max (0, frames)),
      numFrames (std::max (0, frames)), maxLag (lagsMax), frameSize (frame),
      voiced ((size_t) std::max (0, frames), false)
{
}

TrackScoreStream::~TrackScoreStream() = default;

TrackScoreStream::FrameDecision TrackScoreStream::decideFrame (const PitchDetector::FrameMeasures& m, int lagsMax)
{
    FrameDecision decision;
    decision.candidateLag = chooseCandidateLag (m.candidates, m.features, lagsMax);
    decision.voiced = evaluateVoicingNetwork (makeVoicingInputs (m.voicing)) > voicedScoreThreshold;
    return decision;
}

void TrackScoreStream::addFrame (const FrameDecision& decision, std::vector<PitchDetector::CandidateFeatures>&& frameFeatures)
{
    if (added >= numFrames)
        return;

    const auto k = added++;
    candidateLags[(size_t) k] = decision.candidateLag;
    voiced[(size_t) k] = decision.voiced;
    features.push_back (std::move (frameFeatures));

    // removeShortVoicedRuns, one frame at a time: a short run goes when it ends.
    if (decision.voiced)
    {
        ++runLength;
        return;
    }

    if (runLength >= 1 && runLength <= shortRun)
        for (int i = k - runLength; i < k; ++i)
            voiced[(size_t) i] = false;

    runLength = 0;
}

int TrackScoreStream::getReadyEnd() const noexcept
{
    if (added >= numFrames)
        return numFrames;

    // A short run at the end may still go; the frames before it are settled.
    const auto settled = runLength <= shortRun ? added - runLength : added;
    const auto reach = continuityOffsets.back();
    return std::clamp (settled - reach, scoredEnd, numFrames);
}

void TrackScoreStream::scoreFrames (int first, int end, const std::vector<std::vector<PitchDetector::Candidate>>& candidates)
{
    end = std::min (end, numFrames - 1);

    if (first >= end)
        return;

    // The candidates of all the frames go through the network together, which fills its
    // vector lanes better than a frame's few candidates do.
    std::vector<std::array<float, continuityNetworkInputs>> inputs;
    size_t count = 0;

    for (int p = first; p < end; ++p)
        count += candidates[(size_t) p].size();

    inputs.reserve (count);

    for (int p = first; p < end; ++p)
        appendContinuityInputs (candidates[(size_t) p], features[(size_t) (p - scoredEnd)], p, candidateLags, voiced,
                                inputs);

    std::vector<float> scores (inputs.size());
    evaluateContinuityNetworks (inputs.data(), (int) inputs.size(), scores.data());
    size_t at = 0;

    for (int p = first; p < end; ++p)
    {
        links[(size_t) p] = linkFrameCandidates (candidates[(size_t) p], candidates[(size_t) p + 1], scores.data() + at, frameSize);
        at += candidates[(size_t) p].size();
    }
}

void TrackScoreStream::finishScoring (int end)
{
    while (scoredEnd < end && ! features.empty())
    {
        features.pop_front();
        ++scoredEnd;
    }
}

} // namespace kaloret
