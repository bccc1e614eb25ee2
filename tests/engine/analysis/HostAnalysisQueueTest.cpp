/*
 * Drives PitchTrackTask with the analysis requests made for a host's audio sources, and checks
 * cancelling, renamed clip keys, progress reports and failing reads. A request goes in through
 * requestAnalysis, waits until startPendingJobs turns it into a job on the pool, and leaves a
 * result under its clip key if the job stores one. The cancelling test and the first renaming test
 * hand the task a factory of LingeringJobs, whose end the test decides, so a request can be held
 * in one state. The last three run the task's own analysis on generated voices and listen through
 * a RecordingSink. Where jobs run, the pool is declared before the task and so outlives it.
 */
#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "support/GeneratedTakes.h"
#include "support/MemoryAudioReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kaloret
{
namespace hostqueuetest
{

// Stand-ins for host objects: the queue only compares their addresses.
int controllerMarkers[3];
int sourceMarkers[2];
// The pointers lead to plain ints, so nothing may be read through them. The index goes from 0 to 2
// here, and is 0 or 1 for source().
ARADocumentController* controller (int i) { return reinterpret_cast<ARADocumentController*> (&controllerMarkers[i]); }
ARAAudioSource* source (int i)            { return reinterpret_cast<ARAAudioSource*> (&sourceMarkers[i]); }

/** A reader of silence that counts the living readers of its kind. */
class CountedReader  : public juce::AudioFormatReader
{
public:
    // The null stream leaves the base class nothing to read from or delete. The counter is held by
    // reference and is written once more when the reader is destroyed.
    explicit CountedReader (std::atomic<int>& aliveToCount)
        : juce::AudioFormatReader (nullptr, "Counted"), alive (aliveToCount)
    {
        sampleRate = 44100.0;
        lengthInSamples = 44100;
        numChannels = 1;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        ++alive;
    }

    ~CountedReader() override   { --alive; }

    // A destination can be null for a channel the caller doesn't want. The samples are floats in
    // int storage, and zero bits mean 0.0f as well. The position is ignored, so a read past the
    // end gives silence too.
    bool readSamples (int* const* dest, int channels, int offset, juce::int64, int count) override
    {
        for (int ch = 0; ch < channels; ++ch)
            if (dest[ch] != nullptr)
                std::fill (dest[ch] + offset, dest[ch] + offset + count, 0);
        return true;
    }

private:
    std::atomic<int>& alive;
};

/** A job that runs until released or stopped, and on a stop keeps its pool thread a while
    longer, as a job does that finishes its frame first. Like the program's job, it stores
    through its queue unless stopped, and deletes the reader of a host request it owns. */
class LingeringJob  : public GlobalThreadPoolJob
{
public:
    LingeringJob (PitchTrackTask& taskToUse, const ClipAnalysis& requestToRun, int markToUse)
        : task (taskToUse), request (requestToRun), mark (markToUse) {}

    // Until runJob has set returned, a deletion counts as one while running, which shows a queue
    // that didn't wait for the thread. The reader is deleted here because the job took it over
    // with its copy of the request.
    ~LingeringJob() override
    {
        if (! returned)
            ++deletedWhileRunning;

        if (request.araSource != nullptr && request.ownsReader)
            delete request.reader;
    }

    JobStatus runJob() override
    {
        started.signal();

        // Waits in steps of 1 ms, since a stop doesn't signal released and has to be looked for.
        while (! released.wait (1) && ! shouldExit()) {}

        if (shouldExit())
        {
            // Gives a cancel that doesn't wait for the thread 30 ms in which to delete the job too
            // early and be counted.
            std::this_thread::sleep_for (std::chrono::milliseconds (30));
        }
        else if (storesResult)
        {
            // The mark in tailPadding tells which job stored the result. The job's request keeps
            // the key it was made with, so after a rename the queue has to work out the new key
            // from the job passed along.
            auto result = request;
            result.tailPadding = mark;
            task.storeResultOf (*this, result);
        }

        // Set after the result is stored, so whoever sees it true finds the result in the queue.
        returned = true;
        return jobHasFinished;
    }

    // One count for all jobs, so it can be read after a job is gone. It has to be reset before
    // each case.
    static inline std::atomic<int> deletedWhileRunning { 0 };

    // Both events reset by hand only, so they stay signalled: a test that waits late still sees
    // the start, and a release given early isn't lost.
    juce::WaitableEvent started { true }, released { true };
    std::atomic<bool> returned { false };
    bool storesResult = true;

private:
    PitchTrackTask& task;
    ClipAnalysis request;
    int mark;
};

/** Makes LingeringJobs; remembers them in start order. */
struct LingeringJobs
{
    // The factory captures this object, which therefore has to outlive the task that calls it.
    // Marks start at 1, so made[0] stores 1 and made[1] stores 2.
    PitchTrackTask::JobFactory make()
    {
        return [this] (PitchTrackTask& task, const ClipAnalysis& request, std::function<double()>& progress)
        {
            auto job = std::make_unique<LingeringJob> (task, request, (int) made.size() + 1);
            job->storesResult = storesResults;
            progress = [] { return 0.5; };
            // Kept without ownership: the pointer dangles as soon as the queue deletes the job.
            made.push_back (job.get());
            return std::unique_ptr<GlobalThreadPoolJob> (std::move (job));
        };
    }

    /** Lets job i end and waits until the pool has let go of it. */
    void finish (size_t i)
    {
        made[i]->released.signal();
        // The returned flag alone isn't enough, as the pool may still hold the job for a moment
        // after runJob ends. The limit on the spins lets a stuck job show up in the checks that
        // follow instead of hanging the test.
        for (int spins = 0; (! made[i]->returned || GlobalThreadPool::containsJob (made[i])) && spins < 10000000; ++spins)
            std::this_thread::yield();
    }

    // Read when a job is made, so set it before startPendingJobs.
    bool storesResults = true;
    std::vector<LingeringJob*> made;
};

// Without a reader a request suits LingeringJobs only, which don't read. With owns set, the reader
// has to come from new, because the job deletes it.
ClipAnalysis hostRequest (const juce::String& key, ARAAudioSource* from, ARADocumentController* owner,
                          juce::AudioFormatReader* reader = nullptr, bool owns = false)
{
    ClipAnalysis request;
    request.clipKey = key;
    request.araSource = from;
    request.araController = owner;
    request.reader = reader;
    request.ownsReader = owns;
    return request;
}

/** A document that owns the keys it was given. */
struct KeyDocument  : AnalysisDocument
{
    bool refersToClipKey (const juce::String& key, bool) const override { return keys.contains (key); }
    void refreshAfterAnalysis() override {}

    juce::StringArray keys;
};

/** Keeps the last text the queue shows. */
struct TextDisplay  : AnalysisProgressDisplay
{
    void showProgress (const juce::String& text, double, bool) override   { lastText = text; }
    void hideProgress() override {}
    bool isDocumentVisible() const override { return true; }

    juce::String lastText;
};

/** Records what a controller's jobs report, from any thread. */
class RecordingSink final  : public AnalysisProgressSink
{
public:
    void analysisStarted (ARAAudioSource* from) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        events.push_back ({ "started", 0.0, from });
    }

    // The event is recorded before the signal is given, so a woken test finds it in the list. The
    // lock is let go first, so that the test doesn't have to wait for this thread.
    void analysisProgressed (ARAAudioSource* from, double value) override
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            events.push_back ({ "progress", value, from });
        }

        if (value >= signalAt)
            reached.signal();
    }

    void analysisCompleted (ARAAudioSource* from) override
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            events.push_back ({ "completed", 1.0, from });
        }

        completed.signal();
    }

    struct Event
    {
        std::string kind;
        double value;
        ARAAudioSource* source;
    };

    // Returns a copy taken under the lock, since jobs may still be adding events.
    std::vector<Event> getEvents()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return events;
    }

    // Lies above the 1.0 at which progress ends, so by default reached isn't signalled. It is read
    // without the lock and has to be set before a job starts.
    double signalAt = 2.0;
    juce::WaitableEvent reached, completed;

