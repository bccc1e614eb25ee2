#pragma once

namespace kaloret
{

class ProcessingThread;

/** How a processing thread idles between passes. The normal pause waits on the thread's
    own wake event, which a wake-up ends early; tests put in one they control.
*/
class ProcessingPause
{
public:
    virtual ~ProcessingPause() = default;

    /** Pauses the calling processing thread for up to the given milliseconds, returning
        early when the thread is woken or asked to exit. */
    virtual void pauseBetweenPasses (ProcessingThread& thread, int milliseconds) = 0;
};

/** The normal pause: a timed wait on the thread's wake event. */
ProcessingPause& getWakeEventPause();

} // namespace kaloret
