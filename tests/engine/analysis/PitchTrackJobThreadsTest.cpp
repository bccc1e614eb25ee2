/*
 * These tests run PitchTrackThreadJob over generated takes and require the number of pool threads
 * to make no difference to the result. A job run directly on the calling thread supplies the
 * reference, and expectSameAnalysis compares it field by field with what the pool produced.
 * makeTake builds the input, varying the sample rate and how the two channels relate.
 * ProgressWatch is the link back from the pool tests that queue jobs themselves: it wakes the
 * waiting test on completion and can send a stop from inside a progress report.
 */
#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/analysis/PitchTrackResultStore.h"
#include "engine/analysis/PitchTrackThreadJob.h"
#include "engine/threads/GlobalThreadPool.h"
#include "support/AnalyseOnPool.h"
#include "support/GeneratedTakes.h"
#include "support/MemoryAudioReader.h"
#include "support/StoredResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace kaloret
{
namespace
{

using test::MemoryAudioReader;

using test::StoredResult;
using test::analyseOnPool;

/** Hears the job's progress; can ask it to stop at a progress value. */
class ProgressWatch final  : public AnalysisProgressSink
{
public:
    void analysisStarted (ARAAudioSource*) override   {}
    // The count goes up before the signal, so a test woken by the event already reads the new
    // value.
    void analysisCompleted (ARAAudioSource*) override { ++completed; completedEvent.signal(); }

    void analysisProgressed (ARAAudioSource*, double value) override
    {
        // Checked before the stop below is sent, so the report that triggers the stop is not
        // itself counted as coming after it.
        if (stopSent)
            ++progressAfterStop;

        if (job != nullptr && ! stopSent && value >= stopAt)
        {
            job->signalJobShouldExit();
            stopSent = true;
        }
    }

    // Left null where no stop is wanted; then stopAt has no effect.
    PitchTrackThreadJob* job = nullptr;
    double stopAt = 2.0;
    bool stopSent = false;
    int completed = 0, progressAfterStop = 0;
    // A signal sent before the test begins to wait is kept, so a job that finishes early is not
    // missed.
    juce::WaitableEvent completedEvent;
};

// Only the address is used, to give requests a non-null araController. No controller object lives
// there, so nothing may be called through that pointer.
int hostMarker = 0;

/** Floats compared as bits: the same analysis, not a close one. */
template <typename T>
bool sameBits (const std::vector<T>& a, const std::vector<T>& b)
{
    // The empty check comes first because data() of an empty vector may be null, which memcmp does
    // not allow even for zero bytes. Comparing bits tells 0.0 from -0.0 and lets identical NaNs
    // match.
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (T)) == 0);
}

// The EXPECT checks carry on after a mismatch, so one run shows which of the fields differ; the
// label in what tells which run it was.
void expectSameAnalysis (const ClipAnalysis& a, const ClipAnalysis& b, const std::string& what)
{
    EXPECT_TRUE (sameBits (a.fundamentalBins, b.fundamentalBins)) << what;
    EXPECT_EQ (a.voicedFlags, b.voicedFlags) << what;
    EXPECT_EQ (a.silentFlags, b.silentFlags) << what;
    EXPECT_EQ (a.unvoicedSegments, b.unvoicedSegments) << what;
    EXPECT_EQ (a.sibilantHarmonics, b.sibilantHarmonics) << what;
    EXPECT_TRUE (sameBits (a.zeroCrossingRate, b.zeroCrossingRate)) << what;
    EXPECT_TRUE (sameBits (a.peakLevel, b.peakLevel)) << what;
    EXPECT_TRUE (sameBits (a.peakLevelCopy, b.peakLevelCopy)) << what;
    EXPECT_TRUE (sameBits (a.boundaryStrength, b.boundaryStrength)) << what;
    EXPECT_TRUE (sameBits (a.boundaryStrengthAlt, b.boundaryStrengthAlt)) << what;
    EXPECT_EQ (a.isStereo, b.isStereo) << what;
    EXPECT_EQ (a.tailPadding, b.tailPadding) << what;
    // The loop indexes both lists by the size of a.notes, so unequal sizes must end here. ASSERT
    // leaves this helper only; the calling test goes on.
    ASSERT_EQ (a.notes.size(), b.notes.size()) << what;

    for (size_t i = 0; i < a.notes.size(); ++i)
    {
        EXPECT_EQ (a.notes[i].start, b.notes[i].start) << what;
        EXPECT_EQ (a.notes[i].end, b.notes[i].end) << what;
        EXPECT_EQ (std::memcmp (&a.notes[i].pitch, &b.notes[i].pitch, sizeof (float)), 0) << what;
    }
}

/** How the channels of a take differ. */
enum class Channels
{
    mono,
    stereo,       // the right channel quieter and a little late
    dualMono,     // two equal channels
    lateStereo    // equal channels but for the last second
};

