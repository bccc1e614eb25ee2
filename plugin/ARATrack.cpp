/*
 * Ties one host region sequence to one document. Name, colour, loop and regions come in from the
 * host; note changes and transport requests go out through the controller. A track can be made
 * without a sequence and be given one later through setRegionSequence, which then catches up on
 * name, colour and regions. The sequence pointer, the musical context and the loop values are
 * atomics read without a lock, while the placed regions are guarded by trackLock.
 */
#include "plugin/ARATrack.h"

#include "engine/document/HostTrackName.h"
#include "engine/document/MainComponentManager.h"
#include "platform/WrapperKind.h"
#include "plugin/ARADocumentController.h"
#include "view/SharedSingletons.h"

#include <cmath>

namespace kaloret
{

namespace
{
// Maps 0 to 1 onto 0 to 255 with rounding, so 0.5 becomes 128. Clamping comes before the narrowing
// cast; without it 1.2 would give 306 and wrap around instead of staying at 255.
juce::uint8 colourComponent (float value)
{
    return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (value * 255.0f));
}
} // namespace

// Missing text and text that is not valid UTF-8 both give an empty string. A caller that must tell
// these from a name that really is empty has to check first, as takeSequenceNameAndColour does.
juce::String fromHostText (const std::optional<std::string>& text)
{
    if (! text.has_value() || ! juce::CharPointer_UTF8::isValidString (text->data(), (int) text->size()))
        return {};
    return juce::String::fromUTF8 (text->data(), (int) text->size());
}

//==============================================================================
ARATrack::ARATrack (ARADocumentController& controllerToUse, ara::RegionSequence* sequence)
    : PluginBase (true, nullptr),
      controller (controllerToUse),
      regionSequence (sequence),
      renderContext (sequence != nullptr ? sequence->getMusicalContext() : nullptr)
{
    // These links are set before projectIdentifierChanged and hostTrackBound are called below, so
    // both calls find the document already tied to its project and track.
    project = &controller;
    document.projectIdentifier = &controller;
    document.hostTrack = this;
    document.hostTrackDocument = true;
    document.hostTrackObject = sequence;
    document.trackRegistry = getSharedTrackDataRegistry();
    document.resetPlaybackTiming();

    // JUCE's lock trims its list of readers at the first release; done here, no block's
    // read of the placed regions reallocates it.
    {
        const juce::ScopedReadLock trimmed (trackLock);
    }

    // The side bar and the document follow the controller's project and the host.
    document.projectIdentifierChanged();
    document.sideBar.hostTrackBound();
    document.controlBar.updateTransportTooltips (true);
    document.resized();
    document.rebuildCommandTableWhenBuilt();

    // A track made without a sequence gets its name and colour later, from setRegionSequence.
    if (sequence != nullptr)
        takeSequenceNameAndColour();
}

ARATrack::~ARATrack()
{
    // No other thread may reach the document once the link below is gone.
    document.leaveRegistrations();
    document.hostTrack = nullptr;
}

int ARATrack::getOrderIndex() const noexcept
{
    // Loaded once, so the null test and the call use the same pointer even if setRegionSequence
    // stores another in between.
    const auto* sequence = regionSequence.load();
    return sequence != nullptr ? sequence->getOrderIndex() : -1;
}

