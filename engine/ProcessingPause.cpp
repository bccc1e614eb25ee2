/*
 * Provides a pause between passes that hands the waiting to the processing thread's own wait,
 * through one shared, stateless object.
 */
#include "engine/ProcessingPause.h"

#include "engine/ProcessingThread.h"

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
    // Created on the first call and kept until the program ends; callers must not delete it.
    static WakeEventPause pause;
    return pause;
}

} // namespace kaloret
