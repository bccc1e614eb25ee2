// Quality and speed of the render slots' resampling filter beside SoX's "rate" effect on the
// same input: passband flatness, and rejection of what folds back (aliases when going down,
// images when going up). Figures in dB relative to the input tone; ratios ours / SoX.

#include "engine/dsp/ResamplingFilter.h"
#include "support/AudioFileIO.h"
#include "support/PeerTools.h"
#include "support/ToneGenerators.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{

using namespace kaloret;
using kaloret::testsignals::AudioFileIO;
using kaloret::testsignals::PeerTools;
using kaloret::testsignals::ScratchDirectory;

struct RateCase
{
    double inputRate, outputRate;
};

// Chosen by the benchmark's argument, so the range registered at the end must match these indices.
// The input/output ratios are 0.91875 (up), 2 and about 2.177 (both down).
const RateCase rateCases[] = { { 44100.0, 48000.0 }, { 88200.0, 44100.0 }, { 96000.0, 44100.0 } };

constexpr double toneSeconds = 1.0;
// The reference for 0 dB in decibels(): every test tone is generated at this level.
constexpr float toneLevel = 0.5f;

/** The amplitude of one frequency in a signal, under a 4-term Blackman-Harris window
    (sidelobes near -92 dB), over the middle of the signal. */
double windowedAmplitude (const std::vector<float>& samples, double frequency, double rate)
{
    // Leaves out the first and last eighth, where the filter starts up and the signal breaks off.
    // Of 48000 samples, 36000 are measured, from 6000 on.
    const size_t first = samples.size() / 8, count = samples.size() * 3 / 4;
    double re = 0.0, im = 0.0, weight = 0.0;

    for (size_t n = 0; n < count; ++n)
    {
        const double x = 2.0 * juce::MathConstants<double>::pi * (double) n / (double) (count - 1);
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        const double phase = 2.0 * juce::MathConstants<double>::pi * frequency * (double) (first + n) / rate;
        // Correlates with a cosine and a sine, so the result does not depend on the tone's phase
        // or on the delay of the resampler.
        re += w * samples[first + n] * std::cos (phase);
        im -= w * samples[first + n] * std::sin (phase);
        weight += w;
    }

    // A real sine of amplitude A correlates to A / 2 times the window's sum, hence the factor 2
    // and the division by the weight. The signal must not be empty, or this is 0 / 0.
    return 2.0 * std::sqrt (re * re + im * im) / weight;
}

// The floor keeps the logarithm finite for silence, at about -234 dB. An amplitude of 0.5 gives 0
// dB, 0.05 gives -20 dB.
double decibels (double amplitude) { return 20.0 * std::log10 (std::max (amplitude, 1.0e-12) / toneLevel); }

// Adds its processing time to seconds, which the caller accumulates over all tones.
std::vector<float> resampleOurs (const std::vector<float>& input, const RateCase& rates, double& seconds)
{
    ResamplingFilter filter;
    // The ratio is input over output, so it is above 1 when going down.
    filter.setRatio ((float) (rates.inputRate / rates.outputRate));
    juce::AudioBuffer<float> block (2, 256), output (2, 1024);
    std::vector<float> result;
    // Reserved before the clock starts, so that growing the result is not timed.
    result.reserve ((size_t) ((double) input.size() * rates.outputRate / rates.inputRate) + 64);

    const auto start = std::chrono::steady_clock::now();
    for (size_t at = 0; at < input.size(); at += 256)
    {
        // The last block may be short: 44100 samples make 172 full blocks and one of 68.
        const int count = (int) std::min<size_t> (256, input.size() - at);
        block.copyFrom (0, 0, input.data() + at, count);
        // Both channels carry the same tone; only channel 0 is read back, while the time is that
        // of a stereo block.
        block.copyFrom (1, 0, input.data() + at, count);
        const int n = filter.process (block, output, 0, count);
        result.insert (result.end(), output.getReadPointer (0), output.getReadPointer (0) + n);
    }
    seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    return result;
}

// Gives an empty vector when writing, running or reading fails; callers test for that before using
// the result as a measurement.
std::vector<float> resampleWithSox (const PeerTools& tools, const ScratchDirectory& folder, const std::vector<float>& input,
                                    const RateCase& rates, double& seconds)
{
    juce::AudioBuffer<float> audio (1, (int) input.size());
    audio.copyFrom (0, 0, input.data(), (int) input.size());
    const auto in = folder.getFile ("in.wav"), out = folder.getFile ("out.wav");
    // Files left by the previous tone go first, so that a failed run cannot pass off old output as
    // its own.
    in.deleteFile();
    out.deleteFile();

    if (AudioFileIO::writeWav (in, audio, rates.inputRate, 32).isNotEmpty())
        return {};

    // The format options stand before the output name and so apply to the output: 32-bit float,
    // which keeps integer rounding out of the measured rejection.
    const auto run = tools.runSox ({ in.getFullPathName(), "-e", "floating-point", "-b", "32", out.getFullPathName(),
                                     "rate", juce::String ((int) rates.outputRate) });
    seconds += run.wallSeconds;

    if (! run.succeeded())
        return {};

    const auto contents = AudioFileIO::readWav (out);
    if (contents.error.isNotEmpty())
        return {};

    return std::vector<float> (contents.audio.getReadPointer (0), contents.audio.getReadPointer (0) + contents.audio.getNumSamples());
}

/** Where a tone at f lands after folding: the alias below the output Nyquist when going
    down, the mirror image of the input spectrum when going up. */
