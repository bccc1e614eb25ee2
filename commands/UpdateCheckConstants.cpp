/*
 * Turns the server address fixed at build time into a base address to which a path can be appended
 * directly.
 */
#include "commands/UpdateCheckConstants.h"

#ifndef KALORET_UPDATE_SERVER
 #error "KALORET_UPDATE_SERVER names the update server (cmake/KaloretCore.cmake sets it)"
#endif

namespace kaloret
{

juce::String getUpdateServerBaseAddress()
{
    const juce::String address (KALORET_UPDATE_SERVER);
    return address.endsWithChar ('/') ? address : address + "/";
}

} // namespace kaloret
