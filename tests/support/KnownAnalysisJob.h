#pragma once

#include "engine/threads/GlobalThreadPoolJob.h"
#include "engine/analysis/PitchTrackTask.h"
#include "engine/analysis/PitchTrackThreadJob.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kaloret::test
{

/** One note of a generated voice: start and end in seconds, fundamental in Hz. */
struct KnownNote
{
    double start = 0.0;
    double end = 0.0;
    double frequency = 220.0;
};

/** A voice of known notes: a harmonic tone (five partials) at each note's pitch, phase-continuous
    at the joins, at the given rate. */
std::vector<float> makeKnownNotesVoice (const std::vector<KnownNote>& notes, double rate);

/** The analysis a correct pitch tracker gives for a voice of known notes: frame grid,
    fundamental and voicing from the notes, peak levels from the audio, one analysed note
    per known note (frames outside every note unvoiced). */
ClipAnalysis makeKnownAnalysis (const ClipAnalysis& request, const std::vector<KnownNote>& notes);

/** A stand-in for the pitch-tracking job that fills its request with makeKnownAnalysis and
    stores the result. It can be held at a progress value until released, and signals when
    it has stored (or, stopped, skipped) its result. */
class KnownAnalysisJob  : public GlobalThreadPoolJob
{
public:
    KnownAnalysisJob (PitchTrackTask& task, ClipAnalysis request, std::vector<KnownNote> notes);

    juce::ThreadPoolJob::JobStatus runJob() override;

    std::atomic<double> progress { 0.0 };

    /** While set, the job holds at holdProgress until release() (or a stop request). */
    bool hold = false;
    double holdProgress = 0.5;
    void release() { released.signal(); }

    /** Signalled once a held job shows its progress. */
    juce::WaitableEvent holding { true };

    /** Signalled at the end of runJob. */
    juce::WaitableEvent finished { true };

private:
    PitchTrackTask& task;
    ClipAnalysis request;
    std::vector<KnownNote> notes;
    juce::WaitableEvent released { true };
};

/** A factory for the analysis queue that makes KnownAnalysisJobs for the notes, remembering
    the jobs it made (not owned). */
struct KnownAnalysisFactory
{
    std::vector<KnownNote> notes;
    bool hold = false;
    std::vector<KnownAnalysisJob*> made;

    PitchTrackTask::JobFactory make();
};

/** The program's pitch-tracking job, telling when its run has ended. */
class SignallingPitchTrackJob  : public PitchTrackThreadJob
{
public:
    using PitchTrackThreadJob::PitchTrackThreadJob;

    JobStatus runJob() override
    {
        const auto status = PitchTrackThreadJob::runJob();
        finished.signal();
        return status;
    }

    juce::WaitableEvent finished { true };
};

/** A factory for the analysis queue that makes the program's jobs, remembering them (not owned). */
struct PitchTrackFactory
{
    std::vector<SignallingPitchTrackJob*> made;

    PitchTrackTask::JobFactory make();
};

/** Waits (bounded) until every job made has finished and left the pool, then runs the
    queue's timer tick; true when all finished in time. */
bool finishJobsAndTick (PitchTrackTask& task, KnownAnalysisFactory& factory, int timeoutMs = 20000);
bool finishJobsAndTick (PitchTrackTask& task, PitchTrackFactory& factory, int timeoutMs = 60000);

} // namespace kaloret::test
