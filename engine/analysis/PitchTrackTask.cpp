/*
 * Runs clip analyses as pool jobs, holds their results by clip key and keeps documents informed
 * until the work is done. A request waits in the pending list, turns into a job when the list is
 * started, and stores its result from the job's own thread; a timer then weighs the progress,
 * refreshes documents and sweeps finished jobs. The queue lists and document records sit under
 * queueLock, while results, job keys and additional marks sit under resultLock. Where both are
 * held, queueLock is taken first. Both locks are re-entrant, and several methods here call each
 * other while already holding one.
 */
#include "engine/analysis/PitchTrackTask.h"

#include "engine/threads/GlobalThreadPool.h"
#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/analysis/PitchTrackThreadJob.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <limits>

namespace kaloret
{

namespace
{
    // Atomic, so getInstance() can read it without a lock. It does not own the queue it points at.
    std::atomic<PitchTrackTask*> liveTask { nullptr };

    // A reader's length as the 32-bit weight of its job.
    std::int64_t weightOf (const ClipAnalysis& request)
    {
        // Weight 0 keeps such a job out of the weighted sum, so its progress does not move the
        // bar.
        if (request.reader == nullptr)
            return 0;

        // A negative length becomes 0 and a longer one stops at the 32-bit maximum: 3,000,000,000
        // samples weigh 2,147,483,647. The sums in weightedProgress are 64-bit, so adding several
        // such weights does not overflow.
        return (std::int64_t) (std::int32_t) std::clamp<juce::int64> (request.reader->lengthInSamples, 0,
                                                                      std::numeric_limits<std::int32_t>::max());
    }
}

PitchTrackTask::JobFactory PitchTrackTask::makePitchTrackJobFactory()
{
    // Called from startPendingJobs with queueLock held; findProgressSink takes the same lock
    // again, which a re-entrant lock allows.
    return [] (PitchTrackTask& task, const ClipAnalysis& request, std::function<double()>& progress)
    {
        auto job = std::make_unique<PitchTrackThreadJob> (request, &task, task.findProgressSink (request.araController));
        // The progress reader holds a bare pointer, so it may be called only while the job lives.
        // StartedJob keeps the two together for that reason.
        progress = [raw = job.get()] { return raw->getProgress(); };
        return std::unique_ptr<GlobalThreadPoolJob> (std::move (job));
    };
}

PitchTrackTask::PitchTrackTask (JobFactory factory)
    : jobFactory (std::move (factory))
{
    // The newest queue becomes the live one, replacing an earlier one without stopping it.
    liveTask = this;
}

PitchTrackTask::~PitchTrackTask()
{
    // Ticks walk the job and document lists, so the timer ends before those are torn down.
    stopTimer();

    // Nothing may reach the queue once it starts going.
    PitchTrackTask* self = this;
    // Clears the pointer only if it still names this queue; a queue built later stays live.
    liveTask.compare_exchange_strong (self, nullptr);

    const juce::ScopedLock queue (queueLock);

    // These requests have no job yet, so their readers can be deleted without waiting for
    // anything.
    for (auto& request : pending)
        if (request.ownsReader)
            delete request.reader;
    pending.clear();

    // Waiting for jobs while holding queueLock works because a job storing its result needs
    // resultLock alone.
    for (auto& started : jobs)
        deleteStartedJob (*started);
    jobs.clear();

    // The displays belong to their documents, which may already be gone.
    documents.clear();
}

PitchTrackTask* PitchTrackTask::getInstance() noexcept
{
    return liveTask.load();
}

void PitchTrackTask::deleteReaderUnlessStored (const ClipAnalysis& request)
{
    // A host source's reader goes with its job; a file reader that reached the results
    // belongs to whoever takes the result.
    if (! request.ownsReader || request.araSource != nullptr || request.reader == nullptr)
        return;

    // Copies of a ClipAnalysis share one reader pointer, so comparing pointers tells whether a
    // stored result still uses this reader. It must be asked after the job has ended, since the
    // job may store its result at the last moment.
    const juce::ScopedLock stored (resultLock);
    for (const auto& entry : results)
        if (entry.second.reader == request.reader)
            return;

    delete request.reader;
}

// The order matters: wait for the job, forget its key, delete it, then decide about its reader.
// The caller must not hold resultLock, because the job being waited for may need it to store its
// result. The StartedJob itself stays in the list, without its job, until the caller erases it.
void PitchTrackTask::deleteStartedJob (StartedJob& started)
{
    // Waits for a job a pool thread runs, so that it is never deleted under that thread.
    GlobalThreadPool::removeJob (started.job.get());

    {
        const juce::ScopedLock stored (resultLock);
        // Keys are looked up by job address, so the entry goes before the memory is freed; a later
        // job at the same address would otherwise find the old key.
        jobKeys.erase (started.job.get());
    }

    // The job goes before the reader it was made with.
    started.job.reset();
    deleteReaderUnlessStored (started.request);
}

AnalysisProgressSink* PitchTrackTask::findProgressSink (const ARADocumentController* controller) const
{
    const juce::ScopedLock queue (queueLock);
    const auto found = progressSinks.find (controller);
    return controller != nullptr && found != progressSinks.end() ? found->second : nullptr;
}

std::string PitchTrackTask::keyOf (const juce::String& key)
{
    return key.toStdString();
}

//==============================================================================
void PitchTrackTask::requestAnalysis (const ClipAnalysis& request, bool additional)
{
    const juce::ScopedLock queue (queueLock);
    pending.push_back (request);

    if (additional)
    {
        const juce::ScopedLock stored (resultLock);
        additionalKeys.insert (keyOf (request.clipKey));
    }
}

void PitchTrackTask::startPendingJobs()
{
    const juce::ScopedLock queue (queueLock);

    if (pending.empty())
    {
        refreshAllDocuments();
        return;
    }

    // Takes the whole list out, so a request queued while the jobs are being made lands in an
    // empty list and waits for the next start.
    auto requests = std::move (pending);
    pending.clear();

    for (auto& request : requests)
    {
        auto started = std::make_unique<StartedJob>();
        started->request = request;

        if (jobFactory != nullptr)
            started->job = jobFactory (*this, request, started->progress);

        if (started->job == nullptr)
        {
            // A job that cannot be made is a job that stopped at once: no result.
            if (request.ownsReader)
                delete request.reader;
            started->request.reader = nullptr;
            continue;
        }

        // The bare pointer is taken first because the move leaves started empty.
        auto* job = started->job.get();
        jobs.push_back (std::move (started));

        {
            // Before the job runs: it may finish at once.
            const juce::ScopedLock stored (resultLock);
            jobKeys[job] = request.clipKey;
        }

        GlobalThreadPool::addJob (job, false, true);
    }

    // The timer starts even if no job could be made; the next tick then finds the list empty,
    // refreshes the documents and stops it. Without a message manager there is nothing to deliver
    // ticks, so jobs stay in the list until they are cancelled, their document leaves or the queue
    // is destroyed.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (100);
}

bool PitchTrackTask::containsKey (const juce::String& key) const
{
    const juce::ScopedLock stored (resultLock);
    return results.count (keyOf (key)) > 0;
}

ClipAnalysis PitchTrackTask::getResult (const juce::String& key) const
{
    const juce::ScopedLock stored (resultLock);
    const auto found = results.find (keyOf (key));
    return found != results.end() ? found->second : ClipAnalysis {};
}

bool PitchTrackTask::isStoredResultComplete (const juce::String& key) const
{
    const juce::ScopedLock stored (resultLock);
    const auto found = results.find (keyOf (key));
    return found != results.end() && ! found->second.needsAdditionalAnalysis();
}

void PitchTrackTask::storeResult (ClipAnalysis result)
{
    const juce::ScopedLock stored (resultLock);

    // The reader of a host source does not outlive its job.
    if (result.araSource != nullptr)
        result.reader = nullptr;

    // Computed before the move, which would leave clipKey unspecified.
    const auto key = keyOf (result.clipKey);
    results[key] = std::move (result);
    additionalKeys.erase (key);
}

void PitchTrackTask::storeResultOf (const GlobalThreadPoolJob& job, ClipAnalysis result)
{
    const juce::ScopedLock stored (resultLock);

    // Lookup and storing happen under one hold of resultLock, so a rename cannot slip in between
    // and leave the result under the old key. A job that is not listed stores under the key its
    // result carries.
    if (const auto found = jobKeys.find (&job); found != jobKeys.end())
        result.clipKey = found->second;

    storeResult (std::move (result));
}

void PitchTrackTask::addAdditionalKey (const juce::String& key)
{
    const juce::ScopedLock stored (resultLock);
    additionalKeys.insert (keyOf (key));
}

void PitchTrackTask::storeRestoredResult (const ClipAnalysis& result)
{
    const juce::ScopedLock stored (resultLock);
    // Unlike storeResult, this leaves an additional-analysis mark on the key and keeps the reader
    // pointer as given.
    results[keyOf (result.clipKey)] = result;
}

//==============================================================================
void PitchTrackTask::setProgressSink (const ARADocumentController* controller, AnalysisProgressSink* sink)
{
    if (controller == nullptr)
        return;

    const juce::ScopedLock queue (queueLock);

    if (sink != nullptr)
    {
        progressSinks[controller] = sink;
        return;
    }

    // Cancelling comes before the erase, and queueLock is held across both, so no job can be made
    // with this sink in between.
    cancelRequests ([controller] (const ClipAnalysis& request) { return request.araController == controller; });
    progressSinks.erase (controller);
}

bool PitchTrackTask::cancelRequests (const std::function<bool (const ClipAnalysis&)>& matches)
{
    const juce::ScopedLock queue (queueLock);
    bool cancelled = false;

    // The predicate has side effects: it deletes the owned reader of each match. remove_if applies
    // it once per element, so a reader is deleted once, and the erase drops the matching requests
    // straight after.
    pending.erase (std::remove_if (pending.begin(), pending.end(),
                                   [&] (const ClipAnalysis& request)
                                   {
                                       if (! matches (request))
                                           return false;
                                       if (request.ownsReader)
                                           delete request.reader;
                                       cancelled = true;
                                       return true;
                                   }),
                   pending.end());

    for (auto it = jobs.begin(); it != jobs.end();)
    {
        auto& started = **it;

        if (! matches (started.request))
        {
            ++it;
            continue;
        }

        // Must be read before deleteStartedJob, which takes the job out of the pool and resets the
        // pointer.
        const bool unfinished = GlobalThreadPool::containsJob (started.job.get()) || started.job->isRunning();
        deleteStartedJob (started);

        // A finished job that left no complete result (its read failed) counts as well:
        // its clip still waits for analysis.
        if (unfinished || ! isStoredResultComplete (started.request.clipKey))
            cancelled = true;

        // Only now does the reference started end; its request was still needed for the key above.
        it = jobs.erase (it);
    }

    return cancelled;
}

bool PitchTrackTask::cancelSourceAnalysis (ARAAudioSource* source, ARADocumentController* controller)
{
    return cancelRequests ([source, controller] (const ClipAnalysis& request)
                           { return request.araSource == source && request.araController == controller; });
}

void PitchTrackTask::cancelKeyAnalysis (const juce::String& key, ARADocumentController* controller)
{
    cancelRequests ([&key, controller] (const ClipAnalysis& request)
                    { return request.clipKey == key && request.araController == controller; });
}

void PitchTrackTask::moveResult (const std::string& from, const juce::String& to)
{
    const juce::ScopedLock stored (resultLock);
    const auto found = results.find (from);

    // A result already under the new key wins, and the old one stays where it is. This also covers
    // equal keys.
    if (found == results.end() || results.count (keyOf (to)) > 0)
        return;

    // Taken out before the erase, which invalidates found.
    auto moved = std::move (found->second);
    results.erase (found);
    moved.clipKey = to;
    results[keyOf (to)] = std::move (moved);
}

void PitchTrackTask::renameClipKey (const juce::String& oldKey, const juce::String& newKey, ARADocumentController* controller)
{
    if (oldKey == newKey)
        return;

    const auto from = keyOf (oldKey);

    {
        // The scope releases resultLock before queueLock is taken below; holding it on would
        // reverse the lock order and could deadlock with a thread that has queueLock and wants
        // resultLock.
        const juce::ScopedLock stored (resultLock);
        moveResult (from, newKey);

        if (additionalKeys.erase (from) > 0)
            additionalKeys.insert (keyOf (newKey));
    }

    const juce::ScopedLock queue (queueLock);

    for (auto& request : pending)
        if (request.araController == controller && request.clipKey == oldKey)
            request.clipKey = newKey;

    for (auto& started : jobs)
    {
        if (started->request.araController != controller || started->request.clipKey != oldKey)
            continue;

        started->request.clipKey = newKey;

        const juce::ScopedLock stored (resultLock);
        // From here on storeResultOf files this job's result under the new key. Since the lock is
        // held until the second move is done, a result stored before this point is moved and a
        // later one goes to the new key directly.
        jobKeys[started->job.get()] = newKey;
        // What a job stored after the results moved moves too.
        moveResult (from, newKey);
    }
}

//==============================================================================
void PitchTrackTask::registerDocument (AnalysisDocument& document, AnalysisProgressDisplay& display)
{
    const juce::ScopedLock queue (queueLock);
    // Registering again only moves the document to another display.
    documents[&document].display = &display;
}

void PitchTrackTask::unregisterDocument (AnalysisDocument& document)
{
    const juce::ScopedLock queue (queueLock);

    // Jobs go first, waiting for those that run, so none is left working for the document when its
    // record is erased. Results they stored remain under their keys.
    for (auto it = jobs.begin(); it != jobs.end();)
    {
        auto& started = **it;
        if (started.request.document != &document)
        {
            ++it;
            continue;
        }

        deleteStartedJob (started);
        it = jobs.erase (it);
    }

    pending.erase (std::remove_if (pending.begin(), pending.end(),
                                   [&document] (const ClipAnalysis& request)
                                   {
                                       if (request.document != &document)
                                           return false;
                                       if (request.ownsReader)
                                           delete request.reader;
                                       return true;
                                   }),
                   pending.end());

    const auto found = documents.find (&document);
    if (found != documents.end())
    {
        // The display is called here, so it must still exist when its document is unregistered.
        if (found->second.display != nullptr)
            found->second.display->hideProgress();
        documents.erase (found);
    }
}

//==============================================================================
double PitchTrackTask::weightedProgress (std::int64_t finishedWeight,
                                         const std::vector<std::pair<std::int64_t, double>>& running)
{
    std::int64_t sum = finishedWeight;
    for (const auto& pair : running)
        sum += pair.first;

    // Also keeps the divisions below from dividing by zero.
    if (sum < 1)
        return -1.0;

    // Finished jobs count in full, so the bar does not fall back when one of several ends. With
    // finished weight 100 and one running job of weight 100 at 0.5, the value is 100/200 + 100/200
    // * 0.5 = 0.75.
    double value = (double) finishedWeight / (double) sum;
    for (const auto& [weight, progress] : running)
        value += (double) weight / (double) sum * progress;

    return value == 0.0 ? -1.0 : value;
}

void PitchTrackTask::hideAndRefresh (AnalysisDocument& document, DocumentAnalysisProgress& record)
{
    if (record.display != nullptr)
        record.display->hideProgress();
    record.showing = false;
    record.progress = -1.0;
    // The refresh comes last because it may unregister the document, which erases record; nothing
    // may touch record after it.
    document.refreshAfterAnalysis();
}

void PitchTrackTask::refreshAllDocuments()
{
    // A refresh may register or queue; walk a copy of the keys.
    std::vector<AnalysisDocument*> registered;
    for (auto& entry : documents)
        registered.push_back (entry.first);

    // An earlier refresh may have unregistered a later document, so each pointer is checked
    // against the map before it is used.
    for (auto* document : registered)
        if (documents.count (document) > 0)
            document->refreshAfterAnalysis();
}

void PitchTrackTask::timerCallback()
{
    const juce::ScopedLock queue (queueLock);

    std::vector<AnalysisDocument*> registered;
    for (auto& entry : documents)
        registered.push_back (entry.first);

    for (auto* document : registered)
    {
        const auto found = documents.find (document);
        if (found == documents.end())
            continue;

        // A map reference stays valid when other entries are added or erased, but not when this
        // entry is.
        auto& record = found->second;
        juce::String text ("Detecting Notes...");
        std::vector<std::pair<std::int64_t, double>> running;

        for (auto& started : jobs)
        {
            bool additional;
            {
                const juce::ScopedLock stored (resultLock);
                additional = additionalKeys.count (keyOf (started->request.clipKey)) > 0;
            }

            if (additional)
                text = "Additional Analysis...";

            if (! document->refersToClipKey (started->request.clipKey, additional))
                continue;

            const auto weight = weightOf (started->request);

            // A job that has left the pool may still report itself running and so survive this
            // tick's sweep. The next tick meets it again, and countedBy keeps its weight from
            // being added twice.
            if (GlobalThreadPool::containsJob (started->job.get()))
                running.emplace_back (weight, started->progress != nullptr ? started->progress() : 0.0);
            else if (started->countedBy.insert (document).second)
                record.finishedWeight += weight; // once per job, even when it outlives this tick
        }

        if (! running.empty())
        {
            record.progress = weightedProgress (record.finishedWeight, running);
            record.showing = true;

            // The display is brought forward at most once per run of jobs, and not until the
            // document is visible; a hidden document keeps its turn for a later tick.
            const bool toFront = ! record.broughtToFront && record.display != nullptr && record.display->isDocumentVisible();
            if (toFront)
                record.broughtToFront = true;

            if (record.display != nullptr)
                record.display->showProgress (text, record.progress, toFront);
        }
        else
        {
            hideAndRefresh (*document, record);
            // The refresh may have removed the document, so the record is looked up again.
            // Clearing the weight and the flag lets the next run of jobs start from zero and come
            // to the front once more.
            if (const auto again = documents.find (document); again != documents.end())
            {
                again->second.finishedWeight = 0;
                again->second.broughtToFront = false;
            }
        }
    }

    // Walks backwards, so erasing an entry does not shift those still to be visited. Both tests
    // are needed, since a job may have left the pool's list and still be running.
    for (auto i = (int) jobs.size() - 1; i >= 0; --i)
    {
        auto& started = *jobs[(size_t) i];
        if (! started.job->isRunning() && ! GlobalThreadPool::containsJob (started.job.get()))
        {
            {
                const juce::ScopedLock stored (resultLock);
                jobKeys.erase (started.job.get());
            }

            jobs.erase (jobs.begin() + i);
        }
    }

    if (jobs.empty())
    {
        // Uses the copy made at the start of the tick with a new lookup each time, because the
        // refreshes above may have unregistered some documents.
        for (auto* document : registered)
            if (const auto found = documents.find (document); found != documents.end())
                hideAndRefresh (*document, found->second);

        stopTimer();
    }
}

//==============================================================================
int PitchTrackTask::getNumJobs() const
{
    const juce::ScopedLock queue (queueLock);
    return (int) jobs.size();
}

int PitchTrackTask::getNumPending() const
{
    const juce::ScopedLock queue (queueLock);
    return (int) pending.size();
}

bool PitchTrackTask::isRegistered (const AnalysisDocument& document) const
{
    const juce::ScopedLock queue (queueLock);
    // The cast only matches the map's key type; the document is not changed.
    return documents.count (const_cast<AnalysisDocument*> (&document)) != 0;
}

double PitchTrackTask::getDocumentProgress (const AnalysisDocument& document) const
{
    const juce::ScopedLock queue (queueLock);
    const auto found = documents.find (const_cast<AnalysisDocument*> (&document));
    // Hiding the display clears showing, so a document with no work in progress reads -1.
    return found != documents.end() && found->second.showing ? found->second.progress : -1.0;
}

} // namespace kaloret
