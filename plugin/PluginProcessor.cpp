/*
 * Runs one plug-in instance in two modes, told apart by whether a document controller is present.
 * In the plain mode the instance owns one editing document; under ARA the documents belong to the
 * controller's tracks and the work goes to the ARA helpers. The plain document is built with its
 * format and block state on the message side, then published under the write side of stateLock,
 * while processBlock holds the read side for a whole block. A block becomes a HostPosition and
 * pieces of at most the prepared size; each piece updates the transport, restarts strayed slots
 * and renders. What the audio thread must not do itself waits for the timer.
 */
#include "plugin/PluginProcessor.h"

#include "engine/document/DocumentRenderCounts.h"
#include "engine/document/HostTempoRegistry.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/ProjectIdentifierRegistry.h"
#include "engine/document/TrackChooserRegistry.h"
#include "files/SerializationInputStream.h"
#include "files/SerializationOutputStream.h"
#include "platform/WrapperKind.h"
#include "platform/ara/EditorRenderer.h"
#include "platform/ara/EditorView.h"
#include "platform/ara/PlaybackRenderer.h"
#include "plugin/ARADocumentController.h"
#include "plugin/ARATrack.h"
#include "plugin/PluginEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kaloret
{

namespace
{
// How far a block may start from where the last one ended before it counts as a jump.
constexpr juce::int64 jumpTolerance = 10;
// The message-thread steps the audio thread leaves behind (a preview reset at a host start).
constexpr int serviceIntervalMs = 20;

bool isAax() noexcept
{
    return getWrapperKind() == WrapperKind::aax;
}

/** The position a block's piece starts at, offset samples into the block. */
PluginProcessor::HostPosition advanced (const PluginProcessor::HostPosition& position, int offset, double rate)
{
    // At 48000 Hz and 120 BPM, an offset of 512 from raw sample -100 gives raw and clamped
    // position 412, about 0.0086 seconds, and quarters moved on by 512 / 48000 * 120 / 60, about
    // 0.0213. The quarters move by the full offset even where the sample position is clamped at
    // zero.
    auto moved = position;
    if (offset == 0)
        return moved;

    const double seconds = (double) offset / rate;
    moved.rawSamples += offset;
    moved.samples = std::max<juce::int64> (0, moved.rawSamples);
    moved.seconds = (double) moved.samples / rate;
    moved.quarters += seconds * moved.tempo / 60.0;
    return moved;
}
} // namespace

//==============================================================================
juce::AudioProcessor::BusesProperties PluginProcessor::makeBuses()
{
    // Stereo is only the default; isBusesLayoutSupported also lets a host choose mono.
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// The extensions base gets getHostKind() directly and not the hostKind member, because bases are
// constructed before members and hostKind would still be unset.
PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (makeBuses()),
      PluginVST3Extensions (*this, getHostKind()),
      hostKind (getHostKind())
{
    // The host may build the processor on a thread of its own.
    const juce::MessageManagerLock messageThread;
    // Made before any session can exist and reset last in the destructor, so a document of this
    // instance lives wholly within its lifetime.
    shared.emplace();
    PluginEditor::installTrackChooserViews();

    if (isAax())
    {
        // Carries no sound setting: notifyHostOfStateChange flips it between its two possible
        // values, 0 and 1, so the host sees a parameter change and knows there is something to
        // save.
        auto parameter = std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "saveNotificationDummy", 1 }, "Save Notification Dummy",
            juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f, 1.0f), 0.0f,
            juce::AudioParameterFloatAttributes().withLabel ({}).withCategory (juce::AudioProcessorParameter::genericParameter));
        // addParameter takes ownership, so this is a borrowed pointer. Outside AAX it stays null,
        // and notifyHostOfStateChange picks its way of telling the host by that.
        saveNotification = parameter.get();
        addParameter (parameter.release());
    }

    startTimer (serviceIntervalMs);
}

