/*
 * Tests the reader that gives juce code the samples of an ARA host's audio source, against a
 * simulated host that logs its calls and counts its open readers. ReaderController keeps the set
 * of readers: when the host changes samples access or removes the source, it opens, drops or
 * releases the host reader behind the ones that read that source. HostedSource puts host,
 * controller and one source together; HostedAnalysis adds the analysis task, whose progress comes
 * back through the controller to the host. Samples access must be on before a read can deliver
 * samples.
 */
#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "platform/ara/SimulatedHost.h"
#include "plugin/AraSourceReader.h"
#include "support/GeneratedTakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace kaloret
{
namespace arasourcereadertest
{

using ara::test::HostSource;
using ara::test::SimulatedHost;

// An analysis request carries the source under this other pointer type. The cast only relabels the
// address, so fromRequestSource may be given nothing but a pointer that was made here.
ARAAudioSource* asRequestSource (ara::AudioSource* source) { return reinterpret_cast<ARAAudioSource*> (source); }
ara::AudioSource* fromRequestSource (ARAAudioSource* source) { return reinterpret_cast<ara::AudioSource*> (source); }

/** The part of a document controller the reader lives with: the set of its readers, which
    follow the source's samples access and its removal, and the analysis progress it passes
    to the host. With a queue, access taken away cancels the source's analysis first. */
class ReaderController  : public ara::DocumentController,
                          public AnalysisProgressSink
{
public:
    explicit ReaderController (const ara::HostInstance& instance) : ara::DocumentController (instance) {}

    // The progress sink, the request and the cancelling call all name the controller by this one
    // address, so each of them has to take it from here.
    ARADocumentController* asRequestController() { return reinterpret_cast<ARADocumentController*> (this); }

    void didEnableAudioSourceSamplesAccess (ara::AudioSource* source, bool enable) override
    {
        // This has to come before the loop: cancelling deletes the reader a request owns, and that
        // reader leaves the set, which must not change while it is being walked. Without a queue
        // task is null and the test stops there.
        if (! enable && task != nullptr && task->cancelSourceAnalysis (asRequestSource (source), asRequestController()))
            ++cancelled;

        // Several readers can share one source, so the walk goes on after a match.
        for (auto* reader : readers)
            if (reader->getAudioSource() == source)
            {
                if (enable)
                    reader->enableHostReader();
                else
                    reader->dropHostReader();
            }
    }

    // Removal goes further than access switched off: a released reader forgets its source, so
    // access that comes later can't open it again. It stays in the set until it is destroyed.
    void willRemoveAudioSourceFromDocument (ara::Document*, ara::AudioSource* source) override
    {
        for (auto* reader : readers)
            if (reader->getAudioSource() == source)
                reader->releaseSource();
    }

    void analysisStarted (ARAAudioSource* source) override        { notifyAudioSourceAnalysisProgressStarted (fromRequestSource (source)); }
    // The host is told before the event is signalled, so a test that wakes up finds the report
    // made. Completion also comes for an analysis that stored nothing; whoever waits still has to
    // ask the task for a result.
    void analysisCompleted (ARAAudioSource* source) override      { notifyAudioSourceAnalysisProgressCompleted (fromRequestSource (source)); completed.signal(); }

    void analysisProgressed (ARAAudioSource* source, double value) override
    {
        notifyAudioSourceAnalysisProgressUpdated (fromRequestSource (source), (float) value);

        if (value >= signalAt)
            reached.signal();
    }

    // Holds borrowed pointers. A reader enters the set when it is built and leaves it when it is
    // destroyed.
    std::set<AraSourceReader*> readers;
    PitchTrackTask* task = nullptr;
    // Counts only the cancellations for which the task returned true.
    int cancelled = 0;
    // At 2.0 a progress that runs up to 1.0 never signals reached; a test that wants to act in
    // mid-analysis lowers it before it queues.
    double signalAt = 2.0;
    // Each event resets itself when a wait returns, but a signal nobody waited for stays set. A
    // test that queues a second time therefore resets completed first.
    juce::WaitableEvent reached, completed;
};

/** Channel c, sample i holds (c + 1) * 0.001 + i * 1e-6: every sample tells where it came from. */
std::vector<std::vector<float>> numberedChannels (int channels, int length)
{
    std::vector<std::vector<float>> samples ((size_t) channels, std::vector<float> ((size_t) length));

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            samples[(size_t) c][(size_t) i] = (float) (c + 1) * 0.001f + (float) i * 1.0e-6f;

    return samples;
}

float numbered (int channel, juce::int64 index) { return (float) (channel + 1) * 0.001f + (float) index * 1.0e-6f; }

/** A host with the controller and one source. */
struct HostedSource
{
    HostedSource (std::vector<std::vector<float>> channels, bool access, double rate = 48000.0)
    {
        controller = &host.createController<ReaderController>();
        host.edit ([&] { source = host.addAudioSource ("take", std::move (channels), rate); });

        // A new source has no samples access, so a test that passes false gets readers without a
        // host reader.
        if (access)
            setAccess (true);
    }

    void setAccess (bool on)                   { host.edit ([&] { host.enableSamplesAccess (source, on); }); }
    ara::AudioSource& plugInSource()           { return *host.plugInObject (source); }

    // The log holds each call as text that begins with the function's name; rfind with position 0
    // can match only at the start, which makes it a prefix test.
    int countReads()
    {
        const auto calls = host.getCalls();
        return (int) std::count_if (calls.begin(), calls.end(), [] (const std::string& call) { return call.rfind ("readAudioSamples", 0) == 0; });
    }

    SimulatedHost host;
    ReaderController* controller = nullptr;
    HostSource* source = nullptr;
};

//==============================================================================
TEST (AraSourceReader, DescribesItsSourceAndJoinsItsControllersReaders)
{
    // The rate differs from the default of HostedSource, so the reader can only have it from the
    // source. The inner block ends the reader's life while host and controller are still there to
    // be asked.
    HostedSource hosted (numberedChannels (2, 4800), true, 44100.0);
    {
        AraSourceReader reader (hosted.controller->readers, hosted.plugInSource());
        EXPECT_EQ (reader.getFormatName(), "ARAAudioSourceReader");
        EXPECT_EQ (reader.sampleRate, 44100.0);
        EXPECT_EQ (reader.lengthInSamples, 4800);
        EXPECT_EQ (reader.numChannels, 2u);
        EXPECT_EQ (reader.bitsPerSample, 32u);
        EXPECT_TRUE (reader.usesFloatingPointData);
        EXPECT_EQ (hosted.controller->readers.count (&reader), 1u);
        EXPECT_EQ (hosted.host.getOpenAudioReaderCount(), 1);
    }
    EXPECT_TRUE (hosted.controller->readers.empty());
    EXPECT_EQ (hosted.host.getOpenAudioReaderCount(), 0) << "the reader closes its host reader when it goes";
}

TEST (AraSourceReader, ReadsGiveTheHostsSamplesAndZerosPastTheEnd)
{
    constexpr int length = 48000;

    struct Case
    {
        const char* name;
        int sourceChannels;
        std::vector<bool> wanted;   // per destination channel: a buffer, or none
        juce::int64 start;
        int count;
        int hostSamples;            // what the host is asked for
    };

    // In the first case the read begins at 47600 and wants 1000 samples: the host may be asked for
    // 48000 - 47600 = 400, and the other 600 must be zero. From the end on, nothing is left to ask
    // for, yet the read still succeeds.
    const Case cases[] = {
        { "1000 samples at length - 400", 2, { true, true }, length - 400, 1000, 400 },
        { "the whole source", 2, { true, true }, 0, length, length },
        { "fewer channels than the source", 3, { true }, 100, 500, 500 },
        { "a channel left out in the middle", 3, { true, false, true }, 2000, 700, 700 },
        { "one sample before the end", 1, { true }, length - 1, 1, 1 },
        { "from the end on", 2, { true, true }, length, 64, 0 },
        { "far past the end", 1, { true }, length + 5000, 64, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostedSource hosted (numberedChannels (c.sourceChannels, length), true);
        AraSourceReader reader (hosted.controller->readers, hosted.plugInSource());
        hosted.host.clearCalls();

        // The largest numbered sample here is about 0.051, so a 9.0 left standing can pass neither
        // for a sample nor for silence.
        std::vector<std::vector<float>> dest (c.wanted.size(), std::vector<float> ((size_t) c.count, 9.0f));
        // The framework's read takes int pointers even for a reader of float data; the memory
        // behind them is filled with floats. A null pointer stands for a channel the caller
        // doesn't want.
        std::vector<int*> pointers;
        for (size_t ch = 0; ch < dest.size(); ++ch)
            pointers.push_back (c.wanted[ch] ? reinterpret_cast<int*> (dest[ch].data()) : nullptr);

        // The framework's read, as every caller of a reader makes it.
        EXPECT_TRUE (reader.read (pointers.data(), (int) pointers.size(), c.start, c.count, false));

        for (size_t ch = 0; ch < dest.size(); ++ch)
        {
            if (! c.wanted[ch])
                continue;

            for (int i = 0; i < c.count; ++i)
            {
                const auto index = c.start + i;
                const auto expected = index < length ? numbered ((int) ch, index) : 0.0f;
                ASSERT_EQ (dest[ch][(size_t) i], expected) << "channel " << ch << ", sample " << i;
            }
        }

        const auto calls = hosted.host.getCalls();
        const auto asked = std::find_if (calls.begin(), calls.end(), [] (const std::string& call) { return call.rfind ("readAudioSamples", 0) == 0; });

        if (c.hostSamples > 0)
        {
            ASSERT_NE (asked, calls.end());
            // The log entry carries start and count, "readAudioSamples 47600 400" in the first
            // case, so the trimming is checked at the host and not only by the zeros in the
            // buffer.
            EXPECT_EQ (*asked, "readAudioSamples " + std::to_string (c.start) + " " + std::to_string (c.hostSamples));
        }
        else
        {
            EXPECT_EQ (asked, calls.end()) << "nothing past the end is asked of the host";
        }

        EXPECT_TRUE (hosted.host.getBreaches().empty());
    }
}

TEST (AraSourceReader, WithoutHostReaderAReadGivesSilenceAndFalse)
{
    HostedSource hosted (numberedChannels (2, 4800), false);
    AraSourceReader reader (hosted.controller->readers, hosted.plugInSource());
    EXPECT_FALSE (reader.hasHostReader());
    EXPECT_EQ (hosted.host.getOpenAudioReaderCount(), 0) << "no reader is opened while access is off";

    juce::AudioBuffer<float> buffer (2, 1000);
    // The buffer starts out loud, so a magnitude of zero proves that the failed read cleared it. A
    // caller that ignores the result then gets silence, not old memory.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 1000);

    EXPECT_FALSE (reader.read (buffer.getArrayOfWritePointers(), 2, 0, 1000));
    EXPECT_EQ (buffer.getMagnitude (0, 1000), 0.0f);
    EXPECT_EQ (hosted.countReads(), 0);
    EXPECT_TRUE (hosted.host.getBreaches().empty());
}

TEST (AraSourceReader, TheHostReaderFollowsTheSamplesAccessAndTheSource)
{
    // Two readers on one source show that a change of access reaches both and not just the first
    // one found.
    HostedSource hosted (numberedChannels (1, 4800), true);
    AraSourceReader first (hosted.controller->readers, hosted.plugInSource());
    AraSourceReader second (hosted.controller->readers, hosted.plugInSource());
    EXPECT_EQ (hosted.host.getOpenAudioReaderCount(), 2);

    float sample = 9.0f;
    float* channels[] = { &sample };

    hosted.setAccess (false);
    EXPECT_EQ (hosted.host.getOpenAudioReaderCount(), 0) << "access off closes every reader of the source";
    EXPECT_FALSE (first.read (channels, 1, 10, 1));
    EXPECT_EQ (sample, 0.0f);

    // The same reader objects deliver again: only the host readers behind them were closed and
    // reopened.
    hosted.setAccess (true);
    EXPECT_EQ (hosted.host.getOpenAudioReaderCount(), 2);
    EXPECT_TRUE (second.read (channels, 1, 10, 1));
    EXPECT_EQ (sample, numbered (0, 10));

    first.enableHostReader();
    EXPECT_EQ (hosted.host.getOpenAudioReaderCount(), 2) << "opening again replaces the open reader";

    hosted.host.edit ([&] { hosted.host.removeAudioSource (hosted.source); });
    EXPECT_EQ (hosted.host.getOpenAudioReaderCount(), 0) << "the source's removal closes its readers";
    EXPECT_EQ (first.getAudioSource(), nullptr);
    // The marker goes back in, so the zero below must come from this read.
    sample = 9.0f;
    EXPECT_FALSE (first.read (channels, 1, 10, 1));
    EXPECT_EQ (sample, 0.0f);

    first.enableHostReader();
    EXPECT_FALSE (first.hasHostReader()) << "a released reader opens nothing";
    EXPECT_TRUE (hosted.host.getBreaches().empty());
}

TEST (AraSourceReader, SeveralThreadsReadOneSourceAtOnce)
{
    constexpr int length = 96000;
    HostedSource hosted (numberedChannels (2, length), true);
    AraSourceReader reader (hosted.controller->readers, hosted.plugInSource());

    std::atomic<int> wrong { 0 }, failed { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&, t]
        {
            // Each thread has a fixed seed of its own, so the ranges it reads are the same in each
            // run, even though the threads interleave differently.
            std::mt19937 random ((unsigned) (t + 1));
            std::vector<float> left (3000), right (3000);

            for (int n = 0; n < 200; ++n)
            {
                const auto count = std::uniform_int_distribution<int> (1, 3000) (random);
                // Both bounds are included, so a read can begin exactly at the end and must then
                // succeed with nothing but zeros. With start 95000 and count 3000, 1000 samples
                // come from the source and 2000 are zero.
                const auto start = (juce::int64) std::uniform_int_distribution<int> (0, length) (random);
                // Some reads want one channel, so the other goes to the thread's scratch memory.
                const bool both = (n % 3) != 0;
                float* channels[] = { left.data(), both ? right.data() : nullptr };

                if (! reader.read (channels, 2, start, count))
                    ++failed;

                for (int i = 0; i < count; ++i)
                {
                    const auto index = start + i;
                    // Right is compared only when it was asked for; otherwise it still holds what
                    // an earlier read left there.
                    if (left[(size_t) i] != (index < length ? numbered (0, index) : 0.0f)
                        || (both && right[(size_t) i] != (index < length ? numbered (1, index) : 0.0f)))
                    {
                        ++wrong;
                        // One wrong sample settles the block, so wrong counts blocks and not
                        // samples.
                        break;
                    }
                }
            }
        });

    // The threads use the reader and the counters by reference, so they must have ended before the
    // counters are judged and the reader goes.
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (failed.load(), 0);
    EXPECT_EQ (wrong.load(), 0);
    EXPECT_TRUE (hosted.host.getBreaches().empty());
}

//==============================================================================
/** A host with a sung take, the controller registered with the live analysis queue. */
struct HostedAnalysis
{
    // The source starts without samples access, so each test chooses whether access comes before
    // or after the request.
    HostedAnalysis()
        : hosted (voice(), false, 44100.0)
    {
        hosted.controller->task = &task;
        task.setProgressSink (hosted.controller->asRequestController(), hosted.controller);
    }

    ~HostedAnalysis()
    {
        // This runs before the members are destroyed. The controller goes before the task, and
        // without this line the task would keep a sink that no longer exists.
        task.setProgressSink (hosted.controller->asRequestController(), nullptr);
    }

    // The fixed seed gives the same three-second take in each run. Its samples are copied out,
    // because the take itself ends with this function.
    static std::vector<std::vector<float>> voice()
    {
        testsignals::TakeSpec spec;
        spec.duration = 3.0;
        spec.seed = testsignals::heldOutSeedBase + 640;
        const auto take = testsignals::GeneratedTakes::make (spec);
        const auto* samples = take.audio.getReadPointer (0);
        return { std::vector<float> (samples, samples + take.audio.getNumSamples()) };
    }

    /** Queues the source as a controller does on a host where every request owns its reader. */
    void queue()
    {
        ClipAnalysis request;
        // The reader is handed over: with ownsReader set it goes with the request, so nothing here
        // deletes it.
        request.reader = new AraSourceReader (hosted.controller->readers, hosted.plugInSource());
        request.ownsReader = true;
        // Source and controller are what cancelSourceAnalysis is later called with, so they have
        // to be the same addresses here.
        request.araSource = asRequestSource (&hosted.plugInSource());
        request.clipKey = "take";
        request.araController = hosted.controller->asRequestController();
        task.requestAnalysis (request, false);
        task.startPendingJobs();
    }

    bool waitForResult()
    {
        // Up to 12000 rounds of 10 ms make 120 seconds, the limit the tests also give to
        // completed. Polling the task keeps them independent of whether the result is stored
        // before or after completion is reported.
        for (int spins = 0; spins < 12000; ++spins)
        {
            if (task.containsKey ("take"))
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        return false;
    }

    // Members are destroyed in reverse order: first hosted with its controller, then the task, and
    // the pool last.
    GlobalThreadPool pool { 4 };
    PitchTrackTask task;
    HostedSource hosted;
};

TEST (AraSourceReader, AnAnalysedSourceReportsItsProgressToTheHost)
{
    HostedAnalysis analysis;
    analysis.hosted.setAccess (true);
    analysis.queue();
    ASSERT_TRUE (analysis.hosted.controller->completed.wait (120000));
    ASSERT_TRUE (analysis.waitForResult());

    // The progress reports are collected when the host asks for model updates, so this has to come
    // before getProgress.
    analysis.hosted.host.notifyModelUpdates();
    const auto reports = analysis.hosted.host.getProgress()["take"];
    ASSERT_GE (reports.size(), 3u);
    EXPECT_EQ (reports.front().first, ara::AnalysisProgressState::started);
    EXPECT_EQ (reports.back().first, ara::AnalysisProgressState::completed);
    // The first and last reports were checked above, so the loop takes what lies between. Each
    // value must be greater than the one before, which rules out repeated and falling progress.
    for (size_t i = 1; i + 1 < reports.size(); ++i)
    {
        EXPECT_EQ (reports[i].first, ara::AnalysisProgressState::updated);
        EXPECT_GT (reports[i].second, reports[i - 1].second);
    }

    EXPECT_FALSE (analysis.task.getResult ("take").notes.empty());
    EXPECT_TRUE (analysis.hosted.host.getBreaches().empty());
}

TEST (AraSourceReader, AccessTakenAwayMidAnalysisStoresNothingAndTheSourceIsAnalysedWhenItReturns)
{
    HostedAnalysis analysis;
    auto& controller = *analysis.hosted.controller;
    // Has to be set before the analysis is queued, as its progress is compared with this value
    // while it runs.
    controller.signalAt = 0.3;
    analysis.hosted.setAccess (true);
    analysis.queue();
    ASSERT_TRUE (controller.reached.wait (120000));

    // Nothing waits between this edit and the checks, so the job and its reader must be gone by
    // the time the edit returns.
    analysis.hosted.setAccess (false);
    EXPECT_EQ (controller.cancelled, 1) << "the running analysis was cancelled, so the source waits again";
    EXPECT_FALSE (analysis.task.containsKey ("take"));
    EXPECT_EQ (analysis.task.getNumJobs(), 0);
    EXPECT_TRUE (controller.readers.empty()) << "the request's reader went with it";
    EXPECT_EQ (analysis.hosted.host.getOpenAudioReaderCount(), 0);

    analysis.hosted.setAccess (true);
    // A completion signalled by the cancelled run would otherwise satisfy the wait below before
    // the second run is through.
    controller.completed.reset();
    analysis.queue();
    ASSERT_TRUE (controller.completed.wait (120000));
    ASSERT_TRUE (analysis.waitForResult());
    EXPECT_FALSE (analysis.task.getResult ("take").notes.empty());
    EXPECT_TRUE (analysis.hosted.host.getBreaches().empty());
}

TEST (AraSourceReader, AnAnalysisWithoutSamplesAccessStoresNothing)
{
    HostedAnalysis analysis;
    analysis.queue();
    ASSERT_TRUE (analysis.hosted.controller->completed.wait (120000));

    EXPECT_FALSE (analysis.task.containsKey ("take")) << "silence from a reader without host reader is no analysis";
    EXPECT_EQ (analysis.hosted.countReads(), 0);
    // The analysis is over and stored nothing, yet cancelling still returns true, so true doesn't
    // prove that a job was stopped in mid-run.
    EXPECT_TRUE (analysis.task.cancelSourceAnalysis (asRequestSource (&analysis.hosted.plugInSource()),
                                                     analysis.hosted.controller->asRequestController()));

    analysis.hosted.setAccess (true);
    analysis.hosted.controller->completed.reset();
    analysis.queue();
    ASSERT_TRUE (analysis.hosted.controller->completed.wait (120000));
    ASSERT_TRUE (analysis.waitForResult());
    EXPECT_FALSE (analysis.task.getResult ("take").notes.empty());
}

} // namespace arasourcereadertest
} // namespace kaloret
