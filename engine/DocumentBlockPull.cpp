/*
 * Fills an audio block from the slots' output FIFOs, waiting for the processing when they run
 * short. renderBlock clears the region and calls pullSlotBlock for each render slot, which copies
 * what is there, wakes the processing and waits on dataReady until the block is full, nothing more
 * will come or the realtime deadline passes. setPlaybackFormat stores the host's format and adapts
 * the resamplers to a new rate.
 */
#include "engine/DocumentCore.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

double DocumentCore::blockDeadlineMs (int blockSize, double rate)
{
    // 512 samples at 48000 Hz last 10.67 ms and give 7.6 ms. For 64 samples the result is 0, so a
    // realtime pull takes what is ready and does not wait.
    return std::max (0.0, (double) blockSize / rate * 1000.0 * 0.9 - 2.0);
}

void DocumentCore::renderBlock (const juce::AudioSourceChannelInfo& region, int position)
{
    const juce::ScopedLock rendering (renderLock);

    region.clearActiveBufferRegion();

    for (auto& [placementId, slot] : renderSlots)
        pullSlotBlock (region, placementId, position);
}

void DocumentCore::pullSlotBlock (const juce::AudioSourceChannelInfo& region, int placementId, int)
{
    const auto found = renderSlots.find (placementId);
    if (found == renderSlots.end() || region.buffer == nullptr || region.numSamples <= 0)
        return;

    auto& slot = *found->second;
    const bool realtime = realtimeRendering;
    const double began = realtime ? pullClock() : 0.0;
    const double deadline = blockDeadlineMs (region.numSamples, sampleRate);
    // The block's length in the slot's own samples, rounded up: 512 at 48000 Hz is 471 at 44100
    // Hz.
    const int blockLength = (int) std::ceil ((double) region.numSamples / sampleRate * slot.sampleRate);

    int filled = 0;
    int stamp = -1;

    while (playing.load() == 1 && filled < region.numSamples)
    {
        // Read before the copy: once processing has ended, everything it wrote is in the FIFO.
        const bool stillProcessing = processingActive.load();
        int renderPos;
        {
            // Held for the copy and the read of renderPos, so both describe the same moment, and
            // released before the wait.
            const juce::ScopedLock locked (slot.lock);
            const int count = std::min (region.numSamples - filled, slot.outputFifo.getFill());
            if (count > 0)
            {
                stamp = slot.outputFifo.readBlock (*region.buffer, region.startSample + filled, count, false);
                filled += count;
            }
            renderPos = slot.renderPos;
        }

        if (filled >= region.numSamples)
            break;

        // Nothing more will come: the slot has left its window or its processing ended.
        if (renderPos < slot.startSample - blockLength || renderPos >= slot.endSample || ! stillProcessing)
            break;

        double waitMs = 2.0;
        if (realtime)
        {
            const double left = deadline - (pullClock() - began);
            if (left <= 0.0)
            {
                // Silent rather than late.
                region.clearActiveBufferRegion();
                ++dropoutCount;
                return;
            }
            waitMs = std::min (waitMs, left);
        }

        wakeProcessing();
        // The wait takes whole milliseconds; rounding up keeps a remainder such as 0.3 ms from
        // becoming 0.
        slot.dataReady.wait ((int) std::ceil (waitMs));
    }

    // When nothing was copied, the cursor keeps its last position.
    if (stamp >= 0)
        cursorPosition = (float) ((double) stamp / sampleRate);

    fillStatistic = (float) ((double) filled / sampleRate);
}

void DocumentCore::setPlaybackFormat (int blockSize, double rate, bool stereo)
{
    hostBlockSize = blockSize;
    stereoOutput = stereo;

    // A rate of zero or less is ignored, so the last valid one stays in use as a divisor.
    if (rate > 0.0 && rate != sampleRate)
    {
        const juce::ScopedLock slots (slotLock);
        sampleRate = rate;

        // Parked slots are adapted too, so their ratio is already right if they are rendered
        // again.
        for (auto* map : { &renderSlots, &parkedSlots })
        {
            for (auto& [placementId, slot] : *map)
            {
                const juce::ScopedLock locked (slot->lock);
                slot->resampler.setRatio ((float) (slot->sampleRate / sampleRate));
                if (standalone)
                    slot->resampler.reset();
            }
        }
    }

    ensureFifoCapacity();
}

} // namespace kaloret
