/*
 * Answers with the test override when it is above zero, otherwise with the machine's count, read
 * once and kept.
 */
#include "platform/ProcessorInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace kaloret
{

namespace
{
    std::atomic<int> processorCountOverride { 0 };
}

int getLogicalProcessorCount()
{
    if (const auto forced = processorCountOverride.load(); forced > 0)
        return forced;

    // Callers can divide by the result, since it is at least 1.
    static const int machineCount = juce::jmax (1, juce::SystemStats::getNumCpus());
    return machineCount;
}

void setLogicalProcessorCountForTesting (int count)
{
    // A negative count is stored as 0, which means no override.
    processorCountOverride.store (juce::jmax (0, count));
}

} // namespace kaloret
