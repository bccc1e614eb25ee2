#include "model/NoteFades.h"

namespace kaloret
{

NoteFades makeNoteFades (const NoteBounds&) { return {}; }

} // namespace kaloret
