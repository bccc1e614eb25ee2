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
#include "engine/dsp/TargetClones.h"
#include "engine/threads/PoolWorkGroup.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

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
    // Frames handed to the pool's threads at a time: enough to keep every slot busy, few
    // enough that a batch's samples and spectra stay in the caches when few threads share
    // it (at 512 frames they are tens of megabytes). The numbers do not depend on it.
    int batchFramesFor (int slots)
    {
        return std::clamp (64 * slots, 64, 512);
    }

    /** One hop of the low-passed signal: from zero, the parts added in their order, sixteen
        samples at a time kept in registers through all the parts. Each sample takes the
        same additions in the same order as adding part after part over the whole hop. */
    KALORET_VECTOR_CLONES
    void sumHop (float* __restrict hop, const float* const* parts, int count, int length)
    {
        constexpr int lanes = 16;
        int j = 0;

        for (; j + lanes <= length; j += lanes)
        {
            float sums[lanes] = {};

            for (int p = 0; p < count; ++p)
                for (int q = 0; q < lanes; ++q)
                    sums[q] += parts[p][j + q];

            for (int q = 0; q < lanes; ++q)
                hop[j + q] = sums[q];
        }

        for (; j < length; ++j)
        {
            float sum = 0.0f;

            for (int p = 0; p < count; ++p)
                sum += parts[p][j];

            hop[j] = sum;
        }
    }

    /** out = in * scale over count samples. */
    KALORET_VECTOR_CLONES
    void scaleInto (float* __restrict out, const float* __restrict in, float scale, int count)
    {
        for (int i = 0; i < count; ++i)
            out[i] = in[i] * scale;
    }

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

    /** Frames of frameSize samples kept by index modulo a capacity. Every frame is written
        before it is read, so the store starts unset: its pages are touched first by the
        threads that write them, not all at once by the job's thread. */
    struct FrameStore
    {
        FrameStore (int capacityToUse, int frameLength)
            : capacity (capacityToUse), length (frameLength),
              samples (new float[(size_t) capacityToUse * (size_t) frameLength])
        {
        }

        float* operator[] (int index) noexcept   { return samples.get() + (size_t) (index % capacity) * (size_t) length; }

        const int capacity, length;
        std::unique_ptr<float[]> samples;
    };

    /** Consecutive frames of a clip reader, which overlap, kept as the stretch of samples
        they cover, in every channel the reader gives: frame f starts (f - first) hops into
        it. Each frame after the first adds only its last hop. */
    struct FrameStretch
    {
        FrameStretch (int channels, int maxFrames, int frameLength, int hopLength)
            : frameSize (frameLength), hopSize (hopLength),
              samples (channels, (maxFrames - 1) * hopLength + frameLength)
        {
        }

        /** Holds frames from .. to - 1: those before end copied from other, which holds them
            and was filled last from the reader, the others read. */
        void fill (ResampledClipReader& reader, int from, int to, const FrameStretch* other = nullptr, int end = 0)
        {
            first = from;
            end = other != nullptr ? std::max (from, end) : from;

            if (end > from)
                for (int ch = 0; ch < samples.getNumChannels(); ++ch)
                    std::copy_n (other->frame (from, ch), (size_t) (end - 1 - from) * (size_t) hopSize + (size_t) frameSize,
                                 samples.getWritePointer (ch));

            for (int f = end; f < to; ++f)
                reader.readFrameInto (samples, (f - first) * hopSize, f * hopSize, f > first);
        }

        const float* frame (int f, int channel = 0) const noexcept
        {
            return samples.getReadPointer (channel) + (size_t) (f - first) * (size_t) hopSize;
        }

        const int frameSize, hopSize;
        int first = 0;
        juce::AudioBuffer<float> samples;
    };

    /** Per item of a batch: the number of the batch that finished it last. Items are
        handed out in order, so one that waits for earlier items of its batch waits only for
        items that are already being done. */
    class DoneMarks
    {
    public:
        explicit DoneMarks (int count) : marks (new std::atomic<int>[(size_t) count])
        {
            for (int i = 0; i < count; ++i)
                marks[(size_t) i].store (-1, std::memory_order_relaxed);
        }

        void markDone (int item, int batch) noexcept   { marks[(size_t) item].store (batch, std::memory_order_release); }

        /** Waits until items from .. to - 1 are done in the batch; false once stopped says so. */
        template <typename Stopped>
        bool waitFor (int from, int to, int batch, const Stopped& stopped) const
        {
            for (int i = std::max (0, from); i < to; ++i)
                for (int spins = 0; marks[(size_t) i].load (std::memory_order_acquire) != batch; ++spins)
                {
                    if (stopped())
                        return false;

                    if (spins >= 64)
                        std::this_thread::yield();
                }

            return true;
        }

    private:
        std::unique_ptr<std::atomic<int>[]> marks;
    };
}

