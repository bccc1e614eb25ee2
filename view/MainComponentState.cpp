// The document's stored state: what MainComponent writes of itself into project files,
// plug-in states and host archives, and how it reads itself back. The layout lives in
// files/StoredDocumentState; here the document fills it and applies it.

#include "view/MainComponent.h"

#include "engine/document/TrackChooserRegistry.h"
#include "files/AudioFileFormats.h"
#include "files/StoredDocumentState.h"
#include "files/StoredPath.h"
#include "files/TrackMapSerializer.h"
#include "platform/PathChooser.h"

#include <set>

namespace kaloret
{

namespace
{
// The message box with "Cancel" and "Set Path", and the answer "Set Path" gives.
constexpr int setPathLayout = 3;
constexpr int answerSetPath = 0;
} // namespace

//==============================================================================
void MainComponent::writeSideBarBlock (juce::OutputStream& out)
{
    sideBar.writeToStream (out);
}

void MainComponent::readSideBarBlock (const juce::MemoryBlock& block, int version)
{
    // The block was walked whole when the state was read, so it fits.
    juce::MemoryInputStream in (block, false);
    sideBar.readFromStream (in, version);
}

bool MainComponent::writeState (juce::OutputStream& output)
{
    StoredDocumentState state;
    state.documentId = documentId;
    state.sampleRate = sampleRate;
    state.audioFilePath = audioFilePath;
    state.hasSlotTable = ! hasAraTrack();

    // Clips whose audio is missing wait in the parked slots: they are stored too, so that
    // opening the project reports them again.
    std::set<int> missingPlacements;

    if (state.hasSlotTable)
    {
        std::map<int, const RenderTrackSlot*> stored;
        for (const auto& [id, slot] : renderSlots)
            stored.emplace (id, slot.get());
        for (const auto& [id, slot] : parkedSlots)
            if (slot->isAddedFile && isStoredPathMissing (slot->sourcePath) && stored.emplace (id, slot.get()).second)
                missingPlacements.insert (id);

        for (const auto& [id, slot] : stored)
        {
            StoredDocumentState::Slot s;
            s.placementId = id;
            s.path = slot->sourcePath;
            s.frameSize = slot->frameSize;
            s.hopSize = slot->hopSize;
            s.sampleRate = slot->sampleRate;
            s.clipId = slot->noteModelId;
            s.startSample = slot->startSample;
            s.sourceStartSample = slot->sourceStartSample;
            s.endSample = slot->endSample;
            s.sourceEndSample = slot->sourceEndSample;
            s.leadInSamples = slot->leadInSamples;
            s.tailPad = slot->tailPad;
            s.fadeIn = slot->fadeInAtStart;
            s.fadeOut = slot->fadeOutAtEnd;
            s.ownReader = slot->isAddedFile;
            state.slots.push_back (std::move (s));
        }

        for (const auto& [object, id] : araObjectClipIds)
        {
            const auto name = araObjectNames.find (object);
            state.hostObjectNames.emplace_back (id, name != araObjectNames.end() ? name->second : juce::String());
        }
        for (const auto& [key, id] : clipKeyIds)
            state.clipKeys.emplace_back (key, id);
        for (const auto& entry : hostPlacementIds)
            state.hostPlacementClipIds.push_back (entry.second);
    }

    state.processingRegions = getProcessingRegionsFlat();

    {
        juce::MemoryOutputStream block (state.editModelBlock, false);
        if (! TrackMapSerializer::write (editModel, block, hasAraTrack(), missingPlacements))
            return false;
    }

    state.horizontalZoom = trackPanel.horizontalZoomSlider.getValue();
    state.verticalZoom = trackPanel.verticalZoomSlider.getValue();
    state.amplitudeZoom = trackPanel.amplitudeZoomSlider.getValue();
    state.panelX = trackPanel.getX();
    state.panelY = trackPanel.getY();
    state.colourRelativeToNote = trackPanel.colourRelativeToNote;
    state.initialZoomDone = trackPanel.amplitudeFitted;

    {
        juce::MemoryOutputStream block (state.sideBarBlock, false);
        writeSideBarBlock (block);
    }

    const auto bar = controlBar.getSavedState();
    state.cycle = bar.cycle;
    state.linkedPlayback = bar.linkedPlayback;
    state.noteView = bar.noteView;
    state.volume = bar.volume;

    voiceSettings.getVoiceSettings (state.voices);
    state.lastClipId = lastClipId;
    state.voiceQueueLength = harmonyVoiceCount;
    state.hostStateRestored = araStateRestored;
    state.transferDirectory = transferDirectory;

    return state.write (output);
}

//==============================================================================
std::unique_ptr<juce::AudioFormatReader> MainComponent::openClipFile (const juce::String& path)
{
    if (isStoredPathMissing (path) || path.isEmpty())
        return nullptr;

    if (formatManager.getNumKnownFormats() == 0)
        registerAudioFileFormats (formatManager);

    auto reader = kaloret::openAudioFile (formatManager, juce::File (path));
    if (reader != nullptr && reader->lengthInSamples <= 0)
        reader.reset();
    return reader;
}

std::unique_ptr<juce::AudioFormatReader> MainComponent::findMainReader (juce::String& path, bool askUser)
{
    // A document without main audio has nothing to look for.
    if (path.isEmpty())
        return nullptr;

    auto reader = openClipFile (path);

    for (auto name = getStoredFileName (path); reader == nullptr && askUser;)
    {
        const juce::String message = "Could not find the source audio file:\n\n" + name
                                   + "\n\nYou can set a path where the audio file is located.";
        const auto self = getSafePointer();
        juce::String chosen;

        if (modalPrompt != nullptr)
        {
            if (modalPrompt (setPathLayout, "Error", message) == answerSetPath)
                chosen = (infoWindowPathChooser != nullptr ? *infoWindowPathChooser : getSystemPathChooser())
                             .chooseFile ("Set Path...", formatManager.getWildcardForAllFormats());
        }
        else
        {
            const auto choice = showInfoWindow (setPathLayout, "Error", message, true);
            if (self != nullptr && choice.result == answerSetPath)
                chosen = choice.chosenPath;
        }

        if (self == nullptr || chosen.isEmpty())
            return nullptr;

        path = chosen;
        name = juce::File (chosen).getFileName();
        reader = openClipFile (chosen);
    }

    return reader;
}

juce::AudioFormatReader* MainComponent::findClipReader (bool askUser, bool rebindSlots)
{
    auto path = audioFilePath;
    auto found = findMainReader (path, askUser);
    if (found == nullptr)
        return nullptr;

    audioFilePath = path;
    auto* reader = found.get();
    clipReaders.push_back (std::move (found));

    if (rebindSlots)
    {
        for (auto& [id, slot] : renderSlots)
        {
            if (slot->isAddedFile || slot->getSourceReader() != nullptr)
                continue;

            const juce::ScopedLock locked (slot->lock);
            slot->reader.setReader (reader, true);
            slot->secondReader.setReader (reader, false);
        }
        pendingReaderRetry = false;
    }

    return reader;
}

//==============================================================================
void MainComponent::restoreHostTrackSettings (juce::InputStream& input)
{
    restoreTrackChooserSettings (getProjectIdentifier(), *this, input);
}

bool MainComponent::readState (juce::InputStream& input, const HostObjectTable& hostObjects)
{
    StoredDocumentState state;
    const auto result = state.read (input);

    if (result == StoredDocumentState::ReadResult::newerVersion)
    {
        if (standalone)
            showNewerVersionMessage();
        else
            pendingNewerVersionMessage = true;
        return false;
    }

    if (result == StoredDocumentState::ReadResult::damaged)
    {
        if (standalone)
            loadProjectDamagedMessage();
        else
            pendingDamagedMessage = true;
        return false;
    }

    // A host that hands back the state the document holds causes no reload, except in the
    // hosts that reload a plug-in's state after every save.
    const bool hostReloads = ! standalone && ! hasAraTrack() && isGarageBandOrLogic (hostKind);
    if (! hostReloads && state.documentId == documentId)
        return false;

    //==============================================================================
    // Every reader first: in the standalone program a clip without its audio leaves the
    // document as it was.
    std::set<int> missing;
    for (const auto& s : state.slots)
        if (s.ownReader && isStoredPathMissing (s.path))
            missing.insert (s.placementId);

    auto mainPath = state.audioFilePath;
    std::unique_ptr<juce::AudioFormatReader> mainReader;
    bool mainLooked = false, mainMissing = false;
    std::vector<std::unique_ptr<juce::AudioFormatReader>> ownReaders;
    std::vector<juce::AudioFormatReader*> slotReaders;

    for (const auto& s : state.slots)
    {
        juce::AudioFormatReader* reader = nullptr;

        if (missing.count (s.placementId) != 0)
        {
            slotReaders.push_back (nullptr);
            continue;
        }

        if (s.ownReader && s.path.isNotEmpty())
        {
            ownReaders.push_back (openClipFile (s.path));
            reader = ownReaders.back().get();
        }
        else if (hostObjects.empty() && mainPath.isNotEmpty())
        {
            if (! mainLooked)
            {
                mainLooked = true;
                const auto self = getSafePointer();
                mainReader = findMainReader (mainPath, standalone);
                if (self == nullptr)
                    return false;
                mainMissing = mainReader == nullptr;
            }
            reader = mainReader.get();
        }

        if (standalone && reader == nullptr)
            return false;

        slotReaders.push_back (reader);
    }

    //==============================================================================
    // The state is complete and its audio found: it replaces the document's content.
    // An open correction dialog's preview belongs to the content that goes.
    trackPanel.cancelCorrectionDialogs();
    if (hostReloads)
    {
        trackPanel.clearEditContextAndRefresh();
        // A reload ends an armed host recording, but never one whose file is being written.
        if (! transferRecording.isRecording())
            controlBar.hostTransferButton.setToggleState (false, juce::sendNotificationSync);
        reloadClips();
    }

    // A host track's clips are the host's: its state holds none, and the clips its archive
    // or its analyses brought stay.
    if (! hasAraTrack())
    {
        removeAllClips();
        pendingClips.clear();
    }

    // A sound card that already drives the document keeps its rate: the slots resample to it.
    if (standalone && hostBlockSize <= 0 && state.sampleRate > 0.0)
        sampleRate = state.sampleRate;
    audioFilePath = mainPath;

    {
        const juce::ScopedLock rendering (renderLock);
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);

        for (size_t i = 0; i < state.slots.size(); ++i)
        {
            const auto& s = state.slots[i];
            auto& target = missing.count (s.placementId) != 0 ? parkedSlots : renderSlots;
            if (renderSlots.count (s.placementId) != 0 || parkedSlots.count (s.placementId) != 0)
                continue;

            auto slot = std::make_unique<RenderTrackSlot> (s.frameSize, s.hopSize, s.sampleRate, slotReaders[i], true);
            slot->noteModelId = s.clipId;
            slot->startSample = s.startSample;
            slot->sourceStartSample = s.sourceStartSample;
            slot->endSample = s.endSample;
            slot->sourceEndSample = s.sourceEndSample;
            slot->leadInSamples = std::max (0, s.leadInSamples);
            slot->tailPad = s.tailPad;
            slot->fadeInAtStart = s.fadeIn;
            slot->fadeOutAtEnd = s.fadeOut;
            slot->isAddedFile = s.ownReader;
            slot->sourcePath = s.path;
            slot->resampler.setRatio ((float) (slot->sampleRate / sampleRate));
            target.emplace (s.placementId, std::move (slot));
        }

        for (const auto& [id, name] : state.hostObjectNames)
        {
            const auto object = hostObjects.find (name);
            const void* host = object != hostObjects.end() ? object->second : nullptr;
            if (araObjectClipIds.emplace (host, id).second)
            {
                clipAraObjects.emplace (id, host);
                araObjectNames.emplace (host, name);
            }
        }
        for (const auto& [key, id] : state.clipKeys)
            clipKeyIds.emplace (key, id);
        if (! state.hostPlacementClipIds.empty())
            hostPlacementIds.emplace (nullptr, state.hostPlacementClipIds.front());

        setProcessingRegions (state.processingRegions);

        juce::MemoryInputStream block (state.editModelBlock, false);
        TrackMapSerializer::read (editModel, block, state.version, missing);

        if (! standalone && ! hasAraTrack())
            removeOrphanTracks();
    }

