/*
 * Serves clients in passes, each lasting for as many takes as there are clients at that moment.
 * The smallest wait seen in a pass decides whether and how long the thread then pauses.
 */
#include "engine/threads/ProcessingThread.h"

#include "engine/threads/ProcessingClient.h"
#include "engine/threads/ProcessingDocument.h"
#include "engine/threads/ProcessingScheduler.h"

#include <algorithm>

namespace kaloret
{

ProcessingThread::ProcessingThread (ProcessingScheduler& owner, int threadIndex)
    : juce::Thread (juce::String()),
      scheduler (owner),
      index (threadIndex)
{
}

ProcessingThread::~ProcessingThread()
{
    // Stops the thread while the members that run uses still exist.
    stopThread (-1);
}

void ProcessingThread::run()
{
    while (! threadShouldExit())
    {
        int64_t minWait = ProcessingScheduler::idleWait;
        int served = 0;

        for (;;)
        {
            if (threadShouldExit())
                return;

            int64_t wait = ProcessingScheduler::idleWait;

            if (auto* client = scheduler.takeNextClient (*this))
            {
                auto& document = *client->document;

                if (document.isProcessingActive())
                {
                    wait = document.runProcessingStep();

                    // A step with nothing left to wait for gets a second go at once.
                    if (wait == 0)
                        wait = document.runProcessingStep();
                }

                // No exit check lies between taking and requeuing, so a stopped thread never keeps
                // a client.
                scheduler.requeueClient (*client, wait);
            }

            // Finding no client counts as a wait of 10000. Waits of 200 and 12000 leave 200 and a
            // 5 ms pause; a single 50 means no pause.
            minWait = std::min (minWait, wait);
            ++served;

            if (served >= scheduler.getNumClients())
            {
                if (minWait >= ProcessingScheduler::shortestPausingWait)
                    scheduler.pause.pauseBetweenPasses (*this, minWait >= ProcessingScheduler::idleWait
                                                                  ? ProcessingScheduler::idlePauseMs
                                                                  : ProcessingScheduler::shortPauseMs);
                break;
            }
        }
    }
}

} // namespace kaloret
