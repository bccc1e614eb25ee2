#include "engine/analysis/PitchTrackThreadJob.h"

#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/dsp/FFTLowPassFilter.h"
#include "engine/analysis/FrameFeatureAnalyser.h"
#include "engine/analysis/NoteBoundaryDetection.h"
#include "engine/analysis/PitchDetector.h"
#include "engine/analysis/PitchRefinement.h"
#include "engine/analysis/PitchTrackResultStore.h"
#include "engine/analysis/PitchTrackSelection.h"
#include "engine/analysis/PitchTrackState.h"
#include "engine/dsp/ResampledClipReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace kaloret
{

int chooseAnalysisRate (double sourceRate) noexcept
{
    const auto r = (long long) sourceRate;

    if (r == 44100 || r == 48000 || r == 88200 || r == 96000)
        return (int) r;

    if (r < 44100)
        return 44100;

    if (r == 176400)
        return 88200;

    return r <= 96000 ? 48000 : 96000;
}

AnalysisParameters makeAnalysisParameters (double sourceRate) noexcept
{
    AnalysisParameters p;
    p.analysisRate = chooseAnalysisRate (sourceRate);
    p.high = p.analysisRate > 60000;
    p.frameSize = p.high ? 8192 : 4096;
    p.hopSize = p.high ? 512 : 256;
    p.startOffset = p.frameSize / 2;
    p.minLag = p.high ? 50 : 25;
    p.maxLag = p.high ? 1600 : 800;
    p.lowPassCutoff = (float) (800.0 / p.analysisRate);
    return p;
}

int computeTailPadding (int length, int frameSize, int hopSize) noexcept
{
    return frameSize - (hopSize > 0 ? length % hopSize : 0);
}

int countAnalysisFrames (int length, int hopSize) noexcept
{
    if (length <= 0 || hopSize <= 0)
        return 0;

    return (int) (((long long) length + hopSize - 1) / hopSize);
}

//==============================================================================
PitchTrackThreadJob::PitchTrackThreadJob (const ClipAnalysis& requestToRun, PitchTrackResultStore* taskToUse,
                                          AnalysisProgressSink* araProgressToUse)
    : task (taskToUse), request (requestToRun),
      araProgress (araProgressToUse != nullptr ? *araProgressToUse : AnalysisProgressSink::none())
{
}

PitchTrackThreadJob::~PitchTrackThreadJob()
{
    if (request.araSource != nullptr && request.ownsReader)
        delete request.reader;
}

juce::ThreadPoolJob::JobStatus PitchTrackThreadJob::runJob()
{
    if (reportsToHost())
        araProgress.analysisStarted (request.araSource);

    // Every way out of the analysis comes back here, so completion is told exactly once.
    analyse();
    finishAraState();
    return jobHasFinished;
}

void PitchTrackThreadJob::setProgress (double value)
{
    progress.store (value, std::memory_order_relaxed);

    if (reportsToHost())
        araProgress.analysisProgressed (request.araSource, value);
}

void PitchTrackThreadJob::finishAraState()
{
    if (reportsToHost())
        araProgress.analysisCompleted (request.araSource);
}

void PitchTrackThreadJob::analyse()
{
    if (stopRequested())
        return;

    const auto sourceRate = request.reader != nullptr ? request.reader->sampleRate : 0.0;
    const auto parameters = makeAnalysisParameters (sourceRate);
    const auto u = parameters.analysisRate;
    const auto high = parameters.high;
    const auto F = parameters.frameSize, G = parameters.hopSize, K = parameters.startOffset;

    request.analysisRate = u;
    request.frameSize = F;
    request.hopSize = G;
    setProgress (0.0);

    ResampledClipReader lookAhead (F, G, u);

    if (request.reader != nullptr)
        lookAhead.setReader (request.reader, false);

    lookAhead.prepare();
    const auto L = lookAhead.totalLength();
    request.tailPadding = computeTailPadding (L, F, G);
    const auto n = countAnalysisFrames (L, G);
    const auto progressScale = 1.0 / ((double) L + (double) K);

    FFTLowPassFilter filter (parameters.lowPassCutoff, F, G);
    PitchDetector detector (F, G, parameters.maxLag, parameters.minLag);

    const auto B = filter.getBlockCount();
    juce::AudioBuffer<float> ahead (1, F);
    std::vector<float> lowPassed ((size_t) F, 0.0f);

    // The filter windows each raw frame as the detector does, B frames ahead of it: its
    // spectra wait in a ring until the detector reaches their frames.
    std::vector<std::vector<float>> aheadSpectra ((size_t) B, std::vector<float> (2 * (size_t) F));

    auto keepFilterSpectrum = [&] (int frameIndex)
    {
        const auto* spectrum = filter.getFrameSpectrum();
        std::copy (spectrum, spectrum + 2 * F, aheadSpectra[(size_t) (frameIndex % B)].begin());
    };

    for (int i = 0; i < B; ++i)
    {
        lookAhead.readFrame (ahead, i * G);
        filter.process (ahead.getReadPointer (0));
        keepFilterSpectrum (i);
    }

    ResampledClipReader main (F, G, u);

    if (request.reader != nullptr)
        main.setReader (request.reader, false);

    main.prepare();
    const bool twoChannels = request.reader != nullptr && main.getNumChannels() == 2;
    juce::AudioBuffer<float> frame (twoChannels ? 3 : 1, F);
    bool stereo = false;

    // The detector's spectrum of each raw frame is the one the frame features keep a band of.
    FrameFeatureAnalyser features (high ? 2 : 1);
    jassert (features.frameSize == F);

    // Pass 1: period detection on the low-passed and the raw frame.
    for (int k = 0; k < n; ++k)
    {
        if (stopRequested())
            return;

        lookAhead.readFrame (ahead, B * G + k * G);
        filter.process (ahead.getReadPointer (0));
        filter.readOutputFrame (lowPassed.data());
        main.readFrame (frame, k * G);
        detector.analyseFrame (k, frame.getReadPointer (0), lowPassed.data(), high, aheadSpectra[(size_t) (k % B)].data());
        features.addWindowedSpectrum (detector.getFrameSpectrum());
        keepFilterSpectrum (B + k);

        if (twoChannels && ! stereo)
        {
            const auto* left = frame.getReadPointer (1);
            const auto* right = frame.getReadPointer (2);
            float difference = 0.0f;

            for (int i = 0; i < F; ++i)
                difference += std::abs (left[i] - right[i]);

            stereo = difference / (float) F > 0.01f;
        }

        setProgress (((double) K + (double) k * G) * progressScale * 0.7);
    }

    request.isStereo = stereo;

    if (stopRequested())
        return;

    // Pass 2: the remaining frame features.
    main.prepare();

    for (int k = 0; k < n; ++k)
    {
        if (stopRequested())
            return;

        main.readFrame (frame, k * G);
        features.addCentreEnergy (frame.getReadPointer (0), F);
        setProgress (((double) K + (double) k * G) * progressScale * 0.1 + 0.7);
    }

    const auto spectralChange = features.spectralChange();
    const auto energyChange = features.energyChange();

    // Paths never run through an anchor.
    auto anchorFrames = findAnchorFrames (spectralChange);

    PitchTrackState track (F, G, parameters.maxLag);
    selectPitchTrack (detector, track, anchorFrames);
    detector.candidates = {};
    detector.candidateFeatures = {};
    detector.voicingFeatures = {};

    // Pass 3: harmonic refinement on the raw frames.
    juce::AudioBuffer<float> monoFrame (1, F);
    main.prepare();

    for (int k = 0; k < n; ++k)
    {
        if (stopRequested())
            return;

        main.readFrame (monoFrame, k * G);
        refineFramePeriod (track, k * G, monoFrame.getReadPointer (0));
        setProgress (((double) K + (double) k * G) * progressScale * 0.2 + 0.8);
    }

    auto curves = finishPitchTrack (track, detector.minDifference, u);
    request.fundamentalBins = std::move (curves.fundamentalBins);
    request.voicedFlags = std::move (curves.voicedFlags);
    request.silentFlags = std::move (track.silentFlags);
    request.unvoicedSegments = std::move (track.unvoicedSegments);
    request.sibilantHarmonics = std::move (track.sibilantHarmonics);
    request.peakLevel = std::move (detector.peakLevel);
    request.zeroCrossingRate = std::move (detector.zeroCrossingRate);
    request.peakLevelCopy = std::move (detector.peakLevelCopy);

    if (stopRequested())
        return;

    // Note boundaries.
    const auto roughness = computeLevelRoughness (request.peakLevel);
    const auto pitchVariation = computePitchVariation (request.fundamentalBins);
    const auto strength = computeBoundaryStrength (spectralChange, energyChange, pitchVariation, roughness,
                                                   request.voicedFlags, request.peakLevelCopy);
    const auto boundaries = detectNoteBoundaries (strength.strong, request.peakLevel, request.voicedFlags,
                                                  request.silentFlags, (int) request.fundamentalBins.size());
    request.notes = makeAnalysedNotes (boundaries);
    request.boundaryStrength = normaliseBoundaryStrength (strength.strong);
    request.boundaryStrengthAlt = strength.light;
    request.boundaryStrengthAlt.push_back (0.0f);

    if (stopRequested())
        return;

    setProgress (1.0);

    if (! stopRequested() && task != nullptr)
        task->storeResult (request);
}

} // namespace kaloret