double foldedFrequency (double frequency, const RateCase& rates)
{
    // 30000 Hz into 44100 Hz lands at 14100 Hz.
    if (rates.inputRate > rates.outputRate)
        return std::abs (rates.outputRate - frequency);

    // The first image lies at the input rate minus the tone, and folds once more if it passes the
    // output Nyquist. From 44100 to 48000 Hz, 21000 has its image at 23100, which stays; 12000 has
    // it at 32100, which lands at 15900.
    const double image = rates.inputRate - frequency;
    return image > rates.outputRate / 2 ? rates.outputRate - image : image;
}

/** Tones that fold: above the output Nyquist when going down, below the input Nyquist
    (so that their images land above it) when going up. */
std::vector<double> foldingTones (const RateCase& rates)
{
    // All lie between 22050 Hz, the output Nyquist of both downward cases, and 44100 Hz, the lower
    // of their input Nyquists.
    if (rates.inputRate > rates.outputRate)
        return { 23000.0, 26000.0, 30000.0, 36000.0 };

    return { 12000.0, 16000.0, 19000.0, 21000.0 };
}

const std::vector<double> passbandTones = { 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 18000.0 };

void BM_ResamplingAgainstSox (benchmark::State& state)
{
    const auto& rates = rateCases[state.range (0)];
    const PeerTools tools;
    const ScratchDirectory folder ("kaloret-resampling-bench");
    const bool haveSox = tools.isInstalled ("sox");
    const int length = (int) (toneSeconds * rates.inputRate);

    double oursSeconds = 0.0, soxSeconds = 0.0;
    double oursPassband = 0.0, soxPassband = 0.0;      // worst |gain| up to 15 kHz
    double oursAt18k = 0.0, soxAt18k = 0.0;
    // Starts below the floor of decibels(), so the first measured tone always replaces it.
    double oursFolding = -400.0, soxFolding = -400.0;  // worst folded component

    for (auto _ : state)
    {
        for (const auto frequency : passbandTones)
        {
            const auto tone = test::makeSine (frequency, rates.inputRate, length, toneLevel);
            // Up to 15 kHz the largest deviation in either direction is kept; the 18 kHz gain is
            // kept apart with its sign, so a roll-off there does not count as passband error.
            const auto ours = decibels (windowedAmplitude (resampleOurs (tone, rates, oursSeconds), frequency, rates.outputRate));
            (frequency <= 15000.0 ? oursPassband : oursAt18k) = frequency <= 15000.0 ? std::max (oursPassband, std::abs (ours)) : ours;

            if (haveSox)
            {
                const auto out = resampleWithSox (tools, folder, tone, rates, soxSeconds);
                const auto theirs = out.empty() ? 0.0 : decibels (windowedAmplitude (out, frequency, rates.outputRate));
                (frequency <= 15000.0 ? soxPassband : soxAt18k) = frequency <= 15000.0 ? std::max (soxPassband, std::abs (theirs)) : theirs;
            }
        }

        for (const auto frequency : foldingTones (rates))
        {
            const auto tone = test::makeSine (frequency, rates.inputRate, length, toneLevel);
            const auto folded = foldedFrequency (frequency, rates);
            // Counters are named after the input tone, not the frequency it folds to: 23000 Hz
            // gives "23k_dB".
            const auto name = std::to_string ((int) (frequency / 1000.0)) + "k_dB";
            const auto ours = decibels (windowedAmplitude (resampleOurs (tone, rates, oursSeconds), folded, rates.outputRate));
            // Levels are negative dB, so the maximum is the weakest rejection.
            oursFolding = std::max (oursFolding, ours);
            state.counters["kaloret_fold_" + name] = ours;

            if (haveSox)
            {
                const auto out = resampleWithSox (tools, folder, tone, rates, soxSeconds);
                if (! out.empty())
                {
                    const auto theirs = decibels (windowedAmplitude (out, folded, rates.outputRate));
                    soxFolding = std::max (soxFolding, theirs);
                    state.counters["sox_fold_" + name] = theirs;
                }
            }
        }
    }

    // Resampling runs per resampler: 6 passband and 4 folding tones for each iteration, so 10.
    // Dividing by this and by the tone's length gives processing seconds per second of audio.
    const double runs = (double) state.iterations() * (double) (passbandTones.size() + foldingTones (rates).size());
    state.counters["kaloret_passband_dev_dB"] = oursPassband;
    state.counters["kaloret_18k_dB"] = oursAt18k;
    state.counters["kaloret_worst_fold_dB"] = oursFolding;
    state.counters["kaloret_s_per_s"] = oursSeconds / runs / toneSeconds;

    if (haveSox)
    {
        state.counters["sox_passband_dev_dB"] = soxPassband;
        state.counters["sox_18k_dB"] = soxAt18k;
        state.counters["sox_worst_fold_dB"] = soxFolding;
        state.counters["sox_s_per_s"] = soxSeconds / runs / toneSeconds; // includes starting sox and its file I/O
        // Below 1: less rejection of folded components than SoX (both negative dB).
        state.counters["folding_rejection_ratio"] = oursFolding / soxFolding;
        // Not like for like: ours is filtering inside this process, SoX's the wall time of a whole
        // program run.
        state.counters["time_ratio"] = oursSeconds / soxSeconds;
    }
    state.SetLabel (juce::String (rates.inputRate, 0).toStdString() + " -> " + juce::String (rates.outputRate, 0).toStdString()
                    + (haveSox ? "" : " (sox not installed)"));
}

} // namespace

// One iteration, since the loop body already goes through all tones. The benchmark's own time also
// includes making and measuring the tones; the speed of the filter is in the s_per_s counters.
BENCHMARK (BM_ResamplingAgainstSox)->DenseRange (0, 2)->Unit (benchmark::kMillisecond)->Iterations (1);
