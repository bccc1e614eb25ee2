#pragma once

#include <map>
#include <set>

namespace kaloret
{

/** The notes a selection edit works on: clip id to the ascending note indices of that clip,
    index -1 standing for the clip's temporary note. The editor builds it; the commands take
    it by value. */
using SelectionMap = std::map<int, std::set<int>>;

} // namespace kaloret
