/*
 * Renders a whole buffer through a resynthesis engine at constant settings. For each hop it cuts a
 * zero-padded frame from the input, has the engine analyse it, renders a block whose lengths were
 * queued five hops earlier, and resamples that block where its length differs from the output hop.
 * The leading silent blocks are dropped, and the rest are joined and cut or padded to the
 * stretched length.
 */
#include "ResynthesisTestRender.h"

#include "engine/resynthesis/ResynthesisEngine.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace kaloret
{

void stretchBlockLinear (const float* source, float* destination, int count, int n)
{
    for (int k = 0; k < n; ++k)
    {
        const float x = (float) count / (float) n * (float) k;
        const int i = (int) x;
        // Positions after the last source sample repeat it: going from 4 samples to 8, k = 1 reads
        // halfway between the first two, and k = 7, at position 3.5, holds source[3].
        destination[k] = i + 1 < count ? source[i] + (source[i + 1] - source[i]) * (x - (float) i) : source[std::min (i, count - 1)];
    }
}

std::vector<float> renderWithResynthesis (ResynthesisEngine& engine, const std::vector<float>& input,
                                          const std::vector<float>& fundamentalHz,
                                          const ResynthesisRenderSettings& settings)
{
    const int N = engine.getFrameSize();
    const int H = engine.getHopSize();
    const int length = (int) input.size();
    const int wanted = (int) std::lround (length * (double) settings.stretch);
    const float rateRatio = (float) (settings.sampleRate / settings.internalRate);

    const int G = std::max (1, (int) std::lround (settings.stretch * H));
    // Blocks are H doubled until they reach G, within the engine's limit, and the linear stretch
    // then fits them to G: with H = 256 and stretch 1.5, G is 384 and n is 512. A stretch of 1 or
    // less keeps n at H.
    int n = H;
    while (n < G && n < engine.getMaxBlockLength())
        n *= 2;
    const float S = (float) G / (float) H;

    // The output of hop t is the source from (frame start + N/2 - H/2) of hop t - 6; frames
    // starting at t * H - N/2 - H/2 make hop 7, the first that carries sound, source sample 0.
    const int leadIn = N / 2 + H / 2;

    std::vector<float> frame ((size_t) N);
    std::vector<float> synthesis ((size_t) 4 * (size_t) N);
    std::vector<float> block ((size_t) 4 * (size_t) N);
    std::deque<std::pair<int, int>> pending (5, { H, H });
    float bins[3] = { 0.0f, 0.0f, 0.0f };

    std::vector<float> output;
    output.reserve ((size_t) wanted + (size_t) (12 * G));

    const int hops = length / H + resynthesisSilentHops + 2;
    engine.reset();

    for (int t = 0; t < hops; ++t)
    {
        const int start = t * H - leadIn;
        for (int i = 0; i < N; ++i)
        {
            const int s = start + i;
            frame[(size_t) i] = (s >= 0 && s < length) ? input[(size_t) s] : 0.0f;
        }

        const int centre = std::clamp (start + N / 2, 0, std::max (0, length - 1));
        // Turns Hz into bins of the frame: 441 Hz at a rate of 44100 with N = 4096 is 40.96. The
        // lookup needs a fundamental value for each input sample.
        const float x = length > 0 ? fundamentalHz[(size_t) centre] * (float) N / (float) settings.sampleRate : 1.0f;
        bins[t % 3] = x;
        const int counted = std::min (t + 1, 3);
        float mean = 0.0f;
        for (int i = 0; i < counted; ++i)
            mean += bins[i];
        mean /= (float) counted;

        const int h = pending.front().first;
        const int b = pending.front().second;
        pending.pop_front();
        pending.emplace_back (n, G);

        // Analysis takes the new length n, while rendering takes h from five hops ago. phi comes
        // out of this call and goes into renderSegment, so the order is fixed.
        const float* phi = engine.analyseFundamental (frame.data(), x, settings.pitchRatio, S, n, t == 0, false);
        engine.analyseHarmonics (frame.data(), x, false);
        renderSegment (engine, synthesis.data(), mean * settings.pitchRatio, settings.pitchRatio, settings.formantFactor,
                       n, S, settings.highVoice, settings.voiced, settings.harmonicCut, rateRatio, h, phi, 0.0f);

        const float* hopOutput = synthesis.data();
        if (h != b)
        {
            stretchBlockLinear (synthesis.data(), block.data(), h, b);
            hopOutput = block.data();
        }

        if (t < resynthesisSilentHops)
            continue;
        output.insert (output.end(), hopOutput, hopOutput + b);
    }

    output.resize ((size_t) wanted, 0.0f);
    return output;
}

} // namespace kaloret
