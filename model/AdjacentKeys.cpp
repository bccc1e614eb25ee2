#include "model/AdjacentKeys.h"

#include <limits>

namespace kaloret
{

void collectAdjacentKeys (const std::set<int>& keys, int k, std::set<int>& lower, std::set<int>& upper)
{
    if (keys.count (k) == 0)
        return;

    // Stepping past the int range would overflow, so each walk also stops at its limit.
    for (int key = k; key > std::numeric_limits<int>::min() && keys.count (key - 1) != 0; --key)
        lower.insert (key - 1);

    upper.insert (k);
    for (int key = k; key < std::numeric_limits<int>::max() && keys.count (key + 1) != 0; ++key)
        upper.insert (key + 1);
}

} // namespace kaloret
