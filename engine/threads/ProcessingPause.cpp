/*
 * Provides the pause as a timed wait on the thread's own event, through one stateless object that
 * every caller shares.
 */
#include "engine/threads/ProcessingPause.h"

#include "engine/threads/ProcessingThread.h"

namespace kaloret
{

namespace
{
    class WakeEventPause final  : public ProcessingPause
    {
    public:
        void pauseBetweenPasses (ProcessingThread& thread, int milliseconds) override
        {
            thread.wait (milliseconds);
        }
    };
}

ProcessingPause& getWakeEventPause()
{
    static WakeEventPause pause;
    return pause;
}

} // namespace kaloret
