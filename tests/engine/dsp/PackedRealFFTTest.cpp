#include "engine/dsp/PackedRealFFT.h"
#include "engine/dsp/RealFFT.h"
#include "support/UniformNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

std::vector<float> noise (int n, unsigned seed) { return test::uniformNoise (n, seed); }

// Sizes of the analysis' transforms, ones not a power of two, and small ones.
class PackedRealFFTSizes : public ::testing::TestWithParam<int> {};

TEST_P (PackedRealFFTSizes, ForwardGivesTheComplexTransformsLowerHalfAndInverseUndoesIt)
{
    const auto n = GetParam();
    const auto x = noise (n, (unsigned) n);
    PackedRealFFT transform (n);
    ASSERT_EQ (transform.size, n);
    ASSERT_EQ (transform.getNumBins(), n / 2 + 1);

    std::copy (x.begin(), x.end(), transform.getRealBuffer());
    transform.forward();

    const RealFFT complexTransform (n, false);
    const std::vector<float> zero ((size_t) n, 0.0f);
    std::vector<float> re ((size_t) n), im ((size_t) n);
    complexTransform.forward (x.data(), zero.data(), re.data(), im.data());

    const auto* spectrum = transform.getSpectrumBuffer();
    const auto tolerance = 2.0e-6f * (float) n;

    for (int k = 0; k <= n / 2; ++k)
    {
        ASSERT_NEAR (spectrum[2 * k], re[(size_t) k], tolerance) << k;
        ASSERT_NEAR (spectrum[2 * k + 1], im[(size_t) k], tolerance) << k;
    }

    // The forward transform keeps its input, the inverse one its spectrum.
    ASSERT_TRUE (std::equal (x.begin(), x.end(), transform.getRealBuffer()));
    const std::vector<float> kept (spectrum, spectrum + 2 * transform.getNumBins());
    transform.inverse();
    ASSERT_TRUE (std::equal (kept.begin(), kept.end(), transform.getSpectrumBuffer()));

    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (transform.getRealBuffer()[i], (float) n * x[(size_t) i], tolerance) << i;
}

TEST_P (PackedRealFFTSizes, AutocorrelationIsTheInverseOfThePowerSpectrumBitForBit)
{
    const auto n = GetParam();
    const auto x = noise (n, (unsigned) n + 1);

    // Forward, squared magnitudes, inverse: one step at a time.
    PackedRealFFT stepwise (n);
    std::copy (x.begin(), x.end(), stepwise.getRealBuffer());
    stepwise.forward();
    auto* spectrum = stepwise.getSpectrumBuffer();

    for (int k = 0; k < stepwise.getNumBins(); ++k)
    {
        const auto re = spectrum[2 * k], im = spectrum[2 * k + 1];
        spectrum[2 * k] = re * re + im * im;
        spectrum[2 * k + 1] = 0.0f;
    }

    stepwise.inverse();

    PackedRealFFT fused (n);
    std::fill (fused.getSpectrumBuffer(), fused.getSpectrumBuffer() + 2 * fused.getNumBins(), 7.0f);
    std::copy (x.begin(), x.end(), fused.getRealBuffer());
    fused.autocorrelate();

    for (int i = 0; i < n; ++i)
        ASSERT_EQ (fused.getCorrelationBuffer()[i], stepwise.getRealBuffer()[i]) << i;

    // The input stays for the next frame.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (fused.getRealBuffer()[i], x[(size_t) i]) << i;

    for (int k = 0; k < 2 * fused.getNumBins(); ++k)
        ASSERT_EQ (fused.getSpectrumBuffer()[k], 7.0f) << k;

    // Lag 0 is the energy times the size.
    double energy = 0.0;

    for (auto v : x)
        energy += (double) v * v;

    EXPECT_NEAR (fused.getCorrelationBuffer()[0], energy * n, 1.0e-5 * energy * n);
}

