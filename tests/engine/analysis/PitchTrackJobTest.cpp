/*
 * Runs pitch-analysis jobs on audio held in memory and checks the chosen analysis rate, the frame
 * counts, the stored result and the progress reports. A request carries the reader and, for host
 * tests, two marker pointers; the job reads the audio, reports to a recording sink and hands its
 * result to a holder. Most tests call runJob directly, so everything has happened by the time it
 * returns. The last two go through the thread pool and must wait for the sink's completion event
 * before they look at the results.
 */
#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/threads/GlobalThreadPool.h"
#include "engine/analysis/PitchTrackResultStore.h"
#include "engine/analysis/PitchTrackThreadJob.h"
#include "support/MemoryAudioReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kaloret
{
namespace
{

using test::MemoryAudioReader;

/** Keeps what the job stores. */
class ResultHolder final  : public PitchTrackResultStore
{
public:
    // The job may call this from a pool thread, hence the mutex. The tests read results without
    // taking it, so they do so only after runJob has returned or the sink's completedEvent has
    // fired.
    void storeResult (ClipAnalysis result) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        results.push_back (std::move (result));
        stored.signal();
    }

    std::mutex mutex;
    std::vector<ClipAnalysis> results;
    juce::WaitableEvent stored;
};

/** Counts what the job tells the host, and can act on a progress value. */
class RecordingSink final  : public AnalysisProgressSink
{
public:
    void analysisStarted (ARAAudioSource* source) override          { ++started; lastSource = source; }
    // The event is signalled last, so a test thread woken by it already sees the new count and
    // source.
    void analysisCompleted (ARAAudioSource* source) override        { ++completed; lastSource = source; completedEvent.signal(); }

    void analysisProgressed (ARAAudioSource*, double value) override
    {
        // Counted before the callback runs: the report during which a stop is requested is not
        // itself counted, only the ones that come after it.
        if (stopRequestedAt >= 0.0)
            ++progressAfterStop;

        progress.push_back (value);

        // The callback runs inside the job's own call, so it can request a stop at an exact
        // progress value or hold the job still by blocking.
        if (onProgress)
            onProgress (value);
    }

    int started = 0, completed = 0, progressAfterStop = 0;
    // Negative means no stop has been requested. Zero cannot serve for that, because 0.0 is a real
    // progress value at which a stop may come.
    double stopRequestedAt = -1.0;
    ARAAudioSource* lastSource = nullptr;
    std::vector<double> progress;
    std::function<void (double)> onProgress;
    juce::WaitableEvent completedEvent;
};

// Stand-ins for the host objects a request names; the job never looks inside them.
int hostMarker = 0;
ARADocumentController* fakeController() { return reinterpret_cast<ARADocumentController*> (&hostMarker); }
// One past hostMarker: not null and different from the controller's address, which is all the
// tests need. Neither pointer may be dereferenced.
ARAAudioSource* fakeSource()            { return reinterpret_cast<ARAAudioSource*> (&hostMarker + 1); }

// Level is the peak amplitude and phase is in radians. The angle is computed afresh from i rather
// than summed step by step, so rounding errors do not build up over a long clip. A length of 0
// gives an empty vector.
std::vector<float> makeTone (int length, double rate, double hz, float level, double phase = 0.0)
{
    std::vector<float> samples ((size_t) length);

    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate + phase);

    return samples;
}

/** A sung-like tone: the first eight harmonics of f0, falling off. */
std::vector<float> makeVoicedTone (int length, double rate, double hz)
{
    std::vector<float> samples ((size_t) length, 0.0f);

    // Harmonic k has level 0.3 / k, and the eight levels add up to about 0.815, so the sum stays
    // below full scale. The highest harmonic used here is 8 * 300 = 2400 Hz, far below half of
    // each source rate.
    for (int k = 1; k <= 8; ++k)
    {
        const auto partial = makeTone (length, rate, hz * k, 0.3f / (float) k);

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] += partial[i];
    }

    return samples;
}

