#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace kaloret
{

/** A background job of the process-wide job pool.

    Concrete jobs implement runJob. A job that the pool limits tells the pool when it is
    destroyed, because the pool counts a limited job as running until then.
*/
class GlobalThreadPoolJob  : public juce::ThreadPoolJob
{
public:
    /** Told that a limited job has been destroyed. */
    class DeleteListener
    {
    public:
        virtual ~DeleteListener() = default;

        /** Called from the destructor of a limited job, on the thread that deletes it.
            The job is passed so that a listener that goes first can forget it. */
        virtual void jobFinished (GlobalThreadPoolJob& job) = 0;
    };

    GlobalThreadPoolJob();

    /** Tells the listener, if any, that a limited job has gone. */
    ~GlobalThreadPoolJob() override;

    /** Who is told of this job's destruction; null for unlimited jobs and for limited
        jobs that were taken out of the pool's queue before they ran. */
    std::atomic<DeleteListener*> finishListener { nullptr };

    /** Clears the listener of the given jobs in one step with the job destructors' calls,
        so that a listener being destroyed is never called afterwards. */
    static void detachListener (const std::vector<GlobalThreadPoolJob*>& jobs);

private:
    JUCE_DECLARE_NON_COPYABLE (GlobalThreadPoolJob)
};

} // namespace kaloret
