// kaloret-resynthesis-diff: how far the resynthesis output moved.
//
//   kaloret-resynthesis-diff --write DIR      renders the generated voices into DIR
//   kaloret-resynthesis-diff --against DIR    renders them again and compares with DIR
//   kaloret-resynthesis-diff A.wav B.wav      compares two files channel by channel
//
// --width 4|8|16 first renders with the kernels of that vector width (the widest available
// by default); --only NAME renders that case alone (for a profiler).
// A difference is printed as its peak and its RMS in dB below the peak and the RMS of the
// first signal; "identical" when every sample agrees bit for bit. Each rendered case also
// shows the processor time its render took.

#include "engine/resynthesis/ResynthesisEngine.h"
#include "engine/resynthesis/ResynthesisKernels.h"
#include "support/AudioFileIO.h"
#include "support/HarmonicToneGenerator.h"
#include "support/ResynthesisTestRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using namespace kaloret;
using namespace kaloret::testsignals;

struct Case
{
    const char* name;
    double f0;
    double vibratoCents;
    float cents;
    float formantSemitones;
    float stretch;
    int cut;
    bool voiced;
    bool silentSecond = false; // digital silence from 1.5 s to 2.5 s
    bool clipBandLimits = false; // band limits from the voice, as a document of this clip alone has
};

// The benchmark's voices and the changes the tests and the peer comparison use.
const Case cases[] = {
    { "110Hz-up100", 110.0, 30.0, 100.0f, 0.0f, 1.0f, -1, true },
    { "200Hz-up100", 200.0, 30.0, 100.0f, 0.0f, 1.0f, -1, true },
    { "400Hz-up100", 400.0, 30.0, 100.0f, 0.0f, 1.0f, -1, true },
    { "200Hz-identity", 200.0, 40.0, 0.0f, 0.0f, 1.0f, -1, true },
    { "110Hz-down500", 110.0, 30.0, -500.0f, 0.0f, 1.0f, -1, true },
    { "200Hz-down200-formant1-stretch0.9", 200.0, 30.0, -200.0f, 1.0f, 0.9f, -1, true },
    { "200Hz-up100-formant1-stretch1.1", 200.0, 30.0, 100.0f, 1.0f, 1.1f, -1, true },
    { "200Hz-up300-cut3", 200.0, 30.0, 300.0f, 0.0f, 1.0f, 3, true },
    { "200Hz-down300-unvoiced", 200.0, 30.0, -300.0f, 0.0f, 1.0f, -1, false },
    { "200Hz-up100-silent-second", 200.0, 30.0, 100.0f, 0.0f, 1.0f, -1, true, true },
    { "110Hz-up100-clip-bands", 110.0, 30.0, 100.0f, 0.0f, 1.0f, -1, true, false, true },
    { "110Hz-down300-stretch1.3-clip-bands", 110.0, 30.0, -300.0f, 0.0f, 1.3f, -1, true, false, true },
};

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

// Processor time of the last render (the voice's generation left out).
double renderSeconds = 0.0;

std::vector<float> render (const Case& c)
{
    HarmonicVoiceSettings s;
    s.numSamples = (int) (4.0 * s.sampleRate);
    s.fundamental = c.f0;
    s.vibratoCents = c.vibratoCents;
    auto voice = HarmonicToneGenerator::generate (s);
    if (c.silentSecond)
        std::fill (voice.samples.begin() + (long) (1.5 * s.sampleRate), voice.samples.begin() + (long) (2.5 * s.sampleRate),
                   0.0f);

    float lowest = 10.0f, highest = 60.0f;
    if (c.clipBandLimits)
    {
        const auto range = std::minmax_element (voice.fundamental.begin(), voice.fundamental.end());
        lowest = *range.first * 4096.0f / (float) s.sampleRate;
        highest = *range.second * 4096.0f / (float) s.sampleRate;
    }
    ResynthesisEngine engine (4096, 256, 200, lowest, highest);
    const double began = threadCpuSeconds();
    ResynthesisRenderSettings settings;
    settings.pitchRatio = std::pow (2.0f, c.cents / 1200.0f);
    settings.formantFactor = std::pow (2.0f, -c.formantSemitones / 12.0f);
    settings.stretch = c.stretch;
    settings.harmonicCut = c.cut;
    settings.voiced = c.voiced;
    auto out = renderWithResynthesis (engine, voice.samples, voice.fundamental, settings);
    renderSeconds = threadCpuSeconds() - began;
    return out;
}

