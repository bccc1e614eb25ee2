#pragma once

#include <cstddef>

namespace kaloret
{

/** An uninitialised block of memory for a large working store that is written before it is
    read. Blocks of several megabytes are laid on huge pages where the system offers them
    on request, so that touching one costs a few page faults instead of one per 4 KiB page;
    elsewhere it is plain heap memory. Not copyable.
*/
class LargeBlock
{
public:
    /** A block of at least bytes bytes (none for 0). */
    explicit LargeBlock (size_t bytes);
    ~LargeBlock();

    /** The block's first byte, aligned for any vector type. */
    void* getData() const noexcept   { return data; }

    /** Blocks at least this large are offered huge pages. */
    static constexpr size_t hugePageBytes = (size_t) 2 << 20;

private:
    void* data = nullptr;

    LargeBlock (const LargeBlock&) = delete;
    LargeBlock& operator= (const LargeBlock&) = delete;
};

} // namespace kaloret
