#pragma once

#include <vector>

namespace kaloret
{

class ResynthesisEngine;

/** One constant change applied to every hop of a test render. */
struct ResynthesisRenderSettings
{
    float pitchRatio = 1.0f;    // E
    float formantFactor = 1.0f; // L
    float stretch = 1.0f;       // output samples per source sample
    int harmonicCut = -1;       // C
    bool highVoice = false;
    bool voiced = true;
    double sampleRate = 44100.0;   // of the input
    double internalRate = 44100.0; // the engine's internal rate (88200 for the high-rate engine)
};

/** Hops between the first frame and the first hop that carries sound (two warm-up hops
    and the five-hop block delay). */
constexpr int resynthesisSilentHops = 7;

/** Drives an engine hop by hop over a whole buffer the way the track render does: frame t
    at t * hop, the fundamental of each frame from the known fundamental (Hz per sample) at
    the frame's centre, the target fundamental from the mean of three frames, the pending
    block lengths of five hops and a linear stretch of each block to its output length.
    Frames are placed so that the output lines up with the input: sample i of the result
    belongs to source sample i / stretch. The result has round(input size x stretch) samples. */
std::vector<float> renderWithResynthesis (ResynthesisEngine& engine, const std::vector<float>& input,
                                          const std::vector<float>& fundamentalHz,
                                          const ResynthesisRenderSettings& settings);

/** Linear resampling of count samples to n samples (the last source sample held). */
void stretchBlockLinear (const float* source, float* destination, int count, int n);

} // namespace kaloret
