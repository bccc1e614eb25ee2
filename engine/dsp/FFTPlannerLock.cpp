/*
 * Hands every caller the same mutex, created on first use.
 */
#include "engine/dsp/FFTPlannerLock.h"

namespace kaloret
{

std::mutex& getFFTPlannerLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace kaloret
