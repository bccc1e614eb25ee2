#pragma once

namespace kaloret
{

/** The number of logical processors the engine plans its threads for.

    Reads the framework's count once; tests set another count with
    setLogicalProcessorCountForTesting so that thread rules are checked for any machine.
*/
int getLogicalProcessorCount();

/** Overrides the processor count; 0 returns to the machine's own count. */
void setLogicalProcessorCountForTesting (int count);

} // namespace kaloret
