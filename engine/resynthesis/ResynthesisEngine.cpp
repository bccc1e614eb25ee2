// The hop loops run over runtime lengths; let the vectoriser weigh them as at -O3, without
// contraction into fused multiply-adds (every build is to give the same bits).
#if defined(__clang__)
 #pragma clang fp contract(off)
#else
 #pragma GCC optimize ("vect-cost-model=dynamic", "fp-contract=off")
#endif

#include "engine/resynthesis/ResynthesisEngine.h"

#include "engine/resynthesis/ResynthesisConstants.h"
#include "engine/resynthesis/ResynthesisKernels.h"
#include "engine/dsp/Windows.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    // Rounds down for other values: 32 and 48 both give 5. Inputs below 2 give 0.
    int log2Of (int powerOfTwo)
    {
        int order = 0;
        while ((1 << (order + 1)) <= powerOfTwo)
            ++order;
        return order;
    }

    constexpr size_t floatsPerCacheLine = 16;

    // Floats from p to the next 64-byte boundary.
    size_t floatsToCacheLine (const float* p)
    {
        // An address 48 bytes past a boundary needs 16 more bytes, so 4 floats; the outer modulo
        // turns a full 64 into 0 when p is already aligned.
        const auto address = reinterpret_cast<std::uintptr_t> (p);
        return ((64 - address % 64) % 64) / sizeof (float);
    }

    template <typename Vector>
    size_t bytesOf (const Vector& v)
    {
        // Counts capacity rather than size, since that is what the vector holds on the heap.
        return v.capacity() * sizeof (typename Vector::value_type);
    }
}