private:
    std::mutex mutex;
    std::vector<Event> events;
};

/** A reader of a generated voice whose reads fail once they reach a sample. */
class FailingReader  : public test::MemoryAudioReader
{
public:
    FailingReader (std::vector<std::vector<float>> channels, double rate, juce::int64 failFromSample)
        : test::MemoryAudioReader (std::move (channels), rate), failFrom (failFromSample) {}

    bool readSamples (int* const* dest, int channels, int offset, juce::int64 start, int count) override
    {
        const bool ok = test::MemoryAudioReader::readSamples (dest, channels, offset, start, count);
        // A read fails if it takes in sample failFrom or a later one; one that ends just before it
        // succeeds. A negative failFrom turns failing off.
        return ok && (failFrom < 0 || start + count <= failFrom);
    }

private:
    juce::int64 failFrom;
};

std::vector<std::vector<float>> voiceChannels (double seconds)
{
    testsignals::TakeSpec spec;
    spec.duration = seconds;
    spec.seed = testsignals::heldOutSeedBase + 620;
    const auto take = testsignals::GeneratedTakes::make (spec);
    const auto* samples = take.audio.getReadPointer (0);
    // Copies the samples, since the take they lie in ends with this function.
    return { std::vector<float> (samples, samples + take.audio.getNumSamples()) };
}

