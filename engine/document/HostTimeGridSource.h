#pragma once

#include "model/TimeGrid.h"

namespace kaloret
{

//==============================================================================
/** Where the canvas of a host track's document takes its bar and beat grid from: the
    tempo map and bar signatures of the host's musical context, which the plug-in reads.
    The host track implements it beside its HostTrackLink. Message thread.
*/
class HostTimeGridSource
{
public:
    virtual ~HostTimeGridSource() = default;

    /** The beats, bar starts and bar-start flags of the host's grid; empty without one. */
    virtual TimeGrid getHostTimeGrid() const = 0;
};

} // namespace kaloret