// The request holds a plain pointer, so the reader must outlive the job. No controller or source
// is set, which keeps a sink out of the run.
ClipAnalysis makeRequest (juce::AudioFormatReader& reader)
{
    ClipAnalysis request;
    request.reader = &reader;
    request.clipKey = "memory";
    return request;
}

/** A request that names a host source and its document controller, so the sink hears of it. */
ClipAnalysis makeHostRequest (juce::AudioFormatReader& reader)
{
    auto request = makeRequest (reader);
    request.araController = fakeController();
    request.araSource = fakeSource();
    return request;
}

//==============================================================================
TEST (PitchTrackJobTest, AnalysisRateFollowsTheSourceRate)
{
    // Rates outside the four analysis rates move to one of them: 8000 goes up to 44100, 64000 down
    // to 48000, 176400 to 88200. Frame, hop and both lag limits double for the two high rates, so
    // a frame lasts the same time at 88200 as at 44100 (8192 / 88200 = 4096 / 44100, about 93 ms).
    struct Case { double source; int rate; int frame; int hop; int minLag; int maxLag; };
    const Case cases[] = {
        { 44100.0, 44100, 4096, 256, 25, 800 },
        { 48000.0, 48000, 4096, 256, 25, 800 },
        { 88200.0, 88200, 8192, 512, 50, 1600 },
        { 96000.0, 96000, 8192, 512, 50, 1600 },
        { 22050.0, 44100, 4096, 256, 25, 800 },
        { 8000.0, 44100, 4096, 256, 25, 800 },
        { 192000.0, 96000, 8192, 512, 50, 1600 },
        { 176400.0, 88200, 8192, 512, 50, 1600 },
        { 50000.0, 48000, 4096, 256, 25, 800 },
        { 64000.0, 48000, 4096, 256, 25, 800 },
        { 96001.0, 96000, 8192, 512, 50, 1600 },
        { 44100.9, 44100, 4096, 256, 25, 800 },   // the rate is truncated first
        { 0.0, 44100, 4096, 256, 25, 800 },
    };

    for (const auto& c : cases)
    {
        const auto p = makeAnalysisParameters (c.source);
        EXPECT_EQ (chooseAnalysisRate (c.source), c.rate) << c.source;
        EXPECT_EQ (p.analysisRate, c.rate) << c.source;
        EXPECT_EQ (p.high, c.rate > 60000) << c.source;
        EXPECT_EQ (p.frameSize, c.frame) << c.source;
        EXPECT_EQ (p.hopSize, c.hop) << c.source;
        EXPECT_EQ (p.startOffset, c.frame / 2) << c.source;
        EXPECT_EQ (p.minLag, c.minLag) << c.source;
        EXPECT_EQ (p.maxLag, c.maxLag) << c.source;
        // The cutoff is a fraction of the analysis rate, not of the source rate: a source at
        // 192000 expects 800 / 96000.
        EXPECT_FLOAT_EQ (p.lowPassCutoff, 800.0f / (float) c.rate) << c.source;
    }
}