//==============================================================================
ResynthesisEngine::ResynthesisEngine (int frameSizeToUse, int hopSizeToUse, int maxHarmonicsToUse,
                                      float minimumFundamentalBin, float maximumFundamentalBin)
    : frameSize (std::max (resynthesis::subBlocksPerFrame, frameSizeToUse)),
      hopSize (std::max (1, hopSizeToUse)),
      maxHarmonics (std::max (1, maxHarmonicsToUse)),
      halfFrame (frameSize / 2),
      subBlock (frameSize / resynthesis::subBlocksPerFrame),
      lockWindow (halfFrame / subBlock),
      historyLength ((halfFrame + 2 * frameSize) / subBlock),
      blockCapacity (frameSize / 4 + 1),
      ringLength (halfFrame / hopSize + 1),
      blockStride (strideForBlock (blockCapacity - 1))
{
    const auto N = (size_t) frameSize;
    const auto K = (size_t) maxHarmonics;
    const auto segment = (size_t) (2 * hopSize);
    const auto track = (size_t) (hopSize + 1);
    const auto ring = (size_t) ringLength;
    const auto capacity = (size_t) blockCapacity;

    analysisWindow.resize (N);
    analysisWindowDouble.resize (2 * N);
    fillHannWindow (frameSize, analysisWindow.data());
    fillHannWindow (2 * frameSize, analysisWindowDouble.data());
    fadeWindow.resize (2 * capacity);

    // Twice the frame, because high-rate frames are 2 N samples long and share these buffers with
    // the normal ones.
    frameBuffer.resize (2 * N);
    // Serves as the imaginary input of the forward transforms, so it must stay zero.
    zeroBuffer.assign (2 * N, 0.0f);
    spectrumReal.resize (2 * N);
    spectrumImag.resize (2 * N);
    transform = std::make_unique<RealFFT> (frameSize, true);
    transformDouble = std::make_unique<RealFFT> (2 * frameSize, true);

    // One evaluator per power of two, in rising order; evaluatorFor turns a size into an index on
    // the strength of that order.
    for (int size = resynthesis::smallestTransformSize; size <= frameSize; size *= 2)
        evaluators.push_back (std::make_unique<BandSegmentEvaluator> (size, hopSize, frameSize));

    bandSizes.resize (K);
    bandHalfLengths.resize (K);
    bandEdges.resize (K + 2);
    coefficientsReal.resize (N);
    coefficientsImag.resize (N);

    // Three slots, each with a real and an imaginary part of two hops.
    fundamentalRing.assign (resynthesis::ringSlots * 2 * segment, 0.0f);
    bandPending.assign (K * 2 * (size_t) (hopSize / 2), 0.0f);
    bandTail.assign (K * 2 * track, 0.0f);
    segmentReal.assign (segment, 0.0f);
    segmentImag.assign (segment, 0.0f);
    harmonicPhase.resize (K);

    overlapReal.resize (track);
    overlapImag.resize (track);
    bandPhase.assign (K * track, 0.0f);
    bandMagnitude.assign (K * track, 0.0f);
    bandPeak.assign (K, 0.0f);
    fundamentalPhase.resize (track);
    resampledPhase.assign (N + 1, 0.0f);
    outputPhase.assign (N + 1, 0.0f);
    for (auto* v : { &trackPhase, &trackMagnitude, &lowPhase, &lowMagnitude })
        v->assign (track, 0.0f);
    bandUsed.resize (K);

    // The spare cache line leaves room to move the start up to an aligned address, by at most 15
    // floats.
    storedPhaseBlocks.resize (K * ring * (size_t) blockStride + floatsPerCacheLine);
    storedMagnitudeBlocks.assign (K * ring * (size_t) blockStride + floatsPerCacheLine, 0.0f);
    // These offsets belong to the present allocations. Resizing either vector later would call for
    // computing them again.
    storedPhaseStart = floatsToCacheLine (storedPhaseBlocks.data());
    storedMagnitudeStart = floatsToCacheLine (storedMagnitudeBlocks.data());
    storedEdgeMagnitudes.resize (K * ring * 2);
    storedHarmonicCounts.resize (ring);
    storedHistoryPositions.resize (ring);
    storedCuts.assign (ring, -1);
    storedStrides.assign (ring, blockStride);
    storedVoiced.resize (ring);
    storedSilences.assign (K * ring, 0);

    correction.assign (capacity, 0.0f);
    // A 2048-sample frame has a capacity of 513 and sub-blocks of 4 samples, which makes 128 + 2 =
    // 130 entries.
    const auto subBlocks = capacity / (size_t) subBlock + 2;
    for (auto* v : { &deviation, &subBlockFundamental, &subBlockPhi })
        v->assign (subBlocks, 0.0f);
    for (auto* v : { &deviationSine, &deviationCosine }) // a row per harmonic of a phasor-sum group
        v->assign (resynthesis::phasorSumGroup * subBlocks, 0.0f);
    windowScratch.assign (5 * subBlocks, 0.0f); // window sums of both histories, their angles and rises
    stepStarts.assign (2 * track, 0.0f);
    stepRises.assign (2 * track, 0.0f);
    phasorSumCosine.resize (K);
    phasorSumSine.resize (K);
    phasorHistoryCosine.resize (K * (size_t) historyLength);
    phasorHistorySine.resize (K * (size_t) historyLength);

    // Has to follow the resizing above, since it writes a size and a half length for each harmonic
    // into those vectors.
    setBandSizes (minimumFundamentalBin, maximumFundamentalBin);
    reset();
}

ResynthesisEngine::~ResynthesisEngine() = default;

void ResynthesisEngine::setBandSizes (float minimumFundamentalBin, float maximumFundamentalBin)
{
    activeBands = countActiveBands (maxHarmonics, frameSize, minimumFundamentalBin);

    for (int i = 0; i < maxHarmonics; ++i)
    {
        bandSizes[(size_t) i] = harmonicBandSize (i, maximumFundamentalBin, frameSize);
        // A band's half length is the hop at the band's own reduced rate: hop 256, band size 64
        // and frame 2048 give 8 points. The product is formed in 64 bits so that it cannot
        // overflow.
        bandHalfLengths[(size_t) i] = (int) ((long long) hopSize * bandSizes[(size_t) i] / frameSize);
    }
}

