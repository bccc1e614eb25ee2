/*
 * Measures audio for pitch, sinusoid level, noise and delay, writes WAV files and takes a second
 * pitch reading from an external program. medianFundamental applies estimateFundamental to
 * successive windows and drops those that gave 0; aubioMedianPitch takes its median in the same
 * way from the lines aubiopitch prints for a file, such as one from writeMonoWav. The functions
 * keep no state between calls.
 */
#include "ResynthesisMeasure.h"

#include "support/PeerTools.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace kaloret
{

double estimateFundamental (const float* x, int count, double sampleRate, double lowest, double highest)
{
    // At 44100 Hz with limits of 60 and 1000 Hz the lags run from 44 to 736. Capping them at half
    // the window leaves at least half of it to compare at each lag.
    const int maxLag = std::min (count / 2, (int) std::ceil (sampleRate / lowest) + 1);
    const int minLag = std::max (2, (int) std::floor (sampleRate / highest));
    const int span = count - maxLag;
    if (span <= 0 || minLag + 2 >= maxLag)
        return 0.0;

    // Cumulative-mean-normalised difference function.
    std::vector<double> d ((size_t) maxLag + 1, 1.0);
    double running = 0.0;
    for (int lag = 1; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i < span; ++i)
        {
            const double diff = (double) x[i] - (double) x[i + lag];
            sum += diff * diff;
        }
        running += sum;
        // Divides the sum by the mean of the sums up to this lag, so that very short lags, where a
        // smooth signal resembles itself, do not win. While running is 0, as in silence, the value
        // is 1.
        d[(size_t) lag] = running > 0.0 ? sum * lag / running : 1.0;
    }

    int best = -1;
    double bestValue = 1e30;
    for (int lag = minLag; lag < maxLag; ++lag)
        if (d[(size_t) lag] < bestValue)
            bestValue = d[(size_t) lag], best = lag;
    if (best < 0)
        return 0.0;

    // The smallest local minimum close to the best one avoids octave errors downwards.
    for (int lag = minLag; lag < best; ++lag)
        if (d[(size_t) lag] < d[(size_t) lag - 1] && d[(size_t) lag] <= d[(size_t) lag + 1]
            && d[(size_t) lag] < bestValue + 0.1)
        {
            // At 44100 Hz a 200 Hz tone dips near lag 220 and again near 441, its double period.
            // Even if 441 is the deepest, the earlier dip wins when it lies within 0.1 of it.
            best = lag;
            break;
        }

    // Both neighbours exist because best lies between minLag, at least 2, and maxLag - 1. The
    // parabola moves the lag towards the lower neighbour: a = 0.3, b = 0.1, c = 0.2 give an offset
    // of about 0.17.
    const double a = d[(size_t) best - 1], b = d[(size_t) best], c = d[(size_t) best + 1];
    const double denominator = a - 2.0 * b + c;
    const double refined = best + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0);
    return sampleRate / refined;
}

double medianFundamental (const std::vector<float>& samples, int from, int to, double sampleRate, int windowLength, int hop)
{
    std::vector<double> values;
    for (int start = std::max (0, from); start + windowLength <= std::min (to, (int) samples.size()); start += hop)
    {
        const double f = estimateFundamental (samples.data() + start, windowLength, sampleRate);
        if (f > 0.0)
            values.push_back (f);
    }
    if (values.empty())
        return 0.0;
    std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
    // An even count gives the upper middle value: 300 for 100, 200, 300 and 400.
    return values[values.size() / 2];
}

double amplitudeAt (const float* samples, int count, double frequency, double sampleRate)
{
    const double twoPi = 6.283185307179586;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * i / count);
        const double angle = twoPi * frequency * i / sampleRate;
        re += w * samples[i] * std::cos (angle);
        im += w * samples[i] * std::sin (angle);
        windowSum += w;
    }
    // Combining the cosine and sine sums makes the result independent of phase. The factor 2 makes
    // up for the half of a real sinusoid that lies at the negative frequency.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

double signalToNoiseDb (const std::vector<float>& reference, const std::vector<float>& test, int from, int to)
{
    double signal = 0.0, noise = 0.0;
    to = std::min ({ to, (int) reference.size(), (int) test.size() });
    for (int i = std::max (0, from); i < to; ++i)
    {
        const double r = reference[(size_t) i];
        const double e = (double) test[(size_t) i] - r;
        signal += r * r;
        noise += e * e;
    }
    // An error a tenth the size of the reference gives 20 dB; no error, or an empty range, gives
    // 300 instead of a division by zero.
    return noise > 0.0 ? 10.0 * std::log10 (signal / noise) : 300.0;
}

int bestLag (const std::vector<float>& reference, const std::vector<float>& test, int from, int to, int maxLag)
{
    int best = 0;
    double bestValue = -1e300;
    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
        {
            const int j = i + lag;
            if (j >= 0 && j < (int) test.size() && i >= 0 && i < (int) reference.size())
                sum += (double) reference[(size_t) i] * test[(size_t) j];
        }
        // The sums are not normalised for the overlap, and on a tie the lowest lag stays.
        if (sum > bestValue)
            bestValue = sum, best = lag;
    }
    return best;
}

double centsBetween (double a, double b)
{
    return 1200.0 * std::log2 (b / a);
}

bool writeMonoWav (const std::string& path, const std::vector<float>& samples, double sampleRate)
{
    const juce::File file (path);
    // A JUCE file stream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    const float* channels[] = { samples.data() };
    return writer->writeFromFloatArrays (channels, 1, (int) samples.size());
}

bool programAvailable (const std::string& name)
{
    return testsignals::PeerTools().isInstalled (name);
}

double aubioMedianPitch (const std::string& wavPath, double fromSeconds, double toSeconds)
{
    if (! programAvailable ("aubiopitch"))
        return 0.0;

    juce::ChildProcess process;
    if (! process.start (juce::StringArray { "aubiopitch", "-i", wavPath, "-p", "yinfft", "-u", "Hz" }))
        return 0.0;

    // The output is drained before the wait, since a full pipe could otherwise block the program.
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);

    std::vector<double> values;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto parts = juce::StringArray::fromTokens (line.trim(), " \t", "");
        if (parts.size() < 2)
            continue;
        const double t = parts[0].getDoubleValue();
        const double f = parts[1].getDoubleValue();
        if (t >= fromSeconds && t < toSeconds && f > 0.0)
            values.push_back (f);
    }
    if (values.empty())
        return 0.0;
    std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace kaloret
