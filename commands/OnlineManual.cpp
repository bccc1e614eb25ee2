/*
 * Opens the manual address fixed at build time through the caller's launcher, or, for a null
 * pointer, through a SystemBrowserLauncher that lives for this one call.
 */
#include "commands/OnlineManual.h"

#include "platform/SystemBrowserLauncher.h"

#ifndef KALORET_MANUAL_ADDRESS
 #error "KALORET_MANUAL_ADDRESS names the online manual's page (cmake/KaloretCore.cmake sets it)"
#endif

namespace kaloret
{

juce::String getManualAddress()
{
    return KALORET_MANUAL_ADDRESS;
}

bool openOnlineManual (BrowserLauncher* launcher)
{
    if (launcher != nullptr)
        return launcher->openAddress (getManualAddress());

    SystemBrowserLauncher system;
    return system.openAddress (getManualAddress());
}

} // namespace kaloret