void ResynthesisEngine::reset()
{
    // Clearing runs while dirty is set and unsets it at the end, so a repeated reset costs next to
    // nothing.
    if (! dirty)
        return;

    analysisPhaseEnd = synthesisPhaseEnd = 0.0f;
    std::fill (bandPending.begin(), bandPending.end(), 0.0f);
    std::fill (bandTail.begin(), bandTail.end(), 0.0f);
    std::fill (std::begin (bandCounts), std::end (bandCounts), 0);
    std::fill (std::begin (fundamentalBins), std::end (fundamentalBins), 0.0f);
    std::fill (harmonicPhase.begin(), harmonicPhase.end(), 0.0f);
    std::fill (phasorSumCosine.begin(), phasorSumCosine.end(), 0.0f);
    std::fill (phasorSumSine.begin(), phasorSumSine.end(), 0.0f);
    std::fill (storedPhaseBlocks.begin(), storedPhaseBlocks.end(), 0.0f);
    std::fill (storedEdgeMagnitudes.begin(), storedEdgeMagnitudes.end(), 0.0f);
    std::fill (phasorHistoryCosine.begin(), phasorHistoryCosine.end(), 0.0f);
    std::fill (phasorHistorySine.begin(), phasorHistorySine.end(), 0.0f);
    std::fill (storedHarmonicCounts.begin(), storedHarmonicCounts.end(), 0);
    std::fill (storedHistoryPositions.begin(), storedHistoryPositions.end(), 0);
    std::fill (storedVoiced.begin(), storedVoiced.end(), (std::uint8_t) 0);
    std::fill (storedSilences.begin(), storedSilences.end(), (std::uint8_t) 0);
    std::fill (storedCuts.begin(), storedCuts.end(), -1);
    // The fundamental ring keeps its old samples. With the count back at 0, two frames are stored
    // before the ring is read, and the third replaces the last old slot, provided analyseHarmonics
    // moves the ring on after each frame.
    framesAnalysed = 0;
    reAnchor = false;
    blocksSinceRenormalisation = 0;
    blockPos = 0;
    historyPos = 0;
    renormalisationPeriod = resynthesis::renormalisationPeriod;
    dirty = false;
}

int ResynthesisEngine::getLastBandCount() const noexcept
{
    // The index already points at the slot to be written next, so the newest count lies one
    // behind. Adding ringSlots - 1 instead of subtracting 1 keeps the operand of the modulo from
    // going negative: index 0 gives slot 2.
    return bandCounts[(ringIndex + resynthesis::ringSlots - 1) % resynthesis::ringSlots];
}

size_t ResynthesisEngine::getMemoryBytes() const noexcept
{
    // Covers the members themselves, including the vector objects; what follows adds the memory
    // they own elsewhere.
    size_t bytes = sizeof (*this);

    // The lists are kept by hand: a new vector has to be entered here or in the list of its
    // element type to be counted.
    for (const auto* v : { &analysisWindow, &analysisWindowDouble, &fadeWindow, &frameBuffer, &zeroBuffer, &spectrumReal,
                           &spectrumImag, &coefficientsReal, &coefficientsImag, &fundamentalRing, &bandPending,
                           &bandTail, &segmentReal, &segmentImag,
                           &harmonicPhase, &overlapReal, &overlapImag, &bandPhase, &bandMagnitude, &bandPeak,
                           &fundamentalPhase, &resampledPhase, &outputPhase, &trackPhase, &trackMagnitude, &lowPhase,
                           &lowMagnitude, &storedPhaseBlocks, &storedMagnitudeBlocks, &storedEdgeMagnitudes,
                           &correction, &deviation, &deviationSine, &deviationCosine, &windowScratch,
                           &subBlockFundamental, &subBlockPhi, &stepStarts, &stepRises, &phasorSumCosine, &phasorSumSine, &phasorHistoryCosine,
                           &phasorHistorySine })
        bytes += bytesOf (*v);

    for (const auto* v : { &bandSizes, &bandHalfLengths, &bandEdges, &storedHarmonicCounts, &storedHistoryPositions,
                           &storedCuts, &storedStrides })
        bytes += bytesOf (*v);

    bytes += bytesOf (bandUsed) + bytesOf (storedVoiced) + bytesOf (storedSilences);

    for (const auto& e : evaluators)
        bytes += e->getMemoryBytes();

    // The transforms' own scratch (two sizes, split arrays).
    bytes += (size_t) 2 * (size_t) frameSize * sizeof (float) + (size_t) 4 * (size_t) frameSize * sizeof (float);
    return bytes;
}

//==============================================================================
float* ResynthesisEngine::fundamentalSlot (int slot, int part) noexcept
{
    // Part 0 is real and part 1 imaginary. With a hop of 256, slot 1 part 1 starts at 3 * 512 =
    // 1536.
    return fundamentalRing.data() + ((size_t) slot * 2 + (size_t) part) * (size_t) (2 * hopSize);
}

