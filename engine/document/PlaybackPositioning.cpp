/*
 * Moves a document's playback to a new sample position and starts, stops and resets its transport.
 * While real-time processing is active, postSeekRequest only leaves a request in the affected
 * slots and wakes the scheduler; otherwise it calls setSourcePlayPosition at once. That function
 * picks the slots, and seekClipPlayer works out where each one resumes. Positions passed in are
 * samples at the document's rate and are converted to each slot's own rate. The transport
 * functions set the playing and processing flags, and those that start playback wake processing
 * last.
 */
#include "engine/document/DocumentCore.h"

#include "engine/threads/GlobalThreadPool.h"
#include "engine/threads/ProcessingScheduler.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

// A host object takes precedence over placementId; without one, -1 means every slot. An unknown
// host object, or one without a slot or placement, returns before anything moves, the background
// position included.
int DocumentCore::setSourcePlayPosition (const void* hostObject, int placementId, int position, bool drain,
                                         bool keepTail, bool updateCursor)
{
    const juce::ScopedLock slots (slotLock);

    // A slot whose placement or note model cannot be found is passed over and keeps its old
    // position.
    auto seekIfPossible = [&] (int id, RenderTrackSlot& slot)
    {
        const auto* placement = editModel.findPlacement (id);
        if (placement != nullptr && editModel.findNoteModel (placement->clipId) != nullptr)
            seekClipPlayer (slot, *placement, position, sampleRate, drain, keepTail, updateCursor);
    };

    if (hostObject != nullptr)
    {
        const auto found = hostPlacementIds.find (hostObject);
        if (found == hostPlacementIds.end())
            return 0;

        const auto slot = renderSlots.find (found->second);
        const auto* placement = editModel.findPlacement (found->second);
        if (slot == renderSlots.end() || placement == nullptr)
            return 0;

        // Skipped only in an AAX host while realtimeRendering is off; then just the slot of the
        // host object moves.
        if (! (isAaxHost() && ! realtimeRendering))
        {
            // Slots whose clip does not hold the new position move with it; those that do
            // wait for their own seek.
            for (auto& [id, other] : renderSlots)
            {
                // Goes through seconds to the slot's rate: position 48000 at 48000 Hz is one
                // second, which is sample 44100 in a slot running at 44100 Hz. The slot's range
                // includes startSample and excludes endSample.
                const int t = (int) std::lround ((double) position / sampleRate * other->sampleRate);
                if (t < other->startSample || t >= other->endSample)
                {
                    const juce::ScopedLock locked (other->lock);
                    other->renderPos = t;
                    other->writePos = position;
                }
            }
        }

        seekClipPlayer (*slot->second, *placement, position, sampleRate, drain, keepTail, updateCursor);
    }
    else if (placementId == -1)
    {
        for (auto& [id, slot] : renderSlots)
            seekIfPossible (id, *slot);
    }
    else if (const auto slot = renderSlots.find (placementId); slot != renderSlots.end())
    {
        seekIfPossible (placementId, *slot->second);
    }

    backgroundPlayPosition = position;
    if (const auto* first = getFirstClip())
        seekBackgroundPlayer (first->backgroundPos);
    return 0;
}

// Sets up one slot to resume at a whole frame at or before the wanted sample where possible, then
// to skip the samples in between. The slot's lock is held throughout, so a thread that takes it
// sees either the old position or the complete new one.
void DocumentCore::seekClipPlayer (RenderTrackSlot& slot, const ClipPlacement& placement, int position,
                                   double documentRate, bool drain, bool keepTail, bool updateCursor)
{
    {
        const juce::ScopedLock locked (slot.lock);

        if (drain)
        {
            // Keeping the tail marks the fade-in as still to be done, while dropping it marks it
            // as done. Without drain, both the FIFO and this flag stay as they are.
            fadeInDone = ! keepTail;
            slot.drainFifo (keepTail);
        }

        const int p = (int) std::lround ((double) position / documentRate * slot.sampleRate);
        // writePos stays at the document's rate while renderPos and backgroundPos use the slot's,
        // so the two kinds must not be compared directly.
        slot.writePos = position;
        slot.renderPos = slot.backgroundPos = p;

        // A position ahead of the clip looks up the frame at the clip's start, while renderPos
        // keeps the earlier, unclamped position.
        const int q = std::max (slot.startSample, p);
        const float t = (float) ((double) q / slot.sampleRate);
        const int frame = bypassed.load() ? placement.timeToFrameIndex (t) : placement.timeToNearestFrame (t);

        // Maps the timeline sample into the source: with sourceStartSample 1000, startSample 5000
        // and q 5300, s is 1300.
        const int s = slot.sourceStartSample + q - slot.startSample;
        int v = frame * slot.hopSize;
        // The chosen frame may begin after the wanted sample, and skipping can only go forward.
        // With a hop of 256 and frame 6, v is 1536, beyond 1300, so it steps back one frame to
        // 1280.
        if (s < v && frame > 0)
            v = (frame - 1) * slot.hopSize;

        slot.sourceRenderPos = v;
        // Continuing that example, (1300 - 1280) % 256 leaves 20 samples to skip. If v is still
        // ahead of s, as when frame 0 cannot step back, the remainder is not positive and nothing
        // is skipped.
        slot.skipSamples = std::max (0, (s - v) % slot.hopSize);

        slot.positioned = true;
        slot.primeUntil = v + slot.engineLatency;
        // The per-run values start over along with the position, so nothing counted before the
        // jump carries into rendering from v.
        slot.processedHops = 0;
        slot.alignmentOffset = 0;
        slot.lastEditEndFrame = -1;
        slot.engineActive = false;
    }

    // The cursor is in seconds and changes only when a slot is actually sought. Seeking several
    // slots stores the same value each time.
    if (updateCursor)
        cursorPosition = (float) ((double) position / documentRate);
}

