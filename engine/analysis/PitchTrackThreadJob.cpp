#include "engine/analysis/PitchTrackThreadJob.h"

#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/dsp/CorrelationCoefficient.h"
#include "engine/dsp/FFTLowPassFilter.h"
#include "engine/analysis/FrameFeatureAnalyser.h"
#include "engine/analysis/NoteBoundaryDetection.h"
#include "engine/analysis/PitchDetector.h"
#include "engine/analysis/PitchRefinement.h"
#include "engine/analysis/PitchTrackResultStore.h"
#include "engine/analysis/PitchTrackSelection.h"
#include "engine/analysis/PitchTrackState.h"
#include "engine/analysis/TrackScoreStream.h"
#include "engine/dsp/ResampledClipReader.h"
#include "engine/threads/PoolWorkGroup.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <memory>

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

namespace
{
    // Frames handed to the pool's threads at a time: enough to keep them busy, few enough
    // that the frames' samples and spectra stay small beside the clip's lists.
    constexpr int batchFrames = 256;

    /** The work buffers of one thread of an analysis. */
    struct WorkSlot
    {
        WorkSlot (const AnalysisParameters& p, int featureScale)
            : filter (p.lowPassCutoff, p.frameSize, p.hopSize),
              detector (p.frameSize, p.hopSize, p.maxLag, p.minLag),
              features (featureScale),
              refinement (p.frameSize),
              lowPassed ((size_t) p.frameSize)
        {
        }

        FFTLowPassFilter filter;
        PitchDetector detector;
        FrameFeatureAnalyser features;
        PitchTrackState::RefinementBuffers refinement;
        std::vector<float> lowPassed;
    };

    /** Frames of frameSize samples kept by index modulo a capacity. */
    struct FrameStore
    {
        FrameStore (int capacityToUse, int frameLength)
            : capacity (capacityToUse), length (frameLength), samples ((size_t) capacityToUse * (size_t) frameLength)
        {
        }

        float* operator[] (int index) noexcept   { return samples.data() + (size_t) (index % capacity) * (size_t) length; }

        const int capacity, length;
        std::vector<float> samples;
    };

    /** Consecutive frames of a clip reader, which overlap, kept as the stretch of samples
        they cover: frame f starts (f - first) hops into it. A frame read one hop after the
        one before adds only its last hop. */
    struct FrameStream
    {
        FrameStream (int maxFrames, int frameLength, int hopLength)
            : frameSize (frameLength), hopSize (hopLength),
              samples ((size_t) (maxFrames - 1) * (size_t) hopLength + (size_t) frameLength)
        {
        }

        /** Starts again with frame f. */
        void restart (int f) noexcept   { first = f; }

        /** Keeps frame f (f = first, or one after the frame kept last). */
        void keep (int f, const float* frame) noexcept
        {
            auto* destination = samples.data() + (size_t) (f - first) * (size_t) hopSize;

            if (f == first)
                std::copy_n (frame, frameSize, destination);
            else
                std::copy_n (frame + frameSize - hopSize, hopSize, destination + frameSize - hopSize);
        }

        const float* operator[] (int f) const noexcept   { return samples.data() + (size_t) (f - first) * (size_t) hopSize; }

        const int frameSize, hopSize;
        int first = 0;
        std::vector<float> samples;
    };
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

    // Every thread that helps gets its own transforms and buffers; slot 0's detector and
    // frame features also collect the clip's lists.
    PoolWorkGroup group;
    const auto stopCheck = [this] { return stopRequested(); };
    std::vector<std::unique_ptr<WorkSlot>> slots;

    for (int i = 0; i < group.getNumSlots(); ++i)
        slots.push_back (std::make_unique<WorkSlot> (parameters, high ? 2 : 1));

    auto& detector = slots[0]->detector;
    auto& features = slots[0]->features;
    jassert (features.frameSize == F);