BandCarry ResynthesisEngine::bandCarry (int band, int part) noexcept
{
    // Each band has two neighbouring entries, real then imaginary, in both vectors: hopSize / 2
    // pending values and hopSize + 1 tail values. The returned pointers refer to the engine's own
    // storage, so what is written through them carries over to the next hop.
    const auto index = (size_t) band * 2 + (size_t) part;
    return { bandPending.data() + index * (size_t) (hopSize / 2), bandTail.data() + index * (size_t) (hopSize + 1) };
}

float* ResynthesisEngine::storedPhase (int harmonic, int block) noexcept
{
    // Blocks lie at a fixed distance, set by the largest stride, while the harmonics inside a
    // block are packed with that block's own stride. A stored stride above blockStride would let
    // the last harmonics run into the next block.
    return storedPhaseBlocks.data() + storedPhaseStart
           + (size_t) block * (size_t) maxHarmonics * (size_t) blockStride
           + (size_t) harmonic * (size_t) storedStrides[(size_t) block];
}

float* ResynthesisEngine::storedMagnitude (int harmonic, int block) noexcept
{
    // Uses the same layout as the phases, so one harmonic and block find matching samples in both;
    // only the alignment offset differs.
    return storedMagnitudeBlocks.data() + storedMagnitudeStart
           + (size_t) block * (size_t) maxHarmonics * (size_t) blockStride
           + (size_t) harmonic * (size_t) storedStrides[(size_t) block];
}

float* ResynthesisEngine::storedEdges (int harmonic, int block) noexcept
{
    return storedEdgeMagnitudes.data() + ((size_t) block * (size_t) maxHarmonics + (size_t) harmonic) * 2;
}

std::uint8_t* ResynthesisEngine::storedSilence (int harmonic, int block) noexcept
{
    return storedSilences.data() + (size_t) block * (size_t) maxHarmonics + (size_t) harmonic;
}

float* ResynthesisEngine::history (std::vector<float>& histories, int harmonic) noexcept
{
    return histories.data() + (size_t) harmonic * (size_t) historyLength;
}

float* ResynthesisEngine::bandTrack (std::vector<float>& tracks, int band) noexcept
{
    return tracks.data() + (size_t) band * (size_t) (hopSize + 1);
}

const BandSegmentEvaluator& ResynthesisEngine::evaluatorFor (int size) const
{
    // Size 128 gives 7 - 5 = 2, the third evaluator. The clamp keeps sizes outside the built range
    // on the nearest one.
    const int index = log2Of (size) - log2Of (resynthesis::smallestTransformSize);
    return *evaluators[(size_t) std::clamp (index, 0, (int) evaluators.size() - 1)];
}

// A block of 512 needs 513 samples, both ends included. That rounds up to 528, and the extra line
// makes the stride 544.
int ResynthesisEngine::strideForBlock (int length) noexcept
{
    // Whole cache lines and one more, so that a block's harmonics lie close together (one
    // hop touches few pages) yet start line-aligned alike and off each other's cache sets.
    return (length + 1 + 15) / 16 * 16 + 16;
}

int ResynthesisEngine::clampBlockLength (int length) const noexcept
{
    // Block lengths are powers of two between the hop and N/4; anything else would run
    // past the stored blocks.
    const int longest = blockCapacity - 1;
    // With hop 256 and a frame of 4096 the longest block is 1024: a request for 300 gives 512, one
    // for 5000 gives 1024, and one below the hop gives 256.
    int n = hopSize;
    while (n < length && n < longest)
        n *= 2;
    return std::min (n, longest);
}

// Windows the frame and leaves its spectrum in spectrumReal and spectrumImag, where both analysis
// steps read it; the returned pointer is the real part. The buffers are shared, so a call with
// another frame replaces the spectrum.
KALORET_WIDE_CLONES
const float* ResynthesisEngine::transformFrame (const float* frame, bool highRate)
{
    const int length = highRate ? 2 * frameSize : frameSize;
    const float* window = highRate ? analysisWindowDouble.data() : analysisWindow.data();

    // analyseFundamental and analyseHarmonics get the same frame: when the windowed frame
    // is the one already transformed, its spectrum is reused.
    // No early exit: the comparison runs as one vector loop with the windowing.
    float* windowed = frameBuffer.data();
    // A change of length forces a transform whatever the samples are, because the stored spectrum
    // then comes from the other window and transform.
    int differs = spectrumLength == length ? 0 : 1;
    for (int i = 0; i < length; ++i)
    {
        const float v = frame[i] * window[i];
        // Compared exactly, against the windowed samples left by the last call. A NaN differs from
        // itself, so a frame that contains one is transformed again each time.
        differs |= v != windowed[i] ? 1 : 0;
        // Stored in the same pass, after the comparison has read the old value.
        windowed[i] = v;
    }

    if (differs != 0)
    {
        (highRate ? transformDouble : transform)->forward (frameBuffer.data(), zeroBuffer.data(), spectrumReal.data(),
                                                          spectrumImag.data());
        spectrumLength = length;
    }

    return spectrumReal.data();
}