    if (mainReader != nullptr)
        clipReaders.push_back (std::move (mainReader));
    for (auto& reader : ownReaders)
        if (reader != nullptr)
            clipReaders.push_back (std::move (reader));

    pendingMissingTransferReport = ! missing.empty();
    pendingReaderRetry = mainMissing;

    // The view, the side bar and the control bar.
    trackPanel.horizontalZoomSlider.setValue (state.horizontalZoom, juce::dontSendNotification);
    trackPanel.verticalZoomSlider.setValue (state.verticalZoom, juce::dontSendNotification);
    trackPanel.amplitudeZoomSlider.setValue (state.amplitudeZoom, juce::dontSendNotification);
    trackPanel.colourRelativeToNote = state.colourRelativeToNote;
    trackPanel.amplitudeFitted = state.initialZoomDone;

    readSideBarBlock (state.sideBarBlock, state.version);

    controlBar.restoreSavedState ({ state.cycle, state.linkedPlayback, state.noteView, state.volume });
    trackPanel.setDisplayOption (! state.noteView, state.colourRelativeToNote);

    voiceSettings.setVoices (state.voices);
    harmonizerPanel.readVoices();
    lastClipId = std::max (0, state.lastClipId);
    araStateRestored = state.hostStateRestored;
    transferDirectory = state.transferDirectory;

