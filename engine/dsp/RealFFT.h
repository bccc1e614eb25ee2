#pragma once

#include <map>
#include <memory>

namespace kaloret
{

struct FFTPlanPair;

/** A fixed-size complex Fourier transform on split real and imaginary arrays.

    Bins 0 .. size-1 lie in natural order in both arrays (bin k above size/2 is the
    negative frequency size - k). Neither direction scales: a forward transform followed
    by an inverse one returns the input multiplied by the size.

    Any size works; the power-of-two flag only records which kind of transform the
    caller asked for. Plans are made once per size and shared by every transform of that
    size: the constructor may take the process-wide planner lock (build transforms on a
    worker or the message thread, never on the audio thread), the transforms themselves
    never plan, lock or allocate. Each object is used by one thread at a time; different
    objects, also of the same size, may run on different threads at once.

    The split arrays are interleaved into the object's own aligned buffers around each
    transform: FFTW's interleaved transforms with the copies beat its split ones.

    Non-copyable.
*/
class RealFFT
{
public:
    /** Makes (or takes from the cache) the plans for transforms of the given size. */
    RealFFT (int size, bool isPowerOfTwo);
    ~RealFFT();

    /** X[k] = sum x[n] e^(-2 pi i k n / size). Arrays hold size floats each; the output
        may be the input itself (in place) or overlap it in any other way. */
    void forward (const float* inputReal, const float* inputImag, float* outputReal, float* outputImag) const;

    /** x[n] = sum X[k] e^(+2 pi i k n / size), unscaled; same array rules as forward. */
    void inverse (const float* inputReal, const float* inputImag, float* outputReal, float* outputImag) const;

    /** The object's own input buffer: size complex values, real and imaginary parts
        interleaved. Filling it and calling forwardOnBuffers or inverseOnBuffers skips the copies
        of the split-array calls; the numbers are the same. */
    float* getInputBuffer() const noexcept          { return interleavedInput; }

    /** The output of the last transform, interleaved like the input buffer. It stays valid
        until the next transform of this object. */
    const float* getOutputBuffer() const noexcept   { return interleavedOutput; }

    /** The forward transform of the input buffer into the output buffer. */
    void forwardOnBuffers() const;

    /** The unscaled inverse transform of the input buffer into the output buffer. */
    void inverseOnBuffers() const;

    /** The number of points of the transform. */
    const int size;

    /** True when the caller asked for the fast power-of-two transform. */
    const bool isPowerOfTwo;

    /** log2 of the size, computed in single precision and truncated towards zero. */
    const int order;

    /** Number of plan sets in the process-wide cache (one per size that was built). */
    static int getNumCachedSizes();

private:
    //==============================================================================
    static std::unique_ptr<FFTPlanPair> makePlans (int size);
    static std::map<int, std::unique_ptr<FFTPlanPair>>& getPlanCache();

    void run (const void* plan, const float* inputReal, const float* inputImag, float* outputReal, float* outputImag) const;
    void execute (const void* plan) const;

    const FFTPlanPair* plans = nullptr;
    float* interleavedInput = nullptr;  // size complex values, SIMD aligned
    float* interleavedOutput = nullptr;

    RealFFT (const RealFFT&) = delete;
    RealFFT& operator= (const RealFFT&) = delete;
};

} // namespace kaloret
