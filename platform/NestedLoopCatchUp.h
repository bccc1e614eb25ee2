#pragma once

namespace kaloret
{

/** Hands the window-system events that Xlib holds in its own queue to JUCE's display handler.

    Xlib reads every event waiting on the display socket into its queue whenever it waits for
    a reply or looks for one kind of event: the XSync of a window going away, and the check for
    finished shared-memory paints that each display refresh makes while a paint is under way.
    The socket is then empty, so no poll wakes for those events, and they wait for the next
    one that comes (the exposure of the area a closed menu covered stays unpainted until the
    mouse moves). Does nothing off the message thread or when Xlib holds nothing.
*/
void handOverHeldWindowEvents();

/** Runs, on the message thread, what a blocking modal loop leaves waiting for the next
    window-system event.

    JUCE 7.0.5's Linux run loop keeps the callbacks of one round in a single member list. A
    modal loop run inside a message empties it, so the outer round reports that it dispatched
    nothing, and the outer loop goes back to sleep in poll without looking at the quit flag
    (the quit a closed last document asked for waits for the next mouse move). This hands over
    the events Xlib holds and runs one more round with a message of its own, which leaves that
    round's list filled. Does nothing off the message thread.
*/
void catchUpAfterNestedLoop();

} // namespace kaloret