TEST (PitchTrackJobTest, FramesAndTailPaddingFollowTheLength)
{
    // The frame count is the length over the hop, rounded up, and the padding is the frame size
    // less the remainder of length over hop. For 2561 samples: 10 full hops and 1 sample over give
    // 11 frames and 4096 - 1 = 4095. A whole number of hops, zero included, gets a full frame of
    // padding.
    struct Case { int length; int hop; int frame; int frames; int padding; };
    const Case cases[] = {
        { 2560, 256, 4096, 10, 4096 },
        { 2561, 256, 4096, 11, 4095 },
        { 5120, 512, 8192, 10, 8192 },
        { 5121, 512, 8192, 11, 8191 },
        { 0, 256, 4096, 0, 4096 },
        { 1, 256, 4096, 1, 4095 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (countAnalysisFrames (c.length, c.hop), c.frames) << c.length;
        EXPECT_EQ (computeTailPadding (c.length, c.frame, c.hop), c.padding) << c.length;
    }
}

TEST (PitchTrackJobTest, TheRequestIsFilledAtTheAnalysisRate)
{
    struct Case { double rate; int samplesAtRate; double analysisRate; int frame; int hop; int frames; int padding; };
    // Frames and padding follow the length after resampling. In the last case 12500 samples at
    // 50000 become 12000 at 48000; 12000 / 256 = 46.9 gives 47 frames, and the remainder of 224
    // leaves a padding of 3872.
    const Case cases[] = {
        { 44100.0, 2560, 44100.0, 4096, 256, 10, 4096 },
        { 44100.0, 2561, 44100.0, 4096, 256, 11, 4095 },
        { 96000.0, 5120, 96000.0, 8192, 512, 10, 8192 },
        { 96000.0, 5121, 96000.0, 8192, 512, 11, 8191 },
        { 22050.0, 1280, 44100.0, 4096, 256, 10, 4096 },     // 2560 samples at 44100
        { 192000.0, 10240, 96000.0, 8192, 512, 10, 8192 },   // 5120 samples at 96000
        { 176400.0, 10240, 88200.0, 8192, 512, 10, 8192 },
        { 50000.0, 12500, 48000.0, 4096, 256, 47, 4096 - 12000 % 256 },
    };

    for (const auto& c : cases)
    {
        MemoryAudioReader reader ({ makeVoicedTone (c.samplesAtRate, c.rate, 220.0) }, c.rate);
        ResultHolder holder;
        PitchTrackThreadJob job (makeRequest (reader), &holder);
        EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);

        ASSERT_EQ (holder.results.size(), 1u) << c.rate;
        const auto& result = holder.results.front();
        EXPECT_EQ (result.analysisRate, c.analysisRate) << c.rate;
        EXPECT_EQ (result.frameSize, c.frame) << c.rate;
        EXPECT_EQ (result.hopSize, c.hop) << c.rate;
        EXPECT_EQ (result.tailPadding, c.padding) << c.rate << " " << c.samplesAtRate;
        EXPECT_EQ ((int) result.fundamentalBins.size(), c.frames) << c.rate << " " << c.samplesAtRate;
        EXPECT_EQ ((int) result.voicedFlags.size(), c.frames) << c.rate;
        EXPECT_EQ ((int) result.peakLevel.size(), c.frames) << c.rate;
        // The job keeps its own progress value, which reaches 1 even though no sink was given.
        EXPECT_EQ (job.getProgress(), 1.0);
    }
}

TEST (PitchTrackJobTest, StereoIsTheClipWhoseChannelsDiffer)
{
    const int length = 44100;
    const auto voice = makeVoicedTone (length, 44100.0, 200.0);
    // The added offset changes sign with every sample, so a signed mean would cancel to about 0.
    // The clip counts as stereo only if absolute differences are averaged, and one such frame is
    // enough.
    auto differentInOneFrame = voice;

    // Differences that only one frame sees: a mean of 0.02 over 4096 samples there.
    for (int i = 20000; i < 20000 + 4096; ++i)
        differentInOneFrame[(size_t) i] += i % 2 == 0 ? 0.02f : -0.02f;

    // Here every frame has a mean difference of about 0.005, so the clip stays below the limit of
    // 0.01 however many frames differ.
    auto slightlyDifferent = voice;
    for (size_t i = 0; i < slightlyDifferent.size(); ++i)
        slightlyDifferent[i] += i % 2 == 0 ? 0.005f : -0.005f;

    struct Case { const char* what; std::vector<std::vector<float>> channels; bool stereo; };
    // The three-channel clip is expected not to be stereo, although its first two channels are the
    // ones that make the case above it stereo.
    const Case cases[] = {
        { "mono", { voice }, false },
        { "two equal channels", { voice, voice }, false },
        { "two channels differing by 0.005", { voice, slightlyDifferent }, false },
        { "two channels differing in one frame", { voice, differentInOneFrame }, true },
        { "two different voices", { voice, makeVoicedTone (length, 44100.0, 300.0) }, true },
        { "three channels", { voice, makeVoicedTone (length, 44100.0, 300.0), voice }, false },
    };

    for (const auto& c : cases)
    {
        MemoryAudioReader reader (c.channels, 44100.0);
        ResultHolder holder;
        PitchTrackThreadJob job (makeRequest (reader), &holder);
        job.runJob();
        ASSERT_EQ (holder.results.size(), 1u) << c.what;
        EXPECT_EQ (holder.results.front().isStereo, c.stereo) << c.what;
    }
}