void printDifference (const std::string& name, const float* a, const float* b, int count)
{
    if (renderSeconds > 0.0)
        std::printf ("%-36s %6.3f s  ", name.c_str(), renderSeconds);
    else
        std::printf ("%-36s ", name.c_str());
    double peakA = 0.0, peakD = 0.0, sumA = 0.0, sumD = 0.0;
    bool same = true;
    for (int i = 0; i < count; ++i)
    {
        const double d = (double) a[i] - (double) b[i];
        same = same && a[i] == b[i];
        peakA = std::max (peakA, std::abs ((double) a[i]));
        peakD = std::max (peakD, std::abs (d));
        sumA += (double) a[i] * a[i];
        sumD += d * d;
    }

    if (same)
    {
        std::printf ("identical (%d samples)\n", count);
        return;
    }
    auto below = [] (double signal, double difference)
    { return difference > 0.0 && signal > 0.0 ? 20.0 * std::log10 (signal / difference) : 0.0; };
    std::printf ("peak %7.1f dB  rms %7.1f dB below the signal (%d samples)\n", below (peakA, peakD),
                 below (std::sqrt (sumA / count), std::sqrt (sumD / count)), count);
}

void compareBuffers (const std::string& name, const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    const int count = std::min (a.getNumSamples(), b.getNumSamples());
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        std::printf ("%s: lengths or channel counts differ (%d x %d against %d x %d)\n", name.c_str(), a.getNumChannels(),
                     a.getNumSamples(), b.getNumChannels(), b.getNumSamples());
    for (int ch = 0; ch < std::min (a.getNumChannels(), b.getNumChannels()); ++ch)
        printDifference (name + " ch" + std::to_string (ch), a.getReadPointer (ch), b.getReadPointer (ch), count);
}

juce::AudioBuffer<float> asBuffer (const std::vector<float>& samples)
{
    juce::AudioBuffer<float> buffer (1, (int) samples.size());
    std::copy (samples.begin(), samples.end(), buffer.getWritePointer (0));
    return buffer;
}

int usage()
{
    std::fprintf (stderr, "usage: kaloret-resynthesis-diff [--width 4|8|16] [--only NAME] --write DIR | --against DIR | A.wav B.wav\n");
    return 2;
}
}

int main (int argc, char** argv)
{
    std::string only;
    while (argc >= 5)
    {
        const std::string option = argv[1];
        if (option == "--width")
            std::printf ("kernel width %d\n", useResynthesisKernelWidth (std::atoi (argv[2])));
        else if (option == "--only")
            only = argv[2];
        else
            return usage();
        argv += 2;
        argc -= 2;
    }
    if (argc != 3)
        return usage();

    const std::string mode = argv[1];
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (mode == "--write" || mode == "--against")
    {
        const auto folder = cwd.getChildFile (argv[2]);
        if (mode == "--write" && ! folder.createDirectory())
            return usage();

        for (const auto& c : cases)
        {
            if (! only.empty() && only != c.name)
                continue;
            const auto out = asBuffer (render (c));
            const auto file = folder.getChildFile (juce::String (c.name) + ".wav");
            if (mode == "--write")
            {
                // 32-bit PCM keeps differences far below the ones worth reporting.
                const auto error = AudioFileIO::writeWav (file, out, 44100.0, 32);
                if (error.isNotEmpty())
                {
                    std::fprintf (stderr, "%s\n", error.toRawUTF8());
                    return 1;
                }
                continue;
            }
            const auto stored = AudioFileIO::readWav (file);
            if (stored.error.isNotEmpty())
            {
                std::fprintf (stderr, "%s: %s\n", c.name, stored.error.toRawUTF8());
                return 1;
            }
            // Through the same 32-bit quantisation as the stored render.
            const auto scratch = folder.getChildFile ("latest.wav");
            AudioFileIO::writeWav (scratch, out, 44100.0, 32);
            const auto latest = AudioFileIO::readWav (scratch);
            scratch.deleteFile();
            compareBuffers (c.name, stored.audio, latest.audio);
        }
        return 0;
    }

    const auto a = AudioFileIO::readWav (cwd.getChildFile (argv[1]));
    const auto b = AudioFileIO::readWav (cwd.getChildFile (argv[2]));
    if (a.error.isNotEmpty() || b.error.isNotEmpty())
    {
        std::fprintf (stderr, "%s%s\n", a.error.toRawUTF8(), b.error.toRawUTF8());
        return 1;
    }
    compareBuffers (juce::File (argv[2]).getFileName().toStdString(), a.audio, b.audio);
    return 0;
}
