#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

class ProcessingScheduler;

/** One worker of the processing scheduler: takes the document whose step is due first,
    runs its step, queues it again and pauses between passes when every document can wait.
    Its wake event (the thread's own notify/wait) ends a pause early. Not copyable.
*/
class ProcessingThread  : public juce::Thread
{
public:
    /** A thread of the given scheduler; index is the number of threads that existed
        when it was made. Not started. */
    ProcessingThread (ProcessingScheduler& owner, int index);

    /** Stops the thread, waiting for the step it is running. */
    ~ProcessingThread() override;

    /** The number of threads that existed when this one was made. */
    int getIndex() const noexcept    { return index; }

    /** Serves the scheduler's documents until asked to exit. */
    void run() override;

private:
    ProcessingScheduler& scheduler;
    const int index;

    JUCE_DECLARE_NON_COPYABLE (ProcessingThread)
};

} // namespace kaloret