TEST (PitchTrackJobTest, StereoNeedsAMeanDifferenceAboveOneHundredthItself)
{
    // The whole difference of a frame in one sample: a frame's mean is that sample over 4096
    // (exact, a power of two), so 0.01 itself and the next float above it are told apart.
    const int length = 44100;
    for (const bool above : { false, true })
    {
        const float atThreshold = 0.01f * 4096.0f;
        std::vector<float> left ((size_t) length, 0.0f), right = left;
        // All other samples are 0, so the frame's sum is this value without rounding. At about
        // 40.96 it lies far beyond full scale: samples clamped to 1 would give a mean of only 1 /
        // 4096, and the "above" case would fail.
        right[20000] = above ? std::nextafter (atThreshold, 100.0f) : atThreshold;

        MemoryAudioReader reader ({ left, right }, 44100.0);
        ResultHolder holder;
        PitchTrackThreadJob job (makeRequest (reader), &holder);
        job.runJob();
        ASSERT_EQ (holder.results.size(), 1u);
        EXPECT_EQ (holder.results.front().isStereo, above) << (above ? "above" : "at") << " 0.01";
    }
}

TEST (PitchTrackJobTest, AFinishedRunStoresTheWholeResultOnce)
{
    const double rate = 44100.0;
    // The clip has 11025 + 22050 + 22050 + 11025 = 66150 samples, which makes 259 frames. The
    // notes change at sample 33075, and 33075 / 256 = 129.2 puts that in frame 129.
    auto samples = std::vector<float> (11025, 0.0f);   // a quarter second of silence, then two notes
    const auto low = makeVoicedTone (22050, rate, 196.0);
    const auto high = makeVoicedTone (22050, rate, 262.0);
    samples.insert (samples.end(), low.begin(), low.end());
    samples.insert (samples.end(), high.begin(), high.end());
    samples.resize (samples.size() + 11025, 0.0f);

    MemoryAudioReader reader ({ samples }, rate);
    ResultHolder holder;
    RecordingSink sink;
    PitchTrackThreadJob job (makeHostRequest (reader), &holder, &sink);
    job.runJob();

    EXPECT_EQ (sink.started, 1);
    EXPECT_EQ (sink.completed, 1);
    EXPECT_EQ (sink.lastSource, fakeSource());
    ASSERT_FALSE (sink.progress.empty());
    EXPECT_EQ (sink.progress.front(), 0.0);
    EXPECT_EQ (sink.progress.back(), 1.0);
    // Equal neighbours pass this check: progress may repeat a value but never fall back.
    EXPECT_TRUE (std::is_sorted (sink.progress.begin(), sink.progress.end()));

    ASSERT_EQ (holder.results.size(), 1u);
    const auto& r = holder.results.front();
    const auto n = (size_t) countAnalysisFrames ((int) samples.size(), 256);
    EXPECT_EQ (r.clipKey, "memory");
    EXPECT_EQ (r.fundamentalBins.size(), n);
    EXPECT_EQ (r.voicedFlags.size(), n);
    EXPECT_EQ (r.silentFlags.size(), n);
    EXPECT_EQ (r.sibilantHarmonics.size(), n);
    EXPECT_EQ (r.zeroCrossingRate.size(), n);
    EXPECT_EQ (r.peakLevel, r.peakLevelCopy);
    // For 259 frames that is 255 values, the last of which is 0. These curves are shorter than the
    // per-frame ones, so a frame number near the clip's end is no valid index into them.
    EXPECT_EQ (r.boundaryStrength.size(), n - 5 + 1);
    EXPECT_EQ (r.boundaryStrengthAlt.size(), n - 5 + 1);
    EXPECT_EQ (r.boundaryStrength.back(), 0.0f);
    EXPECT_EQ (r.boundaryStrengthAlt.back(), 0.0f);
    // An exact comparison works here if the curve is divided by its own maximum, since a value
    // divided by itself is exactly 1.
    EXPECT_EQ (*std::max_element (r.boundaryStrength.begin(), r.boundaryStrength.end()), 1.0f);

    // The notes tile the clip from frame 0 to its last frame.
    ASSERT_FALSE (r.notes.empty());
    EXPECT_EQ (r.notes.front().start, 0);
    // A note's end is the start of the next one, so the last note ends on the last frame's index,
    // 258, and not on the frame count.
    EXPECT_EQ (r.notes.back().end, (int32_t) n - 1);
    for (size_t j = 1; j < r.notes.size(); ++j)
        EXPECT_EQ (r.notes[j].start, r.notes[j - 1].end);

    // The two tones are found at their pitch, with a boundary near the change (frame 129).
    const auto hzAt = [&r] (size_t frame) { return r.fundamentalBins[frame] * 44100.0f / 4096.0f; };
    // Frames 86 and 172 start at samples 22016 and 44032, close to the middle of each tone and
    // well away from silence and the change. A bin is 44100 / 4096 = 10.8 Hz wide, so 196 Hz lies
    // near bin 18.2 and the 2 Hz tolerance is under a fifth of a bin.
    EXPECT_TRUE (r.voicedFlags[86] && r.voicedFlags[172]);
    EXPECT_NEAR (hzAt (86), 196.0f, 2.0f);
    EXPECT_NEAR (hzAt (172), 262.0f, 2.0f);
    EXPECT_TRUE (std::any_of (r.notes.begin(), r.notes.end(), [] (const Note& note) { return std::abs (note.start - 129) <= 4; }));
}

