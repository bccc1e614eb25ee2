#include "engine/threads/ProcessingDocument.h"
#include "engine/threads/ProcessingScheduler.h"
#include "platform/ProcessorInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

constexpr auto patience = std::chrono::seconds (5); // only reached when a test is failing

class ManualClock  : public MillisecondClock
{
public:
    int64_t getMilliseconds() override   { return now.load(); }
    std::atomic<int64_t> now { 1000 };
};

/** Records every pause and holds the thread in it until it is woken: the test decides
    when the next pass starts, so nothing depends on timing. */
class RecordingPause  : public ProcessingPause
{
public:
    void pauseBetweenPasses (ProcessingThread& thread, int milliseconds) override
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            pauses.push_back (milliseconds);
            pausedThreads.push_back (&thread);
        }

        changed.notify_all();
        thread.wait (-1);
    }

    /** Waits until count pauses have been recorded; false when they never come. */
    bool waitForPauses (size_t count)
    {
        std::unique_lock<std::mutex> guard (mutex);
        return changed.wait_for (guard, patience, [&] { return pauses.size() >= count; });
    }

    std::vector<int> getPauses()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return pauses;
    }

    /** Ends the most recent pause. */
    void releaseLast()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        pausedThreads.back()->notify();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> pauses;
    std::vector<ProcessingThread*> pausedThreads;
};

/** The order in which documents' steps were run. */
class StepLog
{
public:
    void add (const std::string& name)
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            entries.push_back (name);
        }

        changed.notify_all();
    }

    std::string get()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        std::string joined;

        for (auto& e : entries)
            joined += e;

        return joined;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> entries;
};

/** A document whose steps return scripted waits (10000 once the script is used up) and
    that can be held inside its next step. */
class FakeDocument  : public ProcessingDocument
{
public:
    FakeDocument (std::string documentName, StepLog& stepLog)
        : name (std::move (documentName)), log (stepLog) {}

    int runProcessingStep() override
    {
        log.add (name);
        int wait = 10000;

        {
            const std::lock_guard<std::mutex> guard (mutex);

            if (! script.empty())
            {
                wait = script.front();
                script.pop_front();
            }
        }

        if (holdNextStep.exchange (false))
        {
            entered.signal();
            proceed.wait (-1);
        }

        return wait;
    }

    bool isProcessingActive() const override   { return active; }

    void start (std::deque<int> waits)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        script = std::move (waits);
        active = true;
    }

    const std::string name;
    std::atomic<bool> active { false };
    std::atomic<bool> holdNextStep { false };
    juce::WaitableEvent entered, proceed;

private:
    StepLog& log;
    std::mutex mutex;
    std::deque<int> script;
};

class Scheduler  : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (auto& d : documents)
            d->proceed.signal();

        scheduler.reset();
        setLogicalProcessorCountForTesting (0);
    }

    void makeScheduler (int processors)
    {
        setLogicalProcessorCountForTesting (processors);
        scheduler = std::make_unique<ProcessingScheduler> (clock, pause);
    }

    FakeDocument& addDocument (const std::string& name)
    {
        documents.push_back (std::make_unique<FakeDocument> (name, log));
        scheduler->addClient (*documents.back());
        return *documents.back();
    }

    /** One thread; the first document is registered at 1000 ms and, being inactive, sends
        the thread into its first (100 ms) pause, due at 11000 ms. At 11000 ms the others
        are registered while the thread waits, so all are due at the same time. */
    void registerWhileThePassIsPaused (const std::vector<std::string>& names)
    {
        makeScheduler (1);
        addDocument (names.front());
        ASSERT_TRUE (pause.waitForPauses (1));
        ASSERT_EQ (pause.getPauses().front(), ProcessingScheduler::idlePauseMs);
        ASSERT_EQ (scheduler->getClientInfo (doc (0)).dueTime, 11000);
        clock.now = 11000;

        for (size_t i = 1; i < names.size(); ++i)
            addDocument (names[i]);
    }

    FakeDocument& doc (size_t index)   { return *documents[index]; }

    std::vector<std::string> queueNames()
    {
        std::vector<std::string> names;

        for (auto* d : scheduler->getQueueOrder())
            names.push_back (static_cast<FakeDocument*> (d)->name);

        return names;
    }

    ManualClock clock;
    RecordingPause pause;
    StepLog log;
    std::vector<std::unique_ptr<FakeDocument>> documents;
    std::unique_ptr<ProcessingScheduler> scheduler;
};

