/*
 * Decides when an audio source's samples are analysed and which reader delivers them. A source
 * waits in pendingSources until its samples are accessible; startPendingSourceAnalysis then picks
 * a reader, queues a request with PitchTrackTask and drops the source from the set. Losing access
 * cancels the work and puts a source whose run was cancelled back in the set, while removal
 * cancels first and lets go of the readers afterwards. On Steinberg hosts the readers in
 * sourceReaders are shared and the controller deletes them; elsewhere each request owns its
 * reader.
 */
#include "plugin/ARADocumentController.h"

#include "engine/analysis/PitchTrackTask.h"
#include "plugin/ARAAudioSource.h"
#include "plugin/ARATrack.h"
#include "plugin/AraSourceReader.h"

namespace kaloret
{

//==============================================================================
ARADocumentController::SourceReader ARADocumentController::getSourceReader (ara::AudioSource* source)
{
    // Steinberg's hosts read a source faster through one reader that every analysis shares.
    if (isSteinbergHost)
        for (auto* reader : sourceReaders)
            if (reader->getAudioSource() == source)
                return { reader, true };

    // The new reader is given sourceReaders itself, and the flag tells the caller whether deletion
    // stays with the controller.
    return { new AraSourceReader (sourceReaders, *source), isSteinbergHost };
}

void ARADocumentController::startPendingSourceAnalysis()
{
    if (pendingSources.empty())
        return;

    for (auto it = pendingSources.begin(); it != pendingSources.end();)
    {
        auto* source = *it;
        if (! source->isSampleAccessEnabled())
        {
            // The source stays pending; didEnableAudioSourceSamplesAccess runs this loop again
            // once access is granted.
            ++it;
            continue;
        }

        const auto reader = getSourceReader (source);
        queueClipAnalysis (reader.reader, source, juce::String::fromUTF8 (source->getPersistentId().c_str()), ! reader.shared);
        // erase returns the element after the removed one, so the walk goes on with a valid
        // iterator.
        it = pendingSources.erase (it);
    }

    if (auto* task = PitchTrackTask::getInstance())
        task->startPendingJobs();
}

void ARADocumentController::queueClipAnalysis (AraSourceReader* reader, ara::AudioSource* source, const juce::String& key,
                                               bool ownsReader)
{
    auto* task = PitchTrackTask::getInstance();
    if (task == nullptr)
    {
        // No request will take the reader over, so an owned one is deleted here, while a shared
        // one stays for later analyses.
        if (ownsReader)
            delete reader;
        return;
    }

    bool additional = false;
    if (task->containsKey (key))
    {
        // A complete result serves every controller that asks for the key.
        if (! task->getResult (key).needsAdditionalAnalysis())
        {
            if (ownsReader)
                delete reader;
            return;
        }

        // The key is known but its result lacks something, so the request is marked as additional
        // to it.
        additional = true;
    }

    ClipAnalysis request;
    request.reader = reader;
    request.ownsReader = ownsReader;
    // The cast is unchecked: every source that gets here has to be an ARAAudioSource.
    request.araSource = static_cast<ARAAudioSource*> (source);
    request.clipKey = key;
    request.araController = this;
    task->requestAnalysis (request, additional);
}

//==============================================================================
void ARADocumentController::didAddAudioSourceToDocument (ara::Document*, ara::AudioSource* source)
{
    pendingSources.insert (source);
    startPendingSourceAnalysis();
}

void ARADocumentController::willRemoveAudioSourceFromDocument (ara::Document*, ara::AudioSource* source)
{
    // The source's requests are stopped and gone (waited for) before its readers let go.
    if (auto* task = PitchTrackTask::getInstance())
        task->cancelSourceAnalysis (static_cast<ARAAudioSource*> (source), this);

    pendingSources.erase (source);

    // The readers are gathered first, because deleting one may change sourceReaders and break a
    // walk over it.
    std::vector<AraSourceReader*> ofSource;
    for (auto* reader : sourceReaders)
        if (reader->getAudioSource() == source)
            ofSource.push_back (reader);

    for (auto* reader : ofSource)
    {
        if (isSteinbergHost)
            delete reader;
        else
            reader->releaseSource();
    }
}

void ARADocumentController::didEnableAudioSourceSamplesAccess (ara::AudioSource* source, bool enable)
{
    if (enable)
    {
        startPendingSourceAnalysis();
        forEveryTrack ([] (ARATrack& track)
        {
            track.registerNewModifications();
            track.syncRegionsFromHost();
        });

        for (auto* reader : sourceReaders)
            if (reader->getAudioSource() == source && ! reader->hasHostReader())
                reader->enableHostReader();
        return;
    }

    // A run that loses its samples is analysed again once they return.
    if (auto* task = PitchTrackTask::getInstance())
        if (task->cancelSourceAnalysis (static_cast<ARAAudioSource*> (source), this))
            pendingSources.insert (source);

    for (auto* reader : sourceReaders)
        if (reader->getAudioSource() == source)
            reader->dropHostReader();
}

void ARADocumentController::deleteCachedSourceReaders()
{
    if (! isSteinbergHost)
        return;

    // Each deletion has to take its reader out of sourceReaders or the loop would not end, which
    // is why begin() is fetched anew each round.
    while (! sourceReaders.empty())
        delete *sourceReaders.begin();
}

} // namespace kaloret