TEST (PitchTrackJobTest, ClipsOfNoneToAFewFramesGiveShortResults)
{
    struct Case { int length; size_t frames; };
    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 256, 1 }, { 257, 2 }, { 2560, 10 }, { 256 * 19, 19 } };

    for (const auto& c : cases)
    {
        MemoryAudioReader reader ({ makeVoicedTone (c.length, 44100.0, 220.0) }, 44100.0);
        ResultHolder holder;
        PitchTrackThreadJob job (makeRequest (reader), &holder);
        job.runJob();

        ASSERT_EQ (holder.results.size(), 1u) << c.length;
        const auto& r = holder.results.front();
        EXPECT_EQ (r.fundamentalBins.size(), c.frames) << c.length;
        // Calling back() on an empty vector is undefined, so this relies on the job storing at
        // least one value here even for the clip of 0 frames.
        EXPECT_EQ (r.boundaryStrength.back(), 0.0f) << c.length;

        for (const auto& note : r.notes)
            EXPECT_GT (note.getLength(), 0) << c.length;

        // Applies to the clips of 0, 1, 256 and 257 samples, which have at most 2 frames. Longer
        // clips may or may not have notes, but none of length 0.
        if (c.frames < 3)
            EXPECT_TRUE (r.notes.empty()) << c.length;
    }
}

//==============================================================================
/** Where a stop request arrives: at a progress value, or before the run. */
struct StopCase
{
    // Also becomes part of the test's name, so it must stay unique among the cases.
    const char* what;
    double stopAtProgress;   // -1: before the run
};

class PitchTrackJobStopTest  : public ::testing::TestWithParam<StopCase> {};

