/*
 * Gives clip placements their render slots and keeps the pool of synthesis engine sets that the
 * slots play through. A moved placement goes through updateClipPlacementEngine, which shifts its
 * slot and has rebuildRenderEngines size the pool to the most slots open at once. Engine sets,
 * synthesis buffers, block queues and voice lists are matched by index, so the rebuild grows and
 * shrinks them together. Slots of removed placements are parked instead of destroyed, and
 * syncParkedSlots brings them back when the placement returns. Where renderLock is taken, it comes
 * before clipLock and slotLock.
 */
#include "engine/document/DocumentCore.h"

#include <algorithm>
#include <cfloat>
#include <set>

namespace kaloret
{

namespace
{
    // The high-rate figures are twice the standard ones, so a frame spans the same time at twice
    // the rate: 4096 / 48000 and 8192 / 96000 are both about 85 ms.
    constexpr int standardFrame = 4096, standardHop = 256, standardHarmonics = 200;
    constexpr int highRateFrame = 8192, highRateHop = 512, highRateHarmonics = 400;
    // Four frames each: 4 * 4096 = 16384 and 4 * 8192 = 32768. HarmonizerThreadJob::render skips a
    // voice whose buffer is shorter than that, so these must follow a change of frame size.
    constexpr int standardBufferLength = 16384, highRateBufferLength = 32768;

    // A clip keeps its engine set this long after its engine tail has played.
    constexpr float engineHoldSeconds = 0.18f;

    std::unique_ptr<ResynthesisEngine> makeStandardEngine (float lowest, float highest)
    {
        return std::make_unique<ResynthesisEngine> (standardFrame, standardHop, standardHarmonics, lowest, highest);
    }

    std::unique_ptr<ResynthesisEngine> makeHighRateEngine (float lowest, float highest)
    {
        return std::make_unique<ResynthesisEngine> (highRateFrame, highRateHop, highRateHarmonics, lowest, highest);
    }

    std::unique_ptr<juce::AudioBuffer<float>> makeClearedBuffer (int length)
    {
        auto buffer = std::make_unique<juce::AudioBuffer<float>> (2, length);
        buffer->clear();
        return buffer;
    }

    void resizeCleared (juce::AudioBuffer<float>& buffer, int length)
    {
        buffer.setSize (2, length, false, true, false);
        buffer.clear();
    }

