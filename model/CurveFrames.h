#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kaloret
{

/** The values of frames [start, end) of a per-frame list, the range first clamped to the
    list (a range outside it gives an empty copy): what edit records keep of a curve. */
template <typename Value>
std::vector<Value> copyFrames (const std::vector<Value>& values, std::int64_t start, std::int64_t end)
{
    const auto size = static_cast<std::int64_t> (values.size());
    const auto from = std::clamp<std::int64_t> (start, 0, size);
    const auto to = std::clamp<std::int64_t> (end, from, size);
    return { values.begin() + from, values.begin() + to };
}

} // namespace kaloret
