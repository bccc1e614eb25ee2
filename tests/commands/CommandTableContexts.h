#pragma once

#include "commands/CommandTableContext.h"

namespace kaloret::testcontexts
{

/** The standalone program. */
inline CommandTableContext standalone()
{
    CommandTableContext context;
    context.standalone = true;
    return context;
}

/** A plug-in instance of the given host, with or without an ARA host track. */
inline CommandTableContext plugIn (HostKind host, bool araTrack, bool aaxWrapper = false)
{
    CommandTableContext context;
    context.hostKind = host;
    context.araTrack = araTrack;
    context.aaxWrapper = aaxWrapper;
    return context;
}

} // namespace kaloret::testcontexts
