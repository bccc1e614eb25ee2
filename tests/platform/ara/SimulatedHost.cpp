#include "platform/ara/SimulatedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace kaloret::ara::test
{

struct SimulatedHost::AudioReaderRecord
{
    HostSource* source = nullptr;
};

struct SimulatedHost::ContentReaderRecord
{
    ARAContentType type = kARAContentTypeTempoEntries;
    HostContext* context = nullptr;
    std::vector<ARAContentTempoEntry> tempo;
    std::vector<ARAContentBarSignature> bars;
    std::optional<int32_t> claimed;
    ARAContentTempoEntry madeTempo;
    ARAContentBarSignature madeBar;

    int32_t stored() const { return (int32_t) (type == kARAContentTypeTempoEntries ? tempo.size() : bars.size()); }
    int32_t size() const { return claimed.value_or (stored()); }

    /** The index-th event: a stored one, or one continuing the last step. */
    const void* eventAt (int32_t index)
    {
        const auto past = (double) (index - stored() + 1);
        if (type == kARAContentTypeTempoEntries)
        {
            if (index < stored())
                return &tempo[(size_t) index];
            const ARAContentTempoEntry last = tempo.empty() ? ARAContentTempoEntry { 0.0, 0.0 } : tempo.back();
            const ARAContentTempoEntry step = tempo.size() < 2 ? ARAContentTempoEntry { 0.5, 1.0 }
                : ARAContentTempoEntry { last.timePosition - tempo[tempo.size() - 2].timePosition,
                                         last.quarterPosition - tempo[tempo.size() - 2].quarterPosition };
            madeTempo = { last.timePosition + step.timePosition * past, last.quarterPosition + step.quarterPosition * past };
            return &madeTempo;
        }

        if (index < stored())
            return &bars[(size_t) index];
        const ARAContentBarSignature last = bars.empty() ? ARAContentBarSignature {} : bars.back();
        const double step = bars.size() < 2 ? 4.0 : last.position - bars[bars.size() - 2].position;
        madeBar = { last.numerator, last.denominator, last.position + step * past };
        return &madeBar;
    }
};

struct SimulatedHost::ArchiveRecord
{
    std::vector<uint8_t> bytes;
};

namespace
{
    template <typename Object>
    void eraseFrom (std::vector<Object*>& list, const Object* object)
    {
        list.erase (std::remove (list.begin(), list.end(), object), list.end());
    }

    std::string describe (ContentUpdateScopes scopes) { return std::to_string (scopes); }

    template <typename... Calls>
    struct Overloaded  : Calls... { using Calls::operator()...; };

    template <typename... Calls>
    Overloaded (Calls...) -> Overloaded<Calls...>;

    std::string describe (const SimulatedHost::ContentObject& object)
    {
        return std::visit (Overloaded {
            [] (HostSource* source) { return "source " + source->persistentId; },
            [] (HostModification* modification) { return "modification " + modification->persistentId; },
            [] (HostRegion* region) { return "region of " + region->modification->persistentId; } }, object);
    }
}

SimulatedHost::SimulatedHost() : SimulatedHost (Options {}) {}

SimulatedHost::SimulatedHost (Options optionsToUse)
    : options (optionsToUse), messageThread (std::this_thread::get_id())
{
}

SimulatedHost::~SimulatedHost()
{
    while (! instances.empty())
        removePlugInInstance (instances.back().get());

    if (controller != nullptr)
    {
        destroyRemainingModel();
        controller.reset();
    }

    if (getOpenAudioReaderCount() > 0)
        breach (readerOpenWhenSourceGoes);
}

HostInstance SimulatedHost::getHostInstance()
{
    HostInstance instance;
    instance.audioAccess = this;
    instance.archiving = this;
    instance.contentAccess = options.contentAccess ? this : nullptr;
    instance.modelUpdate = options.modelUpdate ? this : nullptr;
    instance.playback = options.playbackControl ? this : nullptr;
    return instance;
}

DocumentController& SimulatedHost::createDocumentController (const FactoryConfig& factory)
{
    controller = factory.createDocumentController (getHostInstance());
    return *controller;
}

//==============================================================================
void SimulatedHost::beginEditing()
{
    call ("> beginEditing");
    controller->beginEditing();
}

void SimulatedHost::endEditing()
{
    call ("> endEditing");
    controller->endEditing();
}

void SimulatedHost::edit (const std::function<void()>& changes)
{
    beginEditing();
    changes();
    endEditing();
}

void SimulatedHost::notifyModelUpdates()
{
    call ("> notifyModelUpdates");
    notifying = true;
    controller->notifyModelUpdates();
    notifying = false;
}

//==============================================================================
template <typename Record>
Record* SimulatedHost::makeRecord (std::vector<std::unique_ptr<Record>>& live, std::vector<std::unique_ptr<Record>>& spare)
{
    if (options.reuseAddresses && ! spare.empty())
    {
        live.push_back (std::move (spare.back()));
        spare.pop_back();
        auto* record = live.back().get();
        record->~Record();
        return new (record) Record();
    }

    live.push_back (std::make_unique<Record>());
    return live.back().get();
}

template <typename Record>
void SimulatedHost::freeRecord (Record* record, std::vector<std::unique_ptr<Record>>& live, std::vector<std::unique_ptr<Record>>& spare)
{
    auto found = std::find_if (live.begin(), live.end(), [record] (auto& r) { return r.get() == record; });

    if (found == live.end())
        return;

    if (options.reuseAddresses)
        spare.push_back (std::move (*found));

    live.erase (found);
}

HostContext* SimulatedHost::addMusicalContext (std::vector<ARAContentTempoEntry> tempo, std::vector<ARAContentBarSignature> bars)
{
    call ("> createMusicalContext");
    auto* context = makeRecord (contexts, spareContexts);
    context->tempo = std::move (tempo);
    context->bars = std::move (bars);
    context->plugIn = controller->createMusicalContext (reinterpret_cast<MusicalContextHostRef> (context), {});
    return context;
}

void SimulatedHost::updateMusicalContextContent (HostContext* context, std::vector<ARAContentTempoEntry> tempo,
                                                 std::vector<ARAContentBarSignature> bars)
{
    call ("> updateMusicalContextContent");
    context->tempo = std::move (tempo);
    context->bars = std::move (bars);
    controller->updateMusicalContextContent (context->plugIn, nullptr, ContentUpdateScope::everythingChanged);
}

void SimulatedHost::removeMusicalContext (HostContext* context)
{
    call ("> destroyMusicalContext");
    controller->destroyMusicalContext (context->plugIn);

    {
        std::lock_guard<std::mutex> lock (readerLock);
        for (auto& reader : contentReaders)
            if (reader->context == context)
                reader->context = nullptr;
    }

    for (auto& sequence : sequences)
        if (sequence->context == context)
            sequence->context = nullptr;

    freeRecord (context, contexts, spareContexts);
}

HostSequence* SimulatedHost::addRegionSequence (const std::string& name, int orderIndex, HostContext* context)
{
    call ("> createRegionSequence " + name);
    auto* sequence = makeRecord (sequences, spareSequences);
    sequence->context = context;

    RegionSequenceProperties properties;
    properties.name = name;
    properties.orderIndex = orderIndex;
    properties.musicalContext = context != nullptr ? context->plugIn : nullptr;
    sequence->plugIn = controller->createRegionSequence (reinterpret_cast<RegionSequenceHostRef> (sequence), properties);
    return sequence;
}

void SimulatedHost::updateRegionSequence (HostSequence* sequence, const std::function<void (RegionSequenceProperties&)>& change)
{
    call ("> updateRegionSequenceProperties");
    auto properties = sequence->plugIn->getProperties();
    change (properties);
    controller->updateRegionSequenceProperties (sequence->plugIn, properties);
}

void SimulatedHost::removeRegionSequence (HostSequence* sequence)
{
    call ("> destroyRegionSequence");
    while (! sequence->regions.empty())
        removePlaybackRegion (sequence->regions.back());

    controller->destroyRegionSequence (sequence->plugIn);
    freeRecord (sequence, sequences, spareSequences);
}

HostSource* SimulatedHost::addAudioSource (const std::string& persistentId, std::vector<std::vector<float>> channels, double sampleRate)
{
    call ("> createAudioSource " + persistentId);
    auto* source = makeRecord (sources, spareSources);
    source->persistentId = persistentId;
    source->channels = std::move (channels);

    AudioSourceProperties properties;
    properties.persistentId = persistentId;
    properties.sampleRate = sampleRate;
    properties.channelCount = (int) source->channels.size();
    properties.sampleCount = source->channels.empty() ? 0 : (int64_t) source->channels.front().size();
    source->plugIn = controller->createAudioSource (reinterpret_cast<AudioSourceHostRef> (source), properties);
    return source;
}

void SimulatedHost::updateAudioSource (HostSource* source, const std::function<void (AudioSourceProperties&)>& change)
{
    call ("> updateAudioSourceProperties");
    auto properties = source->plugIn->getProperties();
    change (properties);
    controller->updateAudioSourceProperties (source->plugIn, properties);
    source->persistentId = source->plugIn->getPersistentId();
}

void SimulatedHost::enableSamplesAccess (HostSource* source, bool enable)
{
    call (std::string ("> enableAudioSourceSamplesAccess ") + (enable ? "on" : "off"));
    if (enable)
    {
        source->accessEnabled = true;
        controller->enableAudioSourceSamplesAccess (source->plugIn, true);
        return;
    }

    controller->enableAudioSourceSamplesAccess (source->plugIn, false);
    checkNoReaderOpenFor (source, readerOpenWhenAccessEnds);
    source->accessEnabled = false;
}

void SimulatedHost::removeAudioSource (HostSource* source)
{
    call ("> destroyAudioSource " + source->persistentId);
    while (! source->modifications.empty())
        removeAudioModification (source->modifications.back());

    controller->destroyAudioSource (source->plugIn);
    checkNoReaderOpenFor (source, readerOpenWhenSourceGoes);

    {
        std::lock_guard<std::mutex> lock (readerLock);

        for (auto& reader : audioReaders)
            if (reader->source == source)
                reader->source = nullptr;
    }

    freeRecord (source, sources, spareSources);
}

HostModification* SimulatedHost::addAudioModification (HostSource* source, const std::string& persistentId)
{
    call ("> createAudioModification " + persistentId);
    auto* modification = makeRecord (modifications, spareModifications);
    modification->source = source;
    modification->persistentId = persistentId;

    AudioModificationProperties properties;
    properties.persistentId = persistentId;
    modification->plugIn = controller->createAudioModification (source->plugIn, reinterpret_cast<AudioModificationHostRef> (modification),
                                                                properties);
    source->modifications.push_back (modification);
    return modification;
}

HostModification* SimulatedHost::cloneAudioModification (HostModification* original, const std::string& persistentId)
{
    call ("> cloneAudioModification " + persistentId);
    auto* modification = makeRecord (modifications, spareModifications);
    modification->source = original->source;
    modification->persistentId = persistentId;

    AudioModificationProperties properties;
    properties.persistentId = persistentId;
    modification->plugIn = controller->cloneAudioModification (original->plugIn, reinterpret_cast<AudioModificationHostRef> (modification),
                                                               properties);
    original->source->modifications.push_back (modification);
    return modification;
}

void SimulatedHost::deactivateAudioModificationForUndo (HostModification* modification, bool deactivate)
{
    call (std::string ("> deactivateAudioModificationForUndoHistory ") + (deactivate ? "deactivate" : "activate"));
    controller->deactivateAudioModificationForUndoHistory (modification->plugIn, deactivate);
}

void SimulatedHost::removeAudioModification (HostModification* modification)
{
    call ("> destroyAudioModification " + modification->persistentId);
    while (! modification->regions.empty())
        removePlaybackRegion (modification->regions.back());

    controller->destroyAudioModification (modification->plugIn);
    eraseFrom (modification->source->modifications, modification);
    freeRecord (modification, modifications, spareModifications);
}

HostRegion* SimulatedHost::addPlaybackRegion (HostModification* modification, HostSequence* sequence, double playbackStart,
                                              double duration, double modificationStart)
{
    PlaybackRegionProperties properties;
    properties.startInPlaybackTime = playbackStart;
    properties.durationInPlaybackTime = duration;
    properties.startInModificationTime = modificationStart;
    properties.durationInModificationTime = duration;
    return createRegion (modification, sequence, properties);
}

HostRegion* SimulatedHost::createRegion (HostModification* modification, HostSequence* sequence, PlaybackRegionProperties properties)
{
    call ("> createPlaybackRegion");
    auto* region = makeRecord (regions, spareRegions);
    region->modification = modification;
    region->sequence = sequence;

    properties.regionSequence = sequence != nullptr ? sequence->plugIn : nullptr;
    properties.musicalContext = sequence != nullptr && sequence->context != nullptr ? sequence->context->plugIn : nullptr;
    region->plugIn = controller->createPlaybackRegion (modification->plugIn, reinterpret_cast<PlaybackRegionHostRef> (region), properties);

    modification->regions.push_back (region);

    if (sequence != nullptr)
        sequence->regions.push_back (region);

    return region;
}

void SimulatedHost::updatePlaybackRegion (HostRegion* region, const std::function<void (PlaybackRegionProperties&)>& change)
{
    call ("> updatePlaybackRegionProperties");
    auto properties = region->plugIn->getProperties();
    change (properties);
    controller->updatePlaybackRegionProperties (region->plugIn, properties);
}

void SimulatedHost::movePlaybackRegion (HostRegion* region, HostSequence* sequence, double playbackStart)
{
    if (region->sequence != nullptr)
        eraseFrom (region->sequence->regions, region);

    region->sequence = sequence;
    sequence->regions.push_back (region);

    updatePlaybackRegion (region, [&] (PlaybackRegionProperties& properties)
    {
        properties.regionSequence = sequence->plugIn;
        properties.startInPlaybackTime = playbackStart;
    });
}

void SimulatedHost::removePlaybackRegion (HostRegion* region)
{
    call ("> destroyPlaybackRegion");
    // A host takes a region out of every renderer before it destroys it.
    for (auto& instance : instances)
    {
        if (auto* renderer = instance->getPlaybackRenderer())
            renderer->removePlaybackRegion (region->plugIn);

        if (auto* renderer = instance->getEditorRenderer())
            renderer->removePlaybackRegion (region->plugIn);
    }

    controller->destroyPlaybackRegion (region->plugIn);
    eraseFrom (region->modification->regions, region);

    if (region->sequence != nullptr)
        eraseFrom (region->sequence->regions, region);

    freeRecord (region, regions, spareRegions);
}

SimulatedHost::DeletedTrack SimulatedHost::deleteTrackForUndo (HostSequence* sequence)
{
    DeletedTrack track;
    track.properties = sequence->plugIn->getProperties();
    track.context = sequence->context;

    edit ([&]
    {
        for (auto* region : sequence->regions)
        {
            track.regions.emplace_back (region->modification, region->plugIn->getProperties());
            deactivateAudioModificationForUndo (region->modification, true);
        }

        removeRegionSequence (sequence);
    });

    return track;
}

HostSequence* SimulatedHost::undoTrackDeletion (const DeletedTrack& track)
{
    HostSequence* sequence = nullptr;

    edit ([&]
    {
        for (auto& [modification, properties] : track.regions)
            deactivateAudioModificationForUndo (modification, false);

        sequence = addRegionSequence (track.properties.name.value_or (""), track.properties.orderIndex, track.context);

        for (auto& [modification, properties] : track.regions)
            createRegion (modification, sequence, properties);
    });

    return sequence;
}

RegionSequence* SimulatedHost::plugInObject (HostSequence* sequence) const       { return sequence->plugIn; }
AudioSource* SimulatedHost::plugInObject (HostSource* source) const              { return source->plugIn; }
AudioModification* SimulatedHost::plugInObject (HostModification* modification) const { return modification->plugIn; }
PlaybackRegion* SimulatedHost::plugInObject (HostRegion* region) const           { return region->plugIn; }
MusicalContext* SimulatedHost::plugInObject (HostContext* context) const         { return context->plugIn; }

void SimulatedHost::destroyRemainingModel()
{
    beginEditing();

    while (! sequences.empty())
        removeRegionSequence (sequences.back().get());

    while (! sources.empty())
        removeAudioSource (sources.back().get());

    while (! contexts.empty())
        removeMusicalContext (contexts.back().get());

    endEditing();
}

//==============================================================================
SimulatedPlugIn* SimulatedHost::addPlugInInstance (std::unique_ptr<SimulatedPlugIn> instance, int32_t knownRoles, int32_t assignedRoles)
{
    call ("> bindToDocumentController");
    instances.push_back (std::move (instance));
    instances.back()->bindToDocumentController (controller.get(), knownRoles, assignedRoles);
    return instances.back().get();
}

void SimulatedHost::removePlugInInstance (SimulatedPlugIn* instance)
{
    call ("> destroyPlugInInstance");
    instances.erase (std::remove_if (instances.begin(), instances.end(), [instance] (auto& i) { return i.get() == instance; }),
                     instances.end());
}

void SimulatedHost::renderRegion (PlugInExtension* instance, HostRegion* region)
{
    call ("> playbackRenderer addPlaybackRegion");
    if (auto* renderer = instance->getPlaybackRenderer())
        renderer->addPlaybackRegion (region->plugIn);
}

void SimulatedHost::editSequence (PlugInExtension* instance, HostSequence* sequence)
{
    call ("> editorRenderer addRegionSequence");
    if (auto* renderer = instance->getEditorRenderer())
        renderer->addRegionSequence (sequence->plugIn);
}

void SimulatedHost::editRegion (PlugInExtension* instance, HostRegion* region)
{
    call ("> editorRenderer addPlaybackRegion");
    if (auto* renderer = instance->getEditorRenderer())
        renderer->addPlaybackRegion (region->plugIn);
}

void SimulatedHost::select (PlugInExtension* instance, const std::vector<HostRegion*>& selectedRegions,
                            const std::vector<HostSequence*>& selectedSequences, std::optional<ARAContentTimeRange> range)
{
    call ("> notifySelection");
    auto* view = instance->getEditorView();

    if (view == nullptr)
        return;

    ViewSelection selection;

    for (auto* region : selectedRegions)
        selection.playbackRegions.push_back (region->plugIn);

    for (auto* sequence : selectedSequences)
        selection.regionSequences.push_back (sequence->plugIn);

    selection.timeRange = range;
    view->notifySelection (selection);
}

std::vector<std::vector<float>> SimulatedHost::renderBlocks (const std::vector<SimulatedPlugIn*>& playing, int numBlocks,
                                                             int blockSize, int64_t startSample, double sampleRate)
{
    std::vector<BlockCallback> callbacks;
    for (auto* instance : playing)
        callbacks.push_back ([instance] (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead& head) { instance->processBlock (buffer, head); });
    return renderBlocks (callbacks, numBlocks, blockSize, startSample, sampleRate, true);
}

std::vector<std::vector<float>> SimulatedHost::renderBlocks (const std::vector<BlockCallback>& playing, int numBlocks,
                                                             int blockSize, int64_t startSample, double sampleRate,
                                                             bool isPlaying)
{
    call ("> processBlocks " + std::to_string (numBlocks));
    std::vector<std::vector<float>> outputs (playing.size(), std::vector<float> ((size_t) numBlocks * (size_t) blockSize));
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> buffers;
    for (size_t i = 0; i < playing.size(); ++i)
        buffers.push_back (std::make_unique<juce::AudioBuffer<float>> (2, blockSize));
    std::vector<std::thread> audioThreads;

    for (size_t i = 0; i < playing.size(); ++i)
    {
        audioThreads.emplace_back ([&, i]
        {
            auto& buffer = *buffers[i];
            TestPlayHead playHead;

            for (int block = 0; block < numBlocks; ++block)
            {
                const auto position = startSample + (int64_t) block * blockSize;
                playHead.info.setIsPlaying (isPlaying);
                playHead.info.setTimeInSamples (position);
                playHead.info.setTimeInSeconds ((double) position / sampleRate);
                playHead.info.setBpm (120.0);
                playHead.info.setPpqPosition ((double) position / sampleRate * 2.0);
                playHead.info.setIsLooping (loopOn);
                playHead.info.setLoopPoints (juce::AudioPlayHead::LoopPoints { loopStartQuarters, loopEndQuarters });

                buffer.clear();
                playing[i] (buffer, playHead);
                std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize,
                           outputs[i].begin() + (std::ptrdiff_t) block * blockSize);
            }
        });
    }

    for (auto& thread : audioThreads)
        thread.join();

    return outputs;
}

