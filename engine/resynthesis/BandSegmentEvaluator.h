#pragma once

#include <cstddef>
#include <vector>

namespace kaloret
{

/** The centre segment of a band's inverse transform, computed straight from the band's bins.

    For a transform size g and hop h = hopSize * g / frameSize it gives the 2h samples from
    g/2 - h of the unscaled inverse transform of size g of a spectrum that holds only the
    bins [first, first + count), multiplied by the synthesis window of size g (Hann of 2h
    over Hann of g). That is exactly what an inverse transform followed by the cut would give,
    but a band holds a few dozen bins and only an eighth of the transform's output is kept, so
    evaluating the sum at the kept samples costs a fraction of a full transform.

    A narrow band's envelope about its centre bin turns slowly, so for a band of few bins
    against the size the sum is taken only at every s-th sample (s a power of two small
    enough that the interpolation between stays below the sums' rounding) and the samples
    between are interpolated, before the centre bin's carrier and the window go on.

    Built once per size at engine construction; evaluate() neither allocates nor locks, and
    one evaluator is used by one thread at a time (its envelope scratch is shared).
    Non-copyable.
*/
class BandSegmentEvaluator
{
public:
    /** Tables for transform size g of an engine with the given frame and hop sizes. */
    BandSegmentEvaluator (int transformSize, int hopSize, int frameSize);

    /** Writes 2h windowed samples of the band's analytic signal into real and imag.
        coefficientsReal/Imag hold the band's count bins (already scaled), the first at bin
        first; bins at and above the transform size are ignored. */
    void evaluate (const float* coefficientsReal, const float* coefficientsImag, int first, int count,
                   float* real, float* imag) const;

    /** Samples per hop at this size (h); a segment holds 2h samples. */
    int getHalfLength() const noexcept { return halfLength; }

    /** The node step s that evaluate() uses for a band of count bins (1: every sample summed). */
    int getNodeStep (int count) const noexcept;

    /** Bytes held by the tables. */
    std::size_t getMemoryBytes() const noexcept;

    BandSegmentEvaluator (const BandSegmentEvaluator&) = delete;
    BandSegmentEvaluator& operator= (const BandSegmentEvaluator&) = delete;

private:
    //==============================================================================
    int transformSize = 0, halfLength = 0, segmentStart = 0;
    std::vector<float> window;             // 2h
    std::vector<float> stepReal, stepImag; // e^(2 pi i n / g) at the segment's samples n
    std::vector<float> rootReal, rootImag; // e^(2 pi i j / g), j < g

    struct NodeTables
    {
        int nodeCount = 0;                     // a multiple of 16
        std::vector<float> nodeReal, nodeImag; // z at every s-th sample from 2s before the segment
        std::vector<float> weights;            // a row of 32 per interpolation node
    };
    std::vector<NodeTables> nodeTables;        // by log2 s - 1; empty where s does not fit
    mutable std::vector<float> envelopeReal, envelopeImag;
};

} // namespace kaloret