    // One end of the span in which a slot needs an engine set, in seconds so that slots of
    // different sample rates sort together.
    struct SlotEvent
    {
        float time;
        int placementId;
        bool isStart;
    };
}

//==============================================================================
void DocumentCore::createRenderSlot (int sourcePlacementId, int newPlacementId)
{
    // The audio thread walks the slot maps under renderLock.
    const juce::ScopedLock rendering (renderLock);
    const juce::ScopedLock clips (clipLock);
    const juce::ScopedLock slots (slotLock);

    const auto found = renderSlots.find (sourcePlacementId);
    const auto* placement = editModel.findPlacement (newPlacementId);

    if (found == renderSlots.end() || found->second == nullptr || placement == nullptr)
        return;

    const auto& source = *found->second;
    auto slot = std::make_unique<RenderTrackSlot> (source.frameSize, source.hopSize, source.sampleRate,
                                                   source.getSourceReader(), false);
    slot->noteModelId = source.noteModelId;
    slot->tailPad = source.tailPad;
    slot->fadeInAtStart = source.fadeInAtStart;
    slot->fadeOutAtEnd = source.fadeOutAtEnd;
    slot->isAddedFile = source.isAddedFile;
    slot->sourcePath = source.sourcePath;
    placeSlot (*slot, *placement);
    slot->resampler.setRatio ((float) (slot->sampleRate / sampleRate));

    // Stored last, because source is read up to here and the assignment replaces whatever slot the
    // new id had.
    renderSlots[newPlacementId] = std::move (slot);
}

// Fits the slot to its placement's current ends, then rebuilds the pool, which depends on the
// slots' times. An unknown placement changes nothing; a placement without a slot still gets the
// refresh and the rebuild.
void DocumentCore::updateClipPlacementEngine (int placementId)
{
    const auto* placement = editModel.findPlacement (placementId);

    if (placement == nullptr)
        return;

    const juce::ScopedLock clips (clipLock);
    const juce::ScopedLock slots (slotLock);

    const auto found = renderSlots.find (placementId);
    if (found != renderSlots.end() && found->second != nullptr)
        found->second->setSourceOffset ((float) (hostTrackDocument ? placement->hostEnd : placement->end),
                                        (float) placement->sourceEnd);

    refreshAfterPlacementChange();
    rebuildRenderEngines();
}

//==============================================================================
void DocumentCore::growEngineSet (size_t index, bool stereo, bool highRate, float lowest, float highest)
{
    // The index must equal engineSets.size(), as rebuildRenderEngines passes it: the set is
    // appended, while its buffer, queue and voice lists are addressed by index.
    EngineSet set;
    set.standardMain = makeStandardEngine (lowest, highest);
    if (stereo)
        set.standardSecond = makeStandardEngine (lowest, highest);
    if (highRate)
        set.highRateMain = makeHighRateEngine (lowest, highest);
    if (stereo && highRate)
        set.highRateSecond = makeHighRateEngine (lowest, highest);
    engineSets.push_back (std::move (set));

    // A synthesis buffer and block queue left at this index by an earlier pool are reused.
    const int length = highRate ? highRateBufferLength : standardBufferLength;
    // destroyClipEngines empties the sets but not engineBuffers or blockQueues, so the first sets
    // made after it find old entries here. The length is set again because the need for high rate
    // may have changed.
    if (index < engineBuffers.size() && engineBuffers[index] != nullptr)
        resizeCleared (*engineBuffers[index], length);
    else if (index < engineBuffers.size())
        engineBuffers[index] = makeClearedBuffer (length);
    else
        engineBuffers.push_back (makeClearedBuffer (length));

    if (index < blockQueues.size())
        blockQueues[index].fill (standardHop);
    else
        blockQueues.emplace_back (standardHop);

    voiceEngines.resize (engineSets.size());
    voiceBuffers.resize (engineSets.size());
    voiceEngines[index].clear();
    voiceBuffers[index].clear();
}

// Adapts the pool in place, so sets that are still wanted are kept. Existing sets are completed
// before the pool grows, and voices come after the final size is known. Without slots the pool
// stays as it is.
void DocumentCore::rebuildRenderEngines()
{
    if (renderSlots.empty())
        return;

    // 1-2: when each slot starts and stops needing an engine set, in time order.
    std::vector<SlotEvent> events;
    bool highRate = false, stereo = false;
    int highestIndexInUse = -1;

    for (const auto& [placementId, slot] : renderSlots)
    {
        if (slot == nullptr)
            continue;

        const auto rate = (float) slot->sampleRate;
        events.push_back ({ (float) slot->startSample / rate, placementId, true });
        // The end includes the tail, the engine latency and the hold. At 48000 Hz, an end at
        // 480000 with a tail of 4800 and a latency of 4096 gives 10 + 0.1 + 0.085 + 0.18, about
        // 10.37 s, so a clip starting at 10.2 s needs a second set.
        events.push_back ({ (float) slot->tailPad / rate + (float) slot->endSample / rate
                                + (float) slot->engineLatency / rate + engineHoldSeconds,
                            placementId, false });

        highRate = highRate || slot->sampleRate > 60000.0;
        if (const auto* model = editModel.findNoteModel (slot->noteModelId))
            stereo = stereo || model->isStereo;
        highestIndexInUse = std::max (highestIndexInUse, slot->engineSetIndex);
    }

    std::stable_sort (events.begin(), events.end(), [] (const SlotEvent& a, const SlotEvent& b) { return a.time < b.time; });

    // 3: the most slots open at once.
    size_t wanted = 0;
    // With a region count from the host, the pool also covers the sets that slots already point
    // at: index 3 in use asks for at least 4. The 0 keeps a negative count from becoming a huge
    // size_t.
    if (const auto hostCount = getAaxAraRegionCount())
        wanted = (size_t) std::max ({ 0, highestIndexInUse + 1, *hostCount });

    std::set<int> open;
    for (const auto& event : events)
    {
        // The size is read before the event is applied; a peak is still seen, because the next
        // event reads it. Spans 0 to 5.2, 5 to 10.2 and 10 to 15.2 read 0, 1, 2, 1, 2, 1, so two
        // sets are wanted.
        wanted = std::max (wanted, open.size());

        if (event.isStart)
            open.insert (event.placementId);
        else
            open.erase (event.placementId);
    }

    // 4: band limits from every clip's fundamental.
    float lowest = FLT_MAX, highest = FLT_MIN;
    // Note models without a slot count too, and the start values are such that the first positive
    // fundamental replaces both limits.
    for (const auto& [clipId, model] : editModel.noteModels)
    {
        if (model == nullptr)
            continue;

        for (const auto bins : model->fundamentalBins)
        {
            lowest = std::min (lowest, bins);
            highest = std::max (highest, bins);
        }
    }

    // 5-6: existing sets gain the engines of a new kind of clip.
    for (size_t i = 0; i < engineSets.size(); ++i)
    {
        auto& set = engineSets[i];

        // Engines are only added to a kept set: it keeps its second engine after the last stereo
        // clip has gone.
        if (stereo && set.standardSecond == nullptr)
            set.standardSecond = makeStandardEngine (lowest, highest);

        if (highRate && set.highRateMain == nullptr)
        {
            set.highRateMain = makeHighRateEngine (lowest, highest);
            // The standard length holds only two high-rate frames, so the buffer grows with the
            // engine, losing its old content.
            resizeCleared (*engineBuffers[i], highRateBufferLength);
        }

        if (stereo && highRate && set.highRateSecond == nullptr)
            set.highRateSecond = makeHighRateEngine (lowest, highest);

        if (highRate)
        {
            for (size_t v = 0; v < voiceEngines[i].size(); ++v)
            {
                if (voiceEngines[i][v].highRate != nullptr)
                    continue;

                voiceEngines[i][v].highRate = makeHighRateEngine (lowest, highest);
                resizeCleared (*voiceBuffers[i][v], highRateBufferLength);
            }
        }
    }

    // 7: grow or shrink the pool.
    while (engineSets.size() < wanted)
        growEngineSet (engineSets.size(), stereo, highRate, lowest, highest);

    while (engineSets.size() > wanted)
    {
        // Sets leave from the end, so the remaining ones keep their index, and the lists beside
        // them are cut to the same length.
        engineSets.pop_back();
        engineBuffers.resize (engineSets.size());
        blockQueues.resize (engineSets.size());
        voiceEngines.resize (engineSets.size());
        voiceBuffers.resize (engineSets.size());
    }

    // 8: one engine pair and buffer per harmony voice in every set.
    const auto voices = (size_t) std::max (0, harmonyVoiceCount);
    for (size_t i = 0; i < engineSets.size(); ++i)
    {
        auto& pairs = voiceEngines[i];
        auto& buffers = voiceBuffers[i];

        while (pairs.size() < voices)
        {
            VoiceEnginePair pair;
            pair.standard = makeStandardEngine (lowest, highest);
            if (highRate)
                pair.highRate = makeHighRateEngine (lowest, highest);
            pairs.push_back (std::move (pair));
            buffers.push_back (makeClearedBuffer (highRate ? highRateBufferLength : standardBufferLength));
        }

        // The loop has left at least as many pairs as voices, so this only trims: 5 pairs for 3
        // voices become 3.
        pairs.resize (std::min (pairs.size(), voices));
        buffers.resize (std::min (buffers.size(), voices));
    }

    // 9: band sizes from the clips as they are now.
    auto setBands = [lowest, highest] (const std::unique_ptr<ResynthesisEngine>& engine)
    {
        // Kept engines were built with earlier limits; the second and high-rate ones may be
        // absent.
        if (engine != nullptr)
            engine->setBandSizes (lowest, highest);
    };

    for (size_t i = 0; i < engineSets.size(); ++i)
    {
        setBands (engineSets[i].standardMain);
        setBands (engineSets[i].standardSecond);
        setBands (engineSets[i].highRateMain);
        setBands (engineSets[i].highRateSecond);

        for (auto& pair : voiceEngines[i])
        {
            setBands (pair.standard);
            setBands (pair.highRate);
        }
    }
}

void DocumentCore::resetRenderEngines()
{
    auto reset = [] (const std::unique_ptr<ResynthesisEngine>& engine)
    {
        if (engine != nullptr)
            engine->reset();
    };

    for (auto& set : engineSets)
    {
        reset (set.standardMain);
        reset (set.standardSecond);
        reset (set.highRateMain);
        reset (set.highRateSecond);
    }

    for (auto& pairs : voiceEngines)
        for (auto& pair : pairs)
        {
            reset (pair.standard);
            reset (pair.highRate);
        }
}

// Parked slots go as well, so syncParkedSlots can no longer restore them. Synthesis buffers and
// block queues stay behind for growEngineSet to reuse.
void DocumentCore::destroyClipEngines()
{
    // The preview reads a slot without the document's locks.
    resetPreviewState (false, true);

    engineSets.clear();
    voiceEngines.clear();
    voiceBuffers.clear();
    renderSlots.clear();
    parkedSlots.clear();
}

// Moves slots between the two maps to match the model's placements after a history step. The slot
// object itself moves, so a restored placement gets back the one it had.
void DocumentCore::syncParkedSlots()
{
    // The audio thread walks the slot maps under renderLock.
    const juce::ScopedLock rendering (renderLock);
    const juce::ScopedLock clips (clipLock);
    const juce::ScopedLock slots (slotLock);

    for (auto it = renderSlots.begin(); it != renderSlots.end();)
    {
        if (editModel.removedPlacements.count (it->first) != 0)
        {
            parkedSlots[it->first] = std::move (it->second);
            it = renderSlots.erase (it);
        }
        else
        {
            ++it;
        }
    }

    // Updates wait until the maps are settled, since each one rebuilds the pool from renderSlots.
    // They take clipLock and slotLock again, which works because a juce::CriticalSection is
    // re-entrant. Parking alone does not rebuild the pool.
    std::vector<int> restored;
    for (auto it = parkedSlots.begin(); it != parkedSlots.end();)
    {
        if (editModel.placements.count (it->first) != 0)
        {
            restored.push_back (it->first);
            renderSlots[it->first] = std::move (it->second);
            it = parkedSlots.erase (it);
        }
        else
        {
            ++it;
        }
    }

    for (const auto id : restored)
        updateClipPlacementEngine (id);
}

} // namespace kaloret
