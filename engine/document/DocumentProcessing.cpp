/*
 * Keeps each track slot's FIFO filled a little ahead of playback. A processing step applies posted
 * seeks, lends engine sets to the slots near the play position and renders one block for those
 * below their target, then returns how many milliseconds may pass before the next step. A block
 * goes from the lead-in, synthesis or bypass path through monitor sounds, skip, background, fades
 * and resampling into the FIFO. Slot positions count at the slot's rate, write positions at the
 * document's. The slot map is guarded by slotLock, FIFO and seek request by the slot's own lock,
 * taken second.
 */
#include "engine/document/DocumentCore.h"

#include "engine/resynthesis/HopRenderFunctions.h"
#include "engine/resynthesis/SecondChannelThreadJob.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kaloret
{

namespace
{
    // The processing step keeps this much audio ahead of playback, seconds.
    constexpr double renderAheadSeconds = 0.18;

    // A pre-roll gap this long (slot samples) or longer is not filled with silence.
    constexpr int longestPreRoll = 32768;

    // Writes count samples of source into the slot's FIFO, never more than it has room for;
    // returns the number written. The caller holds the slot's lock.
    int writeCapped (RenderTrackSlot& slot, const juce::AudioBuffer<float>& source, int start, int count, int stamp)
    {
        // The clamp also turns a negative count into 0, so callers may pass a computed remainder
        // unchecked.
        const int written = std::clamp (count, 0, slot.outputFifo.getFreeSpace());
        if (written > 0)
            slot.outputFifo.writeBlock (source, start, written, stamp);
        return written;
    }

    // The audio thread posts seeks under the slot's own lock; the processing step reads and
    // clears them under it too.
    bool isSeekPending (RenderTrackSlot& slot)
    {
        const juce::ScopedLock locked (slot.lock);
        return slot.seekRequest.pending;
    }

    SlotSeekRequest takeSeekRequest (RenderTrackSlot& slot)
    {
        // Copying and clearing under one lock means a seek posted just afterwards sets the flag
        // again and is found by the next check instead of being lost.
        const juce::ScopedLock locked (slot.lock);
        const auto request = slot.seekRequest;
        slot.seekRequest.pending = false;
        return request;
    }
}

//==============================================================================
int DocumentCore::getRenderAheadTarget (const RenderTrackSlot& slot) const
{
    // One hop converted to document samples and rounded up: 512 at 44100 Hz in a 48000 Hz document
    // is 557.3, so 558. With a host block of 512 the target is then 8640 + 512 + 558 = 9710.
    const int hopAtDocumentRate = (int) std::ceil ((double) slot.hopSize * sampleRate / slot.sampleRate);
    return (int) std::lround (renderAheadSeconds * sampleRate) + std::max (0, hostBlockSize) + hopAtDocumentRate;
}

void DocumentCore::ensureFifoCapacity()
{
    // Parked slots are sized along with the rendering ones. Capacity only grows here; a FIFO that
    // is already large enough is left alone.
    const juce::ScopedLock slots (slotLock);

    for (auto* map : { &renderSlots, &parkedSlots })
    {
        for (auto& [placementId, slot] : *map)
        {
            // Room for the target, one more block (resampled, with the filter's burst) and a
            // kept drain tail.
            const double ratio = sampleRate / slot->sampleRate;
            // For a hop of 512 at 44100 Hz in a 48000 Hz document this is 1115 + 64 = 1179. With a
            // target of 9710 and the hop, 11401 samples are needed, which becomes a capacity of
            // 16384.
            const int largestWrite = (int) std::ceil (2.0 * slot->hopSize * ratio) + 64;
            const int needed = getRenderAheadTarget (*slot) + largestWrite + slot->hopSize;

            if (slot->outputFifo.getCapacity() < needed)
            {
                const juce::ScopedLock locked (slot->lock);
                slot->outputFifo.setCapacity ((int) juce::nextPowerOfTwo (needed));
            }
        }
    }
}

//==============================================================================
int DocumentCore::runProcessingStep()
{
    // The result is a wait in milliseconds: an idle document asks for a full second, while 0 means
    // run again at once.
    if (! processingActive.load())
        return 1000;

    // Held for the whole step, rendering included, so anything else that needs slotLock waits
    // until the step returns.
    const juce::ScopedLock slots (slotLock);

    double wait = 1.0;
    std::set<int> activeIds, usedSets;
    const int numSets = (int) engineSets.size();

    // First pass: posted seeks, activity and the engine sets still held.
    for (auto& [placementId, slotPointer] : renderSlots)
    {
        auto& slot = *slotPointer;

        // Seeks are applied before the activity test below, so that test sees the positions they
        // leave behind. The slot's lock is already released when the seek is carried out.
        if (const auto request = takeSeekRequest (slot); request.pending)
        {
            setSourcePlayPosition (request.hostObject, request.placementId, request.position, request.drain,
                                   request.keepTail, request.updateCursor);
        }

        // The host block in slot samples, the margin allowed on both sides of the clip: 512 at
        // 48000 Hz is 471 at 44100 Hz. A slot thus gets its engines one block before its clip
        // starts.
        const int blockLength = (int) std::ceil ((double) hostBlockSize / sampleRate * slot.sampleRate);
        const bool active = slot.positioned && slot.renderPos >= slot.startSample - blockLength
                            && slot.renderPos <= slot.endSample + blockLength;

        if (! active)
        {
            // Giving the set back in the first pass lets another slot claim it in the second pass
            // of this same step.
            slot.engineSetIndex = -1;
            continue;
        }

        activeIds.insert (placementId);
        // The index may be left over from a longer list of sets; dropping it makes the slot claim
        // a valid one below.
        if (slot.engineSetIndex >= numSets)
            slot.engineSetIndex = -1;
        if (slot.engineSetIndex != -1)
            usedSets.insert (slot.engineSetIndex);
    }

    // Second pass: one block per active slot that holds less than its target. A seek found
    // on any slot, rendering or not, ends the pass there.
    for (auto& [placementId, slotPointer] : renderSlots)
    {
        auto& slot = *slotPointer;

        if (activeIds.count (placementId) != 0)
        {
            if (slot.engineSetIndex == -1)
            {
                // Takes the lowest set no active slot holds. If all are taken the index stays -1,
                // and the slot renders nothing and does not affect the wait until a set is free.
                for (int index = 0; index < numSets; ++index)
                {
                    if (usedSets.count (index) == 0)
                    {
                        slot.engineSetIndex = index;
                        usedSets.insert (index);
                        break;
                    }
                }
            }

            if (slot.engineSetIndex != -1)
            {
                if (slot.outputFifo.getFill() < getRenderAheadTarget (slot) && processingActive.load())
                    if (! renderSlotBlock (slot, placementId))
                        return 0;

                // The slot with the least buffered audio decides the wait: 4800 samples at 48000
                // Hz allow at most 100 ms.
                wait = std::min (wait, (double) slot.outputFifo.getFill() / sampleRate);
            }
        }

        if (isSeekPending (slot))
            return 0;
    }

    return (int) std::lround (wait * 1000.0);
}

// Returns false only when a seek arrived while the block was being rendered; that block is then
// never written. A pre-roll that is only partly written still counts as success.
bool DocumentCore::renderSlotBlock (RenderTrackSlot& slot, int placementId)
{
    // Taken before the pre-roll moves writePos, because the cycle tests further down ask where
    // this call started.
    const int writeBefore = slot.writePos;
    auto& buffer = slot.renderBuffer;

    // Pre-roll (plug-ins): silence up to the clip start, first and never more than the FIFO
    // has room for; a gap that does not fit yet is continued by the next step.
    if (! standalone && slot.renderPos < slot.startSample)
    {
        const int gap = slot.startSample - slot.renderPos;

        if (gap < longestPreRoll)
        {
            const double ratio = sampleRate / slot.sampleRate;
            const int zeros = (int) std::lround (gap * ratio);
            int written;
            {
                const juce::ScopedLock locked (slot.lock);
                silence.clear();
                written = 0;
                while (written < zeros)
                {
                    // The silence buffer may be shorter than the gap, so it is written piece by
                    // piece, each stamped with its own write position.
                    const int piece = writeCapped (slot, silence, 0, std::min (zeros - written, silence.getNumSamples()),
                                                   slot.writePos + written);
                    if (piece <= 0)
                        break;
                    written += piece;
                }
                slot.writePos += written;
                // Rounding down keeps renderPos before the clip start while silence is still owed.
                // At a ratio of 4, a gap of 10 needs 40 zeros; after 39 the position moves 9,
                // whereas rounding to nearest would give 10 and end the pre-roll one sample short.
                slot.renderPos += written == zeros ? gap : (int) std::floor (written / ratio);
            }

            slot.dataReady.signal();

            if (written < zeros)
                return true;
        }
    }

    int count = slot.hopSize;
    renderTrackBlock (slot, placementId, realtimeRendering, buffer, count);
    slotBlockRendered (slot, placementId);
    // Leaving here keeps renderPos, writePos, skipSamples and the pending fade-in untouched, so
    // audio from the old position neither reaches the FIFO nor uses them up.
    if (isSeekPending (slot))
        return false;

    if (playSynthSound.load() || playClickSound.load())
        if (const auto* model = editModel.findNoteModel (slot.noteModelId))
            monitorSounds.addToBlock (buffer, count, *model, slot.renderPos, slot.hopSize, slot.frameSize, slot.sampleRate,
                                      editModel.referenceFrequency, playSynthSound.load(), playClickSound.load());

    if (! fadeInDone)
    {
        // The ramp spans the whole block and runs before the skip, so a skipped beginning takes
        // the quietest part of the fade with it.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.applyGainRamp (ch, 0, count, 0.0f, 1.0f);
        fadeInDone = true;
    }

    // Skip what the seek put before the play position.
    int offset = 0;
    if (slot.skipSamples > 0)
    {
        // With 200 samples to skip in a block of 512, output starts at offset 200 and 312 samples
        // remain. From here on, offset and count must be used together.
        offset = std::min (slot.skipSamples, count);
        count = std::max (0, count - slot.skipSamples);
    }
    slot.skipSamples = 0;

    mixBackgroundIntoBlock (slot, buffer, offset, count);

    const int first = slot.renderPos, last = slot.renderPos + count; // slot positions of the block

    applySlotEdgeFades (slot, buffer, offset, first, count, buffer.getNumChannels());

    if (last > slot.endSample && ! buffer.hasBeenCleared())
    {
        // Silences what lies past the clip end. For a block from 1000 to 1512 and an end at 1200,
        // the last 312 samples are cleared, starting 200 after offset.
        const int from = std::max (first, slot.endSample);
        if (from == first && offset == 0 && count >= buffer.getNumSamples())
            buffer.clear();
        else
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.clear (ch, offset + from - first, last - from);
    }

    // The standalone cycle never writes its end sample.
    bool cycleLimit = false;
    int cycleEndSample = 0;
    if (! hostDrivenTransport && cycleEnabled && cycleStart >= 0.0f)
    {
        cycleEndSample = (int) std::lround ((double) cycleEnd * sampleRate);
        // The limit applies only to a block that starts before the cycle end; playback started
        // beyond it runs on without being cut.
        cycleLimit = writeBefore < cycleEndSample;
    }

    const juce::AudioBuffer<float>* output = &buffer;
    int outputStart = offset;
    int n = count;

    if (slot.sampleRate != sampleRate)
    {
        // From here n counts document samples while count stays in slot samples; the two are equal
        // only when the rates match.
        n = slot.resampler.process (buffer, resampleBuffer, offset, count);
        output = &resampleBuffer;
        outputStart = 0;
    }

    bool cycleReached = false;
    if (cycleLimit && slot.writePos + n >= cycleEndSample)
    {
        // With writePos at 95800 and the cycle end at 96000, a block of 512 is cut to 200 samples.
        // count may follow only at equal rates, since otherwise it is in different units.
        n = std::max (0, cycleEndSample - slot.writePos);
        if (slot.sampleRate == sampleRate)
            count = n;
        cycleReached = true;
    }

    {
        const juce::ScopedLock locked (slot.lock);
        const int written = writeCapped (slot, *output, outputStart, n, slot.writePos);
        if (written < n)
            droppedWriteSamples += n - written;
        // Both positions advance by the full block even if the FIFO took less, so later stamps
        // keep their place on the timeline; the shortfall is added to droppedWriteSamples.
        slot.renderPos += count;
        slot.writePos += n;
    }

    // Signalled after the lock is released, so a thread woken by it does not run straight into a
    // lock still held here.
    slot.dataReady.signal();

    if (! hostDrivenTransport)
    {
        const int cycleStartSample = std::max (0, (int) std::lround ((double) cycleStart * sampleRate));

        if (cycleReached)
            setSourcePlayPosition (nullptr, -1, cycleStartSample, false, false, false);

        if (slot.renderPos >= slot.endSample)
        {
            // The clip can end before the cycle does: with a clip end at 3 s and a cycle end at 4
            // s, the cycle restarts at 3 s. Without a cycle, or when the block began past its end,
            // processing stops.
            if (cycleEnabled && cycleStart >= 0.0f && writeBefore < cycleEndSample)
                setSourcePlayPosition (nullptr, -1, cycleStartSample, false, false, false);
            else
                processingActive = false;
        }
    }

    return true;
}

//==============================================================================
void DocumentCore::renderTrackBlock (RenderTrackSlot& slot, int placementId, bool realtime,
                                     juce::AudioBuffer<float>& buffer, int& count)
{
    const int hop = slot.hopSize;

    // Lead-in: silence.
    const int remaining = (bypassed.load() ? 0 : slot.leadInSamples) - std::max (0, slot.renderPos - slot.startSample);
    if (remaining > 0)
    {
        // The block is shortened to end exactly with the lead-in: with 1000 samples of lead-in and
        // 800 played, count is 200 and the next block starts on the source. sourceRenderPos does
        // not move meanwhile.
        count = std::min (hop, remaining);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, count);
        return;
    }

    const auto* model = editModel.findNoteModel (slot.noteModelId);
    // The high-rate engines are used only when rendering is not realtime, and only for a model
    // that asks for them.
    const bool highRate = ! realtime && model != nullptr && model->isHighRate;

    auto renderOne = [&] (bool first, bool priming)
    {
        if (bypassed.load())
            renderBypassBlock (slot, placementId, highRate, first, buffer, count);
        else
            renderTrackHop (buffer, slot, placementId, slot.noteModelId, &count, first, priming, realtime);
    };

    // Hops before primeUntil are rendered only to bring the engines into a running state. With a
    // hop of 512, a source position of 1024 and primeUntil at 2560, three hops are primed; each
    // overwrites buffer, and only the hop after them is heard.
    if (slot.sourceRenderPos < slot.primeUntil)
    {
        if (slot.engineSetIndex >= 0 && (size_t) slot.engineSetIndex < engineSets.size())
        {
            // State left from another position or slot must go before priming, for the main,
            // second and voice engines of the rate in use.
            auto& set = engineSets[(size_t) slot.engineSetIndex];
            if (auto* engine = set.getMain (highRate))
                engine->reset();
            if (auto* engine = set.getSecond (highRate))
                engine->reset();

            if ((size_t) slot.engineSetIndex < voiceEngines.size())
                for (auto& pair : voiceEngines[(size_t) slot.engineSetIndex])
                    if (auto* engine = (highRate ? pair.highRate : pair.standard).get())
                        engine->reset();
        }

        bool first = true;
        while (slot.sourceRenderPos < slot.primeUntil)
        {
            renderOne (first, true);
            first = false;
            slot.sourceRenderPos += hop;

            // Priming can take many hops, so a new seek ends it early. The caller makes the same
            // check and discards the unfinished block.
            if (isSeekPending (slot))
                return;
        }
    }

    if (isSeekPending (slot))
        return;

    renderOne (false, false);
    slot.sourceRenderPos += hop;
}

