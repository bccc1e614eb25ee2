/*
 * Drives the analysis queue by hand: jobs on a real thread pool wait at a chosen progress until a
 * test releases them, and timerCallback is called directly instead of waiting for a timer. A
 * request is queued, startPendingJobs has the factory in HeldJobs make a job for it, the job
 * stores its result from the pool's thread, and the next tick deletes it and updates documents and
 * display. Tests release a job with finish before the tick that is to collect it, then read the
 * counters of KeyDocument and RecordingDisplay.
 */
#include "engine/threads/GlobalThreadPool.h"
#include "engine/analysis/PitchTrackTask.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <thread>

namespace kaloret
{
namespace
{

/** A reader of silence that only has a length. */
class SilentReader  : public juce::AudioFormatReader
{
public:
    // There is no stream to read a header from, so the format fields are filled in by hand.
    explicit SilentReader (juce::int64 length) : juce::AudioFormatReader (nullptr, "Silent")
    {
        sampleRate = 44100.0;
        lengthInSamples = length;
        numChannels = 1;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* dest, int channels, int offset, juce::int64, int count) override
    {
        // A null pointer marks a channel the caller does not want. Integer zeros serve although
        // the format is float, since all-zero bits are 0.0f as well.
        for (int ch = 0; ch < channels; ++ch)
            if (dest[ch] != nullptr)
                std::fill (dest[ch] + offset, dest[ch] + offset + count, 0);
        return true;
    }
};

/** A job held at a progress value until released; stores a result marked with its number
    unless it was stopped. */
class HeldJob  : public GlobalThreadPoolJob
{
public:
    // The task is held by reference and used when the job ends, so it must outlive the job. The
    // request is the job's own copy.
    HeldJob (PitchTrackTask& taskToUse, ClipAnalysis requestToRun, int markToUse, double holdAt)
        : task (taskToUse), request (std::move (requestToRun)), mark (markToUse), holdProgress (holdAt) {}

    JobStatus runJob() override
    {
        progress = holdProgress;
        // Waits in steps of one millisecond, so that a stop request is noticed soon even if nobody
        // releases the job.
        while (! released.wait (1))
            if (shouldExit())
                break;

        // Asked again because the loop ends both on release and on a stop, and a stopped job must
        // not store.
        if (! shouldExit())
        {
            auto result = request;
            // The field serves as a label here: it tells a test which job's result the queue
            // holds.
            result.tailPadding = mark;
            task.storeResult (result);
        }

        // Signalled after storing, so whoever waits for it can read the result at once.
        finished.signal();
        return jobHasFinished;
    }

    // Written on the pool's thread and read through the progress function, hence atomic.
    std::atomic<double> progress { 0.0 };
    // Manual-reset events: once signalled they stay so, and a release that comes before the wait
    // is not lost.
    juce::WaitableEvent released { true }, finished { true };

private:
    PitchTrackTask& task;
    ClipAnalysis request;
    int mark;
    double holdProgress;
};

/** Makes HeldJobs; remembers them in start order. */
struct HeldJobs
{
    PitchTrackTask::JobFactory make()
    {
        // The factory keeps a pointer to this object, which must therefore stay in place for as
        // long as the task may start jobs.
        return [this] (PitchTrackTask& task, const ClipAnalysis& request, std::function<double()>& progress)
        {
            // Marks count from 1, so the job at index 0 stores 1 and the job at index 1 stores 2.
            auto job = std::make_unique<HeldJob> (task, request, (int) made.size() + 1, holdAt);
            // Holds a plain pointer, so the function may be called only while the job exists.
            progress = [raw = job.get()] { return raw->progress.load(); };
            // Ownership goes to the caller. The pointer kept here is dead once the queue deletes
            // the job, yet its place stays, so later jobs get higher indices.
            made.push_back (job.get());
            return std::unique_ptr<GlobalThreadPoolJob> (std::move (job));
        };
    }

    /** Releases job i and waits until the pool has let go of it. */
    void finish (size_t i)
    {
        made[i]->released.signal();
        ASSERT_TRUE (made[i]->finished.wait (10000));
        // The job signals from inside runJob, while the pool still holds it, so a tick right then
        // might not find it finished. The bound on the spins keeps a failure from hanging the
        // test.
        for (int spins = 0; (GlobalThreadPool::containsJob (made[i]) || made[i]->isRunning()) && spins < 10000000; ++spins)
            std::this_thread::yield();
    }

    double holdAt = 0.5;
    std::vector<HeldJob*> made;
};

/** A document that owns the keys it was given and counts its refreshes. */
struct KeyDocument  : AnalysisDocument
{
    bool refersToClipKey (const juce::String& key, bool) const override { return keys.contains (key); }
    void refreshAfterAnalysis() override { ++refreshes; }

