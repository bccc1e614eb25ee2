/*
 * Checks that a test can replace the number of logical processors, and that zero or a negative
 * number brings back the machine's own count.
 */
#include "platform/ProcessorInfo.h"

#include <gtest/gtest.h>

namespace kaloret
{

TEST (ProcessorInfo, OverrideReplacesTheMachineCountUntilCleared)
{
    const auto machine = getLogicalProcessorCount();
    EXPECT_GE (machine, 1);

    setLogicalProcessorCountForTesting (8);
    EXPECT_EQ (getLogicalProcessorCount(), 8);

    setLogicalProcessorCountForTesting (0);
    EXPECT_EQ (getLogicalProcessorCount(), machine);

    setLogicalProcessorCountForTesting (-3);
    EXPECT_EQ (getLogicalProcessorCount(), machine);
}

} // namespace kaloret