PluginProcessor::~PluginProcessor()
{
    const juce::MessageManagerLock messageThread;
    // What the host still holds of the extensions must find no processor from here on.
    detachFromProcessor();
    // No tick may run once the session it works on starts to go, so the timer stops before
    // deleteSession.
    stopTimer();
    deleteSession();
    shared.reset();
}

void PluginProcessor::timerCallback()
{
    // Under ARA the tick only prepares blocks; the tempo record and the preview reset below
    // concern the plain instance's document.
    if (getDocumentController() != nullptr)
    {
        prepareAraBlocks();
        return;
    }

    recordFirstBlockTempo();

    // Read without stateLock: the audio thread only reads this pointer, and the code that swaps it
    // runs on the message side, as this does.
    if (auto* instance = editingInstance.get())
        instance->document.applyRequestedPreviewReset();
}

//==============================================================================
void PluginProcessor::ensureSession()
{
    // Makes the plain instance at most once, so callers may ask whenever they need it. Under ARA
    // nothing is made, which is why editingInstance can still be null afterwards and callers check
    // it.
    if (editingInstance != nullptr || getDocumentController() != nullptr)
        return;

    auto instance = std::make_unique<PluginBase> (false, this);
    // updateTrackProperties may have come before there was a session; the name, colour, index and
    // project id it remembered are applied from here on.
    instance->setTrackName (trackName);

    // The top byte is the alpha: 0xFF336699 leaves 0xFF and is taken, while 0x00336699 leaves 0
    // and counts as no colour given.
    if ((trackColour >> 24) != 0 && trackColour != instance->trackColour)
    {
        instance->trackColour = trackColour;
        refreshTransferFilesPanelAsync (instance->document);
    }

    auto* manager = MainComponentManager::getInstance();
    if (isGarageBandOrLogic (hostKind) || isAax())
    {
        // These hosts number no tracks: the instance follows the highest number in use.
        int highest = -1;
        // The new document is left out so that its own index can't win. With others at 2 and 5 it
        // gets 5; with no others highest stays -1 and the instance keeps its index.
        if (manager != nullptr)
            manager->forEachDocumentExcept (&instance->document, [&highest] (DocumentCore& document)
            {
                if (document.pluginBase != nullptr)
                    highest = std::max (highest, document.pluginBase->getTrackIndex());
            });

        if (highest != -1 && highest != instance->trackIndex)
            instance->trackIndex = highest;
    }
    else if (trackIndex != -1 && trackIndex != instance->trackIndex)
    {
        instance->trackIndex = trackIndex;
    }

    // Settled before the document joins the track chooser, so it is added under its final project.
    // An empty id leaves the project the instance was built with.
    setProjectIdentifier (*instance, documentId);
    addDocumentToTrackChooser (instance->project, instance->document, instance->trackIndex);

    // Everything the audio thread will need, before it can see the instance: the format,
    // and the block state, whose map node is made here and only linked in under the lock.
    applyFormat (instance->document);
    std::map<const DocumentCore*, BlockState> newState;
    newState.try_emplace (&instance->document);

    {
        // Waits for a running block to finish. merge relinks the ready node without allocating,
        // and state and instance go in under one lock, so a block finds both or neither.
        const juce::ScopedWriteLock swapping (stateLock);
        blockStates.merge (newState);
        editingInstance = std::move (instance);
    }

    if (manager != nullptr)
        manager->refreshAllTrackPanels();
}

void PluginProcessor::deleteSession()
{
    // Both are declared outside the locked scope, so the lock covers only the moves and the
    // document is destroyed after it is released; the audio thread never waits for that. Blocks
    // arriving later find no instance and leave the buffer as it is.
    std::unique_ptr<PluginBase> leaving;
    decltype (blockStates)::node_type leavingState;
    {
        const juce::ScopedWriteLock swapping (stateLock);
        leaving = std::move (editingInstance);
        if (leaving != nullptr)
            leavingState = blockStates.extract (&leaving->document);
    }

    if (leaving == nullptr)
        return;

    // The chooser must let go of the document while it still exists.
    removeDocumentFromTrackChooser (leaving->project, leaving->document);
    leaving.reset();
}