// Measures the fundamental's phase over one hop from three overlapping frames, stretches it to the
// output block and scales its rise to the output pitch. It writes to the ring slot that
// analyseHarmonics moves on from, so it has to run first for each frame. The result points at d +
// 1 values in the engine's buffer, which the next full pass overwrites.
const float* ResynthesisEngine::analyseFundamental (const float* frame, float x, float pitchRatio, float stretchFactor,
                                                    int outputLength, bool first, bool highRate)
{
    x = sanitiseFundamentalBin (x);
    // A NaN would otherwise pass into the stored synthesis phase and from there into the blocks
    // that follow.
    if (std::isnan (pitchRatio))
        pitchRatio = 1.0f;
    const int d = clampBlockLength (outputLength);

    transformFrame (frame, highRate);
    // The high-rate transform sums twice as many samples, so its scale is halved to give the same
    // amplitudes.
    const float scale = (highRate ? 0.5f : 1.0f) / (float) halfFrame;
    const auto range = fundamentalBandRange (x, frameSize);
    const int count = range.end - range.first;

    for (int m = 0; m < count; ++m)
    {
        // Packed from index 0; the evaluator learns the true position from the first bin passed
        // along with them.
        coefficientsReal[(size_t) m] = spectrumReal[(size_t) (range.first + m)] * scale;
        coefficientsImag[(size_t) m] = spectrumImag[(size_t) (range.first + m)] * scale;
    }

    evaluatorFor (frameSize).evaluate (coefficientsReal.data(), coefficientsImag.data(), range.first, count,
                                       fundamentalSlot (ringIndex, 0), fundamentalSlot (ringIndex, 1));

    // Until the ring holds two earlier frames there is no phase to measure, so outputPhase is
    // returned as it stands. A first flag arriving now is remembered for the first frame with a
    // full ring.
    if (framesAnalysed < resynthesis::warmUpFrames)
    {
        if (first)
            reAnchor = true;
        ++framesAnalysed;
        return outputPhase.data();
    }

    const int H = hopSize;
    const int newest = ringIndex;
    // In a ring of three, the slot after the newest is the oldest: with index 0 the order from old
    // to new is 1, 2, 0.
    const int oldest = (ringIndex + 1) % resynthesis::ringSlots;
    const int middle = (ringIndex + 2) % resynthesis::ringSlots;
    overlapThreeSegments (fundamentalSlot (oldest, 0), fundamentalSlot (middle, 0), fundamentalSlot (newest, 0), H,
                          overlapReal.data());
    overlapThreeSegments (fundamentalSlot (oldest, 1), fundamentalSlot (middle, 1), fundamentalSlot (newest, 1), H,
                          overlapImag.data());
    computeAtan2 (overlapImag.data(), overlapReal.data(), fundamentalPhase.data(), H + 1);
    // The arctangent jumps by a full turn at its limits; the differences taken below need a track
    // without those jumps.
    unwrapForwardPhase (fundamentalPhase.data(), H + 1);

    // Output samples per source sample: a block of 1024 at hop 256 gives 4. The block must be a
    // whole multiple of the hop, or the loops below would stop short of index d.
    const int J = d / H;
    // Saved because the output needs the rise since the last block, while the member is
    // overwritten further down.
    const float previousAnalysisEnd = analysisPhaseEnd;
    float start = analysisPhaseEnd;

    if (first)
    {
        start = fundamentalPhase[0];
        synthesisPhaseEnd = start;
    }
    else if (reAnchor)
    {
        // The output starts from the measured phase, whereas the source track runs on from its
        // stored end.
        synthesisPhaseEnd = fundamentalPhase[0];
    }
    reAnchor = false;

    float value = start;
    int k = 0;
    for (int j = 0; j < H; ++j)
    {
        // Takes just the slope from the measurement and adds it to the running value, so the track
        // has no jump between blocks. A rise of 0.2 with J = 4 becomes four steps of 0.05.
        const float step = (fundamentalPhase[(size_t) j + 1] - fundamentalPhase[(size_t) j]) / (float) J;
        for (int r = 0; r < J; ++r)
        {
            resampledPhase[(size_t) k++] = value;
            value += step;
        }
    }
    // The end point closes the block; its phase is the one the next block starts from.
    resampledPhase[(size_t) d] = value;

    const float factor = pitchRatio * stretchFactor;
    // The source's rise is scaled, not its absolute phase: a rise of 0.4 with a factor of 1.5
    // moves the output by 0.6 from where the last block ended.
    for (int i = 0; i <= d; ++i)
        outputPhase[(size_t) i] = synthesisPhaseEnd + factor * (resampledPhase[(size_t) i] - previousAnalysisEnd);

    // Wrapping keeps the stored phases small enough for single precision. A block that runs on
    // both starts from this end and subtracts it, so the turns removed here cancel out.
    analysisPhaseEnd = wrapPhase (resampledPhase[(size_t) d]);
    synthesisPhaseEnd = wrapPhase (outputPhase[(size_t) d]);
    return outputPhase.data();
}