TEST_P (PitchTrackJobStopTest, AStoppedRunStoresNothingAndCompletesOnce)
{
    const auto c = GetParam();
    MemoryAudioReader reader ({ makeVoicedTone (22050, 44100.0, 220.0) }, 44100.0);
    ResultHolder holder;
    RecordingSink sink;
    PitchTrackThreadJob job (makeHostRequest (reader), &holder, &sink);

    if (c.stopAtProgress < 0.0)
    {
        job.signalJobShouldExit();
        // Makes the sink count every report of the run, so a job stopped before it starts may not
        // report even the initial 0.0.
        sink.stopRequestedAt = 0.0;
    }
    else
    {
        sink.onProgress = [&] (double value)
        {
            // Progress moves in steps and may jump over the target, hence >=. The first condition
            // keeps the value of the first request when later reports pass the target too.
            if (sink.stopRequestedAt < 0.0 && value >= c.stopAtProgress)
            {
                job.signalJobShouldExit();
                sink.stopRequestedAt = value;
            }
        };
    }

    // A stopped run also returns jobHasFinished, which tells a JUCE pool not to run the job again.
    EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);
    // This holds even for a stop made at progress 1.0, so the job has to look at the exit request
    // once more between its last report and storing the result.
    EXPECT_TRUE (holder.results.empty());
    EXPECT_EQ (sink.started, 1);
    EXPECT_EQ (sink.completed, 1);
    // Fails when no report reached the target, in which case the stop would never have been tried.
    EXPECT_GE (sink.stopRequestedAt, 0.0);
    // The next frame sees the request: no further progress once a pass was told to stop.
    EXPECT_EQ (sink.progressAfterStop, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Passes, PitchTrackJobStopTest,
                          ::testing::Values (StopCase { "before the run", -1.0 },
                                             StopCase { "at the start", 0.0 },
                                             StopCase { "in pass 1", 0.3 },
                                             StopCase { "late in pass 1", 0.75 },
                                             StopCase { "in pass 2", 0.9 },
                                             StopCase { "after the last step", 1.0 }),
                          [] (const auto& info)
                          {
                              // GoogleTest accepts only letters, digits and underscores in these
                              // names, so "in pass 1" becomes in_pass_1. The filter keeps
                              // lower-case letters only; a capital in a description would vanish
                              // from the name.
                              juce::String name (info.param.what);
                              return name.replaceCharacter (' ', '_').retainCharacters ("abcdefghijklmnopqrstuvwxyz_0123456789").toStdString();
                          });

TEST (PitchTrackJobTest, WithoutAControllerTheSinkHearsNothing)
{
    MemoryAudioReader reader ({ makeVoicedTone (4410, 44100.0, 220.0) }, 44100.0);
    ResultHolder holder;
    RecordingSink sink;
    PitchTrackThreadJob job (makeRequest (reader), &holder, &sink);
    job.runJob();

    EXPECT_EQ (holder.results.size(), 1u);
    EXPECT_EQ (sink.started + sink.completed, 0);
    EXPECT_TRUE (sink.progress.empty());
    // The job's own progress does not depend on the sink being told.
    EXPECT_EQ (job.getProgress(), 1.0);
}