//==============================================================================
TEST (HostAnalysisQueue, CancellingTakesTheMatchingRequestInEveryStateAndWaitsForItsJob)
{
    enum class State { queued, running, finishedStored, finishedWithoutResult };
    enum class Call { source, key };

    struct Case
    {
        const char* name;
        State state;
        ARAAudioSource* from;
        ARADocumentController* owner;
        Call call;
        bool removed, answer;
    };

    // The answer says whether the source still lacks its result: a job that finished with one is
    // removed but answers false, one that finished without answers true. The controller has to
    // match in both calls. By key the source doesn't matter, as the running case of source 1
    // shows. The answer column isn't checked for calls by key.
    const Case cases[] = {
        { "queued", State::queued, source (0), controller (0), Call::source, true, true },
        { "running", State::running, source (0), controller (0), Call::source, true, true },
        { "finished with a result", State::finishedStored, source (0), controller (0), Call::source, true, false },
        { "finished without a result", State::finishedWithoutResult, source (0), controller (0), Call::source, true, true },
        { "running for another controller", State::running, source (0), controller (1), Call::source, false, false },
        { "running for another source", State::running, source (1), controller (0), Call::source, false, false },
        { "queued, by key", State::queued, source (0), controller (0), Call::key, true, false },
        { "running, by key", State::running, source (1), controller (0), Call::key, true, false },
        { "running for another controller, by key", State::running, source (0), controller (1), Call::key, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GlobalThreadPool pool (2);
        LingeringJobs jobs;
        jobs.storesResults = c.state != State::finishedWithoutResult;
        PitchTrackTask task (jobs.make());
        std::atomic<int> alive { 0 };
        LingeringJob::deletedWhileRunning = 0;

        task.requestAnalysis (hostRequest ("take", c.from, c.owner, new CountedReader (alive), true), false);

        if (c.state != State::queued)
        {
            task.startPendingJobs();
            // Without this wait the cancel might come before the job has begun to run.
            ASSERT_TRUE (jobs.made.front()->started.wait (10000));

            if (c.state != State::running)
                jobs.finish (0);
        }

        bool answer = false;

        if (c.call == Call::source)
            answer = task.cancelSourceAnalysis (source (0), controller (0));
        else
            task.cancelKeyAnalysis ("take", controller (0));

        if (c.call == Call::source)
            EXPECT_EQ (answer, c.answer);

        EXPECT_EQ (task.getNumPending() + task.getNumJobs(), c.removed ? 0 : 1);
        EXPECT_EQ (alive.load(), c.removed ? 0 : 1) << "a request's own reader goes with it";
        EXPECT_EQ (LingeringJob::deletedWhileRunning.load(), 0) << "a job is deleted only once its thread has let go";
        // Cancelling removes the request and its job but leaves a result that is already stored.
        EXPECT_EQ (task.containsKey ("take"), c.state == State::finishedStored);

        if (c.call == Call::source)
            EXPECT_FALSE (task.cancelSourceAnalysis (source (0), controller (0))) << "nothing is left to cancel";

        // The cancel passed this job over, so it still runs and is ended here before the task
        // goes.
        if (! c.removed && c.state == State::running)
            jobs.finish (0);
    }
}

// At the rename the old key is held in four places: by a stored result, a running job and a queued
// request of controller 0, which move to the new key, and by a running job of controller 1, which
// must not.
TEST (HostAnalysisQueue, ARenamedKeyTakesTheResultTheMarkAndTheControllersRequests)
{
    GlobalThreadPool pool (3);
    LingeringJobs jobs;
    PitchTrackTask task (jobs.make());
    KeyDocument document;
    TextDisplay display;
    document.keys = { "new" };
    task.registerDocument (document, display);

    // A version-1 result that lacks the later lists is being analysed again.
    auto stored = hostRequest ("old", source (0), controller (0));
    stored.storedVersion = 1;
    stored.tailPadding = 77;
    task.storeRestoredResult (stored);
    task.requestAnalysis (hostRequest ("old", source (0), controller (0)), true);
    task.requestAnalysis (hostRequest ("old", source (1), controller (1)), false);
    task.startPendingJobs();
    ASSERT_EQ (jobs.made.size(), 2u);
    // Requested after the start, so it is still queued when the key changes.
    task.requestAnalysis (hostRequest ("old", source (0), controller (0)), false);

    task.renameClipKey ("old", "new", controller (0));

    EXPECT_EQ (task.getResult ("new").tailPadding, 77);
    EXPECT_EQ (task.getResult ("new").clipKey, "new");
    EXPECT_FALSE (task.containsKey ("old"));
    // Called directly, so the display is brought up to date now and not at a later tick.
    task.timerCallback();
    EXPECT_EQ (display.lastText, "Additional Analysis...") << "the running job of the renamed key is an additional analysis";

    jobs.finish (0);
    EXPECT_EQ (task.getResult ("new").tailPadding, 1) << "the running job stores under the new key";
    jobs.finish (1);
    EXPECT_EQ (task.getResult ("old").tailPadding, 2) << "another controller's job keeps its key";

    task.startPendingJobs();
    ASSERT_EQ (jobs.made.size(), 3u);
    jobs.finish (2);
    EXPECT_EQ (task.getResult ("new").tailPadding, 3) << "the queued request took the new key";

    task.timerCallback();
    // The document and the display are declared after the task and so destroyed before it; the
    // task must have let go of them by then.
    task.unregisterDocument (document);
}

// Both keys hold a result, so moving the first would overwrite the second; neither moves. No job
// is started here, so the task needs no factory.
TEST (HostAnalysisQueue, ARenameKeepsAResultAlreadyStoredUnderTheNewKey)
{
    PitchTrackTask task (nullptr);
    auto first = hostRequest ("old", source (0), controller (0));
    first.tailPadding = 1;
    auto second = hostRequest ("new", source (0), controller (0));
    second.tailPadding = 2;
    task.storeRestoredResult (first);
    task.storeRestoredResult (second);

    task.renameClipKey ("old", "new", controller (0));

    EXPECT_EQ (task.getResult ("old").tailPadding, 1);
    EXPECT_EQ (task.getResult ("new").tailPadding, 2);
}

TEST (HostAnalysisQueue, AnAnalysisReportsToTheSinkOfItsController)
{
    GlobalThreadPool pool (4);
    PitchTrackTask task;
    RecordingSink mine, other;
    task.setProgressSink (controller (0), &mine);
    task.setProgressSink (controller (1), &other);

    // The requests don't own these readers, which therefore have to last until both jobs are done.
    test::MemoryAudioReader voice (voiceChannels (1.0), 44100.0), unreported (voiceChannels (1.0), 44100.0);
    task.requestAnalysis (hostRequest ("voice", source (0), controller (0), &voice), false);
    task.requestAnalysis (hostRequest ("unreported", source (1), controller (2), &unreported), false);
    task.startPendingJobs();

    ASSERT_TRUE (mine.completed.wait (120000));
    // No sink hears this job, so the test polls for its result, for at most 12000 times 10 ms, or
    // two minutes.
    for (int spins = 0; ! task.containsKey ("unreported") && spins < 12000; ++spins)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    const auto events = mine.getEvents();
    // The start, the end and at least two reports between them. The reads of the first and last
    // event below rely on the list not being empty.
    ASSERT_GE (events.size(), 4u);
    EXPECT_EQ (events.front().kind, "started");
    EXPECT_EQ (events.back().kind, "completed");

    double last = -1.0;
    int rises = 0;
    for (size_t i = 1; i + 1 < events.size(); ++i)
    {
        EXPECT_EQ (events[i].kind, "progress");
        // A value may be repeated but must not fall; only true rises are counted, so a stream of
        // equal values wouldn't pass the check after the loop.
        EXPECT_GE (events[i].value, last);
        rises += events[i].value > last ? 1 : 0;
        last = events[i].value;
    }

    EXPECT_GT (rises, 10);
    EXPECT_DOUBLE_EQ (last, 1.0);
    for (const auto& event : events)
        EXPECT_EQ (event.source, source (0));

    EXPECT_TRUE (other.getEvents().empty()) << "a controller without a job of its own hears nothing";
    EXPECT_FALSE (task.getResult ("voice").notes.empty());
    EXPECT_TRUE (task.containsKey ("unreported")) << "a controller without a sink is analysed all the same";
}

// The sink is declared after the task and destroyed before it, so a report that came after the
// removal could reach an object that no longer exists.
TEST (HostAnalysisQueue, RemovingASinkStopsTheControllersJobsBeforeItReturns)
{
    GlobalThreadPool pool (4);
    PitchTrackTask task;
    RecordingSink sink;
    // Wakes the test once a fifth of the progress is reported, so the sink is removed in the
    // middle of the analysis.
    sink.signalAt = 0.2;
    task.setProgressSink (controller (0), &sink);

    test::MemoryAudioReader voice (voiceChannels (4.0), 44100.0);
    task.requestAnalysis (hostRequest ("voice", source (0), controller (0), &voice), false);
    task.requestAnalysis (hostRequest ("queued", source (1), controller (0), &voice), false);
    task.startPendingJobs();
    // Asked for after the start, so that the removal also meets a request made since then.
    task.requestAnalysis (hostRequest ("queued", source (1), controller (0), &voice), false);
    ASSERT_TRUE (sink.reached.wait (120000));

    task.setProgressSink (controller (0), nullptr);
    const auto heard = sink.getEvents().size();
    // Leaves a job that wrongly went on 100 ms to report once more.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));

    EXPECT_EQ (sink.getEvents().size(), heard) << "no job reports after the sink is removed";
    EXPECT_EQ (task.getNumJobs() + task.getNumPending(), 0);
    EXPECT_FALSE (task.containsKey ("voice"));
    EXPECT_FALSE (task.containsKey ("queued"));
}

TEST (HostAnalysisQueue, AReadThatFailsStoresNothingAndALaterRequestAnalysesTheClip)
{
    const auto channels = voiceChannels (1.5);
    const auto length = (juce::int64) channels.front().size();

    // The reads fail from the first sample, from the middle, and within the last 100 samples, when
    // nearly the whole clip has been read.
    for (const juce::int64 failFrom : { (juce::int64) 0, length / 2, length - 100 })
    {
        SCOPED_TRACE (failFrom);
        GlobalThreadPool pool (4);
        PitchTrackTask task;
        RecordingSink failing;
        task.setProgressSink (controller (0), &failing);

        FailingReader broken (channels, 44100.0, failFrom);
        task.requestAnalysis (hostRequest ("take", source (0), controller (0), &broken), false);
        task.startPendingJobs();
        // A failed analysis reports its completion too, which is what ends this wait.
        ASSERT_TRUE (failing.completed.wait (120000));

        EXPECT_FALSE (task.containsKey ("take"));
        // This call also takes the failed request out of the queue before the same clip is asked
        // for again.
        EXPECT_TRUE (task.cancelSourceAnalysis (source (0), controller (0)))
            << "the clip still waits for analysis, so its source goes back to waiting";

        RecordingSink working;
        task.setProgressSink (controller (0), &working);
        test::MemoryAudioReader good (channels, 44100.0);
        task.requestAnalysis (hostRequest ("take", source (0), controller (0), &good), false);
        task.startPendingJobs();
        ASSERT_TRUE (working.completed.wait (120000));
        // The completion can be heard before the result is in the queue, so the test polls for
        // about a second.
        for (int spins = 0; ! task.containsKey ("take") && spins < 1000; ++spins)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        EXPECT_FALSE (task.getResult ("take").notes.empty());
        // The sinks and readers are declared after the task and go first, so the controller's jobs
        // have to be stopped before this pass ends.
        task.setProgressSink (controller (0), nullptr);
    }
}

} // namespace hostqueuetest
} // namespace kaloret
