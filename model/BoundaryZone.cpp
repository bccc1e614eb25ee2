#include "model/BoundaryZone.h"

namespace kaloret
{

BoundaryZone refineNoteBoundary (const std::vector<float>&, const std::vector<bool>&, std::int32_t boundary, std::int32_t, std::int32_t)
{
    return { boundary, boundary, boundary, boundary };
}

} // namespace kaloret
