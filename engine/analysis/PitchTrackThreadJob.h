#pragma once

#include "model/ClipAnalysis.h"
#include "engine/threads/GlobalThreadPoolJob.h"

#include <atomic>

namespace kaloret
{

class AnalysisProgressSink;
class PitchTrackResultStore;
class ResampledClipReader;

/** The rate, frame and detector settings a clip is analysed with. */
struct AnalysisParameters
{
    int analysisRate = 44100;   ///< u: 44100, 48000, 88200 or 96000 Hz
    bool high = false;          ///< u > 60000
    int frameSize = 4096;       ///< F
    int hopSize = 256;          ///< G
    int startOffset = 2048;     ///< K = F / 2
    int minLag = 25;
    int maxLag = 800;
    float lowPassCutoff = 800.0f / 44100.0f;
};

/** The analysis rate for a source rate (truncated to whole Hz): the four analysis rates
    stay, lower rates go up to 44100, 176400 goes to 88200, other rates to 48000 up to
    96000 Hz and to 96000 above. */
int chooseAnalysisRate (double sourceRate) noexcept;

/** Everything else follows from the analysis rate. */
AnalysisParameters makeAnalysisParameters (double sourceRate) noexcept;

/** frameSize - (length mod hopSize) for a clip of that length at the analysis rate. */
int computeTailPadding (int length, int frameSize, int hopSize) noexcept;

/** ceil(length / hopSize): the number of analysis frames of a clip. */
int countAnalysisFrames (int length, int hopSize) noexcept;

//==============================================================================
/** Analyses one clip: reads it at the analysis rate, runs period detection, frame features
    and harmonic refinement hop by hop, chooses and finishes the pitch track, cuts it into
    notes and hands the filled ClipAnalysis to its result store.

    It runs on a thread of the job pool, or synchronously by calling runJob. The frames of
    each pass that do not depend on each other are shared, batch by batch, with the pool's
    other threads (PoolWorkGroup); whatever walks the frames in order stays on the job's
    thread, so the result is the same for any number of threads. A stop request (the pool
    job's exit flag) is obeyed at the next frame on every thread; a stopped run stores nothing,
    and so does a run whose reader failed a read (the clip stays unanalysed).
    Every run ends by telling the progress sink of a host source that its analysis has
    completed, exactly once. Not copyable.
*/
class PitchTrackThreadJob  : public GlobalThreadPoolJob
{
public:
    /** Takes its own copy of the request. The store receives the result; the sink hears of
        the progress of requests that name a document controller (none: the no-op sink). */
    PitchTrackThreadJob (const ClipAnalysis& request, PitchTrackResultStore* task,
                         AnalysisProgressSink* araProgress = nullptr);

    /** Deletes the request's reader when the request owns it and reads a host source. */
    ~PitchTrackThreadJob() override;

    /** The whole analysis; always reports the job as finished. */
    JobStatus runJob() override;

    /** Publishes the progress (0..1) and passes it to the sink. */
    void setProgress (double value);

    /** Tells the sink that the analysis of a host source has completed. */
    void finishAraState();

    /** The progress of the run, for the queue's timer (any thread). */
    double getProgress() const noexcept   { return progress.load (std::memory_order_relaxed); }

    /** The job's copy of the request, filled by a finished run. */
    const ClipAnalysis& getRequest() const noexcept   { return request; }

private:
    void analyse();
    static bool readFailed (const ResampledClipReader& reader);
    bool stopRequested() const   { return shouldExit(); }
    bool reportsToHost() const noexcept   { return request.araController != nullptr; }

    std::atomic<double> progress { 0.0 };
    PitchTrackResultStore* task = nullptr;
    ClipAnalysis request;
    AnalysisProgressSink& araProgress;

    JUCE_DECLARE_NON_COPYABLE (PitchTrackThreadJob)
};

} // namespace kaloret
