/*
 * Derives the two host facts that decide which preview and zoom commands a table offers.
 */
#include "commands/CommandTableContext.h"

namespace kaloret
{

juce::String CommandTableContext::getHostLimitationText() const
{
    if (hostKind == HostKind::logic && ! standalone && ! araTrack)
        return "Logic Pro without ARA";

    // Unlike Logic, GarageBand is named whatever the other flags say.
    if (hostKind == HostKind::garageBand)
        return "GarageBand";

    return {};
}

bool CommandTableContext::canFollowHostZoom() const noexcept
{
    return araTrack && (aaxWrapper || hostKind == HostKind::luna);
}

} // namespace kaloret