void ARATrack::takeSequenceNameAndColour()
{
    // Dereferenced without a test: both callers make sure a sequence is bound before they call.
    const auto& sequence = *regionSequence.load();
    // A missing or malformed name is skipped, not turned into an empty one, so the track keeps the
    // name it had.
    if (sequence.getName().has_value())
        if (const auto& text = *sequence.getName(); juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
            setName (fromHostText (sequence.getName()));

    if (sequence.getColour().has_value())
        setColour (*sequence.getColour());
}

//==============================================================================
void ARATrack::setHostLoop (double startQuarters, double endQuarters, bool shouldLoop)
{
    // The host may report the same loop again and again; only a real difference gets past here and
    // raises loopChanged.
    if (startQuarters == loopStart.load() && endQuarters == loopEnd.load() && shouldLoop == looping.load())
        return;

    double startSeconds = 0.0, endSeconds = 0.0;
    // Whether a sequence is bound, never the sequence itself: see getRenderMusicalContext.
    if (regionSequence.load() != nullptr)
    {
        const auto* context = renderContext.load();
        const auto start = controller.quarterToSeconds (context, startQuarters);
        const auto end = controller.quarterToSeconds (context, endQuarters);
        // Nothing has been stored yet at this point, so the same loop still counts as new on the
        // next call and the conversion is tried again.
        if (! start.has_value() || ! end.has_value())
            return;

        startSeconds = *start;
        endSeconds = *end;
    }

    // A reversed range keeps the earlier seconds and samples, while the quarters and the looping
    // flag below are still taken. An unbound track arrives here with both ends at 0.
    if (startSeconds <= endSeconds)
    {
        loopStartSeconds = (float) startSeconds;
        loopEndSeconds = (float) endSeconds;
        // Rounded to the nearest sample: at a rate of 44100, 1.5 s becomes sample 66150.
        loopStartSample = (int) std::lround (startSeconds * document.sampleRate);
        loopEndSample = (int) std::lround (endSeconds * document.sampleRate);
    }

    loopStart = startQuarters;
    loopEnd = endQuarters;
    looping = shouldLoop;
    loopChanged = true;
}

TimeGrid ARATrack::getHostTimeGrid() const
{
    return controller.getTrackTimeGrid (*this);
}

void ARATrack::setName (const juce::String& given)
{
    // The cleaned name is what both the track and the document keep, and it is in place before the
    // panels are refreshed.
    name = hostKind == HostKind::logic ? cleanLogicTrackName (given) : given;
    document.hostTrackName = name;
    refreshTransferFilesPanelAsync (document);
    document.refreshTrackPanel();
}

void ARATrack::setColour (const ara::Colour& hostColour)
{
    // Under Logic the host's colour is ignored, and the track keeps the one it has.
    if (hostKind == HostKind::logic)
        return;

    // Alpha is fixed at 255, so pure red is packed as 0xffff0000 whatever the host says about
    // transparency.
    colour = juce::Colour (colourComponent (hostColour.r), colourComponent (hostColour.g), colourComponent (hostColour.b),
                           (juce::uint8) 255).getARGB();
    trackColour = colour;
    refreshTransferFilesPanelAsync (document);
    document.refreshTrackPanel();
}

void ARATrack::setRegionSequence (ara::RegionSequence* sequence)
{
    // Stored before the sequence: when a sequence is first bound, a thread that sees it also finds
    // its musical context. setHostLoop relies on this by loading the sequence first and the
    // context second.
    renderContext.store (sequence != nullptr ? sequence->getMusicalContext() : nullptr);
    regionSequence.store (sequence);
    document.hostTrackObject = sequence;
    // Unbinding ends here; the name, the colour and the regions already taken stay as they are.
    if (sequence == nullptr)
        return;

    // Restored before the host's name, colour and regions are taken, so those are applied on top
    // of the stored state.
    if (auto* manager = MainComponentManager::getInstance())
        manager->restoreStoredState (sequence->getOrderIndex(), document);

    takeSequenceNameAndColour();

    // Takes up the regions the sequence already holds. The placed test locks and unlocks trackLock
    // for each region, so addPlaybackRegion does not run under that read lock.
    for (auto* region : sequence->getPlaybackRegions())
        if (! isPlacedRegion (region))
            addPlaybackRegion (region);
}

void ARATrack::addPlaybackRegion (ara::PlaybackRegion* region)
{
    registerNewModifications();
    pendingRegions.insert (region);

    auto* modification = &region->getAudioModification();
    // Several regions can share one modification. It is added only if it is in neither set, so a
    // further region of a known or waiting modification just joins the pending regions.
    if (! knowsModification (modification) && ! isWaitingFor (modification))
        addModification (modification);
}

void ARATrack::resetRenderingForAax()
{
    if (! isAaxHost())
        return;

    // Both locks are held for the whole rebuild. Code that needs both must take clipLock before
    // slotLock as here, since the opposite order on another thread could deadlock.
    const juce::ScopedLock clips (document.clipLock);
    const juce::ScopedLock slots (document.slotLock);
    document.rebuildRenderEngines();
}

std::vector<MainComponent*> ARATrack::getControllerDocuments() const
{
    // The pointers refer to documents inside the tracks, so they are good only as long as those
    // tracks exist.
    std::vector<MainComponent*> documents;
    for (auto* track : controller.getTracks (this))
        documents.push_back (&track->document);
    return documents;
}

//==============================================================================
bool ARATrack::knowsModification (const ara::AudioModification* modification) const
{
    // The cast only matches the set's key type; the modification itself is not touched.
    return knownModifications.count (const_cast<ara::AudioModification*> (modification)) != 0;
}

bool ARATrack::isWaitingFor (const ara::AudioModification* modification) const
{
    return waitingModifications.count (const_cast<ara::AudioModification*> (modification)) != 0;
}

void ARATrack::forgetModification (const ara::AudioModification* modification)
{
    auto* key = const_cast<ara::AudioModification*> (modification);
    knownModifications.erase (key);
    waitingModifications.erase (key);
    // The persistent id is read from the modification, so this method must be called while the
    // object is still alive.
    knownModificationIds.erase (modification->getPersistentId());
    waitingModificationIds.erase (modification->getPersistentId());
}

bool ARATrack::isPlacedRegion (const ara::PlaybackRegion* region) const
{
    const juce::ScopedReadLock reading (trackLock);
    return placedRegions.count (const_cast<ara::PlaybackRegion*> (region)) != 0;
}

void ARATrack::copyPlacedRegions (std::vector<const ara::PlaybackRegion*>& out) const
{
    // Clearing keeps the capacity, and the loop stops adding once it is used up, so nothing is
    // allocated under the lock. The caller has to reserve first: with room for 16 and 20 regions
    // placed, 4 are left out, and with no room reserved the result is empty.
    out.clear();
    const juce::ScopedReadLock reading (trackLock);
    for (auto* region : placedRegions)
        if (out.size() < out.capacity())
            out.push_back (region);
}

//==============================================================================
juce::String ARATrack::getSourcePersistentId (const void* hostObject) const
{
    // The host object is compared by address and not dereferenced; an address found in neither set
    // gives an empty string.
    for (const auto* set : { &knownModifications, &waitingModifications })
        for (auto* modification : *set)
            if (modification == hostObject)
                return juce::String (modification->getAudioSource().getPersistentId());
    return {};
}

void ARATrack::notifyNotesChanged (const void* hostObject)
{
    // The scope names what did not change, so the flags together leave the notes as the part the
    // host should read again.
    constexpr auto onlyNotes = ara::ContentUpdateScope::signalUnchanged | ara::ContentUpdateScope::timingUnchanged
                             | ara::ContentUpdateScope::tuningUnchanged | ara::ContentUpdateScope::harmonyUnchanged;

    // Only known modifications are announced, not waiting ones. The modification is reported
    // first, then each of its playback regions, because the host can read notes from either.
    for (auto* modification : knownModifications)
    {
        if (modification != hostObject)
            continue;

        controller.notifyAudioModificationContentChanged (modification, onlyNotes);
        for (auto* region : modification->getPlaybackRegions())
            controller.notifyPlaybackRegionContentChanged (region, onlyNotes);
    }
}

bool ARATrack::requestPlayback (bool start)
{
    const auto& playback = controller.getHostPlaybackController();
    // The result says whether there was a playback controller to ask, not whether the host's
    // transport then started or stopped.
    if (! playback.isAvailable())
        return false;

    if (start)
        playback.requestStartPlayback();
    else
        playback.requestStopPlayback();
    return true;
}

void ARATrack::requestPlaybackPosition (double seconds)
{
    controller.getHostPlaybackController().requestSetPlaybackPosition (seconds);
}

void ARATrack::requestCycleRange (double startSeconds, double durationSeconds)
{
    controller.getHostPlaybackController().requestSetCycleRange (startSeconds, durationSeconds);
}

void ARATrack::requestCycleEnabled (bool enable)
{
    controller.getHostPlaybackController().requestEnableCycle (enable);
}

HostTrackLink::Cycle ARATrack::getHostCycle() const
{
    // These are the seconds setHostLoop worked out, not the quarters the host gave.
    return { loopStartSeconds.load(), loopEndSeconds.load(), looping.load() };
}

bool ARATrack::isAaxHost() const
{
    return getWrapperKind() == WrapperKind::aax;
}

} // namespace kaloret