void SimulatedHost::setPlayHeadLoop (double startQuarters, double endQuarters, bool looping)
{
    loopStartQuarters = startQuarters;
    loopEndQuarters = endQuarters;
    loopOn = looping;
}

//==============================================================================
bool SimulatedHost::isPlugInContentAvailable (ContentObject object, ARAContentType type)
{
    call ("> isContentAvailable " + describe (object) + " " + std::to_string (type));
    return std::visit (Overloaded {
        [&] (HostSource* source) { return controller->isAudioSourceContentAvailable (source->plugIn, type); },
        [&] (HostModification* modification) { return controller->isAudioModificationContentAvailable (modification->plugIn, type); },
        [&] (HostRegion* region) { return controller->isPlaybackRegionContentAvailable (region->plugIn, type); } }, object);
}

ContentGrade SimulatedHost::getPlugInContentGrade (ContentObject object, ARAContentType type)
{
    call ("> getContentGrade " + describe (object) + " " + std::to_string (type));
    return std::visit (Overloaded {
        [&] (HostSource* source) { return controller->getAudioSourceContentGrade (source->plugIn, type); },
        [&] (HostModification* modification) { return controller->getAudioModificationContentGrade (modification->plugIn, type); },
        [&] (HostRegion* region) { return controller->getPlaybackRegionContentGrade (region->plugIn, type); } }, object);
}

