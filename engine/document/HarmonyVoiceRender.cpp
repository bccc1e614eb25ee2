/*
 * Renders the harmony voices of a hop in two steps around the main voice. launchHarmonyVoices sets
 * the expected count, starts a job for each sounding voice and counts the silent ones itself;
 * mixHarmonyVoices later waits for the signal and adds the voice buffers to the block. Both must
 * be given the same engine set, and a hop must be mixed before the next is launched, because the
 * counters and buffers hold one hop at a time.
 */
#include "engine/document/DocumentCore.h"

// The harmony voices of a track hop: which voices sound, their launch on the pool, and the
// wait and mix once the main voice is done.

#include <algorithm>

namespace kaloret
{

namespace
{
    bool insideRow (const HarmonyRow& row, double seconds)
    {
        return std::any_of (row.begin(), row.end(), [seconds] (const auto& range)
                            { return seconds >= (double) range.first && seconds <= (double) range.second; });
    }
}

// The increment and the comparison share one lock, so when several jobs finish together exactly
// one of them sees the last count and signals.
void DocumentCore::countHarmonyVoiceDone()
{
    const juce::ScopedLock locked (harmonyCountLock);
    if (++harmonyVoicesDone == harmonyVoicesExpected)
        harmonyDone.signal();
}

bool DocumentCore::isHarmonyOnAt (double seconds) const
{
    const juce::ScopedLock locked (harmonyLock);
    return ! editModel.harmonyRows.empty() && insideRow (editModel.harmonyRows.front(), seconds);
}

void DocumentCore::syncHarmonyVoiceEngines()
{
    const juce::ScopedLock slots (slotLock);
    harmonyVoiceCount = voiceSettings.getNumVoices();
    rebuildRenderEngines();
}

bool DocumentCore::launchHarmonyVoices (int engineSetIndex, bool highRateEngines, const HarmonyHopParameters& hop)
{
    if (hopVoices.capacity() < (size_t) VoiceSettings::reservedVoices)
        hopVoices.reserve ((size_t) VoiceSettings::reservedVoices);

    voiceSettings.getVoiceSettings (hopVoices);

    const int voices = (int) hopVoices.size();
    int solo = -1;
    for (int i = 0; i < voices && solo < 0; ++i)
        if (hopVoices[(size_t) i].solo)
            solo = i;

    {
        // Both counters are set before the first launch: a job can finish while the loop still
        // runs, and without a pool it finishes inside launch. A count left from the last hop would
        // then signal at the wrong moment.
        const juce::ScopedLock locked (harmonyCountLock);
        harmonyVoicesDone = 0;
        harmonyVoicesExpected = voices;
    }

    // Nothing to wait for: a wait that nobody would end must not happen.
    if (voices == 0)
    {
        harmonyDone.signal();
        return false;
    }

    const bool hasSet = engineSetIndex >= 0 && (size_t) engineSetIndex < voiceEngines.size()
                        && (size_t) engineSetIndex < voiceBuffers.size();

    for (int i = 0; i < voices; ++i)
    {
        const auto& voice = hopVoices[(size_t) i];
        auto* pair = hasSet && (size_t) i < voiceEngines[(size_t) engineSetIndex].size()
                         ? &voiceEngines[(size_t) engineSetIndex][(size_t) i] : nullptr;
        auto* buffer = hasSet && (size_t) i < voiceBuffers[(size_t) engineSetIndex].size()
                           ? voiceBuffers[(size_t) engineSetIndex][(size_t) i].get() : nullptr;
        auto* engine = pair != nullptr ? (highRateEngines ? pair->highRate : pair->standard).get() : nullptr;

        // The first solo wins: with voices 1 and 3 on solo only voice 1 is rendered, and if that
        // one is also muted no voice sounds.
        const bool skipped = (solo != -1 && solo != i) || voice.mute;

        if (skipped || engine == nullptr || buffer == nullptr)
        {
            // The buffer may still hold an earlier hop, which the mix would add again. Clearing it
            // whole also sets its cleared flag, so later hops can skip this step.
            if (buffer != nullptr && ! buffer->hasBeenCleared())
            {
                const int h = std::clamp ((int) hop.outputLength, 0, buffer->getNumSamples());
                if (h == buffer->getNumSamples())
                    buffer->clear();
                else
                    for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
                        buffer->clear (ch, 0, h);
            }

            countHarmonyVoiceDone();
            continue;
        }

        HarmonizerThreadJob::launch (*this, voice, *engine, hop, *buffer);
    }

    return solo != -1;
}

void DocumentCore::mixHarmonyVoices (int engineSetIndex, juce::AudioBuffer<float>& block, int b, double position,
                                     double rate, int hopSize)
{
    // Waits without a timeout and ahead of the range check, so that no job of this hop is still
    // writing when the method returns.
    harmonyDone.wait (-1);

    if (engineSetIndex < 0 || (size_t) engineSetIndex >= voiceBuffers.size() || rate <= 0.0)
        return;

    bool fadeIn = false, fadeOut = false;
    {
        const juce::ScopedLock locked (harmonyLock);
        if (! editModel.harmonyRows.empty())
        {
            const auto& row = editModel.harmonyRows.front();
            // The neighbouring hops decide the fades. At rate 44100, hop size 441 and position
            // 44100, a row starting at 1.0 s leaves the hop before, at 0.99 s, outside, so this
            // hop fades in.
            fadeIn = ! insideRow (row, (position - hopSize) / rate);
            fadeOut = ! insideRow (row, (position + hopSize) / rate);
        }
    }

    const int channels = std::min (2, block.getNumChannels());

    for (auto& buffer : voiceBuffers[(size_t) engineSetIndex])
    {
        if (buffer == nullptr)
            continue;

        const int count = std::min ({ b, buffer->getNumSamples(), block.getNumSamples() });

        if (! buffer->hasBeenCleared())
        {
            for (int ch = 0; ch < std::min (channels, buffer->getNumChannels()); ++ch)
            {
                // A hop with both neighbours outside the row only fades out.
                if (fadeOut)
                    buffer->applyGainRamp (ch, 0, count, 1.0f, 0.0f);
                else if (fadeIn)
                    buffer->applyGainRamp (ch, 0, count, 0.0f, 1.0f);
            }
        }

        for (int ch = 0; ch < std::min (channels, buffer->getNumChannels()); ++ch)
            block.addFrom (ch, 0, *buffer, ch, 0, count);
    }
}

} // namespace kaloret