using Names = std::vector<std::string>;

TEST_F (Scheduler, KeepsTheSmallerOfProcessorsAndDocumentsAsThreads)
{
    struct Case { int processors; int documents; std::vector<int> afterEachRemoval; };
    const Case cases[] = { { 2, 3, { 2, 1, 0 } },
                           { 4, 3, { 2, 1, 0 } },
                           { 1, 2, { 1, 0 } } };

    for (auto& c : cases)
    {
        makeScheduler (c.processors);
        EXPECT_EQ (scheduler->getNumThreads(), 0);

        for (int i = 0; i < c.documents; ++i)
            addDocument (std::string (1, (char) ('A' + i)));

        EXPECT_EQ (scheduler->getNumThreads(), std::min (c.processors, c.documents));

        for (auto expected : c.afterEachRemoval)
        {
            scheduler->removeClient (*documents.back());
            documents.pop_back();
            EXPECT_EQ (scheduler->getNumThreads(), expected) << c.processors << " processors";
        }

        EXPECT_EQ (scheduler->getNumClients(), 0);
        scheduler.reset();
    }
}

TEST_F (Scheduler, TakesTheEarliestDueFirstAndALaterInsertWithTheSameDueTimeFirst)
{
    registerWhileThePassIsPaused ({ "A", "B", "C" });

    // All three are due at 11000 ms: the one inserted last comes first.
    EXPECT_EQ (queueNames(), (Names { "C", "B", "A" }));
    EXPECT_EQ (scheduler->getClientInfo (doc (1)).dueTime, 11000);

    doc (0).start ({ 200 });
    doc (1).start ({ 400 });
    doc (2).start ({ 300 });
    pause.releaseLast();

    ASSERT_TRUE (pause.waitForPauses (2));
    EXPECT_EQ (log.get(), "CBA");
    EXPECT_EQ (queueNames(), (Names { "A", "C", "B" }));
    EXPECT_EQ (scheduler->getClientInfo (doc (2)).dueTime, 11300);
    EXPECT_EQ (scheduler->getClientInfo (doc (2)).lastWait, 300);
}

struct PauseCase
{
    std::deque<int> stepsOfA, stepsOfB;
    int expectedPause;   // 0: no pause after the pass
};

class SchedulerPause  : public Scheduler,
                        public ::testing::WithParamInterface<PauseCase> {};

TEST_P (SchedulerPause, PausesBetweenPassesOnlyWhileEveryDocumentCanWait)
{
    const auto& c = GetParam();
    registerWhileThePassIsPaused ({ "A", "B" });

    doc (0).start (c.stepsOfA);
    doc (1).start (c.stepsOfB);
    pause.releaseLast();

    ASSERT_TRUE (pause.waitForPauses (2));
    const auto steps = log.get();

    if (c.expectedPause != 0)
    {
        EXPECT_EQ (pause.getPauses()[1], c.expectedPause);
        EXPECT_EQ (steps.size(), c.stepsOfA.size() + c.stepsOfB.size());
    }
    else
    {
        // No pause after the first pass: the next, idle pass ends in the long pause.
        EXPECT_EQ (pause.getPauses()[1], ProcessingScheduler::idlePauseMs);
        EXPECT_EQ (steps.size(), c.stepsOfA.size() + c.stepsOfB.size() + 2);
    }
}

INSTANTIATE_TEST_SUITE_P (Waits, SchedulerPause, ::testing::Values (
    PauseCase { { 300 }, { 200 }, ProcessingScheduler::shortPauseMs },
    PauseCase { { 180 }, { 9999 }, ProcessingScheduler::shortPauseMs },
    PauseCase { { 10000 }, { 20000 }, ProcessingScheduler::idlePauseMs },
    PauseCase { { 10000 }, { 180 }, ProcessingScheduler::shortPauseMs },
    PauseCase { { 0, 400 }, { 10000 }, ProcessingScheduler::shortPauseMs },
    PauseCase { { 179 }, { 10000 }, 0 },
    PauseCase { { 0, 0 }, { 5000 }, 0 }));

