/*
 * Transforms complex data in place by the iterative radix-2 method: the constructor fills two
 * tables, and perform reorders the data by one, then combines it in growing stages with factors
 * from the other.
 */
#include "support/ComplexFFT.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace kaloret::testsignals
{

ComplexFFT::ComplexFFT (int order) : size (1 << order)
{
    twiddles.resize ((size_t) size / 2);
    for (int k = 0; k < size / 2; ++k)
        twiddles[(size_t) k] = std::polar (1.0, -2.0 * 3.141592653589793 * k / size);

    reversed.resize ((size_t) size);
    for (int i = 0; i < size; ++i)
    {
        int r = 0;
        for (int b = 0; b < order; ++b)
            if (i & (1 << b))
                r |= 1 << (order - 1 - b);
        reversed[(size_t) i] = r;
    }
}

// An n of 0 or 1 gives order 0; 1000 gives 10.
int ComplexFFT::orderFor (size_t n)
{
    int order = 0;
    while (((size_t) 1 << order) < n)
        ++order;
    return order;
}

void ComplexFFT::perform (std::vector<std::complex<double>>& data, bool inverse) const
{
    assert ((int) data.size() == size);

    // Bit reversal is its own inverse, so each pair is swapped only from its smaller index; a
    // second swap would undo the first.
    for (int i = 0; i < size; ++i)
        if (i < reversed[(size_t) i])
            std::swap (data[(size_t) i], data[(size_t) reversed[(size_t) i]]);

    for (int half = 1; half < size; half *= 2)
    {
        // The factors are spaced for the full size, so shorter stages stride through them: size 8
        // with half 2 gives step 2.
        const auto step = size / (2 * half);
        for (int start = 0; start < size; start += 2 * half)
        {
            for (int k = 0; k < half; ++k)
            {
                auto w = twiddles[(size_t) (k * step)];
                if (inverse)
                    w = std::conj (w);
                const auto a = data[(size_t) (start + k)];
                const auto b = data[(size_t) (start + k + half)] * w;
                data[(size_t) (start + k)] = a + b;
                data[(size_t) (start + k + half)] = a - b;
            }
        }
    }

    if (inverse)
        for (auto& x : data)
            x /= (double) size;
}

} // namespace kaloret::testsignals
