#include "commands/OnlineManual.h"

#include "commands/MenuCommandConstants.h"
#include "platform/SystemBrowserLauncher.h"

namespace kaloret
{

bool openOnlineManual (BrowserLauncher* launcher)
{
    if (launcher != nullptr)
        return launcher->openAddress (MenuCommandConstants::manualAddress);

    SystemBrowserLauncher system;
    return system.openAddress (MenuCommandConstants::manualAddress);
}

} // namespace kaloret
