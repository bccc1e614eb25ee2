#pragma once

#include "engine/analysis/AnalysisDocument.h"
#include "engine/analysis/AnalysisProgressDisplay.h"
#include "model/ClipAnalysis.h"
#include "engine/threads/GlobalThreadPoolJob.h"
#include "engine/analysis/PitchTrackResultStore.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kaloret
{

class AnalysisProgressSink;

//==============================================================================
/** The process-wide analysis queue: documents and the host side hand it one request per
    clip; it runs each as a pitch-tracking job on the job pool, keeps the finished results by
    clip key, shows each document its progress and hands the results to the documents on the
    message thread. A timer ticks every 100 ms while jobs exist.

    The live queue is reached through getInstance(); every entry point of a document does
    nothing without one. Lock order: queueLock, then resultLock; a finishing job takes only
    resultLock, so the queue may wait for a job under queueLock. Non-copyable.

    Host sources: a request whose araController is set reports its analysis state to the
    progress sink that controller registered (setProgressSink; a controller registers itself
    when it is made and removes itself when it goes). A job takes the sink its controller had
    when the job was made; without one it reports nowhere.
*/
class PitchTrackTask  : public juce::Timer,
                        public PitchTrackResultStore
{
public:
    /** A started job as the queue sees it: the pool job, the progress it writes (0..1) and
        the request it runs. */
    struct StartedJob
    {
        std::unique_ptr<GlobalThreadPoolJob> job;
        std::function<double()> progress;
        ClipAnalysis request;
        /** The documents that have counted this job's weight as finished. */
        std::set<AnalysisDocument*> countedBy;
    };

    /** Makes the job that analyses one request and, when done, stores its result through
        storeResult (unless it was stopped); sets progress to what reads the job's progress. */
    using JobFactory = std::function<std::unique_ptr<GlobalThreadPoolJob> (PitchTrackTask&, const ClipAnalysis& request,
                                                                          std::function<double()>& progress)>;

    /** The factory of the program's jobs: one PitchTrackThreadJob per request. */
    static JobFactory makePitchTrackJobFactory();

    /** Builds the queue with the factory of its jobs (the program's by default) and makes it
        the live one. */
    explicit PitchTrackTask (JobFactory factory = makePitchTrackJobFactory());

    /** Deletes owned readers of pending requests, takes every job out of the pool and
        deletes it, then the documents' records; clears the live queue. */
    ~PitchTrackTask() override;

    /** The live queue, or null. */
    static PitchTrackTask* getInstance() noexcept;

    //==============================================================================
    /** Appends a copy of the request to the pending list; with additional, its key is marked
        as the key of an additional analysis. Starts nothing. */
    void requestAnalysis (const ClipAnalysis& request, bool additional);

    /** Starts one job per pending request and the timer; with nothing pending, refreshes
        every registered document at once instead. */
    void startPendingJobs();

    /** True when a finished result is stored for the key. */
    bool containsKey (const juce::String& key) const;

    /** A copy of the stored result of the key, or an empty record. */
    ClipAnalysis getResult (const juce::String& key) const;

    /** Whether the key's stored result is complete; false without one. */
    bool isStoredResultComplete (const juce::String& key) const;

    /** Called by a job on its own thread when it has finished: stores the result under its
        key (the last stored wins) and ends the key's additional analysis. */
    void storeResult (ClipAnalysis result) override;

    /** Keeps the result of one of this queue's jobs under the job's present key, which
        renameClipKey may have changed while the job ran. */
    void storeResultOf (const GlobalThreadPoolJob& job, ClipAnalysis result) override;

    /** Marks a key as the key of an additional analysis (the host side's archive restore). */
    void addAdditionalKey (const juce::String& key);

    /** Stores a result restored from an archive (the host side's archive restore). */
    void storeRestoredResult (const ClipAnalysis& result);

    //==============================================================================
    /** Registers the sink that the jobs of a document controller's requests report to; a
        null sink removes the controller's registration after stopping and deleting its
        queued and running requests (waiting for their jobs), so that no job reports to a
        sink that is gone. Jobs made before a change keep the sink they were given. */
    void setProgressSink (const ARADocumentController* controller, AnalysisProgressSink* sink);

    /** Stops and deletes the controller's queued and running requests of the host source:
        a running job is waited for before it is deleted, owned readers go with their
        requests. True when it took away a request that had not left a complete result
        under its key (also a finished job whose read failed), so the source still waits
        for analysis. */
    bool cancelSourceAnalysis (ARAAudioSource* source, ARADocumentController* controller);

    /** The same for the controller's requests of a clip key (before an archive's complete
        result is stored under it). */
    void cancelKeyAnalysis (const juce::String& key, ARADocumentController* controller);

    /** A host source's key has changed: its stored result and additional-analysis mark move
        to the new key (unless a result is stored under the new key already), and the
        controller's queued and running requests take the new key. */
    void renameClipKey (const juce::String& oldKey, const juce::String& newKey, ARADocumentController* controller);

    //==============================================================================
    /** Registers a document with the display that shows its progress. */
    void registerDocument (AnalysisDocument& document, AnalysisProgressDisplay& display);

    /** Removes the document: its jobs are taken out of the pool and deleted (with owned
        readers), then its record. */
    void unregisterDocument (AnalysisDocument& document);

    /** One tick: progress of each document, finished jobs deleted, the timer stopped when no
        job is left. */
    void timerCallback() override;

    //==============================================================================
    /** The progress bar value of a document's jobs: the finished weight and the running
        (weight, progress) pairs; -1 (indeterminate) when the sum is below 1 or the value is 0. */
    static double weightedProgress (std::int64_t finishedWeight, const std::vector<std::pair<std::int64_t, double>>& running);

    /** Jobs started and not yet deleted. */
    int getNumJobs() const;

    /** Requests not yet started. */
    int getNumPending() const;

    /** True while the document is registered. */
    bool isRegistered (const AnalysisDocument& document) const;

    /** The last value shown to a document, -1 when none or indeterminate. */
    double getDocumentProgress (const AnalysisDocument& document) const;

private:
    //==============================================================================
    struct DocumentAnalysisProgress
    {
        AnalysisProgressDisplay* display = nullptr;
        double progress = 0.0;
        std::int64_t finishedWeight = 0;
        bool broughtToFront = false;
        bool showing = false;
    };

    static std::string keyOf (const juce::String& key);
    void deleteReaderUnlessStored (const ClipAnalysis& request);
    void deleteStartedJob (StartedJob& started);
    bool cancelRequests (const std::function<bool (const ClipAnalysis&)>& matches);
    void moveResult (const std::string& from, const juce::String& to);
    AnalysisProgressSink* findProgressSink (const ARADocumentController* controller) const;
    void refreshAllDocuments();
    void hideAndRefresh (AnalysisDocument& document, DocumentAnalysisProgress& record);

    JobFactory jobFactory;
    std::map<AnalysisDocument*, DocumentAnalysisProgress> documents;
    std::vector<std::unique_ptr<StartedJob>> jobs;
    juce::CriticalSection resultLock;
    juce::CriticalSection queueLock;
    std::vector<ClipAnalysis> pending;
    std::map<std::string, ClipAnalysis> results;
    std::set<std::string> additionalKeys;
    // Under resultLock: the key each started job's result is stored under.
    std::map<const GlobalThreadPoolJob*, juce::String> jobKeys;
    // Under queueLock.
    std::map<const ARADocumentController*, AnalysisProgressSink*> progressSinks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchTrackTask)
};

} // namespace kaloret
