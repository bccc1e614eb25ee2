#include "engine/dsp/Windows.h"

#include <cmath>

namespace kaloret
{

namespace
{
    // Single precision throughout, the angle built from a float counter, so every window
    // of the engine comes out bit for bit the same wherever it is made.
    constexpr float twoPi = 6.2831855f;

    // The Hann window of count points over the given period (count, or count - 1 for the
    // symmetric form).
    void fillHann (int count, float period, float* out)
    {
        float i = 0.0f;

        for (int n = 0; n < count; ++n, i += 1.0f)
            out[n] = (1.0f - std::cos (i * twoPi / period)) * 0.5f;
    }
}

void fillHannWindow (int count, float* out)
{
    fillHann (count, (float) count, out);
}

std::vector<float> makeHannWindow (int count, bool symmetric)
{
    if (count <= 0)
        return {};

    std::vector<float> w ((size_t) count);
    fillHann (count, (float) ((symmetric && count > 1) ? count - 1 : count), w.data());
    return w;
}

std::vector<float> makeHammingWindow (int count)
{
    if (count <= 0)
        return {};

    if (count == 1)
        return { 1.0f }; // the formula divides by count - 1

    std::vector<float> w ((size_t) count);
    const float period = (float) (count - 1);
    float i = 0.0f;

    for (int n = 0; n < count; ++n, i += 1.0f)
        w[(size_t) n] = 0.54f - 0.46f * std::cos (i * twoPi / period);

    return w;
}

std::vector<float> makeFormantBreakpoints (float x, bool highVoice)
{
    std::vector<float> values ((size_t) formantBreakpointCount);
    fillFormantBreakpoints (x, highVoice, values.data());
    return values;
}

void fillFormantBreakpoints (float x, bool highVoice, float* out)
{
    const float x2 = x * x;
    out[0] = 0.0f;

    if (highVoice)
    {
        out[1] = 0.94f * x + 0.000443f * x2;
        out[2] = 0.00138f * x2 + 1.305368f * x + 62.627735f;
        out[3] = 0.480854f * x + 0.000781f * x2 + 210.74284f;
        out[4] = 320.88446f;
        return;
    }

    out[1] = 0.950027f * x;
    out[2] = 0.004062f * x2 + 1.276786f * x + 50.369762f;
    out[3] = 0.00665f * x2 + 0.18915f * x + 182.94362f;
    out[4] = 263.23663f;
}

} // namespace kaloret