    juce::StringArray keys;
    int refreshes = 0;
};

/** Records what the queue shows. */
struct RecordingDisplay  : AnalysisProgressDisplay
{
    void showProgress (const juce::String& text, double value, bool toFront) override
    {
        lastText = text;
        lastValue = value;
        showing = true;
        // Counts just the calls that ask for the front, so a test can tell one such call from one
        // on every tick.
        broughtToFront += toFront ? 1 : 0;
    }
    void hideProgress() override { showing = false; ++hides; }
    bool isDocumentVisible() const override { return visible; }

    juce::String lastText;
    double lastValue = 0.0;
    bool showing = false, visible = true;
    int broughtToFront = 0, hides = 0;
};

ClipAnalysis requestFor (const juce::String& key, juce::AudioFormatReader* reader, AnalysisDocument* document)
{
    // Reader and document are passed as plain pointers and stay the caller's; they must live as
    // long as the request is in use.
    ClipAnalysis request;
    request.clipKey = key;
    request.reader = reader;
    request.document = document;
    return request;
}

/** The queue on a live pool with held jobs, and one registered document that owns the key
    "clip" of a one-second clip. */
struct HeldQueue
{
    HeldQueue()
    {
        document.keys = { "clip" };
        task.registerDocument (document, display);
    }

    /** Queues the clip for a document and starts its job. */
    void start (AnalysisDocument& owner, bool additional = false)
    {
        task.requestAnalysis (requestFor ("clip", &clip, &owner), additional);
        task.startPendingJobs();
    }