TEST_F (Scheduler, AStepReturningZeroRunsAgainAndTwiceZeroQueuesItAheadOfEqualDueTimes)
{
    registerWhileThePassIsPaused ({ "A", "B", "C" });

    doc (0).start ({ 500 });
    doc (1).start ({ 400 });
    doc (2).start ({ 0, 0, 300 });
    pause.releaseLast();

    ASSERT_TRUE (pause.waitForPauses (2));

    // C twice at once (0, 0), queued due now ahead of B and A, which are due now as well;
    // C again (300), then B ends the pass of three takes. Its smallest wait was 0, so no
    // pause; the next pass takes A, C and B and, with waits of at least 180, pauses 5 ms.
    EXPECT_EQ (log.get(), "CCCBACB");
    EXPECT_EQ (pause.getPauses().back(), ProcessingScheduler::shortPauseMs);
}

TEST_F (Scheduler, InactiveDocumentsAreNotSteppedAndCountAsIdle)
{
    registerWhileThePassIsPaused ({ "A", "B" });
    pause.releaseLast();

    ASSERT_TRUE (pause.waitForPauses (2));
    EXPECT_EQ (log.get(), "");
    EXPECT_EQ (pause.getPauses().back(), ProcessingScheduler::idlePauseMs);
    EXPECT_EQ (scheduler->getClientInfo (doc (1)).lastWait, 10000);
}

TEST_F (Scheduler, WakeClientMovesALongWaitingDocumentToTheFrontAndEndsThePause)
{
    registerWhileThePassIsPaused ({ "A", "B", "C" });
    EXPECT_EQ (queueNames(), (Names { "C", "B", "A" }));

    doc (0).start ({ 500 });
    doc (1).start ({ 400 });
    doc (2).start ({ 300 });

    // Nobody releases the pause: the wake-up alone starts the next pass, with A first.
    scheduler->wakeClient (doc (0));

    ASSERT_TRUE (pause.waitForPauses (2));
    EXPECT_EQ (log.get(), "ACB");
}

TEST_F (Scheduler, WakeClientLeavesShortWaitsAndRunningDocumentsWhereTheyAre)
{
    registerWhileThePassIsPaused ({ "A", "B" });

    doc (1).start ({ 100 });
    doc (0).start ({ 300 });
    doc (0).holdNextStep = true;
    pause.releaseLast();

    ASSERT_TRUE (doc (0).entered.wait (5000));

    // B returned 100 ms and is queued; A is held by the thread.
    EXPECT_EQ (queueNames(), (Names { "B" }));
    scheduler->wakeClient (doc (1));
    scheduler->wakeClient (doc (0));
    EXPECT_EQ (queueNames(), (Names { "B" }));
    EXPECT_EQ (scheduler->getClientInfo (doc (1)).dueTime, 11100);
    EXPECT_FALSE (scheduler->getClientInfo (doc (0)).queued);

    // The wake-up still reached the thread: its next pause ends at once and it goes on.
    doc (0).proceed.signal();
    ASSERT_TRUE (pause.waitForPauses (3));
    EXPECT_EQ (log.get().substr (0, 4), "BABA");
}

TEST_F (Scheduler, WakeClientWakesThreadsEvenWhenNothingMoves)
{
    registerWhileThePassIsPaused ({ "A", "B" });

    doc (1).start ({ 200 });
    doc (0).start ({ 300 });
    doc (0).holdNextStep = true;
    pause.releaseLast();
    ASSERT_TRUE (doc (0).entered.wait (5000));

    // A is running, so it stays put; the thread is still woken, so the 5 ms pause that
    // follows this pass ends at once and a further pass runs without any release.
    scheduler->wakeClient (doc (0));
    doc (0).proceed.signal();

    ASSERT_TRUE (pause.waitForPauses (3));
    EXPECT_EQ (pause.getPauses()[1], ProcessingScheduler::shortPauseMs);
    EXPECT_EQ (log.get(), "BABA");
}

