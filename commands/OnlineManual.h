#pragma once

#include "platform/BrowserLauncher.h"

namespace kaloret
{

/** The online manual's page: the build's KALORET_MANUAL_ADDRESS. */
juce::String getManualAddress();

/** Opens the online manual page in the browser the launcher starts (the system's browser
    when none is given); false when it could not be started. Nothing comes back from it. */
bool openOnlineManual (BrowserLauncher* launcher = nullptr);

} // namespace kaloret