/** A generated take with its channels laid out so. */
std::unique_ptr<MemoryAudioReader> makeTake (double rate, Channels layout, std::uint64_t seed)
{
    const bool stereo = layout != Channels::mono;
    testsignals::TakeSpec spec;
    spec.range = testsignals::VoiceRange::woman;
    spec.sampleRate = rate;
    spec.duration = 3.0;
    spec.seed = seed;
    spec.snrDb = 40.0;
    const auto take = testsignals::GeneratedTakes::make (spec);
    const auto* left = take.audio.getReadPointer (0);
    std::vector<std::vector<float>> channels { std::vector<float> (left, left + take.audio.getNumSamples()) };

    if (stereo)
    {
        // The right channel starts as silence and its first 40 samples stay so: right[40] is 0.7
        // times left[0]. At 44100 Hz that is a delay of about 0.9 ms.
        std::vector<float> right (channels[0].size(), 0.0f);

        for (size_t i = 40; i < right.size(); ++i)
            right[i] = 0.7f * channels[0][i - 40];

        // Both layouts replace the delayed copy with an exact one. For lateStereo at 44100 Hz the
        // tone then begins at sample 88200, so the channels match for the first two of the three
        // seconds.
        if (layout == Channels::dualMono || layout == Channels::lateStereo)
            right = channels[0];

        // A tone in the right channel alone from 2 s on, long after the first frames.
        if (layout == Channels::lateStereo)
            for (auto i = (size_t) (2.0 * rate); i < right.size(); ++i)
                right[i] += 0.1f * (float) std::sin (2.0 * 3.14159265358979 * 300.0 * (double) i / rate);

        channels.push_back (std::move (right));
    }

    return std::make_unique<MemoryAudioReader> (channels, rate);
}

/** A generated take; a stereo one has a right channel that is quieter and a little late. */
std::unique_ptr<MemoryAudioReader> makeTake (double rate, bool stereo, std::uint64_t seed)
{
    // Reaches the mono and stereo layouts only. Channels is a scoped enum and does not convert to
    // bool, so the two overloads cannot be confused.
    return makeTake (rate, stereo ? Channels::stereo : Channels::mono, seed);
}

TEST (PitchTrackJobThreadsTest, EveryThreadCountGivesTheSameAnalysis)
{
    struct Case { double rate; bool stereo; };
    const Case cases[] = { { 44100.0, false }, { 48000.0, true }, { 96000.0, false }, { 96000.0, true }, { 44100.0, true } };
    std::uint64_t seed = testsignals::heldOutSeedBase + 700;

    for (const auto& c : cases)
    {
        // The seed rises before use, so the five cases get five different takes, from offset 701
        // to 705.
        auto reader = makeTake (c.rate, c.stereo, ++seed);

        // Today's one-thread run, on the calling thread without any pool.
        StoredResult alone;
        // The request carries nothing but the reader, and no progress sink is passed. The job
        // holds a plain pointer to the reader, which is declared earlier and so outlives it.
        PitchTrackThreadJob job ([&] { ClipAnalysis r; r.reader = reader.get(); return r; }(), &alone);
        job.runJob();
        ASSERT_EQ (alone.results.size(), 1u);
        const auto& reference = alone.results.front();
        EXPECT_EQ (reference.isStereo, c.stereo);
        // Without notes in the reference, the note comparison would pass without checking a single
        // note.
        EXPECT_GT (reference.notes.size(), 0u);

        // One thread is included because it still goes through the pool, unlike the reference run.
        for (int threads : { 1, 2, 8 })
            expectSameAnalysis (reference, analyseOnPool (*reader, threads),
                                std::to_string ((int) c.rate) + (c.stereo ? " stereo, " : " mono, ") + std::to_string (threads) + " threads");
    }
}

// Whether a clip is stereo is decided from every frame, on whichever thread measured it.
TEST (PitchTrackJobThreadsTest, TheStereoDecisionSeesEveryFrameWithEveryThreadCount)
{
    struct Case { Channels layout; bool stereo; const char* what; };
    const Case cases[] = { { Channels::dualMono, false, "equal channels" }, { Channels::lateStereo, true, "channels differing at the end" } };

    for (const auto& c : cases)
    {
        // Both cases use the same seed, so they differ in the channel layout alone. A decision
        // taken from the early frames would call both of them mono.
        auto reader = makeTake (44100.0, c.layout, testsignals::heldOutSeedBase + 730);
        StoredResult alone;
        PitchTrackThreadJob job ([&] { ClipAnalysis r; r.reader = reader.get(); return r; }(), &alone);
        job.runJob();
        ASSERT_EQ (alone.results.size(), 1u);
        EXPECT_EQ (alone.results.front().isStereo, c.stereo) << c.what;

        for (int threads : { 2, 8 })
            expectSameAnalysis (alone.results.front(), analyseOnPool (*reader, threads), std::string (c.what) + ", " + std::to_string (threads) + " threads");
    }
}

