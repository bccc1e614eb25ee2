/*
 * Checks a complex FFT that keeps real and imaginary parts in separate arrays. Seeded noise or a
 * cosine that fits a bin exactly goes through forward, inverse or both, and the result is held
 * against the input, a directly summed DFT or a reference spectrum. Neither direction scales, so a
 * round trip returns n times the input and expected values carry that factor. The thread test also
 * reads a count of cached sizes shared by the whole process, so its sizes must not have been built
 * before it starts.
 */
#include "engine/dsp/RealFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

// Complex noise in two arrays of n values, drawn from [-1, 1). The seed fixes the numbers, so two
// signals of one size and seed are equal.
struct SplitSignal
{
    explicit SplitSignal (int n, unsigned seed = 1) : re ((size_t) n), im ((size_t) n)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

        for (int i = 0; i < n; ++i)
        {
            // Real and imaginary parts are drawn in turn from one generator, so they differ from
            // each other; equal parts would hide a mix-up of the two arrays.
            re[(size_t) i] = uniform (random);
            im[(size_t) i] = uniform (random);
        }
    }

    std::vector<float> re, im;
};

// Largest magnitude in the array, or 0 when it is empty.
float maxAbs (const std::vector<float>& v)
{
    float m = 0.0f;

    for (float x : v)
        m = std::max (m, std::abs (x));

    return m;
}

// The pair holds the size and the power-of-two flag handed to the constructor.
class RealFFTRoundTrip : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P (RealFFTRoundTrip, ForwardThenInverseGivesSizeTimesTheInput)
{
    const auto [n, powerOfTwo] = GetParam();
    const SplitSignal x (n);
    RealFFT fft (n, powerOfTwo);

    // Four separate output arrays keep x untouched, since the comparison below needs it again.
    std::vector<float> specRe ((size_t) n), specIm ((size_t) n), backRe ((size_t) n), backIm ((size_t) n);
    fft.forward (x.re.data(), x.im.data(), specRe.data(), specIm.data());
    fft.inverse (specRe.data(), specIm.data(), backRe.data(), backIm.data());

    // Single-precision error grows with log n and the magnitude n; 2e-5 relative is far
    // below a missing or doubled scale and far above rounding.
    const float tolerance = 2e-5f * (float) n;

    for (int i = 0; i < n; ++i)
    {
        ASSERT_NEAR (backRe[(size_t) i], (float) n * x.re[(size_t) i], tolerance) << i;
        ASSERT_NEAR (backIm[(size_t) i], (float) n * x.im[(size_t) i], tolerance) << i;
    }
}

// Besides the large sizes, the list has the edges: a single sample, where the transform is the
// identity, and the odd size 3.
INSTANTIATE_TEST_SUITE_P (EngineSizes, RealFFTRoundTrip,
                          ::testing::Values (std::pair { 4096, true }, std::pair { 5120, false },
                                             std::pair { 8192, true }, std::pair { 10240, false },
                                             std::pair { 32, true }, std::pair { 1, true }, std::pair { 3, false }));

TEST (RealFFT, ForwardMatchesTheDefinitionWithBinsInNaturalOrder)
{
    const int n = 20; // not a power of two
    const SplitSignal x (n, 7);
    RealFFT fft (n, false);
    std::vector<float> re ((size_t) n), im ((size_t) n);
    fft.forward (x.re.data(), x.im.data(), re.data(), im.data());

    // The inverse gets the same raw input, not the forward result. A round trip alone would also
    // pass with both exponent signs exchanged; comparing each direction with its own sum catches
    // that.
    std::vector<float> invRe ((size_t) n), invIm ((size_t) n);
    fft.inverse (x.re.data(), x.im.data(), invRe.data(), invIm.data());

    for (int k = 0; k < n; ++k)
    {
        double sumRe = 0, sumIm = 0, invSumRe = 0, invSumIm = 0;

        for (int t = 0; t < n; ++t)
        {
            // The reference is summed in double, so practically all of the error measured against
            // it comes from the single-precision transform.
            const double angle = 2.0 * M_PI * k * t / n;
            const double c = std::cos (angle), s = std::sin (angle);
            const double a = x.re[(size_t) t], b = x.im[(size_t) t];
            sumRe += a * c + b * s;      // (a + ib) e^(-i angle)
            sumIm += b * c - a * s;
            invSumRe += a * c - b * s;   // (a + ib) e^(+i angle)
            invSumIm += b * c + a * s;
        }

        EXPECT_NEAR (re[(size_t) k], sumRe, 1e-4) << k;
        EXPECT_NEAR (im[(size_t) k], sumIm, 1e-4) << k;
        EXPECT_NEAR (invRe[(size_t) k], invSumRe, 1e-4) << k;
        EXPECT_NEAR (invIm[(size_t) k], invSumIm, 1e-4) << k;
    }
}

