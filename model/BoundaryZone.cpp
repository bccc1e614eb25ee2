/*
 * Finds how far the transition between two notes reaches on either side of their boundary frame.
 * Each side starts from a limit set by the note's length, then searches for an extremum, two kinds
 * of flat spot and a voicing gap; the candidate closest to the boundary wins. Median pitches of
 * the two notes decide which curve values may count for which side. The voicing of the boundary
 * frame then settles where the fades meet.
 */
#include "model/BoundaryZone.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    /** The curve and voicing around one boundary, with every read guarded against the ends. */
    struct BoundaryCurve
    {
        const std::vector<float>& x;
        const std::vector<bool>& voiced;
        std::int32_t n;

        float at (std::int32_t i) const noexcept
        {
            // Frames outside the curve read as 0, so the searches may look past an end without a
            // range check of their own.
            return (i >= 0 && i < n) ? x[(size_t) i] : 0.0f;
        }

        bool isVoiced (std::int32_t i) const noexcept
        {
            // Checked against the voicing list's own size, which need not equal the curve's.
            return i >= 0 && (size_t) i < voiced.size() && voiced[(size_t) i];
        }

        bool isStrictExtremum (std::int32_t j) const noexcept
        {
            const auto here = at (j), before = at (j - 1), after = at (j + 1);
            return (here > before && here > after) || (here < before && here < after);
        }

        /** Median (element count / 2 of the sorted values) of the voiced frames in [first, last]. */
        float voicedMedian (std::int32_t first, std::int32_t last, float fallback) const
        {
            std::vector<float> values;

            for (auto i = std::max (first, 0); i <= std::min (last, n - 1); ++i)
                if (isVoiced (i))
                    values.push_back (x[(size_t) i]);

            // Also the path for a note length of 0, whose range is empty.
            if (values.empty())
                return fallback;

            std::sort (values.begin(), values.end());
            // An even count takes the upper middle value: four values give the third.
            return values[values.size() / 2];
        }
    };

    std::int32_t roundedShare (std::int32_t length) noexcept
    {
        // A note of 40 frames gives 18, so with P = 100 the searches stay between 82 and 118.
        return static_cast<std::int32_t> (std::lround (0.45 * length));
    }
}

BoundaryZone refineNoteBoundary (const std::vector<float>& pitch, const std::vector<bool>& voiced,
                                 std::int32_t P, std::int32_t lengthBefore, std::int32_t lengthAfter)
{
    const BoundaryCurve c { pitch, voiced, static_cast<std::int32_t> (pitch.size()) };
    const auto n = c.n;
    const auto La = lengthBefore, Lb = lengthAfter;

    const auto xP = c.at (P);
    const auto f = c.voicedMedian (P - La + 1, P, xP);
    const auto m = c.voicedMedian (P, P + Lb - 1, xP);
    // With medians less than 1 apart, pitch cannot tell the notes apart, so both tests below
    // accept every value.
    const bool near = std::abs (f - m) < 1.0f;

    auto suitsLeft = [&] (float v) { return near || std::abs (v - f) <= std::abs (v - m); };
    auto suitsRight = [&] (float v) { return near || std::abs (v - f) >= std::abs (v - m); };

    // A length of 0 opens the search to the start of the curve, or to its end on the right side.
    const std::int32_t o = La != 0 ? P - roundedShare (La) : 0;
    const std::int32_t R = Lb != 0 ? std::min (n, P + roundedShare (Lb)) : n;
    const bool boundaryVoiced = c.isVoiced (P);

    // Left side: the latest of the candidates.
    auto u = o;
    // Walking away from P makes the first hit the closest one. A search without a hit keeps o and
    // so cannot win over one that found something.
    for (auto j = P - 1; j >= o + 2; --j)
        if (c.isStrictExtremum (j) && suitsLeft (c.at (j)))
        {
            u = j;
            break;
        }

    auto w = o;
    if (P - 10 > o)
    {
        // No difference is below 0, so the first pass always fails and only supplies the value to
        // compare with.
        float previous = -1.0f;
        for (auto k = P - 10; k > o; --k)
        {
            const auto C = std::abs (c.at (k) - c.at (k + 2));
            // Flat across two frames, flatter than the pair tested just before, and with a smaller
            // change than the single step from k to k + 1.
            if (C < 0.02f && previous > C && C < std::abs (c.at (k + 1) - c.at (k)) && suitsLeft (c.at (k + 1)))
            {
                w = k + 1;
                break;
            }
            previous = C;
        }
    }

    auto v = o;
    // Runs only if the share exceeds 9 frames, which keeps flat spots right beside the boundary
    // out: with P = 100 the latest possible v is 92.
    if (P - 9 > o)
        for (auto k = P - 9; k > o; --k)
            if (std::abs (c.at (k) - c.at (k + 1)) < 0.02f && suitsLeft (c.at (k + 1)))
            {
                v = k + 1;
                break;
            }

    auto t = o;
    // An unvoiced boundary frame already lies in a gap, so the search for one is skipped.
    if (boundaryVoiced && P > 0)
        for (auto j = P - 1; j > o; --j)
            if (! c.isVoiced (j))
            {
                t = j;
                break;
            }

    const auto zoneStart = std::max ({ u, w, v, t });

    // Right side: the earliest of the candidates. Its flat tests are not the left side's mirror.
    auto E = R;
    for (auto j = P + 1; j + 1 < R; ++j)
        if (c.isStrictExtremum (j) && suitsRight (c.at (j)))
        {
            E = j;
            break;
        }

    auto F = R;
    if (P + 10 < R)
    {
        float previous = -1.0f;
        for (auto q = P + 9; q + 1 < R; ++q)
        {
            // Compares neighbouring frames, where the left side's first flat test spans two.
            const auto I = std::abs (c.at (q - 1) - c.at (q));
            if (I < 0.02f && previous > I && I < std::abs (c.at (q) - c.at (q + 1)) && suitsRight (c.at (q)))
            {
                F = q;
                break;
            }
            previous = I;
        }
    }

    auto G2 = R;
    if (P + 9 < R)
        for (auto k = P + 9; k < R; ++k)
            if (std::abs (c.at (k - 1) - c.at (k)) < 0.02f && suitsRight (c.at (k)))
            {
                // The pitch test reads frame k, but the zone ends on the earlier frame of the flat
                // pair.
                G2 = k - 1;
                break;
            }

    auto D = R;
    if (boundaryVoiced)
        for (auto j = P + 1; j < R; ++j)
            if (! c.isVoiced (j))
            {
                D = j;
                break;
            }

    const auto zoneEnd = std::min ({ D, G2, F, E });

    // The fades meet at P itself, while the pitch windows still leave out the whole zone.
    if (! boundaryVoiced)
        return { P, P, zoneStart, zoneEnd };

    return { zoneStart, zoneEnd, zoneStart, zoneEnd };
}

} // namespace kaloret
