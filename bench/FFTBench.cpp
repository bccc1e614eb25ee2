// Transform timings at the sizes the engine uses, one transform per iteration: RealFFT on
// split arrays (as the engine calls it, copies into and out of its interleaved buffers
// included), FFTW's own split-array transform, and FFTW's interleaved transform that
// RealFFT runs underneath. Also the streaming low-pass filter, one call per hop, and the
// analysis' real-input transforms with estimated plans against plans from measured wisdom.

#include "engine/dsp/FFTLowPassFilter.h"
#include "engine/dsp/FFTPlannerLock.h"
#include "engine/dsp/FFTWisdom.h"
#include "engine/dsp/RealFFT.h"
#include "engine/dsp/PackedRealFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace
{

const std::vector<int64_t> engineSizes { 4096, 5120, 8192, 10240 };

bool isPowerOfTwo (int n) { return (n & (n - 1)) == 0; }

void fillSignal (float* re, float* im, int n)
{
    for (int i = 0; i < n; ++i)
    {
        re[i] = std::sin (0.01f * (float) i) + 0.25f * std::sin (0.37f * (float) i);
        im[i] = 0.0f;
    }
}

void setCounters (benchmark::State& state, int n)
{
    state.SetItemsProcessed (state.iterations());
    state.counters["points"] = n;
}

void runRealFFTSplit (benchmark::State& state, bool inverse)
{
    const int n = (int) state.range (0);
    kaloret::RealFFT fft (n, isPowerOfTwo (n));
    std::vector<float> re ((size_t) n), im ((size_t) n), outRe ((size_t) n), outIm ((size_t) n);
    fillSignal (re.data(), im.data(), n);

    // The inverse runs on a spectrum.
    if (inverse)
        fft.forward (re.data(), im.data(), re.data(), im.data());

    for (auto _ : state)
    {
        if (inverse)
            fft.inverse (re.data(), im.data(), outRe.data(), outIm.data());
        else
            fft.forward (re.data(), im.data(), outRe.data(), outIm.data());

        benchmark::DoNotOptimize (outRe.data());
        benchmark::ClobberMemory();
    }

    setCounters (state, n);
}

void RealFFT_Split_Forward (benchmark::State& state)   { runRealFFTSplit (state, false); }
void RealFFT_Split_Inverse (benchmark::State& state)   { runRealFFTSplit (state, true); }

void FFTW_SplitGuru_Forward (benchmark::State& state)
{
    const int n = (int) state.range (0);
    float* a = fftwf_alloc_real ((size_t) n * 4);
    fftwf_iodim dim { n, 1, 1 };
    auto plan = fftwf_plan_guru_split_dft (1, &dim, 0, nullptr, a, a + n, a + 2 * n, a + 3 * n, FFTW_ESTIMATE);
    fillSignal (a, a + n, n);

    for (auto _ : state)
    {
        fftwf_execute (plan);
        benchmark::DoNotOptimize (a);
        benchmark::ClobberMemory();
    }

    fftwf_destroy_plan (plan);
    fftwf_free (a);
    setCounters (state, n);
}

void FFTW_Interleaved_Forward (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto* in = fftwf_alloc_complex ((size_t) n);
    auto* out = fftwf_alloc_complex ((size_t) n);
    auto plan = fftwf_plan_dft_1d (n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    std::vector<float> re ((size_t) n), im ((size_t) n);
    fillSignal (re.data(), im.data(), n);

    for (int i = 0; i < n; ++i)
    {
        in[i][0] = re[(size_t) i];
        in[i][1] = im[(size_t) i];
    }

    for (auto _ : state)
    {
        fftwf_execute (plan);
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }

    fftwf_destroy_plan (plan);
    fftwf_free (in);
    fftwf_free (out);
    setCounters (state, n);
}

void FFTLowPassFilter_PerHop (benchmark::State& state)
{
    const int frame = (int) state.range (0);
    const int hop = frame / 16;
    kaloret::FFTLowPassFilter filter (800.0f / 44100.0f, frame, hop);
    std::vector<float> x ((size_t) frame), im ((size_t) frame), out ((size_t) frame);
    fillSignal (x.data(), im.data(), frame);

    for (auto _ : state)
    {
        filter.process (x.data());
        filter.readOutputFrame (out.data());
        benchmark::DoNotOptimize (out.data());
    }

    state.SetItemsProcessed (state.iterations());
}

/** The analysis' plans measured once into wisdom of this process, as a wisdom file read at
    start would give them; FFTW's own store stays empty, so the other cases keep their plans. */
void useMeasuredAnalysisWisdom()
{
    static const bool measured = []
    {
        const juce::TemporaryFile file (".txt");
        kaloret::FFTWisdom::measure (kaloret::FFTWisdom::getAnalysisPlanMakers());
        return kaloret::FFTWisdom::save (file.getFile()) && kaloret::FFTWisdom::load (file.getFile());
    }();

    juce::ignoreUnused (measured);
}

// Arguments: size, inverse (0 or 1), measured (0: estimated plan, 1: from measured wisdom).
void PackedRealFFT_EstimatedOrMeasured (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const bool inverse = state.range (1) != 0, measured = state.range (2) != 0;
    const auto maker = kaloret::PackedRealFFT::getPlanMakers (n)[inverse ? 1 : 0];
    fftwf_plan plan = nullptr;
    bool fromWisdom = false;

    if (measured)
        useMeasuredAnalysisWisdom();

    {
        const std::lock_guard<std::mutex> lock (kaloret::getFFTPlannerLock());
        plan = measured ? kaloret::FFTWisdom::makePlan (maker, &fromWisdom) : maker (FFTW_ESTIMATE);
    }

    auto* real = fftwf_alloc_real ((size_t) n);
    auto* spectrum = fftwf_alloc_complex ((size_t) (n / 2 + 1));
    std::vector<float> re ((size_t) n), im ((size_t) n);
    fillSignal (re.data(), im.data(), n);
    std::copy (re.begin(), re.end(), real);

    // The inverse overwrites its input: each run starts from the same spectrum (the copy is
    // timed alike for both kinds of plan).
    std::vector<float> savedSpectrum ((size_t) (n + 2));

    for (size_t k = 0; k < savedSpectrum.size(); ++k)
        savedSpectrum[k] = 1.0f / (1.0f + (float) k);

    for (auto _ : state)
    {
        if (inverse)
        {
            std::copy (savedSpectrum.begin(), savedSpectrum.end(), reinterpret_cast<float*> (spectrum));
            fftwf_execute_dft_c2r (plan, spectrum, real);
        }
        else
            fftwf_execute_dft_r2c (plan, real, spectrum);

        benchmark::DoNotOptimize (real);
        benchmark::DoNotOptimize (spectrum);
        benchmark::ClobberMemory();
    }

    {
        const std::lock_guard<std::mutex> lock (kaloret::getFFTPlannerLock());
        fftwf_destroy_plan (plan);
    }

    fftwf_free (real);
    fftwf_free (spectrum);
    setCounters (state, n);
    state.counters["from_wisdom"] = fromWisdom ? 1.0 : 0.0;
}

} // namespace

BENCHMARK (RealFFT_Split_Forward)->ArgsProduct ({ engineSizes });
BENCHMARK (RealFFT_Split_Inverse)->ArgsProduct ({ engineSizes });
BENCHMARK (FFTW_SplitGuru_Forward)->ArgsProduct ({ engineSizes });
BENCHMARK (FFTW_Interleaved_Forward)->ArgsProduct ({ engineSizes });
BENCHMARK (PackedRealFFT_EstimatedOrMeasured)->ArgsProduct ({ { 1024, 2048, 4096, 5120, 8192, 10240 }, { 0, 1 }, { 0, 1 } });
BENCHMARK (FFTLowPassFilter_PerHop)->Arg (4096)->Arg (8192);
