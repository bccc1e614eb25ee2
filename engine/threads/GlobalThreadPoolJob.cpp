#include "engine/threads/GlobalThreadPoolJob.h"

#include <mutex>

namespace kaloret
{

namespace
{
    // Held while a destroyed job calls its listener and while a listener detaches itself,
    // so a listener that goes away is never called half-way through its destruction.
    std::mutex& listenerCallMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
}

GlobalThreadPoolJob::GlobalThreadPoolJob()
    : juce::ThreadPoolJob (juce::String())
{
}

GlobalThreadPoolJob::~GlobalThreadPoolJob()
{
    if (finishListener.load() == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (listenerCallMutex());

    if (auto* listener = finishListener.load())
        listener->jobFinished (*this);
}

void GlobalThreadPoolJob::detachListener (const std::vector<GlobalThreadPoolJob*>& jobs)
{
    const std::lock_guard<std::mutex> guard (listenerCallMutex());

    for (auto* job : jobs)
        job->finishListener = nullptr;
}

} // namespace kaloret
