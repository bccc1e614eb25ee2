/*
 * Reduces a note's frames to one representative value, and resamples a curve to more points. The
 * note value is found in stages: loud voiced frames are collected in time order, a voiced frame
 * nearby stands in when there are none, and two medians in a row settle the result. Small helpers
 * handle rounding, the median and bounds checks, and no state is kept between calls.
 */
#include "model/NoteValue.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    // Summing in double keeps two large indices from overflowing int32_t. Halves round away from
    // zero, so 3 and 4 give 4.
    int32_t roundedMiddle (int32_t a, int32_t b)
    {
        return (int32_t) std::lround (((double) a + (double) b) * 0.5);
    }

    // The list is a copy, so sorting it leaves the caller's time order intact. It must not be
    // empty, or n / 2 - 1 would wrap around.
    float medianOf (std::vector<float> list)
    {
        std::sort (list.begin(), list.end());
        const size_t n = list.size();

        if (n % 2 == 1)
            return list[n / 2];

        return (list[n / 2 - 1] + list[n / 2]) * 0.5f;
    }

    /** Reads of the curves go through this, so no index ever lands outside them: a frame
        outside the voiced flags counts as unvoiced, a value index is clamped to the curve. */
    struct Curves
    {
        const std::vector<float>& values;
        const std::vector<bool>& voiced;

        bool isVoiced (int64_t i) const   { return i >= 0 && i < (int64_t) voiced.size() && i < (int64_t) values.size() && voiced[(size_t) i]; }

        float valueAt (int64_t i) const
        {
            if (values.empty())
                return 0.0f;

            return values[(size_t) std::clamp<int64_t> (i, 0, (int64_t) values.size() - 1)];
        }
    };
}

float noteMedianValue (int32_t start, int32_t end, int32_t fallbackStart, int32_t fallbackEnd,
                       const std::vector<float>& values, const std::vector<float>& levels,
                       const std::vector<bool>& voiced)
{
    const Curves curves { values, voiced };

    // An empty note has to leave here, because the mean below divides by end - start.
    if (start >= end)
        return curves.valueAt (roundedMiddle (fallbackStart, fallbackEnd));

    // Only frames that every curve holds take part in the mean and the kept list.
    const int64_t available = (int64_t) std::min (values.size(), levels.size());
    const int64_t first = std::max<int64_t> (start, 0);
    const int64_t last = std::min<int64_t> (end, available);

    float levelSum = 0.0f;

    for (int64_t i = first; i < last; ++i)
        levelSum += levels[(size_t) i];

    // Dividing by the full note length makes frames beyond the curves count as silence: ten
    // frames, of which five exist at level 1, give a mean of 0.5.
    const float mean = levelSum / (float) (end - start);
    std::vector<float> kept;

    for (int64_t i = first; i < last; ++i)
        if (curves.isVoiced (i) && levels[(size_t) i] > 0.5f * mean)
            kept.push_back (values[(size_t) i]);

    if (kept.empty())
    {
        const int64_t before = std::max<int64_t> ((int64_t) start - 1, 0);
        const int64_t after = std::min<int64_t> (end, (int64_t) values.size() - 1);

        if (curves.isVoiced (before))
            kept.push_back (values[(size_t) before]);
        else if (curves.isVoiced (after))
            kept.push_back (values[(size_t) after]);
    }

    if (kept.empty())
    {
        // Outward search from the middle of the fallback range. The range's end is
        // exclusive and may be the curve's length: isVoiced keeps the search inside.
        const int64_t middle = roundedMiddle (fallbackStart, fallbackEnd);

        // The earlier frame wins a tie, and the search ends once either side leaves the range: 10
        // .. 14 is tried as 12, 11, 13, 10, 14.
        for (int64_t j = middle, k = middle; j >= fallbackStart && k <= fallbackEnd; --j, ++k)
        {
            if (curves.isVoiced (j))
                return values[(size_t) j];

            if (curves.isVoiced (k))
                return values[(size_t) k];
        }

        return curves.valueAt (roundedMiddle (start, end));
    }

    const float median = medianOf (kept);
    size_t firstNear = kept.size();
    size_t lastNear = 0;

    // The slice runs from the first to the last near value in time order, outliers between them
    // included: 50, 52, 60, 67, 60.4 has median 60, slice 60, 67, 60.4 and result 60.4.
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (std::abs (kept[i] - median) < 1.0f)
        {
            firstNear = std::min (firstNear, i);
            lastNear = i;
        }
    }

    // An even count can put the median between distant values: 40 and 60 give 50, with neither
    // near it.
    if (firstNear == kept.size())
        return median;

    return medianOf (std::vector<float> (kept.begin() + (std::ptrdiff_t) firstNear,
                                         kept.begin() + (std::ptrdiff_t) lastNear + 1));
}

void stretchCurve (const std::vector<bool>& mask, std::vector<float>& curve)
{
    const int64_t n = (int64_t) curve.size();
    std::vector<float> output;
    output.reserve ((size_t) std::max<int64_t> (0, n + n / 2));

    auto isMasked = [&mask] (int64_t i) { return i < (int64_t) mask.size() && mask[(size_t) i]; };

    // The bound keeps curve[i + 2] readable. An unmasked pair is redrawn as a straight line from i
    // to i + 2, without reading the value between: 0, 3, 6, 9, 12 becomes 0, 2, 4, 6, 8, 10.
    for (int64_t i = 0; i < n - 2;)
    {
        output.push_back (curve[(size_t) i]);

        if (isMasked (i + 1))
        {
            ++i;
        }
        else
        {
            const float a = curve[(size_t) i];
            const float b = curve[(size_t) i + 2];
            const float c = (b - a) / 3.0f;
            output.push_back (a + c);
            output.push_back (b - c);
            i += 2;
        }
    }

    curve = std::move (output);
}

} // namespace kaloret
