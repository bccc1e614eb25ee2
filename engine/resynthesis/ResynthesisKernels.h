#pragma once

/** 1 in AddressSanitizer and ThreadSanitizer builds (GCC names them by macros, clang by
    features). */
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KALORET_SANITIZED_BUILD 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define KALORET_SANITIZED_BUILD 1
 #endif
#endif
#ifndef KALORET_SANITIZED_BUILD
 #define KALORET_SANITIZED_BUILD 0
#endif

/** Marks a function of plain float loops to be built for AVX-512, for AVX2 and for any
    x86-64, the build picked when the program loads. Only for sources that forbid contraction
    into fused multiply-adds (a pragma at their top), which AVX-512 would otherwise bring:
    then every build gives the same bits. (Left out under AddressSanitizer and
    ThreadSanitizer: the loader runs the instrumented choice before the sanitizer's runtime
    is up.) */
#if defined(__x86_64__) && ! KALORET_SANITIZED_BUILD
 #define KALORET_WIDE_CLONES __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
 #define KALORET_WIDE_CLONES
#endif

/** The same for AVX2 and any x86-64 alone, for sources compiled with contraction: AVX2
    brings no fused multiply-add, so its build gives the same bits as the other. */
#if defined(__x86_64__) && ! KALORET_SANITIZED_BUILD
 #define KALORET_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define KALORET_AVX2_CLONES
#endif

