/*
 * Renders two seconds of a 200 Hz harmonic tone through the resynthesis engine with an empty
 * change and prints lag, signal-to-noise ratio and fundamental, asserting nothing.
 */
#include "engine/ResynthesisEngine.h"

#include "support/HarmonicToneGenerator.h"
#include "support/ResynthesisMeasure.h"
#include "support/ResynthesisTestRender.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{

TEST (ResynthesisSynthesisProbe, Identity)
{
    HarmonicVoiceSettings s;
    s.numSamples = 44100 * 2;
    s.fundamental = 200.0;
    const auto voice = HarmonicToneGenerator::generate (s);
    ResynthesisEngine engine (4096, 256, 200, 10.0f, 60.0f);
    const auto out = renderWithResynthesis (engine, voice.samples, voice.fundamental, {});
    const int lag = bestLag (voice.samples, out, 20000, 24000, 600);
    // The ratio compares sample by sample without applying the lag, over a range inside the 88200
    // samples.
    std::printf ("lag %d snr %.2f\n", lag, signalToNoiseDb (voice.samples, out, 8000, 80000));
    std::printf ("f0 in %.3f out %.3f\n", medianFundamental (voice.samples, 8000, 80000, 44100), medianFundamental (out, 8000, 80000, 44100));
}

} // namespace kaloret