bool SimulatedHost::isPlugInContentAnalysisIncomplete (HostSource* source, ARAContentType type)
{
    call ("> isAudioSourceContentAnalysisIncomplete " + source->persistentId + " " + std::to_string (type));
    return controller->isAudioSourceContentAnalysisIncomplete (source->plugIn, type);
}

ContentReader* SimulatedHost::createPlugInContentReader (ContentObject object, ARAContentType type,
                                                         std::optional<ARAContentTimeRange> range)
{
    call ("> createContentReader " + describe (object) + " " + std::to_string (type));
    const auto* wanted = range.has_value() ? &*range : nullptr;
    return std::visit (Overloaded {
        [&] (HostSource* source) { return controller->createAudioSourceContentReader (source->plugIn, type, wanted); },
        [&] (HostModification* modification) { return controller->createAudioModificationContentReader (modification->plugIn, type, wanted); },
        [&] (HostRegion* region) { return controller->createPlaybackRegionContentReader (region->plugIn, type, wanted); } }, object);
}

int32_t SimulatedHost::getPlugInContentEventCount (const ContentReader* reader)
{
    call ("> getContentReaderEventCount");
    return controller->getContentReaderEventCount (reader);
}

const void* SimulatedHost::getPlugInContentEvent (const ContentReader* reader, int32_t index)
{
    call ("> getContentReaderDataForEvent " + std::to_string (index));
    return controller->getContentReaderDataForEvent (reader, index);
}

