#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace kaloret
{

/** Checks that an action waits for a lock: with the lock held here, the action runs on a
    second thread and must not finish while the lock is held. A correct action
    can never finish early, so the check cannot fail by chance; an action that skips the lock
    finishes within the grace time. */
inline void expectWaitsForLock (juce::CriticalSection& lock, const std::function<void()>& action, const char* what)
{
    juce::WaitableEvent finished;
    bool finishedWhileHeld = false;
    std::thread worker;
    {
        const juce::ScopedLock held (lock);
        worker = std::thread ([&] { action(); finished.signal(); });
        finishedWhileHeld = finished.wait (30);
    }
    worker.join();
    EXPECT_FALSE (finishedWhileHeld) << what << " wrote without the lock";
}

} // namespace kaloret