    // The filter windows each raw frame as the detector does; its spectrum of frame k is the
    // detector's raw spectrum of frame k. Hop h of the low-passed signal is the sum, in frame
    // order and starting from zero, of the filtered frames h - B + 1 .. h that cover it, each
    // scaled on its own; the low-passed frame k is hops k .. k + B - 1.
    const auto B = slots[0]->filter.getBlockCount();
    const auto capacity = batchFrames + B;
    // The raw frames are real: their spectra are kept as bins 0 .. F / 2.
    const auto spectrumFloats = 2 * slots[0]->filter.getNumSpectrumBins();
    FrameStore spectra (capacity, spectrumFloats), filtered (capacity, F), hops (capacity, G);
    // Batch b's frames are read while the threads work on batch b - 1: two of each.
    FrameStream aheadFrames[] { { batchFrames + B, F, G }, { batchFrames + B, F, G } };
    FrameStream rawFrames[] { { batchFrames, F, G }, { batchFrames, F, G } };
    // The spectral-change comparisons are worked out on the pool, each frame against the 26
    // frames 14 to 39 before it, and kept in order by the frame features.
    constexpr int keptBins = FrameFeatureAnalyser::keptBins, compared = FrameFeatureAnalyser::comparedFrames;
    const auto keptCapacity = batchFrames + FrameFeatureAnalyser::similarityEndOffset;
    FrameStore keptSpectra (keptCapacity, keptBins), comparisons (batchFrames, compared);
    std::vector<CorrelationSums> keptSums ((size_t) keptCapacity);
    constexpr int compareBlockFrames = 16;

    std::vector<PitchDetector::FrameMeasures> measures ((size_t) batchFrames);
    std::vector<TrackScoreStream::FrameDecision> decisions ((size_t) batchFrames);

    // Track selection's network scores are worked out as the frames arrive, so that each
    // frame's candidate features are dropped once no later score needs them.
    TrackScoreStream scores (n, parameters.maxLag, F);
    constexpr int scoreBlockFrames = 8;

    auto scoreReadyFrames = [&]
    {
        const auto first = scores.getScoredEnd();
        const auto end = scores.getReadyEnd();
        const auto blocks = (end - first + scoreBlockFrames - 1) / scoreBlockFrames;

        if (! group.run (blocks, [&] (int block, int)
            {
                const auto a = first + block * scoreBlockFrames;
                scores.scoreFrames (a, std::min (end, a + scoreBlockFrames), detector.candidates);
            }, stopCheck))
            return false;

        scores.finishScoring (end);
        return true;
    };

    juce::AudioBuffer<float> ahead (1, F);

    ResampledClipReader main (F, G, u);

    if (request.reader != nullptr)
        main.setReader (request.reader, false);

    main.prepare();
    const bool twoChannels = request.reader != nullptr && main.getNumChannels() == 2;
    juce::AudioBuffer<float> frame (twoChannels ? 3 : 1, F);
    bool stereo = false;

    // Pass 1: period detection on the low-passed and the raw frame. Batch b holds the
    // detector's frames [k0, k1) and the filter's frames [filterStart, filterEnd), the ones
    // whose hops its low-passed frames complete.
    const auto batches = (n + batchFrames - 1) / batchFrames;
    auto batchStart = [&] (int b) { return b * batchFrames; };
    auto batchEnd = [&] (int b) { return std::min (n, (b + 1) * batchFrames); };
    auto filterStartOf = [&] (int b) { return b == 0 ? 0 : batchStart (b) + B - 1; };
    auto filterEndOf = [&] (int b) { return batchEnd (b) + B - 1; };

    auto readPass1Batch = [&] (int b)
    {
        if (b >= batches)
            return;

        auto& aheadStream = aheadFrames[b % 2];
        aheadStream.restart (filterStartOf (b));

        for (int f = filterStartOf (b); f < filterEndOf (b); ++f)
        {
            lookAhead.readFrame (ahead, f * G);
            aheadStream.keep (f, ahead.getReadPointer (0));
        }

        auto& rawStream = rawFrames[b % 2];
        rawStream.restart (batchStart (b));

        for (int k = batchStart (b); k < batchEnd (b); ++k)
        {
            main.readFrame (frame, k * G);
            rawStream.keep (k, frame.getReadPointer (0));

            if (twoChannels && ! stereo)
            {
                const auto* left = frame.getReadPointer (1);
                const auto* right = frame.getReadPointer (2);
                float difference = 0.0f;

                for (int i = 0; i < F; ++i)
                    difference += std::abs (left[i] - right[i]);

                stereo = difference / (float) F > 0.01f;
            }
        }
    };