void SimulatedHost::destroyPlugInContentReader (ContentReader* reader)
{
    call ("> destroyContentReader");
    controller->destroyContentReader (reader);
}

std::vector<ARAContentNote> SimulatedHost::readPlugInNotes (ContentObject object, std::optional<ARAContentTimeRange> range)
{
    std::vector<ARAContentNote> notes;
    auto* reader = createPlugInContentReader (object, kARAContentTypeNotes, range);
    if (reader == nullptr)
        return notes;

    const auto count = getPlugInContentEventCount (reader);
    for (int32_t i = 0; i < count; ++i)
    {
        if (const auto* note = static_cast<const ARAContentNote*> (getPlugInContentEvent (reader, i)))
            notes.push_back (*note);
        else
            breach (plugInEventMissing);
    }

    destroyPlugInContentReader (reader);
    return notes;
}

//==============================================================================
std::vector<uint8_t> SimulatedHost::store (const StoreObjectsFilter* filter)
{
    call ("> storeObjectsToArchive");
    archive = std::make_unique<ArchiveRecord>();
    storeResult = controller->storeObjectsToArchive (reinterpret_cast<ArchiveWriterHostRef> (archive.get()), filter);
    auto bytes = std::move (archive->bytes);
    archive.reset();
    return bytes;
}