TEST (PitchTrackJobTest, AJobDeletesTheHostReaderItOwns)
{
    /** Says when it is deleted. */
    struct WatchedReader final  : public MemoryAudioReader
    {
        WatchedReader (bool& deletedFlag) : MemoryAudioReader ({ std::vector<float> (512, 0.0f) }, 44100.0), deleted (deletedFlag) {}
        ~WatchedReader() override { deleted = true; }
        // Refers to a flag outside the reader, since the reader's own memory is gone when the test
        // asks.
        bool& deleted;
    };

    struct Case { bool hostSource; bool owns; bool deleted; };
    // The job deletes the reader only when the request both names a host source and says it owns
    // the reader; either one alone leaves it to the caller.
    const Case cases[] = { { true, true, true }, { true, false, false }, { false, true, false } };

    for (const auto& c : cases)
    {
        // Declared before the reader so that it outlives it: in the two cases where the job leaves
        // the reader alone, the unique_ptr's destructor still writes to this flag.
        bool deleted = false;
        auto reader = std::make_unique<WatchedReader> (deleted);
        auto request = makeRequest (*reader);
        request.ownsReader = c.owns;
        request.araSource = c.hostSource ? fakeSource() : nullptr;

        {
            // The inner scope destroys the job before the flag is checked, so the reader may be
            // deleted either during the run or in the job's destructor.
            ResultHolder holder;
            PitchTrackThreadJob job (request, &holder);
            job.runJob();
        }

        EXPECT_EQ (deleted, c.deleted) << c.hostSource << c.owns;

        // The job has already freed the reader; without the release the unique_ptr would delete it
        // a second time.
        if (deleted)
            (void) reader.release();
    }
}

TEST (PitchTrackJobTest, RunsOnTheJobPool)
{
    GlobalThreadPool pool;
    MemoryAudioReader reader ({ makeVoicedTone (22050, 44100.0, 220.0) }, 44100.0);
    ResultHolder holder;
    RecordingSink sink;
    auto request = makeRequest (reader);
    // The controller alone makes the job talk to the sink. Without it completedEvent would never
    // fire and the wait below would time out.
    request.araController = fakeController();

    auto job = std::make_unique<PitchTrackThreadJob> (request, &holder, &sink);
    // The pool gets a raw pointer and the unique_ptr stays the owner, so the job must be removed
    // from the pool before it is reset.
    GlobalThreadPool::addJob (job.get(), false, true);
    ASSERT_TRUE (sink.completedEvent.wait (60000));
    // The completion event fires from within the run, when the pool thread may still be on its way
    // out of runJob, so removal comes before the results are read.
    GlobalThreadPool::removeJob (job.get());

    EXPECT_EQ (holder.results.size(), 1u);
    EXPECT_EQ (sink.completed, 1);
    job.reset();
    // Read after the job is destroyed: a finished and deleted job must no longer be counted as
    // running.
    EXPECT_EQ (pool.getNumRunningLimitedJobs(), 0);
}

TEST (PitchTrackJobTest, RemovingARunningJobFromThePoolStopsIt)
{
    GlobalThreadPool pool;
    MemoryAudioReader reader ({ makeVoicedTone (44100, 44100.0, 220.0) }, 44100.0);
    ResultHolder holder;
    RecordingSink sink;
    juce::WaitableEvent reached, proceed;
    sink.onProgress = [&] (double value)
    {
        // A JUCE event resets once a wait on it succeeds, so the test's own wait clears reached
        // again. The job is held just once because the stop request made meanwhile keeps further
        // reports from coming.
        if (value >= 0.3 && ! reached.wait (0))
        {
            reached.signal();
            // The time limit lets the job go on by itself if the test thread never signals,
            // instead of hanging the pool thread for good.
            proceed.wait (60000);
        }
    };

    auto request = makeRequest (reader);
    request.araController = fakeController();
    auto job = std::make_unique<PitchTrackThreadJob> (request, &holder, &sink);
    GlobalThreadPool::addJob (job.get(), false, true);
    ASSERT_TRUE (reached.wait (60000));

    // What removeJob does to a running job, made before the job may go on.
    job->signalJobShouldExit();
    proceed.signal();
    GlobalThreadPool::removeJob (job.get());
    // The results are read only after completion, when the job can no longer store one.
    ASSERT_TRUE (sink.completedEvent.wait (60000));

    EXPECT_TRUE (holder.results.empty());
    EXPECT_EQ (sink.completed, 1);
    // The job was held at the first report of 0.3 or more; a value still under 0.7 shows that it
    // gave up there instead of working through the remaining frames.
    EXPECT_LT (job->getProgress(), 0.7);
}

} // namespace
} // namespace kaloret