bool PitchTrackThreadJob::readFailed (const ResampledClipReader& reader)
{
    const auto* view = reader.getSourceView();
    return view != nullptr && view->hasFailedRead();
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

    ResampledClipReader main (F, G, u);

    if (request.reader != nullptr)
        main.setReader (request.reader, false);

    main.prepare();
    const auto L = main.totalLength();
    request.tailPadding = computeTailPadding (L, F, G);
    const auto n = countAnalysisFrames (L, G);
    const auto progressScale = 1.0 / ((double) L + (double) K);

    // Every thread that helps gets its own transforms and buffers, made the first time it
    // helps, on its own thread; slot 0's detector and frame features also collect the
    // clip's lists.
    PoolWorkGroup group;
    const auto stopCheck = [this] { return stopRequested(); };
    std::vector<std::unique_ptr<WorkSlot>> slots ((size_t) group.getNumSlots());
    slots[0] = std::make_unique<WorkSlot> (parameters, high ? 2 : 1);
    const int batchFrames = batchFramesFor (group.getNumSlots());

    // The refinement pass keeps only its raw frames and their results: it takes longer
    // batches, which leave fewer ends where threads wait for the last frame.
    const int refinementBatchFrames = 2 * batchFrames;

    auto slotFor = [&] (int slot) -> WorkSlot&
    {
        auto& work = slots[(size_t) slot];

        if (work == nullptr)
            work = std::make_unique<WorkSlot> (parameters, high ? 2 : 1);

        return *work;
    };

    auto& detector = slots[0]->detector;
    auto& features = slots[0]->features;
    jassert (features.frameSize == F);

    // The filter windows each raw frame as the detector does; its spectrum of frame k is the
    // detector's raw spectrum of frame k. Hop h of the low-passed signal is the sum, in frame
    // order and starting from zero, of the filtered frames h - B + 1 .. h that cover it, each
    // scaled on its own; the low-passed frame k is hops k .. k + B - 1.
    const auto B = slots[0]->filter.getBlockCount();
    jassert (B * G == F);
    const auto capacity = batchFrames + B;
    // The raw frames are real: their spectra are kept as bins 0 .. F / 2.
    const auto spectrumFloats = 2 * slots[0]->filter.getNumSpectrumBins();
    FrameStore spectra (capacity, spectrumFloats), filtered (capacity, F), hops (capacity, G);
    // The spectral-change comparisons are worked out on the pool, each frame against the 26
    // frames 14 to 39 before it, and kept in order by the frame features.
    constexpr int keptBins = FrameFeatureAnalyser::keptBins, compared = FrameFeatureAnalyser::comparedFrames;
    const auto keptCapacity = batchFrames + FrameFeatureAnalyser::similarityEndOffset;
    FrameStore keptSpectra (keptCapacity, keptBins), comparisons (batchFrames, compared);
    std::vector<CorrelationSums> keptSums ((size_t) keptCapacity);
    constexpr int compareBlockFrames = 16;
    // Hop h is complete once the filter has had frame h.
    constexpr int hopsPerItem = 32;

    std::vector<PitchDetector::FrameMeasures> measures ((size_t) batchFrames);
    std::vector<TrackScoreStream::FrameDecision> decisions ((size_t) batchFrames);
    std::vector<float> energies ((size_t) batchFrames);
    std::vector<char> stereoFrames ((size_t) batchFrames);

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

    const bool twoChannels = request.reader != nullptr && main.getNumChannels() == 2;
    bool stereo = false;

    // Pass 1: period detection on the low-passed and the raw frame, and the frame features.
    // Batch b holds the detector's frames [k0, k1) and the filter's frames [filterStart,
    // filterEnd), the ones whose hops its low-passed frames complete; its frames are read
    // while the threads work on batch b - 1.
    const auto batches = (n + batchFrames - 1) / batchFrames;
    auto batchStart = [&] (int b) { return b * batchFrames; };
    auto batchEnd = [&] (int b) { return std::min (n, (b + 1) * batchFrames); };
    auto filterStartOf = [&] (int b) { return b == 0 ? 0 : batchStart (b) + B - 1; };
    auto filterEndOf = [&] (int b) { return batchEnd (b) + B - 1; };

    FrameStretch pass1Frames[] { { twoChannels ? 3 : 1, batchFrames + B - 1, F, G },
                                 { twoChannels ? 3 : 1, batchFrames + B - 1, F, G } };

    auto readPass1Batch = [&] (int b)
    {
        if (b < batches)
            pass1Frames[b % 2].fill (main, batchStart (b), filterEndOf (b),
                                     b == 0 ? nullptr : &pass1Frames[(b - 1) % 2], filterEndOf (b - 1));
    };

    // Each batch is one run of the pool: the filter's frames, the hop sums, the detector's
    // frames and the comparisons, each waiting for the items before it that it reads, and
    // the scores of the frames the batch before made ready.
    const auto filterItems = batchFrames + B - 1;
    DoneMarks filterDone (filterItems), sumDone ((filterItems + hopsPerItem - 1) / hopsPerItem), measureDone (batchFrames);

    readPass1Batch (0);

    for (int b = 0; b < batches; ++b)
    {
        const auto k0 = batchStart (b), k1 = batchEnd (b);
        const auto filterStart = filterStartOf (b), filterEnd = filterEndOf (b);
        const auto& frames = pass1Frames[b % 2];
        const auto scoreFirst = scores.getScoredEnd(), scoreEnd = scores.getReadyEnd();

        const auto sumsAt = filterEnd - filterStart;
        const auto measuresAt = sumsAt + (filterEnd - filterStart + hopsPerItem - 1) / hopsPerItem;
        const auto comparisonsAt = measuresAt + (k1 - k0);
        const auto scoresAt = comparisonsAt + (k1 - k0 + compareBlockFrames - 1) / compareBlockFrames;
        const auto items = scoresAt + (scoreEnd - scoreFirst + scoreBlockFrames - 1) / scoreBlockFrames;

        const bool ranAll = group.run (items, [&] (int item, int slot)
        {
            if (item < sumsAt)
            {
                const auto f = filterStart + item;
                auto& filter = slotFor (slot).filter;
                filter.transformFrame (frames.frame (f), spectra[f]);

                scaleInto (filtered[f], filter.getFilteredFrame(), filter.getOutputScale(), F);

                filterDone.markDone (item, b);
            }
            else if (item < measuresAt)
            {
                const auto first = filterStart + (item - sumsAt) * hopsPerItem;
                const auto end = std::min (filterEnd, first + hopsPerItem);

                if (! filterDone.waitFor (first - B + 1 - filterStart, end - filterStart, b, stopCheck))
                    return;

                std::vector<const float*> parts ((size_t) B);

                for (int h = first; h < end; ++h)
                {
                    int count = 0;

                    for (int f = std::max (0, h - B + 1); f <= h; ++f)
                        parts[(size_t) count++] = filtered[f] + (size_t) (h - f) * (size_t) G;

                    sumHop (hops[h], parts.data(), count, G);
                }

                sumDone.markDone (item - sumsAt, b);
            }
            else if (item < comparisonsAt)
            {
                const auto m = item - measuresAt;
                const auto k = k0 + m;

                // Its spectrum and the hops of its low-passed frame.
                if (! filterDone.waitFor (k - filterStart, k - filterStart + 1, b, stopCheck)
                    || ! sumDone.waitFor ((std::max (k, filterStart) - filterStart) / hopsPerItem,
                                          (k + B - 1 - filterStart) / hopsPerItem + 1, b, stopCheck))
                    return;

                auto& work = slotFor (slot);
                const float* lowPassed = hops[k];

                // The detector reads the hops in place unless they wrap round the store.
                if (k % hops.capacity + B > hops.capacity)
                {
                    for (int i = 0; i < B; ++i)
                        std::copy_n (hops[k + i], G, work.lowPassed.data() + (size_t) i * (size_t) G);

                    lowPassed = work.lowPassed.data();
                }

                measures[(size_t) m] = work.detector.measureFrame (frames.frame (k), lowPassed, high, spectra[k]);
                keptSums[(size_t) (k % keptCapacity)] = FrameFeatureAnalyser::measureKeptSpectrum (spectra[k], keptSpectra[k]);
                decisions[(size_t) m] = TrackScoreStream::decideFrame (measures[(size_t) m], parameters.maxLag);
                energies[(size_t) m] = work.features.measureCentreEnergy (frames.frame (k), F);

                if (twoChannels && ! stereo)
                {
                    const auto* left = frames.frame (k, 1);
                    const auto* right = frames.frame (k, 2);
                    float difference = 0.0f;

                    for (int i = 0; i < F; ++i)
                        difference += std::abs (left[i] - right[i]);

                    stereoFrames[(size_t) m] = difference / (float) F > 0.01f;
                }

                measureDone.markDone (m, b);
            }
            else if (item < scoresAt)
            {
                const auto first = k0 + (item - comparisonsAt) * compareBlockFrames;
                const auto end = std::min (k1, first + compareBlockFrames);

                if (! measureDone.waitFor (first - FrameFeatureAnalyser::similarityEndOffset + 1 - k0, end - k0, b, stopCheck))
                    return;

                for (int j = first; j < end; ++j)
                {
                    const auto earliest = j - FrameFeatureAnalyser::similarityEndOffset + 1;
                    auto* out = comparisons[j - k0];

                    for (int i = std::max (0, earliest); i <= j - FrameFeatureAnalyser::similarityFirstOffset; ++i)
                        out[i - earliest] = correlationCoefficient (keptSpectra[i], keptSums[(size_t) (i % keptCapacity)],
                                                                    keptSpectra[j], keptSums[(size_t) (j % keptCapacity)], keptBins);
                }
            }
            else
            {
                const auto a = scoreFirst + (item - scoresAt) * scoreBlockFrames;
                scores.scoreFrames (a, std::min (scoreEnd, a + scoreBlockFrames), detector.candidates);
            }
        }, stopCheck, [&] { readPass1Batch (b + 1); });

        if (! ranAll || stopRequested())
            return;

        scores.finishScoring (scoreEnd);

        for (int k = k0; k < k1; ++k)
        {
            if (stopRequested())
                return;

            const auto m = (size_t) (k - k0);
            auto& frameMeasures = measures[m];
            scores.addFrame (decisions[m], std::move (frameMeasures.features));
            detector.appendFrame (std::move (frameMeasures), false);
            features.addKeptSpectrum (keptSpectra[k], keptSums[(size_t) (k % keptCapacity)], comparisons[k - k0]);
            features.energies.push_back (energies[m]);
            stereo = stereo || (twoChannels && stereoFrames[m] != 0);
            setProgress (((double) K + (double) k * G) * progressScale * 0.8);
        }
    }

    if (! scoreReadyFrames() || readFailed (main))
        return;

    request.isStereo = stereo;
    measures = {};

    if (stopRequested())
        return;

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

    // Pass 2: harmonic refinement on the raw frames.
    main.prepare();
    std::vector<RefinedPeriod> refined ((size_t) refinementBatchFrames);
    const auto trackFrames = track.getNumFrames();
    FrameStretch rawFrames[] { { 1, refinementBatchFrames, F, G }, { 1, refinementBatchFrames, F, G } };
    const auto refinementBatches = (n + refinementBatchFrames - 1) / refinementBatchFrames;
    auto refinementStart = [&] (int b) { return b * refinementBatchFrames; };
    auto refinementEnd = [&] (int b) { return std::min (n, (b + 1) * refinementBatchFrames); };

    auto readPass2Batch = [&] (int b)
    {
        if (b < refinementBatches)
            rawFrames[b % 2].fill (main, refinementStart (b), refinementEnd (b));
    };

    readPass2Batch (0);

    for (int b = 0; b < refinementBatches; ++b)
    {
        const auto k0 = refinementStart (b), k1 = refinementEnd (b);
        const auto& frames = rawFrames[b % 2];

        if (! group.run (k1 - k0, [&] (int item, int slot)
            {
                const auto k = k0 + item;

                if (k < trackFrames)
                    refined[(size_t) item] = measureFramePeriod (track, slotFor (slot).refinement, k, frames.frame (k));
            }, stopCheck, [&] { readPass2Batch (b + 1); }))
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

    // Zeros in place of samples the reader could not give are no analysis of the clip.
    if (! stopRequested() && ! readFailed (main) && task != nullptr)
        task->storeResultOf (*this, request);
}

} // namespace kaloret
