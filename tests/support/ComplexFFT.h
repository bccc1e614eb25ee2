#pragma once

#include <complex>
#include <vector>

namespace kaloret::testsignals
{

/** A plain power-of-two complex FFT in double precision for test-signal making.

    Kept apart from the engine's FFT so that generated material never depends on the code
    it is used to test, and so that it needs no shared planner state between threads.
*/
class ComplexFFT
{
public:
    /** Prepares a transform of 2^order points. */
    explicit ComplexFFT (int order);

    /** The number of points. */
    int getSize() const { return size; }

    /** Transforms in place; inverse divides by the size, so forward then inverse gives the input back. */
    void perform (std::vector<std::complex<double>>& data, bool inverse) const;

    /** The smallest power-of-two order whose size is at least n. */
    static int orderFor (size_t n);

private:
    int size;
    std::vector<std::complex<double>> twiddles;
    std::vector<int> reversed;
};

} // namespace kaloret::testsignals