    readPass1Batch (0);

    for (int b = 0; b < batches; ++b)
    {
        const auto k0 = batchStart (b), k1 = batchEnd (b);
        const auto filterStart = filterStartOf (b), filterEnd = filterEndOf (b);
        const auto& aheadStream = aheadFrames[b % 2];
        const auto& rawStream = rawFrames[b % 2];

        const bool filteredAll = group.run (filterEnd - filterStart, [&] (int item, int slot)
        {
            const auto f = filterStart + item;
            auto& filter = slots[(size_t) slot]->filter;
            filter.transformFrame (aheadStream[f]);
            std::copy_n (filter.getFrameSpectrum(), spectrumFloats, spectra[f]);

            const auto* y = filter.getFilteredFrame();
            const auto scale = filter.getOutputScale();
            auto* out = filtered[f];

            for (int i = 0; i < F; ++i)
                out[i] = y[i] * scale;
        }, stopCheck);

        if (! filteredAll)
            return;

        // Hop h is complete once the filter has had frame h.
        constexpr int hopsPerItem = 32;

        const bool summedAll = group.run ((filterEnd - filterStart + hopsPerItem - 1) / hopsPerItem, [&] (int item, int)
        {
            const auto first = filterStart + item * hopsPerItem;

            for (int h = first; h < std::min (filterEnd, first + hopsPerItem); ++h)
            {
                auto* hop = hops[h];
                std::fill (hop, hop + G, 0.0f);

                for (int f = std::max (0, h - B + 1); f <= h; ++f)
                {
                    const auto* part = filtered[f] + (size_t) (h - f) * (size_t) G;

                    for (int j = 0; j < G; ++j)
                        hop[j] += part[j];
                }
            }
        }, stopCheck);

        if (! summedAll)
            return;

        const bool measuredAll = group.run (k1 - k0, [&] (int item, int slot)
        {
            const auto k = k0 + item;
            auto& work = *slots[(size_t) slot];

            for (int i = 0; i < B; ++i)
                std::copy_n (hops[k + i], G, work.lowPassed.data() + (size_t) i * (size_t) G);

            measures[(size_t) item] = work.detector.measureFrame (rawStream[k], work.lowPassed.data(), high, spectra[k]);
            keptSums[(size_t) (k % keptCapacity)] = FrameFeatureAnalyser::measureKeptSpectrum (spectra[k], keptSpectra[k]);
            decisions[(size_t) item] = TrackScoreStream::decideFrame (measures[(size_t) item], parameters.maxLag);
        }, stopCheck, [&] { readPass1Batch (b + 1); });

        if (! measuredAll)
            return;

        const bool comparedAll = group.run ((k1 - k0 + compareBlockFrames - 1) / compareBlockFrames, [&] (int item, int)
        {
            const auto first = k0 + item * compareBlockFrames;

            for (int j = first; j < std::min (k1, first + compareBlockFrames); ++j)
            {
                const auto earliest = j - FrameFeatureAnalyser::similarityEndOffset + 1;
                auto* out = comparisons[j - k0];

                for (int i = std::max (0, earliest); i <= j - FrameFeatureAnalyser::similarityFirstOffset; ++i)
                    out[i - earliest] = correlationCoefficient (keptSpectra[i], keptSums[(size_t) (i % keptCapacity)],
                                                                keptSpectra[j], keptSums[(size_t) (j % keptCapacity)], keptBins);
            }
        }, stopCheck);

        if (! comparedAll)
            return;

        for (int k = k0; k < k1; ++k)
        {
            if (stopRequested())
                return;

            auto& frameMeasures = measures[(size_t) (k - k0)];
            scores.addFrame (decisions[(size_t) (k - k0)], std::move (frameMeasures.features));
            detector.appendFrame (std::move (frameMeasures), false);
            features.addKeptSpectrum (keptSpectra[k], keptSums[(size_t) (k % keptCapacity)], comparisons[k - k0]);
            setProgress (((double) K + (double) k * G) * progressScale * 0.7);
        }

        if (! scoreReadyFrames())
            return;
    }