void DocumentCore::postSeekRequest (const void* hostObject, int placementId, int position)
{
    // The direct path first drops pending requests in every slot, even those not being moved, so
    // that an older request cannot undo this jump later.
    if (! (processingActive.load() && realtimeRendering))
    {
        for (auto& [id, slot] : renderSlots)
        {
            const juce::ScopedLock locked (slot->lock);
            slot->seekRequest.pending = false;
        }

        setSourcePlayPosition (hostObject, placementId, position, true, false, false);
        return;
    }

    auto post = [&] (RenderTrackSlot& slot, int id, const void* object)
    {
        const juce::ScopedLock locked (slot.lock);
        // Carries the same drain, tail and cursor flags as the direct call. Each slot holds one
        // request, so a newer one replaces one not yet taken.
        slot.seekRequest = { true, object, id, position, true, false, false };
    };

    if (hostObject != nullptr)
    {
        if (const auto found = hostPlacementIds.find (hostObject); found != hostPlacementIds.end())
            if (const auto slot = renderSlots.find (found->second); slot != renderSlots.end())
                post (*slot->second, found->second, hostObject);
    }
    else if (placementId == -1)
    {
        for (auto& [id, slot] : renderSlots)
            post (*slot, id, nullptr);
    }
    else if (const auto slot = renderSlots.find (placementId); slot != renderSlots.end())
    {
        post (*slot->second, placementId, nullptr);
    }

    wakeProcessing();
}

void DocumentCore::wakeProcessing()
{
    if (auto* pool = GlobalThreadPool::getInstance())
        pool->getProcessingScheduler().wakeClient (*this);
}

//==============================================================================
void DocumentCore::resetPlaybackTiming()
{
    // Written only when it changes: the render threads read it without the document's locks.
    if (standalone && ! realtimeRendering)
        realtimeRendering = true;

    playing = 0;
    processingActive = false;
    playStartTime = juce::Time::getHighResolutionTicks();
    hostDrivenTransport = true;
}

bool DocumentCore::stopPlayback()
{
    // A running preview is stopped first and alone; the transport is left as it was, and it takes
    // another call to stop that.
    if (isPreviewPlaying())
    {
        resetPreviewState (true, true);
        return true;
    }

    // With a host-driven transport, the host is asked to stop and the local playing flags are left
    // alone. False means there is no host track to ask.
    if (hostDrivenTransport)
    {
        if (! hasAraTrack())
            return false;

        callHostPlaybackController (false);
        // The next jump starts from the start, before the host reports it.
        hostTrack->setRecordedPlayPosition (0.0);
        hostTrack->requestPlaybackPosition (0.0);
        return true;
    }

    // Written only when it changes: the render threads read it without the document's locks.
    if (standalone && ! realtimeRendering)
        realtimeRendering = true;

    playing = 0;
    processingActive = false;
    playStartTime = juce::Time::getHighResolutionTicks();
    // The flags are cleared before the slots return to sample 0, and the cursor goes back with
    // them.
    setSourcePlayPosition (nullptr, -1, 0, true, false, true);
    return true;
}

void DocumentCore::callHostPlaybackController (bool start)
{
    if (hostTrack != nullptr)
        hostTrack->requestPlayback (start);
}

void DocumentCore::setHostPlaying (bool shouldPlay)
{
    if (shouldPlay)
    {
        playing = 1;
        // The host starts on its audio thread, which neither locks the registry nor stops
        // preview threads: this preview fades out at once, the full reset of every
        // document's preview follows on the message thread.
        previewRendering.requestStopWithFade();
        previewResetRequested = true;
        // Set before the wake-up, so that a woken client finds processing already active.
        processingActive = true;
        wakeProcessing();
    }
    else
    {
        playing = 0;
        processingActive = false;
    }

    // Written only when it changes: the render threads read it without the document's locks.
    if (standalone && ! realtimeRendering)
        realtimeRendering = true;

    playStartTime = juce::Time::getHighResolutionTicks();
}

void DocumentCore::applyRequestedPreviewReset()
{
    // Reads and clears the request in one step, so one arriving during the reset is kept for the
    // next call, and several starts in a row lead to a single reset.
    if (previewResetRequested.exchange (false))
        resetPreviewState (true, false);
}

void DocumentCore::startPlayback (int position)
{
    // The slots are in place before processing is switched on, so rendering does not begin from
    // the old position.
    setSourcePlayPosition (nullptr, -1, position, true, false, true);
    playStartTime = juce::Time::getHighResolutionTicks();
    playing = 1;
    processingActive = true;
    wakeProcessing();
}

void DocumentCore::setPreviewRange (int start, int end, bool set)
{
    previewRangeStart = start;
    previewRangeEnd = end;
    previewRangeSet = set;

    if (rangePreviewRunning)
    {
        // The running preview has to restart when its mode no longer fits the bypass state: 1 fits
        // bypassed, 0 fits not bypassed. If mode 0 is running and bypass is now on, 0 != 1 asks
        // for a restart.
        previewRestart = bypassed.load() ? previewRangeMode != 1 : previewRangeMode != 0;
        if (set)
            previewRendering.moveRange (start, end);
    }
    else
    {
        previewRangeMode = 0;
        previewRestart = false;
    }
}

} // namespace kaloret
