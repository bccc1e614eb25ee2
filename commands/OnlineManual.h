#pragma once

#include "platform/BrowserLauncher.h"

namespace kaloret
{

/** Opens the online manual page in the browser the launcher starts (the system's browser
    when none is given); false when it could not be started. Nothing comes back from it. */
bool openOnlineManual (BrowserLauncher* launcher = nullptr);

} // namespace kaloret
