#pragma once

#include <string>
#include <vector>

namespace kaloret
{

/** Fundamental of a stretch of a harmonic signal in Hz: the period from the difference
    function (smallest lag within 10% of the best), refined by a parabola; 0 when no
    period between the limits is found. */
double estimateFundamental (const float* samples, int count, double sampleRate, double lowest = 60.0,
                            double highest = 1000.0);

/** Median of estimateFundamental over windows of windowLength every hop samples in [from, to). */
double medianFundamental (const std::vector<float>& samples, int from, int to, double sampleRate, int windowLength = 4096,
                          int hop = 2048);

/** Amplitude of the sinusoid at a frequency over a Hann-windowed stretch (1 for a unit sine). */
double amplitudeAt (const float* samples, int count, double frequency, double sampleRate);

/** Signal-to-noise ratio of test against reference over [from, to), in dB. */
double signalToNoiseDb (const std::vector<float>& reference, const std::vector<float>& test, int from, int to);

/** The lag of test against reference (test[i + lag] ~ reference[i]) within +-maxLag, by cross-correlation. */
int bestLag (const std::vector<float>& reference, const std::vector<float>& test, int from, int to, int maxLag);

/** Cents of b against a. */
double centsBetween (double a, double b);

/** Writes a mono 24-bit WAV file; false on failure. */
bool writeMonoWav (const std::string& path, const std::vector<float>& samples, double sampleRate);

/** True when a program is on the PATH. */
bool programAvailable (const std::string& name);

/** Median pitch in Hz that aubiopitch (yinfft) reports for a WAV file over [fromSeconds, toSeconds);
    0 when the tool is missing or reports nothing. */
double aubioMedianPitch (const std::string& wavPath, double fromSeconds, double toSeconds);

} // namespace kaloret
