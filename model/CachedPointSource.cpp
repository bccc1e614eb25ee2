#include "model/CachedPointSource.h"

namespace kaloret
{

CachedPointSource::CachedPointSource (const TempoPointSource& pointSource, int startIndex)
    : source (pointSource), index (startIndex)
{
}

const TempoPoint& CachedPointSource::get()
{
    if (index != cachedIndex)
    {
        cachedPoint = source.read (source.context, index);
        cachedIndex = index;
    }

    return cachedPoint;
}

void CachedPointSource::moveTo (int newIndex, const CachedPointSource& other) noexcept
{
    index = newIndex;

    if (cachedIndex != newIndex && other.cachedIndex == newIndex)
    {
        cachedPoint = other.cachedPoint;
        cachedIndex = newIndex;
    }
}

} // namespace kaloret