void PluginProcessor::setProjectIdentifier (PluginBase& instance, const juce::String& id)
{
    // An empty id means that the host named none, so the present project stays. The same id
    // returns early too, which spares hosts that repeat their track properties the whole refresh
    // below.
    if (id.isEmpty() || id == instance.documentId)
        return;

    instance.documentId = id;
    // Kept because the tempo record has to be moved from the old project to the new one after the
    // pointer has changed.
    const auto* previous = instance.project;
    instance.project = ProjectIdentifierRegistry::findOrCreate (id);
    instance.document.projectIdentifier = instance.project;

    // The tempo record and the chooser entry move first; the loop, the panel and the editors are
    // refreshed afterwards, when the new project already has them.
    moveHostTempoRecord (previous, instance.project);
    TrackChooserRegistry::moveDocumentToProject (instance.document, instance.project);
    instance.document.projectIdentifierChanged();
    instance.reapplyHostLoop();
    instance.document.refreshTrackPanel();
    instance.document.refreshAllEditors();
}

// Looks up without inserting, so it never allocates on the audio thread, and gives null for a
// document without state. On the plain path the caller must hold stateLock for as long as it uses
// the pointer.
PluginProcessor::BlockState* PluginProcessor::getBlockState (const DocumentCore& document) noexcept
{
    const auto found = blockStates.find (&document);
    return found != blockStates.end() ? &found->second : nullptr;
}

//==============================================================================
void PluginProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    // The rate is a divisor and the block size a loop step further down, so neither may be zero: a
    // rate of 0 becomes 44100 and a size of 0 becomes 1.
    preparedSampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    preparedBlockSize = std::max (1, maximumBlockSize);

    // With no session yet, the format just waits in the prepared members, and ensureSession
    // applies it to the document it builds.
    if (getDocumentController() != nullptr)
        prepareAraFormat();
    else if (auto* instance = editingInstance.get())
        applyFormat (instance->document);

    // Takes the slots' output where the host's own audio is to be heard. It is sized here so that
    // blocks needn't allocate, and processBlock never makes a piece longer than it.
    scratch.setSize (2, preparedBlockSize, false, false, true);
}

void PluginProcessor::applyFormat (MainComponent& document)
{
    // Any layout above one output channel counts as stereo; processPlainPiece uses the same test
    // when it follows the channel count.
    const bool stereo = getTotalNumOutputChannels() > 1;
    const double rate = preparedSampleRate;

    // The document resizes its FIFOs and follows the rate here, on the message thread;
    // blocks only compare.
    if (! (document.sampleRate == rate) || document.hostBlockSize != preparedBlockSize || document.stereoOutput != stereo)
        document.setPlaybackFormat (preparedBlockSize, rate, stereo);
}

void PluginProcessor::releaseResources()
{
    if (auto* instance = editingInstance.get())
        instance->document.releaseResources();
}

void PluginProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    // AAX has its document's flag set here, because syncToHostTransport skips it for that wrapper.
    // Elsewhere the plain document gets it at its next synced block, from the base class's
    // isNonRealtime(), so the base call below must happen in every case.
    if (getDocumentController() != nullptr)
        setAraNonRealtime (isNonRealtime);
    else if (isAax())
        if (auto* instance = editingInstance.get())
            instance->document.realtimeRendering = ! isNonRealtime;

    juce::AudioProcessor::setNonRealtime (isNonRealtime);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    // Mono in with stereo out is accepted elsewhere but refused under AAX, where both sides must
    // match.
    if (isAax() && layouts.getMainInputChannelSet() != output)
        return false;

    return true;
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    // A host may open the editor before it restores any state, so the document to show is made
    // here if need be.
    ensureSession();

    MainComponent* document = nullptr;
    if (auto* controller = getAraDocumentController())
    {
        ARATrack* track = nullptr;
        // The editor renderer is asked first and gets a new track when it names none; the editor
        // view comes second and falls back to the default track. With neither role, the document
        // stays null and the editor opens without one.
        if (auto* renderer = getEditorRenderer())
        {
            track = findTrackForEditorRenderer();
            if (track == nullptr)
                track = controller->createTrackForEditorRenderer (renderer);
        }
        else if (getEditorView() != nullptr)
        {
            track = findTrackForEditorView();
            if (track == nullptr)
                track = controller->getDefaultTrack();
        }

        document = track != nullptr ? &track->document : nullptr;
    }
    else if (editingInstance != nullptr)
    {
        document = &editingInstance->document;
    }

    return new PluginEditor (*this, document);
}