TEST_F (Scheduler, WakeClientFromAnotherThreadWhileThreadsComeAndGo)
{
    setLogicalProcessorCountForTesting (4);
    ProcessingScheduler realPauses (clock);
    FakeDocument first ("A", log);
    realPauses.addClient (first);

    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        while (! stop)
            realPauses.wakeClient (first);
    });

    std::vector<std::unique_ptr<FakeDocument>> others;

    for (int round = 0; round < 10; ++round)
    {
        for (int i = 0; i < 3; ++i)
        {
            others.push_back (std::make_unique<FakeDocument> ("x", log));
            realPauses.addClient (*others.back());
        }

        EXPECT_EQ (realPauses.getNumThreads(), 4);

        for (auto& d : others)
            realPauses.removeClient (*d);

        others.clear();
        EXPECT_EQ (realPauses.getNumThreads(), 1);
    }

    stop = true;
    audio.join();
    realPauses.removeClient (first);
    EXPECT_EQ (realPauses.getNumThreads(), 0);
}

TEST_F (Scheduler, AWakeWhileTheThreadListChangesIsNeverLost)
{
    // One document is idle (its steps ask for 10 s, so the threads pause 100 ms between
    // passes) and is woken again and again while the message thread now and then resizes
    // the thread list. A wake made during a pause ends it: a pause that runs its full length
    // although a wake was made well before its end lost that wake.
    struct WatchingPause : ProcessingPause
    {
        void pauseBetweenPasses (ProcessingThread& thread, int milliseconds) override
        {
            // Counted only when the wake came during this pause, is still not served and
            // came well before the pause's end, so a busy machine does not make one up.
            const int before = issued.load();
            if (! thread.wait (milliseconds))
            {
                const int owed = issued.load();
                if (owed > before && owed > served.load()
                    && juce::Time::getMillisecondCounterHiRes() - issuedAt.load() > 50.0)
                    ++lost;
            }
        }

        std::atomic<int> issued { 0 }, served { 0 }, lost { 0 };
        std::atomic<double> issuedAt { 0.0 };
    };

    struct IdleDocument : ProcessingDocument
    {
        explicit IdleDocument (WatchingPause& p) : pause (p) {}

        int runProcessingStep() override
        {
            if (wanted.exchange (false))
                ++pause.served;
            return 10000;
        }

        bool isProcessingActive() const override { return true; }

        WatchingPause& pause;
        std::atomic<bool> wanted { false };
    };

    setLogicalProcessorCountForTesting (2);
    WatchingPause watching;
    IdleDocument idle (watching), other (watching);
    ProcessingScheduler realClock (getSystemMillisecondClock(), watching);
    realClock.addClient (idle);
    realClock.addClient (other);

    std::atomic<bool> stop { false };
    std::thread messageThread ([&]
    {
        // New threads serve every document at once, so the list changes more seldom
        // than a pause lasts, or they would hide a lost wake.
        for (int i = 0; ! stop; ++i)
        {
            setLogicalProcessorCountForTesting (2);
            realClock.setNumThreads();
            setLogicalProcessorCountForTesting (1);
            realClock.setNumThreads();
            juce::Thread::sleep (150);
        }
    });

    int unserved = 0;
    for (int i = 0; i < 300; ++i)
    {
        // Let the threads settle into their pause, then wake them as the audio thread does.
        juce::Thread::sleep (1 + i % 3);
        idle.wanted = true;
        realClock.wakeClient (idle);
        watching.issuedAt = juce::Time::getMillisecondCounterHiRes();
        const int target = ++watching.issued;

        const auto until = juce::Time::getMillisecondCounter() + 2000;
        while (watching.served.load() < target && juce::Time::getMillisecondCounter() < until)
            juce::Thread::yield();
        if (watching.served.load() < target)
            ++unserved;
    }

    stop = true;
    messageThread.join();
    realClock.removeClient (other);
    realClock.removeClient (idle);

    EXPECT_EQ (watching.lost.load(), 0);
    EXPECT_EQ (unserved, 0);
}

} // namespace
} // namespace kaloret
