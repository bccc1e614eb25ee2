/*
 * Serves every caller from one shared clock object built on JUCE's high-resolution counter.
 */
#include "platform/MillisecondClock.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace kaloret
{

namespace
{
    class SystemMillisecondClock final  : public MillisecondClock
    {
    public:
        int64_t getMilliseconds() override
        {
            // Rounding turns 1234.6 into 1235, where a bare cast would cut it to 1234.
            return (int64_t) std::llround (juce::Time::getMillisecondCounterHiRes());
        }
    };
}

MillisecondClock& getSystemMillisecondClock()
{
    static SystemMillisecondClock clock;
    return clock;
}

} // namespace kaloret