//==============================================================================
void PluginProcessor::didBindToARA()
{
    ensureSession();
}

ARADocumentController* PluginProcessor::getAraDocumentController() const noexcept
{
    // Null outside ARA; the track lookups below and createEditor rely on this to leave early or to
    // take the plain path.
    auto* controller = getDocumentController();
    return controller != nullptr ? ARADocumentController::of (*controller) : nullptr;
}

ARATrack* PluginProcessor::findTrackForEditorRenderer() const
{
    auto* controller = getAraDocumentController();
    auto* renderer = getEditorRenderer();
    if (controller == nullptr || renderer == nullptr)
        return nullptr;

    // Region sequences stand for tracks, so the first one decides directly. Only without them is
    // the track derived from the sequence that holds the first playback region.
    if (! renderer->getRegionSequences().empty())
        return controller->findTrack (renderer->getRegionSequences().front());

    if (! renderer->getPlaybackRegions().empty())
        return controller->findTrack (renderer->getPlaybackRegions().front()->getRegionSequence());

    return nullptr;
}

ARATrack* PluginProcessor::findTrackForPlaybackRenderer() const
{
    auto* controller = getAraDocumentController();
    auto* renderer = getPlaybackRenderer();
    if (controller == nullptr || renderer == nullptr || renderer->getPlaybackRegions().empty())
        return nullptr;

    return controller->findTrack (renderer->getPlaybackRegions().front()->getRegionSequence());
}

ARATrack* PluginProcessor::findTrackForEditorView() const
{
    auto* controller = getAraDocumentController();
    auto* view = getEditorView();
    if (controller == nullptr || view == nullptr)
        return nullptr;

    // Exactly one selected sequence names the track. With none or several the choice isn't clear,
    // so the controller's first track is used, or null when it has no tracks.
    const auto& selected = view->getViewSelection().regionSequences;
    if (selected.size() == 1)
        return controller->findTrack (selected.front());

    const auto tracks = controller->collectTracks();
    return tracks.empty() ? nullptr : tracks.front();
}

void PluginProcessor::updateTrackProperties (const juce::AudioProcessor::TrackProperties& properties)
{
    // The framework's properties supply only a name and a colour here; index and documentID keep
    // the defaults of the struct.
    kaloret::TrackProperties given;
    given.name = properties.name;
    given.colour = properties.colour.getARGB();
    updateTrackProperties (given);
}

void PluginProcessor::updateTrackProperties (const kaloret::TrackProperties& properties)
{
    const juce::MessageManagerLock messageThread;
    const bool hasColour = (properties.colour >> 24) != 0;

    // A live plain instance takes the values at once. They are also remembered below, since
    // ensureSession may build a session later, for instance after setStateInformation has deleted
    // this one.
    if (auto* instance = editingInstance.get(); instance != nullptr && ! instance->isAraTrack)
    {
        instance->setTrackName (properties.name);

        if (properties.index != -1 && properties.index != instance->trackIndex)
        {
            instance->trackIndex = properties.index;
            // The chooser's host order follows; the row keeps it when the project changes.
            if (auto* chooser = TrackChooserRegistry::find (instance->project))
                chooser->setHostTrackIndex (instance->document, properties.index);
        }

        if (hasColour && properties.colour != instance->trackColour)
        {
            instance->trackColour = properties.colour;
            refreshTransferFilesPanelAsync (instance->document);
            if (auto* manager = MainComponentManager::getInstance())
                manager->refreshAllTrackPanels();
        }

        setProjectIdentifier (*instance, properties.documentID);
    }

    // Values the host left out (an empty text, -1, a fully transparent colour) don't wipe out what
    // an earlier call gave.
    if (properties.name.isNotEmpty())
        trackName = properties.name;
    if (hasColour)
        trackColour = properties.colour;
    if (properties.index != -1)
        trackIndex = properties.index;
    if (properties.documentID.isNotEmpty())
        documentId = properties.documentID;
}