bool SimulatedHost::restore (const std::vector<uint8_t>& bytes, const RestoreObjectsFilter* filter)
{
    call ("> restoreObjectsFromArchive");
    archive = std::make_unique<ArchiveRecord>();
    archive->bytes = bytes;

    beginEditing();
    const bool result = controller->restoreObjectsFromArchive (reinterpret_cast<ArchiveReaderHostRef> (archive.get()), filter);
    endEditing();

    archive.reset();
    return result;
}

//==============================================================================
AudioReaderHostRef SimulatedHost::createAudioReaderForSource (AudioSourceHostRef ref, bool use64BitSamples)
{
    checkMessageThread ("createAudioReaderForSource");
    auto* source = findSource (ref);
    call ("createAudioReaderForSource " + (source != nullptr ? source->persistentId : std::string ("unknown")));

    if (source == nullptr || use64BitSamples)
        return nullptr;

    std::lock_guard<std::mutex> lock (readerLock);
    audioReaders.push_back (std::make_unique<AudioReaderRecord>());
    audioReaders.back()->source = source;
    return reinterpret_cast<AudioReaderHostRef> (audioReaders.back().get());
}

bool SimulatedHost::readAudioSamples (AudioReaderHostRef ref, int64_t samplePosition, int64_t samplesPerChannel, void* const* buffers)
{
    call ("readAudioSamples " + std::to_string (samplePosition) + " " + std::to_string (samplesPerChannel));
    std::unique_lock<std::mutex> lock (readerLock);
    auto found = std::find_if (audioReaders.begin(), audioReaders.end(), [ref] (auto& r) { return (void*) r.get() == (void*) ref; });

    if (found == audioReaders.end())
    {
        lock.unlock();
        breach (readThroughDestroyedReader);
        return false;
    }

    auto* source = (*found)->source;

    if (source == nullptr || ! source->accessEnabled)
    {
        lock.unlock();
        breach (readWhileAccessOff);
        return false;
    }

    const auto length = source->channels.empty() ? (int64_t) 0 : (int64_t) source->channels.front().size();

    if (samplePosition < 0 || samplesPerChannel < 0 || samplesPerChannel > length - samplePosition)
        return false;

    for (size_t channel = 0; channel < source->channels.size(); ++channel)
        if (buffers[channel] == nullptr)
            return false;

    for (size_t channel = 0; channel < source->channels.size(); ++channel)
        std::memcpy (buffers[channel], source->channels[channel].data() + samplePosition, (size_t) samplesPerChannel * sizeof (float));

    return true;
}