TEST (PitchTrackJobThreadsTest, SeveralClipsAtOnceShareThePoolAndKeepTheirAnalyses)
{
    constexpr int clips = 4;
    // Held by pointer so that the readers keep their addresses while the vector grows; requests
    // refer to them by raw pointer.
    std::vector<std::unique_ptr<MemoryAudioReader>> readers;
    std::vector<ClipAnalysis> alone;

    for (int i = 0; i < clips; ++i)
    {
        // Gives 44100 Hz mono, 96000 Hz stereo, 44100 Hz mono and 96000 Hz mono, with seed offsets
        // 780 to 783. Mixed clips make a result that lands in the wrong store show up as a
        // mismatch.
        readers.push_back (makeTake (i % 2 == 0 ? 44100.0 : 96000.0, i == 1, testsignals::heldOutSeedBase + 780 + (std::uint64_t) i));
        StoredResult store;
        ClipAnalysis request;
        request.reader = readers.back().get();
        PitchTrackThreadJob job (request, &store);
        job.runJob();
        ASSERT_EQ (store.results.size(), 1u);
        // Copied out because the store ends with this pass of the loop.
        alone.push_back (store.results.front());
    }

    GlobalThreadPool pool (8);
    std::vector<std::unique_ptr<StoredResult>> stores;
    std::vector<std::unique_ptr<ProgressWatch>> watches;
    std::vector<std::unique_ptr<PitchTrackThreadJob>> jobs;

    // All the jobs are queued before the first wait, so they can overlap. Each has its own store
    // and watch, which keeps the results apart.
    for (int i = 0; i < clips; ++i)
    {
        stores.push_back (std::make_unique<StoredResult>());
        watches.push_back (std::make_unique<ProgressWatch>());
        ClipAnalysis request;
        request.reader = readers[(size_t) i].get();
        request.araController = reinterpret_cast<ARADocumentController*> (&hostMarker);
        jobs.push_back (std::make_unique<PitchTrackThreadJob> (request, stores.back().get(), watches.back().get()));
        GlobalThreadPool::addJob (jobs.back().get(), false, true);
    }

    for (int i = 0; i < clips; ++i)
    {
        // The limit is two minutes in milliseconds, so a job that hangs fails the test instead of
        // blocking it for good.
        ASSERT_TRUE (watches[(size_t) i]->completedEvent.wait (120000)) << i;
        // The job leaves the pool before its store is read and before the vector destroys it.
        GlobalThreadPool::removeJob (jobs[(size_t) i].get());
        ASSERT_EQ (stores[(size_t) i]->results.size(), 1u) << i;
        expectSameAnalysis (alone[(size_t) i], stores[(size_t) i]->results.front(), "clip " + std::to_string (i) + " of several");
    }
}

TEST (PitchTrackJobThreadsTest, AStopIsHonouredInEveryPassWithSeveralThreads)
{
    auto reader = makeTake (44100.0, false, testsignals::heldOutSeedBase + 750);

    // A stop goes out at the first report at or above the value, so 0.0 stops at the very first
    // one and 0.99 close to the end.
    for (double stopAt : { 0.0, 0.2, 0.65, 0.75, 0.85, 0.99 })
    {
        GlobalThreadPool pool (8);
        StoredResult store;
        ProgressWatch watch;
        ClipAnalysis request;
        request.reader = reader.get();
        request.araController = reinterpret_cast<ARADocumentController*> (&hostMarker);
        auto job = std::make_unique<PitchTrackThreadJob> (request, &store, &watch);
        // The job needs the watch when it is built and the watch needs the job, so this link is
        // made afterwards. It must be in place before addJob, since reports may then come from
        // another thread.
        watch.job = job.get();
        watch.stopAt = stopAt;
        GlobalThreadPool::addJob (job.get(), false, true);
        ASSERT_TRUE (watch.completedEvent.wait (120000));
        GlobalThreadPool::removeJob (job.get());

        // Shows that progress did reach the chosen value; otherwise the checks below would not be
        // about a stopped job.
        EXPECT_TRUE (watch.stopSent) << stopAt;
        EXPECT_TRUE (store.results.empty()) << stopAt;
        // A stopped job still reports completion, exactly once, and stores no result. The wait
        // above depends on that report.
        EXPECT_EQ (watch.completed, 1) << stopAt;
        // The frame after the request already sees it: no progress is reported after it.
        EXPECT_EQ (watch.progressAfterStop, 0) << stopAt;
    }
}

} // namespace
} // namespace kaloret
