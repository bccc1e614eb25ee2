#pragma once

#include "engine/threads/ProcessingClient.h"
#include "engine/threads/ProcessingPause.h"
#include "engine/threads/ProcessingThread.h"
#include "engine/threads/WakeHandOff.h"
#include "platform/MillisecondClock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace kaloret
{

class ProcessingDocument;

/** Runs the processing step of every registered document on min(logical processors,
    documents) processing threads. Documents are kept in a list ordered by when their next
    step is due; each thread takes the head at once, runs its step and queues it again at
    now plus the wait the step returned. Threads pause between passes only while every
    document can wait: 5 ms when every wait was at least 180 ms, 100 ms when every wait was
    at least 10000 ms.

    Registration and removal run on the message thread; wakeClient may also come from the
    audio thread and never blocks there. Not copyable.
*/
class ProcessingScheduler
{
public:
    /** A scheduler without documents or threads, reading time from the clock and pausing
        its threads through the given pause. */
    explicit ProcessingScheduler (MillisecondClock& clock = getSystemMillisecondClock(),
                                  ProcessingPause& pause = getWakeEventPause());

    /** Stops every thread (each finishes the step it runs) and frees the clients. */
    ~ProcessingScheduler();

    /** Registers a document, due at once, then adjusts the thread count. */
    void addClient (ProcessingDocument& document);

    /** Unregisters a document: stops every thread so none is running its step, drops its
        client, restarts the threads and adjusts the thread count. */
    void removeClient (ProcessingDocument& document);

    /** Moves a long-waiting document that no thread holds to the front of the list and
        wakes every thread from its pause. Never blocks: when another thread holds a lock
        at that moment the move is skipped, and the wake-up is delivered as soon as the
        thread list is free again. */
    void wakeClient (ProcessingDocument& document);

    /** Creates or stops threads until there are min(logical processors, documents). */
    void setNumThreads();

    //==============================================================================
    /** The number of processing threads. */
    int getNumThreads() const;

    /** The number of registered documents. */
    int getNumClients() const;

    /** The queued documents, earliest due first (documents a thread holds are not listed). */
    std::vector<ProcessingDocument*> getQueueOrder() const;

    /** A registered document's schedule; a copy taken under the lock. */
    struct ClientInfo
    {
        int64_t dueTime = 0;
        int64_t lastWait = 0;
        bool queued = false;
    };

    /** The schedule of a registered document (all zero for an unknown one). */
    ClientInfo getClientInfo (ProcessingDocument& document) const;

    //==============================================================================
    /** The wait assumed for a document whose step did not run. */
    static constexpr int64_t idleWait = 10000;

    /** Below this wait a pass is followed by no pause at all. */
    static constexpr int64_t shortestPausingWait = 180;

    /** The pause after a pass in which every wait was at least shortestPausingWait. */
    static constexpr int shortPauseMs = 5;

    /** The pause after a pass in which every wait was at least idleWait. */
    static constexpr int idlePauseMs = 100;

private:
    friend class ProcessingThread;

    ProcessingClient* takeNextClient (ProcessingThread& thread);
    void requeueClient (ProcessingClient& client, int64_t wait);
    void insertClient (ProcessingClient& client);
    void unlinkClient (ProcessingClient& client);
    void wakeAllThreads();
    void deliverPendingWake();
    void notifyAllThreads();

    MillisecondClock& clock;
    ProcessingPause& pause;

    mutable juce::CriticalSection lock;   // the clients map and the due-ordered list
    std::map<ProcessingDocument*, std::unique_ptr<ProcessingClient>> clients;
    ProcessingClient* queueHead = nullptr;

    // Changed only on the message thread, under threadListLock, so that a wake-up from
    // the audio thread never walks a list that is being resized; the message thread hands
    // on the wake-ups that found the list held after each change.
    juce::CriticalSection threadListLock;
    std::deque<std::unique_ptr<ProcessingThread>> threads;
    WakeHandOff<juce::CriticalSection> wakeHandOff { threadListLock };

    JUCE_DECLARE_NON_COPYABLE (ProcessingScheduler)
};

} // namespace kaloret
