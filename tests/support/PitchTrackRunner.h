#pragma once

#include "engine/analysis/CurvePair.h"
#include "engine/analysis/FrameFeatureAnalyser.h"
#include "engine/analysis/PitchDetector.h"
#include "engine/analysis/PitchTrackSelection.h"
#include "engine/analysis/PitchTrackState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <set>
#include <vector>

namespace kaloret::testsignals
{

/** The pitch track of a clip as the analysis gives it, in Hz per frame. */
struct AnalysedPitchTrack
{
    std::vector<double> times;   ///< frame centres in seconds
    std::vector<float> f0;       ///< Hz; the guess is negated where the frame is unvoiced
    std::vector<bool> voiced;
};

/** Runs the pitch tracker's passes on audio in memory, the way the pitch-tracking job
    does: period detection on the low-passed and raw frames, frame features and anchors,
    track selection, harmonic refinement and finishing. Each stage can be run alone, so
    that the network trainer can take the networks' inputs between them.

    The audio must already be at an analysis rate (44100, 48000, 88200 or 96000 Hz);
    channel 0 (or the mean of the channels) is analysed. Non-copyable.
*/
class PitchTrackRunner
{
public:
    PitchTrackRunner (const juce::AudioBuffer<float>& audio, double sampleRate);
    ~PitchTrackRunner();

    /** Passes 1 and 2: the detector's lists, the spectral-change curve and the anchors. */
    void detect();

    /** Track selection with the given networks (the program's own by default). */
    void select (const TrackNetworks& networks = {});

    /** Pass 3 and finishing. */
    CurvePair refineAndFinish();

    /** All stages; the result in Hz. */
    AnalysedPitchTrack run();

    /** Frame centre times in seconds. */
    std::vector<double> getFrameTimes() const;

    /** The result of refineAndFinish in Hz. */
    AnalysedPitchTrack toHz (const CurvePair& curves) const;

    const double sampleRate;
    const bool high;
    const int frameSize, hopSize, minLag, maxLag;
    int numFrames = 0;

    PitchDetector detector;
    PitchTrackState track;
    std::vector<float> spectralChange;
    std::set<int> anchorFrames;

private:
    class Reader;
    std::vector<float> samples;
    std::unique_ptr<Reader> reader;


    PitchTrackRunner (const PitchTrackRunner&) = delete;
    PitchTrackRunner& operator= (const PitchTrackRunner&) = delete;
};

} // namespace kaloret::testsignals
