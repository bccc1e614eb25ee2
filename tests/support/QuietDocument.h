#pragma once

#include "model/DetachedDocumentServices.h"

namespace kaloret::testsignals
{

/** A document that the edit model can call without a window, a host or a renderer. */
using QuietDocument = DetachedDocumentServices;

} // namespace kaloret::testsignals