void PluginProcessor::notifyHostOfStateChange()
{
    if (saveNotification != nullptr)
    {
        // The value must differ from the last one to count as a change, so it alternates: 0, 1, 0
        // and so on.
        const float value = saveNotificationValue < 0.5f ? 1.0f : 0.0f;
        saveNotification->setValueNotifyingHost (value);
        saveNotificationValue = value;
        return;
    }

    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const juce::MessageManagerLock messageThread;
    // Emptied first, so that an instance with nothing to save hands back an empty block and not
    // the caller's old content.
    destination.reset();

    if (getDocumentController() != nullptr)
    {
        writeAraState (destination);
        return;
    }

    auto* instance = editingInstance.get();
    if (instance == nullptr || instance->isAraTrack)
        return;

    auto& document = instance->document;
    {
        juce::MemoryOutputStream target (destination, false);
        // The three parts follow each other in one stream, and setStateInformation reads them in
        // this order; a change to one side needs the same change on the other. The inner scope
        // ends the streams before the function returns, which leaves the block at its final size.
        SerializationOutputStream container (target);
        document.writeState (container);
        writeTrackChooserSettings (instance->project, document, container);
        HostTempoRegistry::writeRecord (instance->project, container);
        container.flush();
    }

    // The host keeps what was just written: the project is saved as far as we can tell.
    document.changed = false;
    // Once a state has been saved or loaded, the next restore in GarageBand or Logic replaces this
    // instance and doesn't read into it.
    instance->stateExchanged = true;
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::MessageManagerLock messageThread;
    ensureSession();

    if (data == nullptr || sizeInBytes <= 0)
        return;

    if (getDocumentController() != nullptr)
    {
        readAraState (data, sizeInBytes);
        return;
    }

    if (editingInstance == nullptr || editingInstance->isAraTrack)
        return;

    if (isGarageBandOrLogic (hostKind))
    {
        // Forgotten here so that a session rebuilt below doesn't take over the earlier track name.
        trackName = {};

        // These hosts hand a saved state back to an instance that lives on: it starts afresh.
        // The documents are built and deleted outside the state lock; only the swap is inside.
        if (editingInstance->stateExchanged)
        {
            // Copied, because deleteSession destroys the instance that holds it. Putting it into
            // documentId makes ensureSession place the new document in the same project.
            const auto keptId = editingInstance->documentId;
            deleteSession();

            documentId = keptId;
            ensureSession();
            if (editingInstance == nullptr)
                return;
        }
    }

    // Taken only now: references from before the rebuild above would point into the deleted
    // instance.
    auto& instance = *editingInstance;
    auto& document = instance.document;

    // Reads straight from the host's memory without a copy, so everything must be read before this
    // function returns.
    juce::MemoryInputStream source (data, (size_t) sizeInBytes, false);
    SerializationInputStream container (source);
    if (container.isDamaged())
    {
        // The damaged data is left unread and the document stays as it was; the flag leaves the
        // message for later.
        document.pendingDamagedMessage = true;
        return;
    }

    // Each part is read only if the one before it succeeded, since a failed read leaves the stream
    // at no known place for the next.
    if (document.readState (container, {}))
        if (restoreTrackChooserSettings (instance.project, document, container))
            HostTempoRegistry::readRecord (instance.project, container);

    instance.stateExchanged = true;
}

