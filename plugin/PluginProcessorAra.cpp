/*
 * Carries an instance bound to an ARA controller through its blocks: the playback renderer's
 * regions are rendered sequence by sequence, then the editor renderer's sequences receive the
 * host's position, loop, tempo and previews. The message thread calls prepareAraBlocks to size the
 * scratch vectors and to make or drop block states, and the audio thread only fills what it finds
 * there. The two meet at araScratchLock, which the audio thread merely tries. Tracks are held for
 * as long as a block uses them, and a document whose format or block state is not ready is passed
 * over. State saving and loading go through the editor renderer's track.
 */
#include "plugin/PluginProcessor.h"

#include "engine/document/DocumentRenderCounts.h"
#include "engine/document/TrackChooserRegistry.h"
#include "files/SerializationInputStream.h"
#include "files/SerializationOutputStream.h"
#include "platform/WrapperKind.h"
#include "platform/ara/EditorRenderer.h"
#include "platform/ara/PlaybackRegion.h"
#include "platform/ara/PlaybackRenderer.h"
#include "platform/ara/RegionSequence.h"
#include "plugin/ARADocumentController.h"
#include "plugin/ARATrack.h"

#include <algorithm>
#include <cstdlib>

namespace kaloret
{

namespace
{
bool isAaxWrapper() noexcept
{
    return getWrapperKind() == WrapperKind::aax;
}

/** Regions of one sequence follow each other, each sequence's in pointer order. */
bool bySequenceThenRegion (const ara::PlaybackRegion* a, const ara::PlaybackRegion* b) noexcept
{
    // std::less gives unrelated pointers a total order, which the built-in < does not promise and
    // std::sort needs.
    const std::less<const void*> before;
    if (a->getRegionSequence() != b->getRegionSequence())
        return before (a->getRegionSequence(), b->getRegionSequence());
    return before (a, b);
}

/** Copies within the capacity the message thread gave: the audio thread never grows it. */
template <typename Iterator>
void copyWithin (std::vector<const void*>& target, Iterator first, Iterator last) noexcept
{
    // clear() keeps the capacity, so the copy fits without allocating; regions beyond the capacity
    // are dropped for this block.
    target.clear();
    for (; first != last && target.size() < target.capacity(); ++first)
        target.push_back (*first);
}

template <typename Source>
void copyWithin (std::vector<const void*>& target, const Source& source) noexcept
{
    copyWithin (target, source.begin(), source.end());
}

// While playing, the position is set back by the output latency to match what is heard, never
// below zero: 0.05 s with 0.2 s latency gives 0, and 3.0 s gives 2.8. When stopped, the seconds
// are taken as they are.
float playPositionOf (double seconds, bool playing, double latency) noexcept
{
    return (float) std::max (0.0, playing ? seconds - latency : seconds);
}

/** A track held from the controller's map for one block; released when the block is done. */
struct HeldTrack
{
    // The track is null when the controller has none to give for the sequence, so callers check it
    // before use. The destructor hands back whatever came, null included.
    HeldTrack (ARADocumentController& c, const ara::RegionSequence* sequence) noexcept
        : controller (c), track (c.holdTrackForRender (sequence)) {}
    ~HeldTrack()   { controller.releaseRenderHold (track); }

    ARADocumentController& controller;
    ARATrack* const track;

