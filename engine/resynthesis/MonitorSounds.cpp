/*
 * Mixes a harmonic tone and a decaying click into audio that is already in the buffer. The block's
 * start is rounded to a frame, which selects the first matching note for each sound, and the
 * tone's level then ramps towards the next frame's. Each sound leaves its end phase in the object
 * for the next call, so blocks must be passed in playing order for the waves to join.
 */
#include "engine/resynthesis/MonitorSounds.h"

#include "engine/resynthesis/HopRenderFunctions.h"
#include "model/NoteModel.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    constexpr int weightCount = 512;
    constexpr float firstStep = 0.0037706f; // the table's rise per bin near 0
    constexpr int peakBin = 35;
    constexpr float peakWeight = 0.0983918f;
    constexpr float weightAt100 = 0.0264394f;
    constexpr float weightAt200 = 0.0009489f;
    constexpr float weightAt511 = 1.0e-6f;

    constexpr double clickStep = 0.2513274; // radians per sample
    constexpr int clickFrames = 4;

    // Exponential fall from value a at bin x0 to value b at bin x1.
    float fall (int bin, int x0, float a, int x1, float b)
    {
        // Interpolates geometrically: x0 returns a, x1 returns b, and the middle returns the root
        // of their product. Bin 150, between 100 and 200, gets about 0.0050.
        return a * std::pow (b / a, (float) (bin - x0) / (float) (x1 - x0));
    }
}

float synthHarmonicWeight (int bin) noexcept
{
    if (bin < 0 || bin >= weightCount)
        return 0.0f;

    if (bin <= 7)
        return firstStep * (float) bin;

    if (bin <= peakBin)
    {
        // From the linear start, easing into the peak with a flat top.
        const float start = firstStep * 7.0f;
        const float x = (float) (bin - 7) / (float) (peakBin - 7);
        // The slope of x (2 - x) is 0 at x = 1. At bin 21, x is 0.5 and the ease 0.75, which gives
        // about 0.080.
        const float ease = x * (2.0f - x);
        return start + (peakWeight - start) * ease;
    }

    if (bin <= 100)
        return fall (bin, peakBin, peakWeight, 100, weightAt100);
    if (bin <= 200)
        return fall (bin, 100, weightAt100, 200, weightAt200);
    return fall (bin, 200, weightAt200, 511, weightAt511);
}

double reduceMonitorPhase (double v) noexcept
{
    const double pi = juce::MathConstants<double>::pi;
    // Dividing by a negative turn makes floor act as a ceiling, which is why -pi comes out as pi.
    // A phase of 4 becomes about -2.283.
    return (v + pi) + 2.0 * pi * std::floor ((v + pi) / (-2.0 * pi)) + pi;
}

void MonitorSounds::addToBlock (juce::AudioBuffer<float>& buffer, int count, const NoteModel& model, int renderPos,
                                int hopSize, int frameSize, double slotRate, float referenceFrequency, bool synth,
                                bool click)
{
    count = std::min (count, buffer.getNumSamples());
    if (count <= 0 || hopSize <= 0)
        return;

    const int e = (int) std::lround ((double) renderPos / hopSize);
    const auto channels = std::min (2, buffer.getNumChannels());

    if (synth)
    {
        for (const auto& note : model.notes)
        {
            if (! (note.start <= e && e < note.end))
                continue;

            const auto& level = model.amplitude;
            const int last = (int) level.size() - 1;
            const float span = (float) (note.end - note.start);
            // The level falls with the root of the note's remaining part: over four frames 1,
            // 0.866, 0.707, 0.5, then 0 at the end. The note test above guarantees a span of at
            // least 1.
            const float a0 = 3.0f * valueAt (level, e, 0.0f) * std::sqrt (std::max (0.0f, 1.0f - (float) (e - note.start) / span));
            // At the end of the amplitude curve the current value is held, since reading one
            // further would fade to the fallback of 0.
            const float a1 = 3.0f * valueAt (level, e >= last ? e : e + 1, 0.0f)
                             * std::sqrt (std::max (0.0f, 1.0f - (float) (e + 1 - note.start) / span));
            // Cycles per sample; pitch 69 sounds at the reference frequency and 81 at twice that.
            const double f = std::pow (2.0, (note.pitch - 69.0) / 12.0) * referenceFrequency / slotRate;
            const bool noteStarts = e == note.start;

            for (int h = 1; h <= (int) synthPhases.size(); ++h)
            {
                const float weight = synthHarmonicWeight ((int) std::lround (frameSize * f * h));
                auto& phase = synthPhases[(size_t) h - 1];
                const double step = juce::MathConstants<double>::twoPi * f * h;

                for (int i = 0; i < count; ++i)
                {
                    float gain = (a0 + (a1 - a0) * (float) i / (float) count) * weight;
                    // The phases are not reset at a note start, so half a block of fade-in hides
                    // the jump. With a count of 1 the test fails before the division by count / 2
                    // = 0.
                    if (noteStarts && i < count / 2)
                        gain *= 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) i / (float) (count / 2));
                    const float value = gain * (float) std::sin (phase + step * i);
                    for (int ch = 0; ch < channels; ++ch)
                        buffer.addSample (ch, i, value);
                }

                // Advanced even when the weight is 0, and reduced so that long runs keep their
                // precision.
                phase = reduceMonitorPhase (phase + step * count);
            }
            // A second overlapping note would advance the shared phases twice in one block.
            break;
        }
    }

    if (click)
    {
        for (const auto& note : model.notes)
        {
            if (! (note.start <= e && e <= note.start + clickFrames))
                continue;

            if (e == note.start)
                clickPhase = 0.0;

            // Blocks 0 to 3 start at 1, 0.75, 0.5 and 0.25, each where the one before ended.
            const float start = 1.0f - 0.25f * (float) (e - note.start);
            for (int i = 0; i < count; ++i)
            {
                // The ramp ends at 0; the fifth block would otherwise click again, inverted.
                const float gain = std::max (0.0f, start - 0.25f / (float) count * (float) i);
                const float value = gain * (float) std::cos (clickPhase + clickStep * i);
                for (int ch = 0; ch < channels; ++ch)
                    buffer.addSample (ch, i, value);
            }

            clickPhase = reduceMonitorPhase (clickPhase + clickStep * count);
            break;
        }
    }
}

} // namespace kaloret