void SimulatedHost::destroyAudioReader (AudioReaderHostRef ref)
{
    checkMessageThread ("destroyAudioReader");
    call ("destroyAudioReader");

    std::unique_lock<std::mutex> lock (readerLock);
    auto found = std::find_if (audioReaders.begin(), audioReaders.end(), [ref] (auto& r) { return (void*) r.get() == (void*) ref; });

    if (found == audioReaders.end())
    {
        lock.unlock();
        breach (readThroughDestroyedReader);
        return;
    }

    audioReaders.erase (found);
}

//==============================================================================
int64_t SimulatedHost::getArchiveSize (ArchiveReaderHostRef ref)
{
    call ("getArchiveSize");
    checkMessageThread ("getArchiveSize");

    if (archive == nullptr || (void*) ref != (void*) archive.get())
        return 0;

    return (int64_t) archive->bytes.size();
}

bool SimulatedHost::readBytesFromArchive (ArchiveReaderHostRef ref, int64_t position, int64_t length, uint8_t* buffer)
{
    checkMessageThread ("readBytesFromArchive");
    call ("readBytesFromArchive " + std::to_string (position) + " " + std::to_string (length));

    if (archive == nullptr || (void*) ref != (void*) archive.get())
        return false;

    const auto size = (int64_t) archive->bytes.size();

    if (position < 0 || length < 0 || length > size - position)
        return false;

    if (failReadsAt >= 0 && position + length > failReadsAt)
    {
        const auto good = std::max<int64_t> (0, failReadsAt - position);
        std::memcpy (buffer, archive->bytes.data() + position, (size_t) good);
        std::memset (buffer + good, 0, (size_t) (length - good));
        return false;
    }

    std::memcpy (buffer, archive->bytes.data() + position, (size_t) length);
    return true;
}

