#pragma once

#include <set>

namespace kaloret
{

/** Finds the run of consecutive keys around key k (used for runs of selected notes).

    When k is in keys, adds k - 1, k - 2, ... to lower and k, k + 1, ... to upper, each walk
    stopping at the first key missing from keys; when k is not in keys neither set changes.
*/
void collectAdjacentKeys (const std::set<int>& keys, int k, std::set<int>& lower, std::set<int>& upper);

} // namespace kaloret