//==============================================================================
PluginProcessor::HostPosition PluginProcessor::readHostPosition (int) const
{
    // Every value the host doesn't report keeps its default from HostPosition, and without a play
    // head or a position the defaults are returned whole.
    HostPosition position;
    auto* head = getPlayHead();
    if (head == nullptr)
        return position;

    const auto info = head->getPosition();
    if (! info.hasValue())
        return position;

    if (const auto bpm = info->getBpm())
        position.tempo = *bpm;
    if (const auto signature = info->getTimeSignature())
    {
        position.numerator = signature->numerator;
        position.denominator = signature->denominator;
    }
    if (const auto samples = info->getTimeInSamples())
        position.rawSamples = *samples;
    // Raw positions can be negative in a pre-roll. Raw -4800 gives sample 0 and 0 seconds, while
    // rawSamples keeps -4800 for the jump test and for the samples to skip.
    position.samples = std::max<juce::int64> (0, position.rawSamples);
    position.seconds = (double) position.samples / preparedSampleRate;
    if (const auto quarters = info->getPpqPosition())
        position.quarters = *quarters;
    if (const auto barStart = info->getPpqPositionOfLastBarStart())
        position.barStartQuarters = *barStart;
    position.playing = info->getIsPlaying();
    position.recording = info->getIsRecording();
    if (const auto loop = info->getLoopPoints())
    {
        position.loopStartQuarters = loop->ppqStart;
        position.loopEndQuarters = loop->ppqEnd;
    }
    position.looping = info->getIsLooping();
    return position;
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (getDocumentController() != nullptr)
    {
        // The documents belong to the controller's tracks: no state lock.
        const int length = buffer.getNumSamples();
        if (length <= 0)
            return;

        const auto position = readHostPosition (length);
        // With a prepared size of 512, a block of 1200 goes in pieces of 512, 512 and 176. Each
        // wraps the host's channel pointers without copying, and its position is worked out from
        // the one read for the whole block.
        const int piece = std::max (1, preparedBlockSize);
        for (int offset = 0; offset < length; offset += piece)
        {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset,
                                           std::min (piece, length - offset));
            processAraBlock (part, advanced (position, offset, preparedSampleRate));
        }
        return;
    }

    // Held until the block ends, so the instance and its block state can't be taken away while
    // they render. Without an instance the host's audio passes unchanged.
    const juce::ScopedReadLock state (stateLock);
    const int total = buffer.getNumSamples();
    if (editingInstance == nullptr || total <= 0)
        return;

    const auto position = readHostPosition (total);
    sampleFirstBlockTempo (position);

    // The document was prepared for blocks of the prepared size: a longer one goes in pieces.
    const int piece = std::max (1, std::min (preparedBlockSize, scratch.getNumSamples()));
    for (int offset = 0; offset < total; offset += piece)
    {
        const int count = std::min (piece, total - offset);
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, count);
        processPlainPiece (part, advanced (position, offset, preparedSampleRate));
    }
}

void PluginProcessor::sampleFirstBlockTempo (const HostPosition& position)
{
    bool recorded = false;
    {
        // Held over both calls, so the entry can't change between the test for it and the read.
        const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
        // hasEntry takes the read lock again, which the framework's lock allows.
        const auto* project = editingInstance->project;
        if (HostTempoRegistry::hasEntry (project))
            recorded = HostTempoRegistry::getEntry (project).recorded;
    }

    // While a sample waits for the timer it isn't overwritten, so the timer never mixes the values
    // of two blocks.
    if (recorded || firstTempoPending.load())
        return;

    // The record and its grid are built on the message thread: that allocates.
    firstTempo = position.tempo;
    firstNumerator = position.numerator;
    firstDenominator = position.denominator;
    firstTempoPending = true;
}

