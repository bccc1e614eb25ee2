/*
 * Mixes a clip to mono and runs the pitch analysis over it frame by frame. The constructor sets
 * the frame geometry from the rate and wraps the mix in an in-memory reader; detect fills the
 * detector, the spectral change and the anchor frames, select builds the track from them, and
 * refineAndFinish refines that track on the raw frames and returns curves for toHz. The stages
 * pass results on through detector, anchorFrames and track, so they must be called in that order,
 * as run does.
 */
#include "support/PitchTrackRunner.h"

#include "engine/dsp/FFTLowPassFilter.h"
#include "engine/analysis/PitchRefinement.h"
#include "engine/dsp/ResampledClipReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstring>

namespace kaloret::testsignals
{

/** A plain framework reader over one channel of floats in memory. */
class PitchTrackRunner::Reader  : public juce::AudioFormatReader
{
public:
    // Holds the vector by reference but copies its size into lengthInSamples, so the vector must
    // outlive the reader and keep its length.
    Reader (const std::vector<float>& data, double rate)
        : juce::AudioFormatReader (nullptr, "Memory"), samples (data)
    {
        sampleRate = rate;
        numChannels = 1;
        lengthInSamples = (juce::int64) samples.size();
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            if (destChannels[ch] == nullptr)
                continue;

            // With usesFloatingPointData set, JUCE's int pointers address floats, so the samples
            // go in unscaled.
            auto* out = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto at = startSampleInFile + i;
                // Positions outside the clip read as silence: 4 samples from -2 are two zeros,
                // then samples 0 and 1.
                out[i] = at >= 0 && at < (juce::int64) samples.size() ? samples[(size_t) at] : 0.0f;
            }
        }

        return true;
    }

private:
    const std::vector<float>& samples;
};

namespace
{
    bool isHighRate (double rate) { return rate > 60000.0; }
}

// Sizes and lags double at the high rates to span the same time: 4096 samples at 44100 Hz and 8192
// at 88200 Hz are both about 93 ms. The detector and the track are built from these members, which
// must stay declared before them.
PitchTrackRunner::PitchTrackRunner (const juce::AudioBuffer<float>& audio, double rate)
    : sampleRate (rate), high (isHighRate (rate)),
      frameSize (high ? 8192 : 4096), hopSize (high ? 512 : 256),
      minLag (high ? 50 : 25), maxLag (high ? 1600 : 800),
      detector (frameSize, hopSize, maxLag, minLag),
      track (frameSize, hopSize, maxLag)
{
    samples.assign ((size_t) audio.getNumSamples(), 0.0f);
    const auto channels = std::max (1, audio.getNumChannels());

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            samples[(size_t) i] += audio.getSample (ch, i) / (float) channels;

    reader = std::make_unique<Reader> (samples, rate);
    const auto length = (int) samples.size();
    // Rounds up so that a partial last hop still gets a frame: 1000 samples at hop 256 make 4
    // frames, an empty clip none.
    numFrames = (length + hopSize - 1) / hopSize;
}

PitchTrackRunner::~PitchTrackRunner() = default;

void PitchTrackRunner::detect()
{
    const auto F = frameSize, G = hopSize;
    const auto blocks = F / G;

    ResampledClipReader lookAhead (F, G, sampleRate);
    lookAhead.setReader (reader.get(), false);
    lookAhead.prepare();

    FFTLowPassFilter filter (800.0f / (float) sampleRate, F, G);
    juce::AudioBuffer<float> frame (1, F), ahead (1, F);
    std::vector<float> lowPassed ((size_t) F);

    // Feeds the filter one frame length ahead (16 hops of 256 for 4096) before its output is read.
    // In the main loop it has therefore taken the frame at (blocks + k) * G when its output is
    // paired with the raw frame at k * G.
    for (int i = 0; i < blocks; ++i)
    {
        lookAhead.readFrame (ahead, i * G);
        filter.process (ahead.getReadPointer (0));
    }

    ResampledClipReader main (F, G, sampleRate);
    main.setReader (reader.get(), false);
    main.prepare();

    for (int k = 0; k < numFrames; ++k)
    {
        lookAhead.readFrame (ahead, blocks * G + k * G);
        filter.process (ahead.getReadPointer (0));
        filter.readOutputFrame (lowPassed.data());
        main.readFrame (frame, k * G);
        detector.analyseFrame (k, frame.getReadPointer (0), lowPassed.data(), high);
    }

    FrameFeatureAnalyser features (high ? 2 : 1);
    main.prepare();

    for (int k = 0; k < numFrames; ++k)
    {
        main.readFrame (frame, k * G);
        features.addFrameSpectrum (frame.getReadPointer (0), F);
        features.addCentreEnergy (frame.getReadPointer (0), F);
    }

    spectralChange = features.spectralChange();

    anchorFrames = findAnchorFrames (spectralChange);
}

void PitchTrackRunner::select (const TrackNetworks& networks)
{
    selectPitchTrack (PitchTrackInput::of (detector), track, anchorFrames, networks);
}

CurvePair PitchTrackRunner::refineAndFinish()
{
    const auto F = frameSize, G = hopSize;
    ResampledClipReader main (F, G, sampleRate);
    main.setReader (reader.get(), false);
    main.prepare();
    juce::AudioBuffer<float> frame (1, F);

    for (int k = 0; k < numFrames; ++k)
    {
        main.readFrame (frame, k * G);
        refineFramePeriod (track, k * G, frame.getReadPointer (0));
    }

    // Still needs the differences that detect left in the detector.
    return finishPitchTrack (track, detector.minDifference, sampleRate);
}

AnalysedPitchTrack PitchTrackRunner::run()
{
    detect();
    select();
    return toHz (refineAndFinish());
}

std::vector<double> PitchTrackRunner::getFrameTimes() const
{
    // The frame at position k G holds the samples from k G - F/2 - G/2 on: its centre is k G - G/2.
    std::vector<double> times ((size_t) numFrames);

    // The first centre lies before the clip: at 44100 Hz with hop 256 it is -128 / 44100, about
    // -2.9 ms.
    for (int k = 0; k < numFrames; ++k)
        times[(size_t) k] = ((double) k * hopSize - hopSize / 2.0) / sampleRate;

    return times;
}

AnalysedPitchTrack PitchTrackRunner::toHz (const CurvePair& curves) const
{
    AnalysedPitchTrack result;
    result.times = getFrameTimes();
    result.voiced = curves.voicedFlags;
    result.f0.resize (curves.fundamentalBins.size());

    for (size_t i = 0; i < curves.fundamentalBins.size(); ++i)
    {
        // Bin 10 of a 4096 frame at 44100 Hz is about 107.7 Hz. A value that has no voiced flag
        // counts as unvoiced.
        const auto hz = (float) (curves.fundamentalBins[i] * sampleRate / frameSize);
        result.f0[i] = i < curves.voicedFlags.size() && curves.voicedFlags[i] ? hz : -hz;
    }

    return result;
}

} // namespace kaloret::testsignals
