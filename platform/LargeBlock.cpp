#include "platform/LargeBlock.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
 #include <sys/mman.h>
#endif

namespace kaloret
{

LargeBlock::LargeBlock (size_t bytes)
{
    if (bytes == 0)
        return;

    // Huge pages need their alignment; below one page's size the request means nothing.
    const auto alignment = bytes >= hugePageBytes ? hugePageBytes : (size_t) 64;
    const auto rounded = (bytes + alignment - 1) / alignment * alignment;
    data = std::aligned_alloc (alignment, rounded);

    if (data == nullptr)
        throw std::bad_alloc();

   #if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where the system has no huge pages to give the block stays as it is.
    if (alignment == hugePageBytes)
        madvise (data, rounded, MADV_HUGEPAGE);
   #endif
}

LargeBlock::~LargeBlock()
{
    std::free (data);
}

} // namespace kaloret
