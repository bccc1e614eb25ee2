#pragma once

#include <cstdint>

namespace kaloret
{

/** A millisecond clock that engine timing reads, so tests can run it by hand. */
class MillisecondClock
{
public:
    virtual ~MillisecondClock() = default;

    /** Milliseconds on a monotonic clock, to the nearest integer. */
    virtual int64_t getMilliseconds() = 0;
};

/** The machine's high-resolution millisecond counter. */
MillisecondClock& getSystemMillisecondClock();

} // namespace kaloret