bool SimulatedHost::writeBytesToArchive (ArchiveWriterHostRef ref, int64_t position, int64_t length, const uint8_t* buffer)
{
    checkMessageThread ("writeBytesToArchive");
    call ("writeBytesToArchive " + std::to_string (position) + " " + std::to_string (length));

    if (archive == nullptr || (void*) ref != (void*) archive.get() || position < 0 || length < 0)
        return false;

    if (failWritesAt >= 0 && position + length > failWritesAt)
        return false;

    auto& bytes = archive->bytes;

    if ((int64_t) bytes.size() < position + length)
        bytes.resize ((size_t) (position + length));

    std::memcpy (bytes.data() + position, buffer, (size_t) length);
    return true;
}

void SimulatedHost::notifyDocumentArchivingProgress (float value)
{
    checkMessageThread ("notifyDocumentArchivingProgress");
    std::ostringstream text;
    text << "archivingProgress " << value;
    call (text.str());
}

void SimulatedHost::notifyDocumentUnarchivingProgress (float value)
{
    checkMessageThread ("notifyDocumentUnarchivingProgress");
    std::ostringstream text;
    text << "unarchivingProgress " << value;
    call (text.str());
}

//==============================================================================
bool SimulatedHost::isMusicalContextContentAvailable (MusicalContextHostRef ref, ARAContentType type)
{
    call ("isMusicalContextContentAvailable " + std::to_string ((int) type));
    checkMessageThread ("isMusicalContextContentAvailable");
    auto* context = findContext (ref);

    if (context == nullptr)
        return false;

    return type == kARAContentTypeTempoEntries ? context->emptyContentAvailable || ! context->tempo.empty()
         : type == kARAContentTypeBarSignatures ? context->emptyContentAvailable || ! context->bars.empty() : false;
}

ContentReaderHostRef SimulatedHost::createMusicalContextContentReader (MusicalContextHostRef ref, ARAContentType type,
                                                                       const ARAContentTimeRange*)
{
    checkMessageThread ("createMusicalContextContentReader");
    call ("createMusicalContextContentReader " + std::to_string ((int) type));
    auto* context = findContext (ref);

    if (context == nullptr || (type != kARAContentTypeTempoEntries && type != kARAContentTypeBarSignatures))
        return nullptr;

    auto reader = std::make_unique<ContentReaderRecord>();
    reader->type = type;
    reader->context = context;
    reader->tempo = context->tempo;
    reader->bars = context->bars;
    reader->claimed = type == kARAContentTypeTempoEntries ? context->claimedTempoCount : context->claimedBarCount;
    ++context->readersMade;

    std::lock_guard<std::mutex> lock (readerLock);
    contentReaders.push_back (std::move (reader));
    return reinterpret_cast<ContentReaderHostRef> (contentReaders.back().get());
}

int32_t SimulatedHost::getContentReaderEventCount (ContentReaderHostRef ref)
{
    call ("getContentReaderEventCount");
    checkMessageThread ("getContentReaderEventCount");
    std::unique_lock<std::mutex> lock (readerLock);

    for (auto& reader : contentReaders)
        if ((void*) reader.get() == (void*) ref)
            return reader->size();

    lock.unlock();
    breach (contentReaderReadAfterDestroyed);
    return 0;
}

const void* SimulatedHost::getContentReaderDataForEvent (ContentReaderHostRef ref, int32_t index)
{
    call ("getContentReaderDataForEvent " + std::to_string (index));
    checkMessageThread ("getContentReaderDataForEvent");
    std::unique_lock<std::mutex> lock (readerLock);

    for (auto& reader : contentReaders)
    {
        if ((void*) reader.get() != (void*) ref)
            continue;

        if (index < 0 || index >= reader->size())
        {
            lock.unlock();
            breach (contentReaderIndexOutOfRange);
            return nullptr;
        }

        if (reader->context != nullptr)
            ++reader->context->eventsFetched;
        return reader->eventAt (index);
    }

    lock.unlock();
    breach (contentReaderReadAfterDestroyed);
    return nullptr;
}

void SimulatedHost::destroyContentReader (ContentReaderHostRef ref)
{
    checkMessageThread ("destroyContentReader");
    call ("destroyContentReader");
    std::unique_lock<std::mutex> lock (readerLock);
    auto found = std::find_if (contentReaders.begin(), contentReaders.end(), [ref] (auto& r) { return (void*) r.get() == (void*) ref; });

    if (found == contentReaders.end())
    {
        lock.unlock();
        breach (contentReaderReadAfterDestroyed);
        return;
    }

    contentReaders.erase (found);
}

//==============================================================================
void SimulatedHost::notifyAudioSourceAnalysisProgress (AudioSourceHostRef ref, AnalysisProgressState state, float value)
{
    call ("analysisProgress " + std::to_string ((int) state) + " " + std::to_string (value));
    if (! checkNotifying ("notifyAudioSourceAnalysisProgress"))
        return;

    auto* source = findSource (ref);
    const auto id = source != nullptr ? source->persistentId : std::string ("unknown");
    std::lock_guard<std::mutex> lock (logLock);
    progress[id].emplace_back (state, value);
}