    request.isStereo = stereo;
    measures = {};

    if (stopRequested())
        return;

    // Pass 2: the remaining frame features.
    main.prepare();
    std::vector<float> energies ((size_t) batchFrames);

    auto readBatch = [&] (int b, juce::AudioBuffer<float>& buffer)
    {
        if (b >= batches)
            return;

        auto& rawStream = rawFrames[b % 2];
        rawStream.restart (batchStart (b));

        for (int k = batchStart (b); k < batchEnd (b); ++k)
        {
            main.readFrame (buffer, k * G);
            rawStream.keep (k, buffer.getReadPointer (0));
        }
    };

    readBatch (0, frame);

    for (int b = 0; b < batches; ++b)
    {
        const auto k0 = batchStart (b), k1 = batchEnd (b);
        const auto& rawStream = rawFrames[b % 2];

        if (! group.run (k1 - k0, [&] (int item, int slot)
            {
                energies[(size_t) item] = slots[(size_t) slot]->features.measureCentreEnergy (rawStream[k0 + item], F);
            }, stopCheck, [&] { readBatch (b + 1, frame); }))
            return;

        for (int k = k0; k < k1; ++k)
        {
            if (stopRequested())
                return;

            features.energies.push_back (energies[(size_t) (k - k0)]);
            setProgress (((double) K + (double) k * G) * progressScale * 0.1 + 0.7);
        }
    }

    const auto spectralChange = features.spectralChange();
    const auto energyChange = features.energyChange();

    // Paths never run through an anchor.
    auto anchorFrames = findAnchorFrames (spectralChange);

    PitchTrackState track (F, G, parameters.maxLag);
    selectLinkedPitchTrack (PitchTrackInput::of (detector), track, anchorFrames,
                            std::move (scores.candidateLags), std::move (scores.links));
    detector.candidates = {};
    detector.candidateFeatures = {};
    detector.voicingFeatures = {};

    // Pass 3: harmonic refinement on the raw frames.
    juce::AudioBuffer<float> monoFrame (1, F);
    main.prepare();
    std::vector<RefinedPeriod> refined ((size_t) batchFrames);
    const auto trackFrames = track.getNumFrames();

    readBatch (0, monoFrame);

    for (int b = 0; b < batches; ++b)
    {
        const auto k0 = batchStart (b), k1 = batchEnd (b);
        const auto& rawStream = rawFrames[b % 2];

        if (! group.run (k1 - k0, [&] (int item, int slot)
            {
                const auto k = k0 + item;

                if (k < trackFrames)
                    refined[(size_t) item] = measureFramePeriod (track, slots[(size_t) slot]->refinement, k, rawStream[k]);
            }, stopCheck, [&] { readBatch (b + 1, monoFrame); }))
            return;

        for (int k = k0; k < k1; ++k)
        {
            if (stopRequested())
                return;

            if (k < trackFrames)
            {
                track.refinedLag[(size_t) k] = refined[(size_t) (k - k0)].lag;
                track.harmonicProminence.push_back (refined[(size_t) (k - k0)].harmonicProminence);
            }

            setProgress (((double) K + (double) k * G) * progressScale * 0.2 + 0.8);
        }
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
    const auto roughness = computeLevelRoughness (computeRoughnessLevel (request.peakLevel, request.fundamentalBins,
                                                                          request.voicedFlags, F, G));
    const auto pitchVariation = computePitchVariation (request.fundamentalBins);
    const auto strength = computeBoundaryStrength (spectralChange, energyChange, pitchVariation, roughness,
                                                   request.voicedFlags, request.peakLevelCopy);
    const auto boundaries = detectNoteBoundaries (strength.strong, request.peakLevel, request.voicedFlags,
                                                  request.silentFlags, request.fundamentalBins,
                                                  (int) request.fundamentalBins.size());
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