void PluginProcessor::recordFirstBlockTempo()
{
    if (! firstTempoPending.load())
        return;

    // The flag stays set without a session, so a later tick tries again.
    auto* instance = editingInstance.get();
    if (instance == nullptr)
        return;

    const auto* project = instance->project;
    bool made = false;
    {
        const juce::ScopedWriteLock writing (HostTempoRegistry::getLock());
        auto& record = HostTempoRegistry::getEntry (project);
        // Tested again under the write lock, because another instance of the project or a loaded
        // state may have made the record since the block took its sample.
        if (! record.recorded)
        {
            HostPositionSample sample;
            sample.tempo = firstTempo.load();
            sample.numerator = firstNumerator.load();
            sample.denominator = firstDenominator.load();
            sample.automatic = true;
            record.recorded = true;
            record.samples = { sample };
            buildHostBeatGrid (project);
            made = true;
        }
    }

    // Cleared after the values were read, which frees them for the audio thread. The loops are
    // refreshed once the write lock is gone, and only if this call made the record.
    firstTempoPending = false;
    if (made)
        refreshProjectHostLoops (project);
}

void PluginProcessor::processPlainPiece (juce::AudioBuffer<float>& buffer, const HostPosition& position)
{
    auto& instance = *editingInstance;
    auto& document = instance.document;
    const int numSamples = buffer.getNumSamples();
    const double rate = preparedSampleRate;

    // While playing, the shown position lags by the output latency to match what is heard: 2.0
    // seconds with 0.1 of latency shows 1.9, and never less than 0. When stopped, the host's
    // position is shown as it is.
    float playPosition = (float) position.seconds;
    if (position.playing)
        playPosition = (float) std::max (0.0, position.seconds - outputLatencySeconds.load());
    instance.setHostPlayPosition (playPosition);
    instance.setHostLoop (position.loopStartQuarters, position.loopEndQuarters, position.looping);
    instance.setHostTempo (position.tempo, position.numerator, position.denominator);

    if (document.hostDrivenTransport)
    {
        if (auto* blockState = getBlockState (document))
        {
            // Compared first, so the document is told only of a real start or stop and not once
            // per piece.
            if ((document.playing.load() == 1) != position.playing)
                document.setHostPlaying (position.playing);
            blockState->wasPlaying = position.playing;
            syncToHostTransport (numSamples, position, document);
        }
    }

    restartStrayedSlots (document, position, numSamples);

    // The format was applied on the message thread; a block only follows the channel count.
    const bool stereo = getTotalNumOutputChannels() > 1;
    if (document.stereoOutput != stereo)
        document.stereoOutput = stereo;

    // While the host's audio is being recorded, no slot renders in this piece; a stopped transport
    // ends the recording.
    if (document.hostTransferRecording.load())
    {
        if (! position.playing)
            document.stopHostRecording();
        else
            document.recordHostBlock (buffer, position.seconds, position.quarters, position.tempo,
                                      position.numerator, position.denominator, position.rawSamples, rate);
        return;
    }

    // The piece and a region overlap when each starts no later than the other ends. At 48000 Hz,
    // 512 samples from 1.995 s reach about 2.006 s, so a region from 2.0 to 3.0 s is already in
    // and the piece gets rendered.
    const float t0 = (float) std::max (0.0, position.seconds);
    const float t1 = (float) ((double) numSamples / rate + position.seconds);
    bool inRegion = false;
    {
        const juce::ScopedLock rendering (document.renderLock);
        for (const auto& [start, end] : document.processingRegionsWorking)
            if (start <= t1 && t0 <= end)
            {
                inRegion = true;
                break;
            }
    }

    // The samples before the host's zero: raw -100 in a piece of 512 skips 100, and raw -1000
    // skips all 512, which leaves nothing to render. The first sample after the gap is then sample
    // 0 of the time line.
    const int skipped = position.rawSamples < 0 ? (int) std::min<juce::int64> (numSamples, -position.rawSamples) : 0;
    juce::AudioSourceChannelInfo output (&buffer, 0, numSamples);

    if (inRegion)
    {
        output = juce::AudioSourceChannelInfo (&buffer, skipped, numSamples - skipped);
        if (output.numSamples >= 1)
        {
            // Inside a region the document's sound replaces the host's, so the whole piece is
            // emptied, including the skipped samples.
            buffer.clear();
            document.renderBlock (output, (int) position.samples);
        }
    }
    else
    {
        // The slots keep their pace while the host's audio passes; a pre-roll's samples
        // before the host's zero are not on the time line, so the slots skip them here too.
        const int aside = std::min (numSamples, scratch.getNumSamples()) - skipped;
        if (aside >= 1)
            document.renderBlock (juce::AudioSourceChannelInfo (&scratch, 0, aside), (int) position.samples);
    }

    // When stopped, neither the host's audio nor the slots are heard, only the preview. The slots
    // were still rendered above.
    if (! position.playing)
    {
        buffer.clear();
        document.pullPreviewBlock (output);
    }
}

