/*
 * Builds a pitch analysis directly from a list of notes instead of tracking the audio, and runs
 * it, or the program's own tracking job, through a PitchTrackTask. A factory's make() returns the
 * callback that creates a job, hands the task a progress reader and keeps a raw pointer in made.
 * finishJobsAndTick then waits on those pointers, empties the list and runs the task's timer tick.
 * Since made owns none of the jobs, they must still exist while that wait runs.
 */
#include "support/KnownAnalysisJob.h"

#include "engine/threads/GlobalThreadPool.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kaloret::test
{

ClipAnalysis makeKnownAnalysis (const ClipAnalysis& request, const std::vector<KnownNote>& notes)
{
    ClipAnalysis analysis = request;
    auto* reader = request.reader;
    const double rate = reader != nullptr ? reader->sampleRate : 44100.0;
    const bool high = rate > 60000.0;

    analysis.analysisRate = rate;
    analysis.frameSize = high ? 8192 : 4096;
    analysis.hopSize = high ? 512 : 256;

    const int hop = analysis.hopSize;
    const int length = reader != nullptr ? (int) reader->lengthInSamples : 0;
    // Rounds up, so a partial last hop still gets a frame: 1000 samples at a hop of 256 give 1255
    // / 256 = 4 frames. A null reader or an empty clip gives none.
    const int frames = (length + hop - 1) / hop;
    // For those 1000 samples the remainder is 232, so the padding is 4096 - 232 = 3864; a length
    // that is a whole number of hops gets the full frame size.
    analysis.tailPadding = analysis.frameSize - length % hop;

    juce::AudioBuffer<float> audio (1, std::max (1, length));
    audio.clear();
    if (reader != nullptr && length > 0)
        reader->read (&audio, 0, length, 0, true, false);

    analysis.fundamentalBins.assign ((size_t) frames, 0.0f);
    analysis.voicedFlags.assign ((size_t) frames, false);
    analysis.silentFlags.assign ((size_t) frames, false);
    analysis.sibilantHarmonics.assign ((size_t) frames, 0);
    analysis.zeroCrossingRate.assign ((size_t) frames, 0.0f);
    analysis.peakLevel.assign ((size_t) frames, 0.0f);
    analysis.boundaryStrength.assign ((size_t) frames + 1, 0.0f);
    analysis.boundaryStrengthAlt.assign ((size_t) frames + 1, 0.0f);

    for (int k = 0; k < frames; ++k)
    {
        const double time = (double) k * hop / rate;
        for (const auto& note : notes)
        {
            // The end is exclusive, so where two notes touch, a frame on the join belongs to the
            // second. Where notes overlap, the later one in the list sets the fundamental.
            if (time >= note.start && time < note.end)
            {
                // The pitch is stored as a fractional bin of the frame's spectrum, not in Hz: 220
                // Hz at 44100 Hz with 4096 samples is about bin 20.43.
                analysis.fundamentalBins[(size_t) k] = (float) (note.frequency * analysis.frameSize / rate);
                analysis.voicedFlags[(size_t) k] = true;
            }
        }

        // The peak is taken over one hop centred on the frame's position, cut at the clip's ends,
        // so frame 0 sees only half a hop.
        const int from = std::max (0, k * hop - hop / 2), to = std::min (length, k * hop + hop / 2);
        float peak = 0.0f;
        for (int i = from; i < to; ++i)
            peak = std::max (peak, std::abs (audio.getSample (0, i)));
        analysis.peakLevel[(size_t) k] = peak;
    }

    analysis.peakLevelCopy = analysis.peakLevel;

    for (const auto& note : notes)
    {
        Note analysed;
        // Notes round to the nearest frame, while voicing starts at the first frame not before the
        // note: at 44100 Hz a start of 0.5 s is 86.13 hops, giving note start 86 but first voiced
        // frame 87.
        analysed.start = std::clamp ((int) std::lround (note.start * rate / hop), 0, frames);
        analysed.end = std::clamp ((int) std::lround (note.end * rate / hop), 0, frames);
        analysed.flag1 = analysed.flag2 = true;
        // A note too short to cover a frame after rounding is left out.
        if (analysed.end > analysed.start)
            analysis.notes.push_back (analysed);
    }

    return analysis;
}

//==============================================================================
KnownAnalysisJob::KnownAnalysisJob (PitchTrackTask& taskToUse, ClipAnalysis requestToRun, std::vector<KnownNote> notesToUse)
    : task (taskToUse), request (std::move (requestToRun)), notes (std::move (notesToUse))
{
}

juce::ThreadPoolJob::JobStatus KnownAnalysisJob::runJob()
{
    if (hold)
    {
        // Progress is set before the signal, so a test woken by holding already reads
        // holdProgress. The wait runs in 1 ms turns to notice a stop request, and because released
        // stays signalled, a release() made before this point also counts.
        progress = holdProgress;
        holding.signal();
        while (! released.wait (1))
            if (shouldExit())
                break;
    }

    if (! shouldExit())
    {
        auto result = makeKnownAnalysis (request, notes);
        progress = 1.0;
        task.storeResult (std::move (result));
    }

    // Signalled on the stopped path too, so a waiter is not left hanging when no result was
    // stored.
    finished.signal();
    return jobHasFinished;
}

PitchTrackTask::JobFactory KnownAnalysisFactory::make()
{
    // Captures the factory itself, which must outlive the callback; notes and hold are read when a
    // job is made, so changes after make() apply to later jobs.
    return [this] (PitchTrackTask& task, const ClipAnalysis& request, std::function<double()>& progress)
    {
        auto job = std::make_unique<KnownAnalysisJob> (task, request, notes);
        job->hold = hold;
        // The progress reader holds a plain pointer and may be called only while the job exists.
        progress = [raw = job.get()] { return raw->progress.load(); };
        made.push_back (job.get());
        return std::unique_ptr<GlobalThreadPoolJob> (std::move (job));
    };
}

PitchTrackTask::JobFactory PitchTrackFactory::make()
{
    return [this] (PitchTrackTask& task, const ClipAnalysis& request, std::function<double()>& progress)
    {
        auto job = std::make_unique<SignallingPitchTrackJob> (request, &task);
        progress = [raw = job.get()] { return raw->getProgress(); };
        made.push_back (job.get());
        return std::unique_ptr<GlobalThreadPoolJob> (std::move (job));
    };
}

namespace
{
    template <typename Jobs>
    bool waitForJobs (PitchTrackTask& task, Jobs& made, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (auto* job : made)
        {
            if (! job->finished.wait (timeoutMs))
                return false;

            // The framework pool lets go of a job just after its run returns.
            while (GlobalThreadPool::containsJob (job) || job->isRunning())
            {
                if (juce::Time::getMillisecondCounter() > deadline)
                    return false;
                std::this_thread::yield();
            }
        }

        // Reached only when every job has left the pool. After a timeout made keeps its entries,
        // so another call can wait for them again; jobs already finished pass at once because
        // their event stays signalled.
        made.clear();
        task.timerCallback();
        return true;
    }
}

bool finishJobsAndTick (PitchTrackTask& task, KnownAnalysisFactory& factory, int timeoutMs)
{
    return waitForJobs (task, factory.made, timeoutMs);
}

bool finishJobsAndTick (PitchTrackTask& task, PitchTrackFactory& factory, int timeoutMs)
{
    return waitForJobs (task, factory.made, timeoutMs);
}

// Writes the notes back to back, using start and end only for the length. The samples line up with
// the notes' times only if the first starts at 0 and each next one starts where the last ended.
std::vector<float> makeKnownNotesVoice (const std::vector<KnownNote>& notes, double rate)
{
    std::vector<float> voice;
    double phase = 0.0;
    // The amplitudes add up to 0.61, which keeps the sum of the partials below full scale.
    const std::vector<float> harmonics { 0.3f, 0.15f, 0.08f, 0.05f, 0.03f };

    for (const auto& note : notes)
    {
        const int count = (int) std::lround ((note.end - note.start) * rate);
        for (int i = 0; i < count; ++i)
        {
            float sample = 0.0f;
            for (size_t h = 0; h < harmonics.size(); ++h)
                sample += harmonics[h] * (float) std::sin ((double) (h + 1) * phase);
            voice.push_back (sample);
            phase += juce::MathConstants<double>::twoPi * note.frequency / rate;
        }
    }

    return voice;
}

} // namespace kaloret::test
