#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace kaloret
{

/** The (synthesised length, output length) pairs of the last five blocks rendered with one
    engine set, oldest first. The engines' output lags their input by five blocks, so the
    oldest pair says how long the block coming out now is and how long it must become.

    Always holds five pairs; a fixed ring, so a render never allocates.
*/
class BlockLengthQueue
{
public:
    /** Five pairs of (length, length). */
    explicit BlockLengthQueue (int length = 256) noexcept { fill (length); }

    /** Sets all five pairs to (length, length). */
    void fill (int length) noexcept
    {
        pairs.fill ({ length, length });
        head = 0;
    }

    /** The oldest pair. */
    const std::pair<int, int>& front() const noexcept    { return pairs[(std::size_t) head]; }

    /** Drops the oldest pair and appends a new one. */
    void advance (int synthesisedLength, int outputLength) noexcept
    {
        pairs[(std::size_t) head] = { synthesisedLength, outputLength };
        head = (head + 1) % size;
    }

    /** The pair at position i, 0 being the oldest. */
    const std::pair<int, int>& operator[] (int i) const noexcept { return pairs[(std::size_t) ((head + i) % size)]; }

    static constexpr int size = 5;

private:
    std::array<std::pair<int, int>, size> pairs {};
    int head = 0;
};

} // namespace kaloret