void PluginProcessor::restartStrayedSlots (MainComponent& document, const HostPosition& position, int numSamples)
{
    const double documentRate = document.sampleRate;
    const juce::ScopedLock rendering (document.renderLock);

    for (auto& [placementId, slot] : document.renderSlots)
    {
        // One piece's length in the slot's own samples, rounded up: 512 at 48000 Hz for a slot at
        // 44100 Hz is 470.4, so 471. It widens the slot's range on both sides, so that a slot is
        // readied before the host reaches it.
        const auto lead = (juce::int64) std::ceil ((double) numSamples / documentRate * slot->sampleRate);
        bool pending, active;
        juce::int64 readPosition, start, end;
        {
            // The values are copied out and the slot's lock is released before a seek is posted,
            // so the two never overlap.
            const juce::ScopedLock locked (slot->lock);
            pending = slot->seekRequest.pending;
            active = slot->positioned;
            readPosition = slot->renderPos;
            start = (juce::int64) slot->startSample - lead;
            end = slot->endSample;
        }

        const auto hostPosition = (juce::int64) std::llround ((double) position.samples / documentRate * slot->sampleRate);
        const bool inside = start <= hostPosition && hostPosition <= end + lead;

        // A slot is sought when it was never positioned, or when it still reads before its range
        // while the host is already inside it. One with a seek pending is left alone, or every
        // piece would post another.
        if (! pending && ((readPosition < start && inside) || ! active))
            document.postSeekRequest (nullptr, placementId, (int) position.samples);
    }
}

void PluginProcessor::syncToHostTransport (int numSamples, const HostPosition& position, MainComponent& document,
                                           const std::vector<const void*>* regions)
{
    // The plain path passes no regions; with regions given, restartHostRegions decides what to
    // restart and is called even without a jump.
    auto* blockState = getBlockState (document);
    if (blockState == nullptr)
        return;

    // Under AAX setNonRealtime writes this flag itself, so it is left alone here.
    if (! isAax())
    {
        const bool realtime = ! isNonRealtime();
        if (document.realtimeRendering.load() != realtime)
            document.realtimeRendering = realtime;
    }

    const auto raw = position.rawSamples;
    // If the last piece began at 48000 with 512 samples, 48512 is expected: 48515 still follows
    // on, while 49000 is a jump.
    const bool followed = std::llabs (raw - blockState->expectedPosition) <= jumpTolerance;
    // A stopped host repeats the same position for block after block; that must not seek each
    // time.
    const bool standingStill = raw == blockState->lastBlockStart && ! position.playing;
    // The first piece for a document has nothing to compare with, so it counts as a jump and gets
    // the slots positioned.
    const bool jumped = blockState->fresh || ! (followed || standingStill);

    // These hosts skip ahead inside one take; any host going back ends it.
    if (jumped && ! blockState->fresh && raw >= 0 && blockState->lastBlockStart != 0
        && (! isGarageBandOrLogic (hostKind) || raw < blockState->lastBlockStart))
        document.stopHostRecording();

    if (regions != nullptr)
        restartHostRegions (*blockState, jumped, *regions, position, document);
    else if (jumped)
        document.postSeekRequest (nullptr, -1, (int) position.samples);

    // Updated last, since the tests above need the values of the previous piece. The pieces of one
    // long block follow on from each other, as advanced moves the raw position by the same count
    // that is added here.
    blockState->fresh = false;
    blockState->lastBlockStart = raw;
    blockState->expectedPosition = raw + numSamples;
}

} // namespace kaloret
