#pragma once

namespace kaloret
{

/** Runs, on the message thread, what a blocking modal loop or a closed menu window leaves
    waiting for the next window-system event.

    JUCE 7.0.5's Linux run loop keeps the callbacks of one round in a single member list. A
    modal loop run inside a message empties it, so the outer round reports that it dispatched
    nothing, and the outer loop goes back to sleep in poll without looking at the quit flag
    (the quit a closed last document asked for waits for the next mouse move). And X events
    that Xlib read into its own queue during a round trip (the XSync of a window going away)
    leave the display socket empty, so no poll wakes up for them. This hands the events Xlib
    holds to JUCE's display handler and runs one more round with a message of its own, which
    leaves that round's list filled. Does nothing off the message thread.
*/
void catchUpAfterNestedLoop();

} // namespace kaloret
