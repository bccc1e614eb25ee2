#include "platform/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace kaloret
{
namespace
{

TEST (LargeBlock, EverySizeGivesAWritableAlignedBlock)
{
    // Around the size from which huge pages are asked for, where the size is rounded up
    // to their alignment: every byte asked for must be there to write and read back.
    const size_t sizes[] = { 1, 63, 4096, LargeBlock::hugePageBytes - 1, LargeBlock::hugePageBytes,
                             LargeBlock::hugePageBytes + 1, 8654848 };

    for (const auto bytes : sizes)
    {
        SCOPED_TRACE (bytes);
        LargeBlock block (bytes);
        auto* data = static_cast<unsigned char*> (block.getData());
        ASSERT_NE (data, nullptr);

        const auto alignment = bytes >= LargeBlock::hugePageBytes ? LargeBlock::hugePageBytes : (size_t) 64;
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (data) % alignment, 0u);

        std::memset (data, 0x5a, bytes);
        EXPECT_EQ (data[0], 0x5a);
        EXPECT_EQ (data[bytes - 1], 0x5a);
    }

    const LargeBlock empty (0);
    EXPECT_EQ (empty.getData(), nullptr);
}

} // namespace
} // namespace kaloret