// Splits the spectrum into one band per harmonic and turns each into a phase and a magnitude track
// over the hop. Given the frame that analyseFundamental has just used, at the same rate, it reuses
// that spectrum.
void ResynthesisEngine::analyseHarmonics (const float* frame, float x, bool highRate)
{
    x = sanitiseFundamentalBin (x);
    transformFrame (frame, highRate);

    const float scale = (highRate ? 0.5f : 1.0f) / (float) halfFrame;
    const int count = makeHarmonicBandEdges (x, activeBands, frameSize, bandEdges.data());

    for (int i = 0; i < count; ++i)
    {
        const int firstBin = bandEdges[(size_t) i];
        // Edges are shared by neighbours: 10 and 21 give bins 10 to 20, and the next band starts
        // at 21.
        const int bins = bandEdges[(size_t) i + 1] - firstBin;

        for (int m = 0; m < bins; ++m)
        {
            coefficientsReal[(size_t) m] = spectrumReal[(size_t) (firstBin + m)] * scale;
            coefficientsImag[(size_t) m] = spectrumImag[(size_t) (firstBin + m)] * scale;
        }

        if (firstBin == 0 && bins > 0)
            coefficientsReal[0] *= 0.5f; // DC counts once in an analytic signal

        // Each band is evaluated at its own size. The segment buffers are shared scratch, so they
        // have to be consumed by computeBandTrack before the next band fills them.
        evaluatorFor (bandSizes[(size_t) i])
            .evaluate (coefficientsReal.data(), coefficientsImag.data(), firstBin, bins, segmentReal.data(),
                       segmentImag.data());

        // The band's track over the hop: its share of the overlap arrives with this frame.
        const int h = bandHalfLengths[(size_t) i];
        // These are hints to the cache and change no result. The step of 16 floats is one 64-byte
        // line, the argument 1 announces a write, and the last band has no successor to fetch.
        if (i + 1 < count)
            for (int part = 0; part < 2; ++part)
            {
                // The next band's carries have left the near caches since the last hop.
                const auto next = bandCarry (i + 1, part);
                const int nextLength = bandHalfLengths[(size_t) i + 1];
                for (int j = 0; j < nextLength / 2; j += 16)
                    __builtin_prefetch (next.pending + j, 1);
                const int tail = bandTailLength (nextLength);
                for (int j = 0; j < tail; j += 16)
                    __builtin_prefetch (next.tail + j, 1);
            }
        bandPeak[(size_t) i] = computeBandTrack (segmentReal.data(), segmentImag.data(), bandCarry (i, 0),
                                                 bandCarry (i, 1), h, bandTrack (bandPhase, i), bandTrack (bandMagnitude, i));
    }

    // Recorded under the index that analyseFundamental used, so count, bin and fundamental segment
    // of a frame share a slot. Moving the index on must stay the last step.
    bandCounts[ringIndex] = count;
    fundamentalBins[ringIndex] = x;
    ringIndex = (ringIndex + 1) % resynthesis::ringSlots;
}

} // namespace kaloret