TEST (RealFFT, RealCosineLandsInItsBinAndItsMirror)
{
    const int n = 5120;
    const int bin = 37;
    std::vector<float> re ((size_t) n), im ((size_t) n, 0.0f), outRe ((size_t) n), outIm ((size_t) n);

    // A cosine is half e^(+i angle) plus half e^(-i angle), and 37 whole periods fit into n. The
    // energy therefore falls into bins 37 and 5120 - 37 = 5083 only, each with 5120 / 2 = 2560.
    for (int i = 0; i < n; ++i)
        re[(size_t) i] = (float) std::cos (2.0 * M_PI * bin * i / n);

    RealFFT fft (n, false);
    fft.forward (re.data(), im.data(), outRe.data(), outIm.data());

    EXPECT_NEAR (outRe[(size_t) bin], n / 2.0f, 0.05f);
    EXPECT_NEAR (outRe[(size_t) (n - bin)], n / 2.0f, 0.05f);
    // With the two peaks removed, the maximum over the whole array measures the leakage into the
    // other bins.
    outRe[(size_t) bin] = outRe[(size_t) (n - bin)] = 0.0f;
    EXPECT_LT (maxAbs (outRe), 0.05f);
    EXPECT_LT (maxAbs (outIm), 0.05f);
}

TEST (RealFFT, InPlaceUnalignedAndOverlappingArraysGiveTheSameSpectrum)
{
    const int n = 4096;
    const SplitSignal x (n, 3);
    RealFFT fft (n, true);
    std::vector<float> refRe ((size_t) n), refIm ((size_t) n);
    fft.forward (x.re.data(), x.im.data(), refRe.data(), refIm.data());

    // In place.
    auto re = x.re, im = x.im;
    fft.forward (re.data(), im.data(), re.data(), im.data());
    // The in-place result must match the reference exactly, whereas the two layouts further down
    // are allowed a small rounding difference.
    EXPECT_EQ (re, refRe);
    EXPECT_EQ (im, refIm);

    // Arrays off the SIMD alignment, one float in.
    std::vector<float> buffer ((size_t) (4 * n + 4));
    // The four arrays of n floats lie back to back from index 1, so they end at 4n + 1 = 16385 of
    // the buffer's 16388 floats.
    float* ri = buffer.data() + 1;
    float* ii = ri + n;
    float* ro = ii + n;
    float* io = ro + n;
    std::copy (x.re.begin(), x.re.end(), ri);
    std::copy (x.im.begin(), x.im.end(), ii);
    fft.forward (ri, ii, ro, io);

    for (int i = 0; i < n; ++i)
    {
        ASSERT_NEAR (ro[i], refRe[(size_t) i], 1e-3f);
        ASSERT_NEAR (io[i], refIm[(size_t) i], 1e-3f);
    }

    // Real and imaginary parts swapped on the way out: partly overlapping arrays.
    re = x.re;
    im = x.im;
    fft.forward (re.data(), im.data(), im.data(), re.data());

    for (int i = 0; i < n; ++i)
    {
        // The real output went into im and the imaginary output into re, hence the crossed
        // comparison.
        ASSERT_NEAR (im[(size_t) i], refRe[(size_t) i], 1e-3f);
        ASSERT_NEAR (re[(size_t) i], refIm[(size_t) i], 1e-3f);
    }
}

TEST (RealFFT, OrderIsTruncatedLog2AndTheFlagIsKept)
{
    // The order is the exponent of the largest power of two not above the size: 5120 lies between
    // 4096 and 8192 and gives 12, and size 1 gives 0.
    const struct { int size; bool powerOfTwo; int order; } cases[] {
        { 4096, true, 12 }, { 5120, false, 12 }, { 8192, true, 13 }, { 10240, false, 13 }, { 32, true, 5 }, { 1, true, 0 },
    };

    for (const auto& c : cases)
    {
        const RealFFT fft (c.size, c.powerOfTwo);
        EXPECT_EQ (fft.size, c.size);
        EXPECT_EQ (fft.order, c.order) << c.size;
        EXPECT_EQ (fft.isPowerOfTwo, c.powerOfTwo);
    }
}

TEST (RealFFT, ThreadsBuildingAndRunningTransformsAtOnceShareOnePlanPerSize)
{
    // Pool threads build transforms concurrently; with an unguarded planner this crashes
    // or corrupts FFTW's state (and ThreadSanitizer/ASan builds would report it).
    const std::vector<int> sizes { 96, 160, 224, 352 }; // sizes no other test uses
    // Earlier tests in the same process may have filled the cache, so only the growth is checked.
    const int before = RealFFT::getNumCachedSizes();
    std::vector<std::thread> threads;
    std::vector<int> failures (8, 0);

    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back ([&, t]
        {
            for (int round = 0; round < 20; ++round)
            {
                // Threads start at different places in the list and move on each round. Threads 0
                // and 4 both begin with 96, so one size is requested by two threads at once while
                // other sizes are being built too.
                const int n = sizes[(size_t) ((t + round) % (int) sizes.size())];
                RealFFT fft (n, false);
                const SplitSignal x (n, (unsigned) (t * 100 + round));
                std::vector<float> re ((size_t) n), im ((size_t) n);
                fft.forward (x.re.data(), x.im.data(), re.data(), im.data());
                // The inverse runs in place on the spectrum, so re then holds n times the input.
                fft.inverse (re.data(), im.data(), re.data(), im.data());

                for (int i = 0; i < n; ++i)
                    if (std::abs (re[(size_t) i] - (float) n * x.re[(size_t) i]) > 1e-2f)
                        ++failures[(size_t) t];
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    // Each thread counts in its own element, so no lock is needed, and the totals are read after
    // the joins.
    for (int f : failures)
        EXPECT_EQ (f, 0);

    // 160 transforms were built from four sizes, yet the cache may grow by four entries only.
    EXPECT_EQ (RealFFT::getNumCachedSizes(), before + (int) sizes.size());
}

} // namespace
} // namespace kaloret
