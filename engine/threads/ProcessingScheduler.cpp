/*
 * Keeps the registered clients in a map that owns them and links the waiting ones into a list
 * sorted by due time. A processing thread takes the head, which leaves the list until
 * requeueClient sorts it back in with a new due time. Adding and removing documents also resizes
 * the set of threads. One lock guards clients and list, a second guards the thread list, and
 * threads are stopped with neither held, because a finishing thread still needs the first to
 * requeue its client.
 */
#include "engine/threads/ProcessingScheduler.h"

#include "platform/ProcessorInfo.h"

#include <algorithm>

namespace kaloret
{

ProcessingScheduler::ProcessingScheduler (MillisecondClock& clockToUse, ProcessingPause& pauseToUse)
    : clock (clockToUse), pause (pauseToUse)
{
    setNumThreads();
}

ProcessingScheduler::~ProcessingScheduler()
{
    // The threads go first, since a step still running ends by putting its client back on the list
    // that is emptied below.
    for (auto& thread : threads)
        thread->stopThread (-1);

    {
        const juce::ScopedLock sl (threadListLock);
        threads.clear();
    }

    const juce::ScopedLock sl (lock);
    queueHead = nullptr;
    clients.clear();
}

void ProcessingScheduler::addClient (ProcessingDocument& document)
{
    auto client = std::make_unique<ProcessingClient>();
    client->document = &document;
    // Starting at the threshold lets wakeClient move the client forward even before its first step
    // has returned a wait.
    client->lastWait = shortestPausingWait;

    {
        const juce::ScopedLock sl (lock);

        // A second registration changes nothing: the client just made is freed and the thread
        // count stays as it is.
        if (clients.count (&document) != 0)
            return;

        client->number = (int) clients.size();
        client->dueTime = clock.getMilliseconds();
        insertClient (*client);
        clients.emplace (&document, std::move (client));
    }

    setNumThreads();
}

void ProcessingScheduler::removeClient (ProcessingDocument& document)
{
    // With every thread stopped no step of this document is running and no thread holds
    // its client, so it can go.
    for (auto& thread : threads)
        thread->stopThread (-1);

    {
        const juce::ScopedLock sl (lock);

        if (auto found = clients.find (&document); found != clients.end())
        {
            // The client is on the list here, because a thread requeues what it took before it
            // looks at its exit flag.
            unlinkClient (*found->second);
            clients.erase (found);
        }
    }

    for (auto& thread : threads)
        thread->startThread (juce::Thread::Priority::normal);

    setNumThreads();
}

void ProcessingScheduler::wakeClient (ProcessingDocument& document)
{
    {
        const juce::ScopedTryLock sl (lock);

        if (sl.isLocked())
        {
            if (auto found = clients.find (&document); found != clients.end())
            {
                auto& client = *found->second;

                // A client with a shorter wait keeps the threads from pausing, so it needs no
                // move. One that a thread holds must stay off the list, or a second thread could
                // take it and run the same step at once.
                if (client.lastWait >= shortestPausingWait && client.runningThread == nullptr)
                {
                    // Unlinking comes before the new due time and the insertion, which overwrites
                    // both links.
                    unlinkClient (client);
                    client.dueTime = 0;
                    insertClient (client);
                }
            }
        }
    }

    wakeAllThreads();
}

void ProcessingScheduler::setNumThreads()
{
    // With 8 processors and 3 documents this gives 3 threads; without documents it gives none, so
    // the last removal stops them all.
    const auto target = std::min (std::max (1, getLogicalProcessorCount()), getNumClients());

    while ((int) threads.size() < target)
    {
        auto* thread = new ProcessingThread (*this, (int) threads.size());

        {
            const juce::ScopedLock sl (threadListLock);
            threads.emplace_back (thread);
        }

        deliverPendingWake();
        thread->startThread (juce::Thread::Priority::normal);
    }

    while ((int) threads.size() > target)
    {
        std::unique_ptr<ProcessingThread> surplus;

        {
            const juce::ScopedLock sl (threadListLock);
            surplus = std::move (threads.back());
            threads.pop_back();
        }

        deliverPendingWake();
        // Waits for a running step to end. The thread has already left the list, so wake-ups for
        // the others are not held up meanwhile.
        surplus->stopThread (-1);
    }
}

int ProcessingScheduler::getNumThreads() const
{
    return (int) threads.size();
}

int ProcessingScheduler::getNumClients() const
{
    const juce::ScopedLock sl (lock);
    return (int) clients.size();
}

std::vector<ProcessingDocument*> ProcessingScheduler::getQueueOrder() const
{
    const juce::ScopedLock sl (lock);
    std::vector<ProcessingDocument*> order;

    for (auto* client = queueHead; client != nullptr; client = client->next)
        order.push_back (client->document);

    return order;
}

ProcessingScheduler::ClientInfo ProcessingScheduler::getClientInfo (ProcessingDocument& document) const
{
    const juce::ScopedLock sl (lock);
    ClientInfo info;

    if (auto found = clients.find (&document); found != clients.end())
    {
        auto& client = *found->second;
        info.dueTime = client.dueTime;
        info.lastWait = client.lastWait;
        info.queued = client.runningThread == nullptr;
    }

    return info;
}

//==============================================================================
ProcessingClient* ProcessingScheduler::takeNextClient (ProcessingThread& thread)
{
    // The head is taken even when its due time lies ahead: due times only set the order, and the
    // pauses between passes set the pace. Null means that other threads hold every client or that
    // there are none.
    const juce::ScopedLock sl (lock);
    auto* client = queueHead;

    if (client != nullptr)
    {
        unlinkClient (*client);
        client->runningThread = &thread;
    }

    return client;
}

void ProcessingScheduler::requeueClient (ProcessingClient& client, int64_t wait)
{
    // Read before locking, so that time spent waiting for the lock does not push the due time
    // back. A wait of 200 at time 1000 gives 1200.
    const auto now = clock.getMilliseconds();

    // wakeClient reads lastWait under the lock, so it is written under it too.
    const juce::ScopedLock sl (lock);
    client.lastWait = wait;
    client.dueTime = now + wait;
    client.runningThread = nullptr;
    insertClient (client);
}

void ProcessingScheduler::insertClient (ProcessingClient& client)
{
    // Before the first client due at the same time or later, so among equal due times
    // the client inserted last comes first.
    ProcessingClient* before = nullptr;
    auto* after = queueHead;

    // Inserting 200 into 100, 200, 300 stops at the old 200, and the new client goes between it
    // and 100.
    while (after != nullptr && after->dueTime < client.dueTime)
    {
        before = after;
        after = after->next;
    }

    client.previous = before;
    client.next = after;

    if (before != nullptr)
        before->next = &client;
    else
        queueHead = &client;

    if (after != nullptr)
        after->previous = &client;
}

void ProcessingScheduler::unlinkClient (ProcessingClient& client)
{
    if (queueHead == &client)
    {
        queueHead = client.next;

        if (queueHead != nullptr)
            queueHead->previous = nullptr;
    }
    else
    {
        if (client.previous != nullptr)
            client.previous->next = client.next;

        if (client.next != nullptr)
            client.next->previous = client.previous;
    }

    // Cleared only after the neighbours have been joined through them.
    client.previous = nullptr;
    client.next = nullptr;
}

void ProcessingScheduler::wakeAllThreads()
{
    wakeHandOff.wake ([this] { notifyAllThreads(); });
}

void ProcessingScheduler::deliverPendingWake()
{
    wakeHandOff.deliverPending (true, [this] { notifyAllThreads(); });
}

void ProcessingScheduler::notifyAllThreads()
{
    for (auto& thread : threads)
        thread->notify();
}

} // namespace kaloret