void DocumentCore::renderBypassBlock (RenderTrackSlot& slot, int placementId, bool highRate, bool first,
                                      juce::AudioBuffer<float>& buffer, int& count)
{
    const auto* placement = editModel.findPlacement (placementId);
    const auto* model = editModel.findNoteModel (slot.noteModelId);
    const int hop = model != nullptr ? model->hopSize : slot.hopSize;
    const bool hasSet = slot.engineSetIndex >= 0 && (size_t) slot.engineSetIndex < engineSets.size();

    auto silence = [&] (int length)
    {
        count = std::clamp (length, 0, buffer.getNumSamples());
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, count);
    };

    // The copy below reads one hop starting one and a half hops into the frame, so the frame must
    // hold two and a half: 1280 samples for a hop of 512.
    if (placement == nullptr || model == nullptr || slot.reader.getSourceView() == nullptr
        || hop + hop + hop / 2 > bypassFrame.getNumSamples())
    {
        silence (hop);
        return;
    }

    slot.reader.readFrame (bypassFrame, slot.sourceRenderPos);

    const bool multiChannel = slot.reader.getNumChannels() > 1;
    const int outHop = (int) std::lround (hop * placement->scale);

    if (outHop == hop)
    {
        // Takes the hop at the middle of the frame. With several source channels the output pair
        // comes from channels 1 and 2; otherwise channel 0 feeds both.
        const int start = hop + hop / 2;
        buffer.copyFrom (0, 0, bypassFrame, multiChannel ? 1 : 0, start, hop);
        buffer.copyFrom (1, 0, bypassFrame, multiChannel ? 2 : 0, start, hop);
        count = hop;

        // The queue advances even though no engine ran, so its lengths stay in step with the hops
        // if stretching follows.
        if (hasSet)
            blockQueues[(size_t) slot.engineSetIndex].advance (hop, hop);
        return;
    }

    // Time-stretched: resynthesised at the source pitch with the set's engines.
    const int numFrames = (int) model->fundamentalBins.size();
    // Without frames the clamp below would get an upper bound of -1, under its lower bound, which
    // std::clamp does not allow.
    if (numFrames == 0)
    {
        count = 0;
        return;
    }

    auto* engine = hasSet ? engineSets[(size_t) slot.engineSetIndex].getMain (highRate) : nullptr;
    if (engine == nullptr)
    {
        silence (outHop);
        return;
    }

    // The nearest analysis frame, held within the model: source position 2300 at a hop of 512
    // gives 4.49, so frame 4.
    const int t = std::clamp ((int) std::lround ((double) slot.sourceRenderPos / hop), 0, numFrames - 1);
    const int fftSize = hopBlockLength (outHop, hop, highRate);

    const bool stereo = model->isStereo && multiChannel;
    const float* mainInput = bypassFrame.getReadPointer (stereo ? 1 : 0);
    const float fundamental = model->fundamentalBins[(size_t) t];
    const bool voiced = valueAt (model->voicedFlags, t, false);
    const float stretch = (float) outHop / (float) hop;
    const float rateRatio = model->getInternalRateRatio();

    auto& queue = blockQueues[(size_t) slot.engineSetIndex];
    auto& synthesis = *engineBuffers[(size_t) slot.engineSetIndex];
    // These lengths must be read before the queue advances at the end of this function. They, not
    // this hop's outHop, decide how much is taken from the engine and how long the block becomes.
    const auto [inputLength, outputLength] = queue.front();

    SecondChannelParameters parameters;
    parameters.fundamental = fundamental;
    parameters.meanFundamental = fundamental;
    parameters.stretchFactor = stretch;
    parameters.blockLength = fftSize;
    parameters.outputLength = inputLength;
    parameters.first = first;
    parameters.voiced = voiced;
    parameters.rateRatio = rateRatio;

    auto* secondEngine = stereo ? engineSets[(size_t) slot.engineSetIndex].getSecond (highRate) : nullptr;
    // When renderHop returns false, the first channel is copied to the second, so both output
    // channels are filled before stretching.
    if (! SecondChannelThreadJob::renderHop (*engine, secondEngine, parameters, mainInput,
                                             stereo ? bypassFrame.getReadPointer (2) : nullptr, secondChannelDone,
                                             synthesis))
        synthesis.copyFrom (1, 0, synthesis, 0, 0, inputLength);

    count = std::min (outputLength, buffer.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        stretchLinear (synthesis.getReadPointer (ch), buffer.getWritePointer (ch), inputLength, count);

    // Hands over this hop's lengths only after the front pair has been used; advancing earlier
    // would pair the synthesis with the wrong lengths.
    queue.advance (fftSize, outHop);
}

} // namespace kaloret
