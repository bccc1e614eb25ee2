#pragma once

namespace kaloret
{

class ARAAudioSource;

/** Where the pitch-tracking job reports the analysis state of a host audio source, so the
    host can show it. The ARA document controller fills it in; everywhere else the no-op
    sink serves.

    The job calls it from its pool thread, for jobs whose request names a document
    controller only: analysisStarted once at the start of a run, analysisProgressed with
    every new progress value and analysisCompleted exactly once at every end of a run,
    stopped or not. Implementations keep their own record of the progress they last passed
    on (under their own lock) and pass on only rises of more than 0.01. The analysis queue
    may wait for a job while it holds its queue lock, so a sink never calls the queue's
    requests, cancels or job counts.
*/
class AnalysisProgressSink
{
public:
    virtual ~AnalysisProgressSink() = default;

    /** The analysis of the source has started; its last reported progress becomes 0. */
    virtual void analysisStarted (ARAAudioSource* source) = 0;

    /** The analysis of the source has reached progress (0..1). */
    virtual void analysisProgressed (ARAAudioSource* source, double progress) = 0;

    /** The analysis of the source has ended; its last reported progress becomes 1. */
    virtual void analysisCompleted (ARAAudioSource* source) = 0;

    /** A sink that does nothing. */
    static AnalysisProgressSink& none();
};

} // namespace kaloret
