#pragma once

#include "engine/dsp/PackedRealFFT.h"

#include <memory>
#include <vector>

namespace kaloret
{

/** The transform of a real, even sequence of 2N points given by its values 0 .. N: the
    cosine transform F[k] = v[0] / 2 + (-1)^k v[N] / 2 + the sum of v[j] cos (pi j k / N) over
    0 < j < N, for k = 0 .. N (half the sequence's real transform, which is real and even).

    The odd values are a cosine transform of the differences v[j] - v[N - j] over half the
    points, made by one real inverse transform of N / 2 points; the even ones are the same
    transform again of the sums v[j] + v[N - j] at half the size, down to 16 points, which
    are summed directly. Every step is as accurate as the transforms it uses: no running
    sums. About a real transform of N points' work. Buffers and transforms are made at
    construction (PackedRealFFT plans of N / 2, N / 4, ... points); one thread at a time.
    Not copyable.
*/
class EvenCosineTransform
{
public:
    /** N >= 1. */
    explicit EvenCosineTransform (int N);
    ~EvenCosineTransform();

    /** F[0 .. count - 1] of values[0 .. N] into result (count <= N + 1). */
    void transform (const float* values, float* result, int count);

    /** The sizes of the real transforms the object of this N makes, largest first. */
    static std::vector<int> getRealTransformSizes (int N);

    const int size;

private:
    struct Level;
    std::vector<std::unique_ptr<Level>> levels;
    std::vector<float> directCosines;

    void transformLevel (size_t level, const float* values, float* result, int count);

    EvenCosineTransform (const EvenCosineTransform&) = delete;
    EvenCosineTransform& operator= (const EvenCosineTransform&) = delete;
};

} // namespace kaloret