    // The engines follow the voices that were read; the stored queue length is only a hint.
    syncHarmonyVoiceEngines();
    ensureFifoCapacity();

    if (standalone)
        setSourcePlayPosition (nullptr, -1, 0, true, false, false);

    // The zoom is the one just read: the pixel scale of the content before it does not count.
    trackPanel.refreshAfterModelChange (false, false, false);
    trackPanel.validateCurrentClip();
    trackPanel.updateSize();
    trackPanel.rebuildNoteBoxes();
    // The panel scrolls inside its viewport: a stored position beyond its own extent is damaged.
    trackPanel.setTopLeftPosition (juce::jlimit (-trackPanel.getWidth(), 0, state.panelX),
                                   juce::jlimit (-trackPanel.getHeight(), 0, state.panelY));

    addClipAnalyses();
    queueAdditionalAnalyses();
    changed = false;
    triggerAsyncRefresh();
    repaint();
    return true;
}

//==============================================================================
void MainComponent::removeOrphanTracks()
{
    // A placement or slot whose clip has no notes has nothing to draw or to render.
    std::vector<int> orphans;
    for (const auto& [id, placement] : editModel.placements)
        if (editModel.noteModels.count (placement->clipId) == 0)
            orphans.push_back (id);
    for (const int id : orphans)
        editModel.removeClip (id);

    for (auto slot = renderSlots.begin(); slot != renderSlots.end();)
        slot = editModel.noteModels.count (slot->second->noteModelId) == 0 ? renderSlots.erase (slot) : std::next (slot);
}

} // namespace kaloret
