/*
 * Reads host tempo points through a callback while keeping the last one, and searches them by time
 * without loading the whole list.
 */
#include "model/CachedPointSource.h"

namespace kaloret
{

const TempoPoint& CachedPointSource::get()
{
    if (index != cachedIndex)
    {
        cachedPoint = *source->read (source->context, index);
        cachedIndex = index;
    }
    return cachedPoint;
}

CachedPointSource upperBoundByTime (const CachedPointSource& begin, const CachedPointSource& end, double t)
{
    // The result starts with begin's cache, so begin's cached point serves when its index comes up.
    CachedPointSource result = begin;
    int b = begin.index;
    int c = end.index - begin.index;

    // The answer stays within [b, b + c]. For times 0, 2, 4 and t = 2, the probe at 1 is not
    // greater, so b becomes 2; the probe at 2 is, so the result is 2.
    while (c > 0)
    {
        const int e = c / 2;
        const int f = b + e;

        if (f != result.cachedIndex)
        {
            result.cachedPoint = *begin.source->read (begin.source->context, f);
            result.cachedIndex = f;
        }

        if (result.cachedPoint.time > t)
        {
            c = e;
        }
        else
        {
            b = f + 1;
            c = c - e - 1;
        }
    }

    // The cached point may belong to another index, which get() notices. If the result equals the
    // source's count, get() must not be called, since read takes only smaller indices.
    result.index = b;
    return result;
}

} // namespace kaloret