INSTANTIATE_TEST_SUITE_P (EngineSizes, PackedRealFFTSizes, ::testing::Values (4096, 5120, 8192, 10240, 1024, 2048, 20, 6, 2, 30, 32, 34, 36, 50, 66));

TEST (PackedRealFFT, AnOddSizeIsRaisedToTheNextEvenOne)
{
    EXPECT_EQ (PackedRealFFT (7).size, 8);
    EXPECT_EQ (PackedRealFFT (0).size, 2);
}

TEST (PackedRealFFT, ACosineLandsInItsBinAndTheInverseIgnoresTheOuterImaginaryParts)
{
    const int n = 5120, bin = 37;
    PackedRealFFT transform (n);

    for (int i = 0; i < n; ++i)
        transform.getRealBuffer()[i] = (float) std::cos (2.0 * M_PI * bin * i / n);

    transform.forward();
    auto* spectrum = transform.getSpectrumBuffer();
    EXPECT_NEAR (spectrum[2 * bin], n / 2.0f, 0.05f);

    for (int k = 0; k <= n / 2; ++k)
        if (k != bin)
            ASSERT_LT (std::hypot (spectrum[2 * k], spectrum[2 * k + 1]), 0.05f) << k;

    // A real signal's bins 0 and n / 2 are real: whatever lies in their imaginary parts is not read.
    spectrum[1] = 123.0f;
    spectrum[n + 1] = -45.0f;
    transform.inverse();

    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (transform.getRealBuffer()[i], (float) n * (float) std::cos (2.0 * M_PI * bin * i / n), 0.05f) << i;
}

TEST (PackedRealFFT, TheNyquistBinAndTheConstantComeBackApart)
{
    // Bins 0 and n / 2 share the half-size transform's first value: each alone must come back.
    const int n = 1024;
    PackedRealFFT transform (n);

    for (int i = 0; i < n; ++i)
        transform.getRealBuffer()[i] = 0.25f + ((i & 1) != 0 ? -1.0f : 1.0f);

    transform.forward();
    const auto* spectrum = transform.getSpectrumBuffer();
    EXPECT_FLOAT_EQ (spectrum[0], 0.25f * (float) n);
    EXPECT_FLOAT_EQ (spectrum[n], (float) n);
    EXPECT_EQ (spectrum[1], 0.0f);
    EXPECT_EQ (spectrum[n + 1], 0.0f);
}

TEST (PackedRealFFT, EqualInputsGiveEqualBitsOnEveryObjectAndThread)
{
    // The analysis gives the same result on any number of threads: every transform object
    // of one size, on any thread, must give the very same numbers.
    const int n = 5120;
    const auto x = noise (n, 11);
    PackedRealFFT reference (n);
    std::copy (x.begin(), x.end(), reference.getRealBuffer());
    reference.forward();
    const std::vector<float> expected (reference.getSpectrumBuffer(), reference.getSpectrumBuffer() + 2 * reference.getNumBins());
    reference.inverse();
    const std::vector<float> expectedBack (reference.getRealBuffer(), reference.getRealBuffer() + n);

    std::vector<int> mismatches (6, 0);
    std::vector<std::thread> threads;

    for (int t = 0; t < 6; ++t)
        threads.emplace_back ([&, t]
        {
            for (int round = 0; round < 10; ++round)
            {
                // Other transforms are planned at the same time under the same planner lock.
                const RealFFT other (66 + 4 * t, false);
                PackedRealFFT transform (n);
                std::copy (x.begin(), x.end(), transform.getRealBuffer());
                transform.forward();

                if (! std::equal (expected.begin(), expected.end(), transform.getSpectrumBuffer()))
                    ++mismatches[(size_t) t];

                transform.inverse();

                if (! std::equal (expectedBack.begin(), expectedBack.end(), transform.getRealBuffer()))
                    ++mismatches[(size_t) t];
            }
        });

    for (auto& thread : threads)
        thread.join();

    for (auto m : mismatches)
        EXPECT_EQ (m, 0);
}

} // namespace
} // namespace kaloret
