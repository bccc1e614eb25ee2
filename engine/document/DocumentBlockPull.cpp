/*
 * Fills a host audio block from the render slots' FIFOs. A renderBlock call holds renderLock
 * throughout, so the slot map stays put, while mixPlacements clears the region and pulls the
 * chosen placements one after another. The pull takes a slot's own lock just for the copy and
 * releases it before waiting, which lets the processing thread refill the FIFO. The stamps that
 * come back move the cursor, and setPlaybackFormat changes rate and resampling ratios under
 * slotLock.
 */
#include "engine/document/DocumentCore.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

double DocumentCore::blockDeadlineMs (int blockSize, double rate)
{
    // Nine tenths of the block's duration less 2 ms: 512 samples at 48000 Hz last 10.67 ms and
    // give 7.6 ms. For 64 samples the sum is negative and becomes 0, so a realtime pull then takes
    // what the FIFO holds at once and does not wait.
    return std::max (0.0, (double) blockSize / rate * 1000.0 * 0.9 - 2.0);
}

namespace
{
    /** Mixes the blocks of the placements forEachPlacement names into the region; the cursor
        follows the stamps of what the slots delivered. The caller holds renderLock. */
    template <typename ForEachPlacement>
    void mixPlacements (DocumentCore& document, const juce::AudioSourceChannelInfo& region, int position,
                        ForEachPlacement&& forEachPlacement)
    {
        region.clearActiveBufferRegion();

        double stampSum = 0.0;
        int delivering = 0;

        forEachPlacement ([&] (int placementId)
        {
            const int stamp = document.pullSlotBlock (region, placementId, position);
            if (stamp >= 0)
            {
                stampSum += stamp;
                ++delivering;
            }
        });

        // The cursor is the mean of the delivered stamps, in seconds. When no slot delivers, it
        // stays where it was instead of jumping to zero.
        if (delivering > 0)
            document.cursorPosition = (float) (stampSum / delivering / document.sampleRate);
    }
}

void DocumentCore::renderBlock (const juce::AudioSourceChannelInfo& region, int position)
{
    const juce::ScopedLock rendering (renderLock);

    mixPlacements (*this, region, position, [this] (auto&& pull)
    {
        for (auto& [placementId, slot] : renderSlots)
            pull (placementId);
    });
}

void DocumentCore::renderBlock (const juce::AudioSourceChannelInfo& region, int position,
                                const std::vector<const void*>& playbackRegions)
{
    const juce::ScopedLock rendering (renderLock);

    // Map look-ups only: the audio thread allocates nothing here.
    mixPlacements (*this, region, position, [this, &playbackRegions] (auto&& pull)
    {
        // A region without a placement yet is passed over and adds nothing to the block.
        for (const auto* playbackRegion : playbackRegions)
            if (const auto placement = hostPlacementIds.find (playbackRegion); placement != hostPlacementIds.end())
                pull (placement->second);
    });
}

int DocumentCore::pullSlotBlock (const juce::AudioSourceChannelInfo& region, int placementId, int position)
{
    const auto found = renderSlots.find (placementId);
    if (found == renderSlots.end() || region.buffer == nullptr || region.numSamples <= 0)
        return -1;

    auto& slot = *found->second;
    // The block's length in the slot's own samples, rounded up: 512 samples at 48000 Hz are 470.4
    // at 44100 Hz, so 471. It is the lead allowed before the window further down.
    const int blockLength = (int) std::ceil ((double) region.numSamples / sampleRate * slot.sampleRate);

    // A plug-in's host position decides: a slot whose window the block does not meet
    // delivers nothing, and what its FIFO holds from before that position is dropped.
    const bool followsHost = ! standalone;
    if (followsHost)
    {
        double windowStart, windowEnd;
        {
            const juce::ScopedLock locked (slot.lock);
            windowStart = (double) slot.startSample / slot.sampleRate;
            windowEnd = (double) slot.endSample / slot.sampleRate;
        }

        const double seconds = (double) position / sampleRate;
        // A block that begins less than its own length before the window still reaches into it, so
        // it goes on; the window's end is exclusive.
        if (seconds < windowStart - (double) region.numSamples / sampleRate || seconds >= windowEnd)
            return -1;
    }

    const bool realtime = realtimeRendering;
    const double began = realtime ? pullClock() : 0.0;
    const double deadline = blockDeadlineMs (region.numSamples, sampleRate);

    int filled = 0;
    int stamp = -1;

    while (playing.load() == 1 && filled < region.numSamples)
    {
        // Read before the copy: once processing has ended, everything it wrote is in the FIFO.
        const bool stillProcessing = processingActive.load();
        int renderPos, windowStart, windowEnd;
        bool positioned;
        {
            const juce::ScopedLock locked (slot.lock);
            if (followsHost && ! slot.seekRequest.pending)
            {
                // The output position of the oldest sample in the FIFO. With writePos 5000 and
                // 1200 samples held it is 3800; if 4000 is wanted, 200 are skipped.
                const int first = slot.writePos - slot.outputFifo.getFill();
                const int wanted = position + filled;
                if (first < wanted)
                    slot.outputFifo.skip (wanted - first);
            }

            const int count = std::min (region.numSamples - filled, slot.outputFifo.getFill());
            if (count > 0)
            {
                stamp = slot.outputFifo.readBlock (*region.buffer, region.startSample + filled, count, false);
                filled += count;
            }
            renderPos = slot.renderPos;
            windowStart = slot.startSample;
            windowEnd = slot.endSample;
            positioned = slot.positioned;
        }

        if (filled >= region.numSamples)
            break;

        // Nothing more will come: the slot was never positioned, has left its window, or its
        // processing ended.
        if (! positioned || renderPos < windowStart - blockLength || renderPos >= windowEnd || ! stillProcessing)
            break;

        double waitMs = 2.0;
        if (realtime)
        {
            // Time is counted from the start of this slot's pull, so earlier waits in the loop use
            // up the same allowance.
            const double left = deadline - (pullClock() - began);
            if (left <= 0.0)
            {
                // Silent rather than late.
                region.clearActiveBufferRegion();
                // The -1 keeps this slot's stamp out of the cursor mean, even if part of its block
                // had been read.
                ++dropoutCount;
                return -1;
            }
            waitMs = std::min (waitMs, left);
        }

        wakeProcessing();
        // The wait is at most 2 ms, so a change of playing or processingActive is noticed even
        // without a signal. Offline there is no deadline, and the loop goes on while processing
        // can still deliver.
        slot.dataReady.wait ((int) std::ceil (waitMs));
    }

    fillStatistic = (float) ((double) filled / sampleRate);
    return stamp;
}

void DocumentCore::setPlaybackFormat (int blockSize, double rate, bool stereo)
{
    {
        // The processing step reads the block size under slotLock.
        const juce::ScopedLock slots (slotLock);
        hostBlockSize = blockSize;
    }
    stereoOutput = stereo;

    if (rate > 0.0 && rate != sampleRate)
    {
        const juce::ScopedLock slots (slotLock);
        sampleRate = rate;

        // Parked slots get the new ratio too, so they match the output rate if they return. A slot
        // at 44100 Hz played at 48000 Hz has the ratio 0.91875.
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

    // Runs even when the rate is unchanged, because the block size may have changed, and after
    // slotLock is released.
    ensureFifoCapacity();
}

} // namespace kaloret