    JUCE_DECLARE_NON_COPYABLE (HeldTrack)
};
} // namespace

//==============================================================================
bool PluginProcessor::isAraFormatReady (const MainComponent& document) const noexcept
{
    // An exact comparison: any difference keeps the document out of rendering until the message
    // thread has applied the format.
    return document.sampleRate == preparedSampleRate && document.hostBlockSize == preparedBlockSize;
}

// Measures what the next blocks can need, takes the lock only if something must grow, appear or
// go, and then brings each track's document to the current format. Message thread only, as it
// allocates.
void PluginProcessor::prepareAraBlocks()
{
    auto* controller = getAraDocumentController();
    if (controller == nullptr)
        return;

    auto* playback = getPlaybackRenderer();
    auto* editor = getEditorRenderer();
    const auto tracks = controller->collectTracks();

    size_t rendered = playback != nullptr ? playback->getPlaybackRegions().size() : 0;
    size_t edited = 0;
    if (editor != nullptr)
        edited = editor->getRegionSequences().size() + editor->getPlaybackRegions().size();

    // One sequence's regions must fit, and so must all the regions being rendered, as they may
    // belong to a single sequence.
    size_t mostRegions = rendered;
    for (auto* track : tracks)
        if (auto* sequence = track->getRegionSequence())
            mostRegions = std::max (mostRegions, sequence->getPlaybackRegions().size());

    // Room to spare, so that a region or two more does not wait for this step.
    const size_t regionRoom = mostRegions + 16;
    const size_t trackRoom = tracks.size() + 16;

    // New states are built, with their region vectors reserved, before the lock is taken, which
    // shortens the time a block could meet it.
    std::map<const DocumentCore*, BlockState> made;
    // Declared outside the locked scope, so the states taken out are freed only after the lock is
    // released.
    std::vector<decltype (blockStates)::node_type> leaving;
    // Compares with the bare need, not the padded room: 5 regions reserve at least 21 places, so
    // nothing grows again before the 22nd.
    bool grow = araScratch.sortedRegions.capacity() < rendered
             || araScratch.sequenceRegions.capacity() < mostRegions
             || araScratch.placedRegions.capacity() < mostRegions
             || araScratch.editedSequences.capacity() < edited
             || araScratch.heldTracks.capacity() < tracks.size();

    for (auto* track : tracks)
    {
        const auto found = blockStates.find (&track->document);
        if (found == blockStates.end())
            made[&track->document].regions.reserve (regionRoom);
        else if (found->second.regions.capacity() < mostRegions)
            grow = true;
    }

    // A state whose track is gone also calls for the lock, since the map the audio thread searches
    // has to change.
    for (auto& [document, state] : blockStates)
        if (std::none_of (tracks.begin(), tracks.end(), [d = document] (ARATrack* t) { return &t->document == d; }))
            grow = true;

    if (grow || ! made.empty())
    {
        // Waits for a running block to finish; a block starting meanwhile fails its try and gives
        // up.
        const juce::SpinLock::ScopedLockType preparing (araScratchLock);

        araScratch.sortedRegions.reserve (regionRoom);
        araScratch.sequenceRegions.reserve (regionRoom);
        araScratch.placedRegions.reserve (regionRoom);
        araScratch.editedSequences.reserve (edited + 16);
        araScratch.heldTracks.reserve (trackRoom);

        for (auto& [document, state] : blockStates)
            if (state.regions.capacity() < mostRegions)
                state.regions.reserve (regionRoom);

        // A gone track's state goes too, so that a document made at its address starts afresh.
        for (auto it = blockStates.begin(); it != blockStates.end();)
        {
            // The key is copied and the iterator moved on first, because extract() invalidates the
            // iterator to the node it removes.
            const auto* document = it->first;
            ++it;
            if (std::none_of (tracks.begin(), tracks.end(), [document] (ARATrack* t) { return &t->document == document; }))
                leaving.push_back (blockStates.extract (document));
        }

        // merge() relinks the nodes without copying them, so the states keep their addresses and
        // reserved capacity.
        blockStates.merge (made);
    }

    // The document's FIFOs follow the format here, never on the audio thread; so does the
    // preview reset a host start asked for.
    for (auto* track : tracks)
    {
        applyFormat (track->document);
        track->document.applyRequestedPreviewReset();
    }
}

//==============================================================================
void PluginProcessor::processAraBlock (juce::AudioBuffer<float>& buffer, const HostPosition& position)
{
    auto* controller = getAraDocumentController();
    if (controller == nullptr)
        return;

    // The message thread grows what the block uses only for a moment; a block that meets
    // it is silent rather than late.
    const juce::SpinLock::ScopedTryLockType scratch (araScratchLock);
    if (! scratch.isLocked())
    {
        // Only with a playback renderer is the buffer this instance's to fill; otherwise the
        // incoming audio stays.
        if (getPlaybackRenderer() != nullptr)
            buffer.clear();
        return;
    }

    // The playback pass comes first because it clears the buffer, which would wipe out anything
    // the editor pass had written.
    if (auto* renderer = getPlaybackRenderer())
        renderPlaybackRegions (*controller, *renderer, buffer, position);

    const bool cubase = isCubaseOrNuendo (hostKind);
    // In Cubase and Nuendo an instance with an editor view sets the position of all held tracks,
    // from quarters through each track's own musical context. The editor pass is then told to
    // leave positions alone.
    const bool viewPositions = cubase && getEditorView() != nullptr;
    const double latency = outputLatencySeconds.load();

    if (viewPositions && controller->holdTracksForRender (araScratch.heldTracks))
    {
        for (auto* track : araScratch.heldTracks)
        {
            // While the message thread swaps the context's grid the track keeps its position.
            if (const auto seconds = controller->quarterToSeconds (track->getRenderMusicalContext(), position.quarters))
                track->setHostPlayPosition (playPositionOf (*seconds, position.playing, latency));
        }
        // Pairs with the successful hold above; a failed hold skips both, and positions stay as
        // they were for this block.
        controller->releaseRenderHolds (araScratch.heldTracks);
    }

    if (auto* renderer = getEditorRenderer())
        renderEditedSequences (*controller, *renderer, buffer, position, viewPositions);
}

void PluginProcessor::renderPlaybackRegions (ARADocumentController& controller, const ara::PlaybackRenderer& renderer,
                                             juce::AudioBuffer<float>& buffer, const HostPosition& position)
{
    // Silence is the starting point, so a sequence skipped below adds nothing.
    buffer.clear();

    const int numSamples = buffer.getNumSamples();
    const double blockSeconds = (double) numSamples / preparedSampleRate;
    const bool cubase = isCubaseOrNuendo (hostKind);
    // In Cubase and Nuendo a stopped block neither changes the document's play state nor renders;
    // other hosts' stops are passed on.
    const bool followsPlayState = position.playing || ! cubase;
    const bool stereo = getTotalNumOutputChannels() > 1;

    auto& sorted = araScratch.sortedRegions;
    sorted.clear();
    for (const auto* region : renderer.getPlaybackRegions())
    {
        // Takes regions that overlap the block. With 480 samples at 48000 Hz (0.01 s), a region
        // from 2.0 s lasting 3 s is taken from position 1.99 s up to, but not including, 5.0 s.
        const double start = region->getStartInPlaybackTime();
        if (start - blockSeconds <= position.seconds && position.seconds < start + region->getDurationInPlaybackTime()
            && sorted.size() < sorted.capacity())
            sorted.push_back (region);
    }
    std::sort (sorted.begin(), sorted.end(), bySequenceThenRegion);

    // In a pre-roll the part before zero stays silent: at -100 a 512-sample block skips 100 and
    // renders 412; at -1000 it skips all 512.
    const int skipped = position.rawSamples < 0 ? (int) std::min<juce::int64> (numSamples, -position.rawSamples) : 0;
    const juce::AudioSourceChannelInfo output (&buffer, skipped, numSamples - skipped);

    for (auto first = sorted.begin(); first != sorted.end();)
    {
        const auto* sequence = (*first)->getRegionSequence();
        // Sorting put each sequence's regions side by side, so the first region of another
        // sequence ends the run.
        const auto last = std::find_if (first, sorted.end(), [sequence] (auto* r) { return r->getRegionSequence() != sequence; });
        auto& regions = araScratch.sequenceRegions;
        copyWithin (regions, first, last);
        // Advanced before the checks below, so that each continue moves on to the next sequence.
        first = last;

        const HeldTrack held (controller, sequence);
        if (held.track == nullptr)
            continue;

        auto& document = held.track->document;
        // A document on its own transport is rendered by the editor pass instead.
        if (! document.hostDrivenTransport)
            continue;

        // A changed format resizes the document's buffers: the message thread does that.
        if (! isAraFormatReady (document))
            continue;
        if (document.stereoOutput != stereo)
            document.stereoOutput = stereo;

        auto* blockState = getBlockState (document);
        if (blockState == nullptr)
            continue;

        // Tells instances showing this document that it is being rendered, so their stop does not
        // interrupt it. No path may leave between this and the decrement.
        DocumentRenderCounts::increment (&document);

        if (followsPlayState)
        {
            if ((document.playing.load() == 1) != position.playing)
                document.setHostPlaying (position.playing);
            blockState->wasPlaying = position.playing;
        }

        // Comes before rendering so that seek requests are posted first; it also runs for a block
        // that lies wholly in the pre-roll.
        syncToHostTransport (numSamples, position, document, &regions);

        if (output.numSamples >= 1 && followsPlayState)
            document.renderBlock (output, (int) position.samples, regions);

        DocumentRenderCounts::decrement (&document);
    }
}

void PluginProcessor::renderEditedSequences (ARADocumentController& controller, const ara::EditorRenderer& renderer,
                                             juce::AudioBuffer<float>& buffer, const HostPosition& position,
                                             bool positionsTaken)
{
    auto& sequences = araScratch.editedSequences;
    sequences.clear();
    for (const auto* sequence : renderer.getRegionSequences())
        if (sequences.size() < sequences.capacity())
            sequences.push_back (sequence);
    // A region stands for its whole sequence here.
    for (const auto* region : renderer.getPlaybackRegions())
        if (sequences.size() < sequences.capacity())
            sequences.push_back (region->getRegionSequence());
    // Equal pointers must be neighbours for unique() to drop them. A sequence given directly and
    // through two regions is listed three times but handled once.
    std::sort (sequences.begin(), sequences.end(), std::less<const void*>());
    sequences.erase (std::unique (sequences.begin(), sequences.end()), sequences.end());

    const int numSamples = buffer.getNumSamples();
    const juce::AudioSourceChannelInfo whole (&buffer, 0, numSamples);
    const double latency = outputLatencySeconds.load();

    for (const auto* sequence : sequences)
    {
        const HeldTrack held (controller, sequence);
        if (held.track == nullptr)
            continue;

        auto& track = *held.track;
        auto& document = track.document;

        if (! positionsTaken)
            track.setHostPlayPosition (playPositionOf (position.seconds, position.playing, latency));
        track.setHostLoop (position.loopStartQuarters, position.loopEndQuarters, position.looping);
        track.setHostTempo (position.tempo, position.numerator, position.denominator);

        if (! document.hostDrivenTransport)
        {
            // The document plays itself: its own transport renders every placed region, and a
            // slot started before its window is positioned again once the host reaches it.
            track.copyPlacedRegions (araScratch.placedRegions);
            // renderBlock takes untyped region pointers, hence the second copy.
            copyWithin (araScratch.sequenceRegions, araScratch.placedRegions);
            if (numSamples > 0 && isAraFormatReady (document))
            {
                restartStrayedSlots (document, position, numSamples);
                document.renderBlock (whole, (int) position.samples, araScratch.sequenceRegions);
            }
        }
        else if (position.playing || DocumentRenderCounts::getCount (&document) < 1)
        {
            // A stop from this instance never cuts another instance's render of the document.
            if (auto* blockState = getBlockState (document))
            {
                // Outside AAX, a mismatch is passed on only when this host's play state changed
                // since its last block: with the host stopped in both blocks, a playing document
                // is left playing.
                if ((document.playing.load() == 1) != position.playing
                    && (blockState->wasPlaying != position.playing || isAaxWrapper()))
                    document.setHostPlaying (position.playing);
                blockState->wasPlaying = position.playing;
            }
        }

        // An editor renderer with sequences pulls the preview for each of its tracks; one with
        // regions only pulls it where one of them is being previewed.
        if (! renderer.getRegionSequences().empty() || previewsOneOf (document, renderer))
            document.pullPreviewBlock (whole);
    }
}

bool PluginProcessor::previewsOneOf (MainComponent& document, const ara::EditorRenderer& renderer) noexcept
{
    // A negative value means no preview, which is settled before taking the render lock.
    const int previewed = document.previewPlacement.load();
    if (previewed < 0)
        return false;

    const juce::ScopedLock rendering (document.renderLock);
    for (const auto* region : renderer.getPlaybackRegions())
    {
        const auto found = document.hostPlacementIds.find (region);
        if (found != document.hostPlacementIds.end() && found->second == previewed)
            return true;
    }
    return false;
}

//==============================================================================
void PluginProcessor::restartHostRegions (BlockState& blockState, bool jumped, const std::vector<const void*>& regions,
                                           const HostPosition& position, MainComponent& document)
{
    const int at = (int) position.samples;
    // Held for the whole walk, as the placement and slot maps are read here.
    const juce::ScopedLock rendering (document.renderLock);

    if (jumped)
    {
        // In an AAX offline render a jump restarts all the renderer's regions, not just those in
        // this block.
        auto* renderer = getPlaybackRenderer();
        if (isAaxWrapper() && isNonRealtime() && renderer != nullptr)
        {
            for (const auto* region : renderer->getPlaybackRegions())
                document.postSeekRequest (region, -1, at);
        }
        else
        {
            for (const auto* region : regions)
                document.postSeekRequest (region, -1, at);
        }

        // Marks the block's regions as known, or the loop below would request each of them a
        // second time.
        copyWithin (blockState.regions, regions);
    }

    for (const auto* region : regions)
    {
        // The binary search relies on the pointer order in which the regions were given.
        const auto& known = blockState.regions;
        if (! std::binary_search (known.begin(), known.end(), region, std::less<const void*>()))
        {
            document.postSeekRequest (region, -1, at);
            continue;
        }

        const auto placement = document.hostPlacementIds.find (region);
        if (placement == document.hostPlacementIds.end())
            continue;

        const auto slot = document.renderSlots.find (placement->second);
        if (slot == document.renderSlots.end())
            continue;

        bool active;
        {
            // The slot's lock covers just this read and is released before a seek is posted.
            const juce::ScopedLock locked (slot->second->lock);
            active = slot->second->positioned;
        }
        if (! active)
            document.postSeekRequest (region, -1, at);
    }

    // Regions that left the block are forgotten, so one that returns counts as joining and
    // restarts.
    copyWithin (blockState.regions, regions);
}

//==============================================================================
ARATrack* PluginProcessor::findTrackForRenderers() const
{
    // A playback renderer decides alone: if it has no track the result is null, even when an
    // editor renderer has one.
    if (getPlaybackRenderer() != nullptr)
        return findTrackForPlaybackRenderer();
    if (getEditorRenderer() != nullptr)
        return findTrackForEditorRenderer();
    return nullptr;
}

void PluginProcessor::prepareAraFormat()
{
    auto* controller = getAraDocumentController();
    if (controller == nullptr)
        return;

    // Without a renderer's track, the format goes to all the controller's tracks.
    if (auto* target = findTrackForRenderers())
        applyFormat (target->document);
    else
        for (auto* track : controller->collectTracks())
            applyFormat (track->document);

    prepareAraBlocks();
}

void PluginProcessor::setAraNonRealtime (bool isNonRealtime) noexcept
{
    if (! isAaxWrapper())
        return;

    ARATrack* track = nullptr;
    // The editor renderer takes precedence here, the reverse of findTrackForRenderers.
    if (getEditorRenderer() != nullptr)
        track = findTrackForEditorRenderer();
    else if (getPlaybackRenderer() != nullptr)
        track = findTrackForPlaybackRenderer();

    if (track != nullptr)
        track->document.realtimeRendering = ! isNonRealtime;
}

void PluginProcessor::writeAraState (juce::MemoryBlock& destination)
{
    auto* controller = getAraDocumentController();
    // Only an instance with an editor renderer writes a state; otherwise the destination stays
    // untouched.
    auto* track = getEditorRenderer() != nullptr ? findTrackForEditorRenderer() : nullptr;
    if (controller == nullptr || track == nullptr)
        return;

    // False makes the stream overwrite the block instead of appending to it.
    juce::MemoryOutputStream target (destination, false);
    SerializationOutputStream container (target);
    track->document.writeState (container);
    // Chooser settings follow the document's state in the stream, and readAraState takes them in
    // that order.
    writeTrackChooserSettings (controller, track->document, container);
    container.flush();
}

void PluginProcessor::readAraState (const void* data, int sizeInBytes)
{
    auto* controller = getAraDocumentController();
    auto* renderer = getEditorRenderer();
    if (controller == nullptr || renderer == nullptr)
        return;

    auto* track = findTrackForEditorRenderer();
    // A state may arrive before the renderer has a track, so one is made to receive it.
    if (track == nullptr)
        track = controller->createTrackForEditorRenderer (renderer);

    auto& document = track->document;
    // False means the stream reads the host's memory in place, so the data must outlast this call.
    juce::MemoryInputStream source (data, (size_t) sizeInBytes, false);
    SerializationInputStream container (source);
    if (container.isDamaged())
    {
        // The document keeps its present content, and the flag leaves the message for later.
        document.pendingDamagedMessage = true;
        return;
    }

    // Chooser settings are read only after the document's state succeeded, since the stream stands
    // at them only then.
    if (document.readState (container, {}))
        restoreTrackChooserSettings (controller, document, container);
}

} // namespace kaloret