    // Pool and jobs come before the task because members are built in this order and destroyed in
    // reverse: the task's factory points into jobs.
    GlobalThreadPool pool;
    HeldJobs jobs;
    PitchTrackTask task { jobs.make() };
    KeyDocument document;
    RecordingDisplay display;
    SilentReader clip { 44100 };
};

//==============================================================================
TEST (AnalysisQueue, WeightedProgressTable)
{
    struct Case { std::int64_t finished; std::vector<std::pair<std::int64_t, double>> running; double value; };
    // The expected value is the finished weight plus each running weight times its progress,
    // divided by the whole weight: (2000 + 2000 x 1.0) / 4000 = 1.
    const Case cases[] = {
        { 1000000, { { 3000000, 0.5 } }, 0.625 },             // 0.25 + 0.75 x 0.5
        { 0, { { 1000000, 0.0 }, { 3000000, 0.0 } }, -1.0 },  // all at zero: indeterminate
        { 0, {}, -1.0 },                                      // nothing at all
        { 0, { { 0, 0.7 } }, -1.0 },                          // no weight
        { 0, { { 1000, 0.25 }, { 3000, 0.25 } }, 0.25 },
        { 2000, { { 2000, 1.0 } }, 1.0 },
        { 0, { { 1, 0.5 } }, 0.5 },                           // a weight sum of exactly 1 counts
        { 1, {}, 1.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (PitchTrackTask::weightedProgress (c.finished, c.running), c.value) << c.finished;
}

TEST (AnalysisQueue, ProgressOfOneFinishedAndOneHalfDoneClip)
{
    HeldQueue queue;
    auto& task = queue.task;
    auto& display = queue.display;
    queue.document.keys = { "short", "long" };

    // The lengths act as weights. With the first clip finished and the second at a half, (1000000
    // + 0.5 x 3000000) / 4000000 = 0.625.
    SilentReader shortClip (1000000), longClip (3000000);
    task.requestAnalysis (requestFor ("short", &shortClip, &queue.document), false);
    task.requestAnalysis (requestFor ("long", &longClip, &queue.document), false);
    task.startPendingJobs();
    ASSERT_EQ (task.getNumJobs(), 2);

    queue.jobs.finish (0);
    task.timerCallback();
    EXPECT_DOUBLE_EQ (display.lastValue, 0.625);
    EXPECT_EQ (display.lastText, "Detecting Notes...");
    EXPECT_TRUE (display.showing);
    EXPECT_EQ (display.broughtToFront, 1);
    EXPECT_EQ (task.getNumJobs(), 1) << "the finished job is deleted";

    task.timerCallback(); // the finished weight is counted once
    EXPECT_DOUBLE_EQ (display.lastValue, 0.625);
    EXPECT_EQ (display.broughtToFront, 1) << "brought to the front once";

    queue.jobs.finish (1);
    task.timerCallback();
    EXPECT_FALSE (display.showing);
    // The tick that deletes the last job also hides the bar and stops the timer, while the results
    // stay stored under their keys.
    EXPECT_EQ (task.getNumJobs(), 0);
    EXPECT_FALSE (task.isTimerRunning());
    EXPECT_TRUE (task.containsKey ("short"));
    EXPECT_TRUE (task.containsKey ("long"));
}

TEST (AnalysisQueue, FreshJobsShowAnIndeterminateBar)
{
    HeldQueue queue;
    // Set before the start, since the factory copies the value into the job it makes.
    queue.jobs.holdAt = 0.0;

    queue.start (queue.document);
    queue.task.timerCallback();
    EXPECT_EQ (queue.display.lastValue, -1.0);

    // Released and collected so that no held job is left when the queue is destroyed.
    queue.jobs.finish (0);
    queue.task.timerCallback();
}

TEST (AnalysisQueue, AdditionalAnalysisTextAndKeyEndsWithTheResult)
{
    HeldQueue queue;

    queue.start (queue.document, true);
    queue.task.timerCallback();
    EXPECT_EQ (queue.display.lastText, "Additional Analysis...");

    queue.jobs.finish (0);
    queue.task.timerCallback();
    // The same key again, this time as an ordinary request. Its job is number 1 although the first
    // one is already deleted.
    queue.start (queue.document);
    queue.task.timerCallback();
    EXPECT_EQ (queue.display.lastText, "Detecting Notes...") << "storing the result ended the additional analysis";
    queue.jobs.finish (1);
    queue.task.timerCallback();
}

TEST (AnalysisQueue, TwoRequestsForOneKeyGiveTwoJobsAndTheLastStoredWins)
{
    HeldQueue queue;
    auto& task = queue.task;

    queue.start (queue.document);
    queue.start (queue.document);
    ASSERT_EQ (task.getNumJobs(), 2);

    // Finished in reverse order, so that the last to store is not the last to start. Results can
    // be read without a tick, because the job itself stores them.
    queue.jobs.finish (1);
    EXPECT_EQ (task.getResult ("clip").tailPadding, 2);
    queue.jobs.finish (0);
    EXPECT_EQ (task.getResult ("clip").tailPadding, 1) << "the job that stored last wins";

    task.timerCallback();
    EXPECT_EQ (task.getNumJobs(), 0);
}

TEST (AnalysisQueue, UnregisteringADocumentStopsAndDeletesItsJobsBeforeTheyStore)
{
    HeldQueue queue;
    KeyDocument other;
    RecordingDisplay otherDisplay;
    queue.task.registerDocument (other, otherDisplay);

    // This job is never released. It ends because runJob looks at shouldExit while it waits.
    queue.start (queue.document);
    ASSERT_EQ (queue.task.getNumJobs(), 1);

    queue.task.unregisterDocument (queue.document); // stops and deletes the document's jobs
    EXPECT_EQ (queue.task.getNumJobs(), 0);
    EXPECT_FALSE (queue.task.containsKey ("clip"));
}

TEST (AnalysisQueue, StartingWithNothingPendingRefreshesEveryDocumentAtOnce)
{
    HeldJobs jobs;
    // No pool is needed here: with nothing pending, no job is made.
    PitchTrackTask task (jobs.make());
    KeyDocument first, second;
    RecordingDisplay display;
    task.registerDocument (first, display);
    task.registerDocument (second, display);

    task.startPendingJobs();
    EXPECT_EQ (first.refreshes, 1);
    EXPECT_EQ (second.refreshes, 1);
    EXPECT_FALSE (task.isTimerRunning());
    EXPECT_TRUE (jobs.made.empty());
}

TEST (AnalysisQueue, ADocumentWithoutClipsIsRefreshedOnEveryTick)
{
    HeldQueue queue;
    auto& task = queue.task;
    auto& busy = queue.document;
    // It has no keys, so no queued clip belongs to it and it need not wait for the running job.
    KeyDocument idle;
    RecordingDisplay idleDisplay;
    task.registerDocument (idle, idleDisplay);

    queue.start (busy);
    EXPECT_TRUE (task.isTimerRunning());

    task.timerCallback();
    task.timerCallback();
    EXPECT_EQ (idle.refreshes, 2);
    EXPECT_GE (idleDisplay.hides, 2);
    // The document whose clip is still being analysed is left alone until its job is done.
    EXPECT_EQ (busy.refreshes, 0);

    queue.jobs.finish (0);
    task.timerCallback(); // the last job goes: each document is refreshed twice
    EXPECT_EQ (busy.refreshes, 2);
    EXPECT_EQ (idle.refreshes, 4);
    EXPECT_FALSE (task.isTimerRunning());
}

TEST (AnalysisQueue, EntryPointsAnswerWithoutALiveQueue)
{
    EXPECT_EQ (PitchTrackTask::getInstance(), nullptr);
    {
        // An empty factory will do, since nothing is queued. The instance follows the task's
        // lifetime: set while it lives, null before and after.
        PitchTrackTask task (nullptr);
        EXPECT_EQ (PitchTrackTask::getInstance(), &task);
        EXPECT_FALSE (task.containsKey ("missing"));
        EXPECT_FALSE (task.isStoredResultComplete ("missing"));
    }
    EXPECT_EQ (PitchTrackTask::getInstance(), nullptr);
}

} // namespace
} // namespace kaloret
