#pragma once

/** Marks a function of plain float loops to be built twice, for AVX2 and for any x86-64,
    the build picked when the program loads. AVX2 alone brings no fused multiply-add, so
    the compiler cannot contract and both builds give the same bits. (Left out under
    AddressSanitizer and ThreadSanitizer: the loader runs the instrumented choice before
    the sanitizer's runtime is up.) */
#if defined(__x86_64__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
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

/** The trigonometric kernels run eight lanes at a time where the processor has AVX2 and
    four otherwise; both give the same results. This picks the width (wide only where
    available; the default is the widest) and returns whether the wide path is now in use.
    Meant for tests and benchmarks. */
bool useWideResynthesisKernels (bool wide);

} // namespace kaloret