void SimulatedHost::notifyAudioSourceContentChanged (AudioSourceHostRef ref, ContentUpdateScopes scopes)
{
    if (! checkNotifying ("notifyAudioSourceContentChanged"))
        return;

    auto* source = findSource (ref);
    call ("contentChanged source " + (source != nullptr ? source->persistentId : std::string ("unknown")) + " " + describe (scopes));
}

void SimulatedHost::notifyAudioModificationContentChanged (AudioModificationHostRef ref, ContentUpdateScopes scopes)
{
    if (! checkNotifying ("notifyAudioModificationContentChanged"))
        return;

    std::string id = "unknown";

    for (auto& modification : modifications)
        if ((void*) modification.get() == (void*) ref)
            id = modification->persistentId;

    call ("contentChanged modification " + id + " " + describe (scopes));
}

void SimulatedHost::notifyPlaybackRegionContentChanged (PlaybackRegionHostRef ref, ContentUpdateScopes scopes)
{
    if (! checkNotifying ("notifyPlaybackRegionContentChanged"))
        return;

    std::string id = "unknown";

    for (auto& region : regions)
        if ((void*) region.get() == (void*) ref)
            id = region->modification->persistentId + "@" + std::to_string (region->plugIn->getStartInPlaybackTime());

    call ("contentChanged region " + id + " " + describe (scopes));
}

void SimulatedHost::notifyDocumentDataChanged()
{
    if (checkNotifying ("notifyDocumentDataChanged"))
        call ("documentDataChanged");
}

//==============================================================================
void SimulatedHost::requestStartPlayback()
{
    checkMessageThread ("requestStartPlayback");
    call ("requestStartPlayback");
}

void SimulatedHost::requestStopPlayback()
{
    checkMessageThread ("requestStopPlayback");
    call ("requestStopPlayback");
}

void SimulatedHost::requestSetPlaybackPosition (double timePosition)
{
    checkMessageThread ("requestSetPlaybackPosition");
    call ("requestSetPlaybackPosition " + std::to_string (timePosition));
}

void SimulatedHost::requestSetCycleRange (double startTime, double duration)
{
    checkMessageThread ("requestSetCycleRange");
    call ("requestSetCycleRange " + std::to_string (startTime) + " " + std::to_string (duration));
}

void SimulatedHost::requestEnableCycle (bool enable)
{
    checkMessageThread ("requestEnableCycle");
    call (std::string ("requestEnableCycle ") + (enable ? "on" : "off"));
}

//==============================================================================
void SimulatedHost::call (const std::string& text)
{
    std::lock_guard<std::mutex> lock (logLock);
    calls.push_back (text);
}

void SimulatedHost::breach (const std::string& rule)
{
    {
        std::lock_guard<std::mutex> lock (logLock);
        breaches.push_back (rule);
    }

    ADD_FAILURE() << "host rule broken: " << rule;
}

void SimulatedHost::checkMessageThread (const char* callName)
{
    if (std::this_thread::get_id() != messageThread)
        breach (std::string (callOffMessageThread) + " (" + callName + ")");
}

bool SimulatedHost::checkNotifying (const char* callName)
{
    checkMessageThread (callName);

    if (notifying)
        return true;

    breach (std::string (notificationOutsideModelUpdates) + " (" + callName + ")");
    return false;
}

void SimulatedHost::checkNoReaderOpenFor (const HostSource* source, const char* rule)
{
    bool open = false;
    {
        std::lock_guard<std::mutex> lock (readerLock);
        open = std::any_of (audioReaders.begin(), audioReaders.end(), [source] (auto& r) { return r->source == source; });
    }

    if (open)
        breach (rule);
}

HostSource* SimulatedHost::findSource (AudioSourceHostRef ref) const
{
    for (auto& source : sources)
        if ((void*) source.get() == (void*) ref)
            return source.get();

    return nullptr;
}

HostContext* SimulatedHost::findContext (MusicalContextHostRef ref) const
{
    for (auto& context : contexts)
        if ((void*) context.get() == (void*) ref)
            return context.get();

    return nullptr;
}

std::vector<std::string> SimulatedHost::getCalls() const
{
    std::lock_guard<std::mutex> lock (logLock);
    return calls;
}

void SimulatedHost::clearCalls()
{
    std::lock_guard<std::mutex> lock (logLock);
    calls.clear();
}

std::vector<std::string> SimulatedHost::getBreaches() const
{
    std::lock_guard<std::mutex> lock (logLock);
    return breaches;
}

std::map<std::string, std::vector<std::pair<AnalysisProgressState, float>>> SimulatedHost::getProgress() const
{
    std::lock_guard<std::mutex> lock (logLock);
    return progress;
}

int SimulatedHost::getOpenAudioReaderCount() const
{
    std::lock_guard<std::mutex> lock (readerLock);
    return (int) audioReaders.size();
}

} // namespace kaloret::ara::test