namespace kaloret
{

/** A fundamental or pitch argument made usable: below 1 or NaN becomes 1. */
float sanitiseFundamentalBin (float x);

/** Reduces a phase into (-pi, pi] as v' = (v + pi) + 2 pi floor((v + pi) / -2 pi) + pi. */
float wrapPhase (float v);

/** Unwraps a forward-turning phase track in place: every drop of more than pi against the
    previous raw sample adds 2 pi to the running offset (rises are left alone). */
void unwrapForwardPhase (float* phase, int count);

/** First bin and end bin (exclusive) of the fundamental's band for fundamental bin x
    (x raised to 1 first), limited to the band array of frameSize bins. */
struct BinRange
{
    int first = 0;
    int end = 0;
};
BinRange fundamentalBandRange (float x, int frameSize);

/** Number of harmonic bands to analyse: min(maxHarmonics, floor((N/2) / minimumBin)),
    minimumBin raised to 1. */
int countActiveBands (int maxHarmonics, int frameSize, float minimumBin);

/** Transform size of harmonic band i: 2^ceil(log2((2i + 2) b)), at least 64, at most N. */
int harmonicBandSize (int band, float maximumBin, int frameSize);

/** Writes the band edges for fundamental bin x (raised to 1): 0, round((k + 0.5) x) while
    k + 1 < min(activeBands, floor((N/2) / x)), then N/2. edges must hold activeBands + 1
    ints. Returns the number of bands (edges - 1). */
int makeHarmonicBandEdges (float x, int activeBands, int frameSize, int* edges);

/** Phase (atan2) and magnitude of count complex samples, in single precision; returns the
    largest magnitude among the first peakCount samples (0 when there are none). */
float computePhaseAndMagnitude (const float* real, const float* imag, float* phase, float* magnitude, int count,
                                int peakCount);

/** out[i] = atan2(y[i], x[i]). */
void computeAtan2 (const float* y, const float* x, float* out, int count);

/** out[i] = cos(in[i]); in place allowed. */
void computeCosine (const float* in, float* out, int count);

/** Sine and cosine of count angles. */
void computeSineCosine (const float* in, float* sine, float* cosine, int count);

/** Adds the segments (2h samples each) of the oldest, middle and newest analysis frame into
    h + 1 samples that cover the middle frame from h/2 before to h/2 after its centre; the
    windows sum to one there. Inlined, so that it takes the vector width of its caller's build. */
__attribute__ ((always_inline)) inline void overlapThreeSegments (const float* oldest, const float* middle,
                                                                  const float* newest, int h, float* out)
{
    const int half = h / 2;
    for (int i = 0; i <= h; ++i)
        out[i] = middle[half + i];
    for (int i = 0; i < half; ++i)
        out[i] += oldest[h + half + i];
    for (int i = 0; i <= half; ++i)
        out[half + i] += newest[i];
}

/** What the two frames before the newest leave of one part (real or imaginary) of a band for
    the overlap of the next hop: pending, the first h/2 overlapped samples, already summed
    from the middle and the oldest frame's segments; tail, the middle frame's segment from
    sample 2 (h/2) on (bandTailLength samples). */
struct BandCarry
{
    float* pending = nullptr;
    float* tail = nullptr;
};

/** Samples a band carry's tail holds for hops of h band samples: at most h + 1. */
int bandTailLength (int h);

/** One band's track over a hop in a single pass, from the segment the newest frame gave it
    (2h samples per part) and the carries of both parts: the h + 1 samples that
    overlapThreeSegments gives from the three frames' segments, their phase and magnitude as
    computePhaseAndMagnitude gives them, the phase unwrapped as unwrapForwardPhase does; the
    carries are left for the next hop. Returns the largest magnitude among the first h
    samples. Bit for bit the same as those steps on the three segments. */
float computeBandTrack (const float* newestReal, const float* newestImag, BandCarry real, BandCarry imag, int h,
                        float* phase, float* magnitude);

/** The lock-window phase correction of one harmonic's block. For the angles sub-block
    positions from the history position from: the window sums history[from + window + i] -
    history[from + i] of both histories (positions wrapped at length), their angle (atan2),
    and for every sub-block a straight line of subBlock samples from its angle rising by the
    wrapped difference to the next angle: (angles - 1) x subBlock samples into correction.
    scratch needs 3 x angles floats. */
void computePhaseCorrection (const float* historyCosine, const float* historySine, int length, int from, int window,
                             int angles, int subBlock, float* scratch, float* correction);

/** The lines of computePhaseCorrection without drawing them: the angle of sub-block i into
    start[i] and its rise per sample into rise[i], for i < angles - 1 (start needs angles
    floats). */
void computePhaseCorrectionLines (const float* historyCosine, const float* historySine, int length, int from,
                                  int window, int angles, int subBlock, float* start, float* rise);

/** accumulateHarmonic with its correction drawn on the way from the lines of
    computePhaseCorrectionLines: correction[i] = start[i / subBlock] + rise[i / subBlock]
    (i mod subBlock), bit for bit as computePhaseCorrection draws it. subBlock is a power of
    two of at least 8 and count a multiple of it. */
void accumulateHarmonicOnLines (const float* phase, const float* magnitude, const float* start, const float* rise,
                                int subBlock, const float* fade, float offset, float c, float slope, float* out,
                                int count);

/** Straight lines of q samples each: out[j q + t] = start[j] + rise[j] t for j < count and
    t < q. */
void expandSteps (const float* start, const float* rise, int count, int q, float* out);

/** Adds one harmonic of a stored block into out: for i < count,
    out[i] += (magnitude[i] + c + slope i) cos(phase[i] + correction[i] fade[i] + offset).
    Without a correction (null) the phase is phase[i] + offset; without a fade (null) the
    correction counts whole. */
void accumulateHarmonic (const float* phase, const float* magnitude, const float* correction, const float* fade,
                         float offset, float c, float slope, float* out, int count);

/** What a band's segment is evaluated from: the segment's powers z = e^(2 pi i n / g) at
    its samples n = start + t, the root table e^(2 pi i j / g) (g a power of two) and the
    synthesis window, all of length samples but the roots (g of them). */
struct BandSegmentTables
{
    const float* stepReal = nullptr;
    const float* stepImag = nullptr;
    const float* rootReal = nullptr;
    const float* rootImag = nullptr;
    const float* window = nullptr;
    int transformSize = 0;
    int start = 0;
    int length = 0;
};

/** The leading whole 32-sample blocks of a band segment in one pass where the processor has
    fused multiply-adds (eight or sixteen lanes): the sum over the count coefficients by
    Horner's scheme in z, times z^first and the window, as BandSegmentEvaluator::evaluate
    gives them. Returns the number of samples written (0 at four lanes); the caller does the
    rest. */
int computeBandSegmentBlocks (const BandSegmentTables& tables, const float* coefficientsReal,
                              const float* coefficientsImag, int first, int count, float* real, float* imag);

/** What a narrow band's segment is evaluated from at baseband: its slow envelope (the bins
    taken about the band's centre bin) at every s-th sample only, by Horner's scheme at the
    nodes z_j = e^(2 pi i (start + (j - 2) s) / g), the samples between by six-point
    Lagrange interpolation, then the centre bin's carrier (from the root table) and the
    window. weights holds the interpolation weights, a row of 32 floats per node (entry e
    for the place e mod s in a node step); envelope is scratch of nodeCount + 32 floats per
    part. */
struct BasebandSegmentTables
{
    const float* nodeReal = nullptr;
    const float* nodeImag = nullptr;
    const float* weights = nullptr;
    const float* rootReal = nullptr;
    const float* rootImag = nullptr;
    const float* window = nullptr;
    float* envelopeReal = nullptr;
    float* envelopeImag = nullptr;
    int nodeCount = 0;    // a multiple of 16
    int stepShift = 0;    // log2 s, 1 to 5
    int transformSize = 0;
    int start = 0;
    int length = 0;       // a multiple of 16
};

/** The segment of BandSegmentEvaluator::evaluate through the envelope, for count bins from
    first (count >= 1): envelope bins -count/2 .. count - 1 - count/2 about c = first +
    count/2. Eight and sixteen lanes give the same bits (fused multiply-adds alike); four lanes
    round each product. */
void computeBasebandSegment (const BasebandSegmentTables& tables, const float* coefficientsReal,
                             const float* coefficientsImag, int first, int count, float* real, float* imag);

/** The kernels run four lanes at a time on any x86-64 (built for SSE2, and for SSE4.1 where
    the processor has it: the same bits), eight where the processor has AVX2 and sixteen where
    it has AVX-512 (the wide builds and the SSE4.1 one are left out under the sanitizers);
    eight and sixteen lanes give the same results, four lanes differ in the rounding of the
    band segments' multiply-adds. The widest available width is picked when the program
    loads. */
int getWidestResynthesisKernelWidth();

/** Picks the widest available width not above lanes (four at least) and returns it; meant
    for tests and benchmarks. */
int useResynthesisKernelWidth (int lanes);

/** The width in use. */
int getResynthesisKernelWidth();

/** Whether the four-lane kernels run their SSE4.1 build (where the processor has it, as they
    do from the start) or their SSE2 one; returns whether they run the SSE4.1 build now. Meant
    for tests. */
bool useSse41ResynthesisKernels (bool use);

} // namespace kaloret
