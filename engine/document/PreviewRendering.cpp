/*
 * Renders a clip hop by hop into a ring buffer from a thread that looks at the buffer's fill every
 * few milliseconds. prepare claims the manager's engine pair, sets the hop state under the hop
 * lock, empties the ring and starts the thread; run then calls renderNextHop while the fill is low
 * or a fading stop is asked for. A hop takes its frame either straight from the source or through
 * the engines and the queue of pending lengths, then fades, pans, resamples and writes it. Stop
 * and switch requests pass through atomic flags, so asking never waits for a hop. detach clears
 * the pointers that a hop checks first, and whoever gets true from it must release the pair.
 */
#include "engine/document/PreviewRendering.h"

#include "engine/document/DocumentCore.h"
#include "engine/resynthesis/HopRenderFunctions.h"
#include "engine/document/MainComponentManager.h"
#include "engine/resynthesis/SecondChannelThreadJob.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaloret
{

PreviewHopStep previewHopStep (int frameStep, double speedFactor, int hopSize)
{
    // Rounded before the stretch is derived, so both agree on whole samples: 255 * 1.5 = 382.5
    // gives 383, and with a hop of 256 the stretch is 383 / 256 = 1.496.
    const int outputStep = (int) std::lround ((double) frameStep * speedFactor);
    return { outputStep, hopBlockLength (outputStep, hopSize, false), (float) outputStep / (float) hopSize };
}

void applyLinearFade (juce::AudioBuffer<float>& buffer, int channels, int count, bool fadeIn)
{
    if (count <= 0)
        return;

    // The end value itself is not reached inside the block: a fade-in over 4 samples multiplies by
    // 0, 0.25, 0.5 and 0.75, and full level begins with the sample after it.
    for (int ch = 0; ch < std::min (channels, buffer.getNumChannels()); ++ch)
        buffer.applyGainRamp (ch, 0, count, fadeIn ? 0.0f : 1.0f, fadeIn ? 1.0f : 0.0f);
}

void applyChannelGain (juce::AudioBuffer<float>& buffer, int channel, int count, float gain)
{
    if (gain == 1.0f)
        return;

    if (gain == 0.0f)
        buffer.clear (channel, 0, count);
    else
        buffer.applyGain (channel, 0, count, gain);
}

//==============================================================================
PreviewRendering::PreviewRendering (DocumentCore& owner, AudioRingBuffer& fifo, juce::CriticalSection& lockOfFifo,
                                    juce::WaitableEvent& ready)
    : juce::Thread ({}), document (owner), outputFifo (fifo), fifoLock (lockOfFifo), dataReady (ready)
{
    // AudioBuffer leaves the samples of a new buffer undefined, so they are zeroed before a hop
    // can copy from them.
    synthesisBuffer.clear();
    blockBuffer.clear();
    resampledBuffer.clear();
}

PreviewRendering::~PreviewRendering()
{
    // Must come before the members go: the thread uses the buffers, locks and events of this
    // object, and the Thread base is destroyed after them.
    shutDown();
}

// Can be called twice, by an owner and then by the destructor: the second time no thread runs and
// detach returns false, so the pair is not released again.
void PreviewRendering::shutDown()
{
    // A looping preview never ends by itself: ask for the fade-out hop first so the last
    // sound does not click, but never wait for it without a limit.
    if (isThreadRunning())
    {
        requestStopWithFade();
        // The result is not needed, because the stop below also ends a thread whose fade has not
        // finished in time.
        waitForThreadToExit (fadeOutWaitMs);
    }

    stopPreviewThread (-1);

    if (detach())
        if (auto* manager = MainComponentManager::getInstance())
            manager->releasePreviewEngines();
}

bool PreviewRendering::stopPreviewThread (int timeoutMs)
{
    // The flag is set before the wake, or the thread could wake, find no reason to leave and sleep
    // again. stopThread alone would not cut that sleep short, since the thread waits on its own
    // event and not in Thread::wait.
    signalThreadShouldExit();
    wake.signal();
    return stopThread (timeoutMs);
}

bool PreviewRendering::holdsEngines() const
{
    // Waits for a hop in progress. The answer can be out of date as soon as the lock is released,
    // which is why renderNextHop checks the pointers again.
    const juce::ScopedLock locked (hopLock);
    return mainEngine != nullptr;
}

bool PreviewRendering::detach()
{
    const juce::ScopedLock locked (hopLock);
    // Read before the pointers are cleared, under the same lock, so that of two callers only one
    // gets true and the pair is given back once.
    const bool held = mainEngine != nullptr;
    mainEngine = secondEngine = nullptr;
    slot = nullptr;
    placement = nullptr;
    noteModel = nullptr;
    return held;
}

void PreviewRendering::moveRange (int newLoopStart, int newEndFrame)
{
    const juce::ScopedLock locked (hopLock);
    loopStart = newLoopStart;
    // An end before the start is raised to it, so the range holds at least one frame: 10 .. 5
    // becomes 10 .. 10.
    endFrame = std::max (newLoopStart, newEndFrame);
    if (currentFrame < loopStart || currentFrame > endFrame)
        currentFrame = loopStart;
}

std::pair<int, int> PreviewRendering::getRange() const
{
    const juce::ScopedLock locked (hopLock);
    return { loopStart, endFrame };
}

//==============================================================================
void PreviewRendering::prepare (RenderTrackSlot* slotToPlay, const ClipPlacement* placementToPlay,
                                const NoteModel* model, int startFrame, int loopStartFrame, int lastFrame,
                                float newVolume, float newPitchOffset, float newFormantOffset, float newPan,
                                double newOutputRate, bool shouldLoop, bool playUnprocessed,
                                bool newSibilantDefault, int)
{
    auto* manager = MainComponentManager::getInstance();
    if (manager == nullptr || slotToPlay == nullptr || placementToPlay == nullptr || model == nullptr)
        return;

    // From here on the pair is claimed, and a return that does not start the preview has to
    // release it, as the next branch does.
    if (! manager->claimPreviewEngines())
        return;

    if (manager->getFirstEngine() == nullptr)
    {
        manager->releasePreviewEngines();
        return;
    }

    // A thread still running here holds no engines and is on its way out; a start now would
    // only change its priority and the new preview would never render, so let it end first.
    if (threadStartedByPrepare && isThreadRunning())
        stopPreviewThread (-1);

    {
        // The whole hop state changes under one lock, so a hop cannot mix the new clip with the
        // old range or rate.
        const juce::ScopedLock locked (hopLock);

        mainEngine = manager->getFirstEngine();
        secondEngine = manager->getSecondEngine();
        slot = slotToPlay;
        placement = placementToPlay;
        noteModel = model;
        currentFrame = startFrame;
        loopStart = loopStartFrame;
        endFrame = lastFrame;
        volume = newVolume;
        pitchOffset = newPitchOffset;
        formantOffset = newFormantOffset;
        pan = newPan;
        outputRate = newOutputRate;
        loop = shouldLoop;
        unprocessed.store (playUnprocessed);
        sibilantDefault = newSibilantDefault;
        stereo = model->isStereo;
        // Zero marks the next hop as the engines' first and restarts the count towards the
        // fade-in.
        hopCount = 0;
        switchUnprocessed.store (false);

        float lowest = std::numeric_limits<float>::max();
        float highest = std::numeric_limits<float>::min();
        // The search covers the whole clip and not just the range to play, so moveRange can change
        // the range without new band sizes.
        for (const float bin : model->fundamentalBins)
        {
            lowest = std::min (lowest, bin);
            highest = std::max (highest, bin);
        }

        for (auto* engine : { mainEngine, secondEngine })
        {
            if (engine != nullptr)
            {
                engine->setBandSizes (lowest, highest);
                engine->reset();
            }
        }

        // The first hops take their output lengths from places in the queue that no hop of this
        // preview has filled yet.
        pendingLengths.fill ((int) model->blockHop);

        // The ratio is source samples per output sample: 48000 to 44100 gives about 1.088. With
        // equal rates the resampler is left out of the hop too.
        if (slot->sampleRate != outputRate && outputRate > 0.0)
            resampler.setRatio ((float) (slot->sampleRate / outputRate));
    }

    {
        // The whole ring starts again: a read position left where the last preview stopped
        // would hand the reader samples that were never written.
        const juce::ScopedLock locked (fifoLock);
        outputFifo.reset();
    }

    idle.store (false);
    // A stop request left over from the last preview would fade out and end this one at its first
    // hop.
    stopWithFade.store (false);
    switchUnprocessed.store (false);
    fadeInPending.store (false);

    // Started last, so that the thread's first look finds the state, the empty ring and the flags
    // all set.
    if (threadStartedByPrepare)
        startThread (juce::Thread::Priority::normal);
}

//==============================================================================
void PreviewRendering::run()
{
    while (! threadShouldExit())
    {
        // Stays true when the engines are gone, so a detached thread leaves the loop instead of
        // polling on.
        bool ended = true;

        if (holdsEngines())
        {
            int fill = 0;
            {
                // Held only to read the fill; rendering under it would block the FIFO's reader for
                // most of a hop.
                const juce::ScopedLock locked (fifoLock);
                fill = outputFifo.getFill();
            }

            ended = false;
            // A stop with fade renders even when the FIFO is full enough, so the fade does not
            // wait for the reader to drain it.
            if (fill < refillThreshold || stopWithFade.load())
                ended = ! renderNextHop();
        }

        idle.store (true);

        if (ended || threadShouldExit())
            break;

        // Ends early on a signal from a stop or switch request. A signal given before the wait
        // begins is kept by the event and not lost.
        wake.wait (wakeIntervalMs);
    }
}

bool PreviewRendering::renderNextHop()
{
    // Held to the end of the hop, so detach, moveRange and prepare take effect between hops.
    const juce::ScopedLock hopLocked (hopLock);

    if (mainEngine == nullptr || slot == nullptr || placement == nullptr || noteModel == nullptr)
        return false;

    const auto& model = *noteModel;
    const int numFrames = (int) model.fundamentalBins.size();
    const int hop = model.hopSize;
    const int frameSize = model.frameSize;

    // Without frames the clamp below would have an upper bound of -1, and a frame shorter than the
    // hop would be read past its end by the raw copy.
    if (numFrames == 0 || hop <= 0 || frameSize < hop)
        return false;

    // 2. The input frame.
    const int f = std::clamp (currentFrame, 0, numFrames - 1);
    auto& reader = slot->secondReader;
    const int readerChannels = reader.getNumChannels() > 1 ? 3 : 1;
    auto& input = inputFrame;
    // Reuses the memory already allocated where it is large enough, which leaves old samples in
    // it; the clear below removes them, so a reader without a source gives silence.
    input.setSize (readerChannels, frameSize, false, false, true);
    input.clear();
    if (reader.getSourceView() != nullptr)
        reader.readFrame (input, hop * f);

    const bool stereoInput = stereo && readerChannels == 3;
    const int mainChannel = stereoInput ? 1 : 0;
    const bool playsUnprocessed = unprocessed.load();
    // The tolerance absorbs rounding in the scale: 1.0000005 still counts as unchanged speed.
    const bool speedChanged = std::abs (placement->scale - 1.0) > 1.0e-6;

    int b = hop;

    // Only an unprocessed clip at its own speed can bypass the engines; at another speed it still
    // needs them for the stretch.
    if (playsUnprocessed && ! speedChanged)
    {
        // 3. The raw source, no engines.
        blockBuffer.copyFrom (0, 0, input, readerChannels == 1 ? 0 : 1, 0, hop);
        blockBuffer.copyFrom (1, 0, input, readerChannels == 1 ? 0 : 2, 0, hop);
    }
    else
    {
        // 4. The hop's parameters.
        const int last = numFrames - 1;
        auto gainAt = [&model] (int frame)
        {
            return frameGain (valueAt (model.amplitude, frame, 0.0f), valueAt (model.analysedAmplitude, frame, 0.0f),
                              valueAt (model.muteGain, frame, 1.0f));
        };

        float startGain = gainAt (f);
        // This frame's end gain is the next frame's start gain, so the level joins without a step;
        // the last frame has no successor and keeps a constant gain.
        float endGain = gainAt (std::min (f + 1, last));
        // Semitones to a frequency ratio: an edited pitch 2 above the analysed one, with no
        // offset, gives 2^(2/12), about 1.122.
        float pitchRatio = std::pow (2.0f, (meanOfLastThree (model.pitch, f) - meanOfLastThree (model.analysedPitch, f)
                                            + pitchOffset) / 12.0f);
        float formantFactor = std::pow (2.0f, (meanOfLastThree (model.formantShift, f) - formantOffset) / 12.0f);
        const float meanFundamental = meanOfLastThree (model.fundamentalBins, f);
        const float fundamental = model.fundamentalBins[(size_t) f];

        const auto step = previewHopStep (valueAt (model.frameSteps, f, hop), placement->scale, hop);
        const int outputStep = step.outputStep;
        const int blockLength = step.blockLength;
        const float stretch = step.stretchFactor;
        // What comes out of the engines now belongs to the oldest hop in the queue, so its length
        // is read there and not from this frame's blockLength.
        const int h = pendingLengths.front().first;
        const float rateRatio = model.getInternalRateRatio();
        const int harmonicCut = playsUnprocessed ? -1
                                                 : harmonicCutForFrame (model.sibilantModeAt (f), sibilantDefault,
                                                                        model.sibilantHarmonics, f);

        // Neutral values leave the stretch as the only change to an unprocessed clip.
        if (playsUnprocessed)
            startGain = endGain = pitchRatio = formantFactor = 1.0f;

        // 5. Amplitude and mute edits act on the frame, before the analysis.
        for (int ch = 0; ch < readerChannels; ++ch)
        {
            if (startGain == endGain)
                input.applyGain (ch, 0, frameSize, startGain);
            else
                input.applyGainRamp (ch, 0, frameSize, startGain, endGain);
        }

        // A hop longer than the engine's largest block comes out silent, but the queue and the
        // frame count still advance, so later hops keep their place.
        const bool canSynthesise = blockLength <= mainEngine->getMaxBlockLength() && h <= synthesisBuffer.getNumSamples();

        if (canSynthesise)
        {
            // 6-7. The second channel on the pool, the main channel here.
            SecondChannelParameters parameters;
            parameters.fundamental = fundamental;
            parameters.meanFundamental = meanFundamental;
            parameters.pitchRatio = pitchRatio;
            parameters.formantFactor = formantFactor;
            parameters.stretchFactor = stretch;
            parameters.blockLength = blockLength;
            parameters.outputLength = h;
            parameters.first = hopCount == 0;
            parameters.highVoice = model.isHighVoice;
            parameters.voiced = valueAt (model.voicedFlags, f, false);
            parameters.highRate = model.isHighRate;
            parameters.rateRatio = rateRatio;
            parameters.harmonicCut = harmonicCut;
            SecondChannelThreadJob::renderHop (*mainEngine, stereoInput ? secondEngine : nullptr, parameters,
                                               input.getReadPointer (mainChannel),
                                               stereoInput ? input.getReadPointer (2) : nullptr, secondChannelDone,
                                               synthesisBuffer);
        }
        else
        {
            synthesisBuffer.clear (0, h);
            synthesisBuffer.clear (1, h);
        }

        // 8. The block that comes out now, at its output length.
        b = std::min (pendingLengths.front().second, blockBuffer.getNumSamples());
        const int channels = stereoInput ? 2 : 1;
        for (int ch = 0; ch < channels; ++ch)
        {
            // The block length and the output step often differ: for a step of 384 the engines
            // make 512 samples, which are squeezed into 384 here.
            if (h == b)
                blockBuffer.copyFrom (ch, 0, synthesisBuffer, ch, 0, h);
            else
                stretchLinear (synthesisBuffer.getReadPointer (ch), blockBuffer.getWritePointer (ch), h, b);
        }
        if (! stereoInput)
            blockBuffer.copyFrom (1, 0, blockBuffer, 0, 0, b);

        // Comes after the last use of front: advancing earlier would pair the sound coming out
        // with the lengths of a later hop.
        pendingLengths.advance (blockLength, outputStep);
    }

    // 9. Fades, each one whose condition holds.
    bool ended = false;

    // Through the engines hops 0 to 6 are still silent, so the fade-in goes on hop 7, the first to
    // be heard; unprocessed sound fades in at hop 0.
    if (hopCount == (playsUnprocessed ? 0 : silentHops))
        applyLinearFade (blockBuffer, 2, b, true);

    if (stopWithFade.load())
    {
        applyLinearFade (blockBuffer, 2, b, false);
        ended = true;
    }

    // This hop fades out in the old mode, and the toggled flag counts from the next hop, which
    // fades in.
    if (switchUnprocessed.load())
    {
        applyLinearFade (blockBuffer, 2, b, false);
        const bool nowUnprocessed = ! unprocessed.load();
        unprocessed.store (nowUnprocessed);
        switchUnprocessed.store (false);
        fadeInPending.store (true);

        // Raw hops bypass the engines, which would otherwise resume with what they held from
        // before the switch.
        if (! nowUnprocessed)
            for (auto* engine : { mainEngine, secondEngine })
                if (engine != nullptr)
                    engine->reset();
    }
    else if (fadeInPending.load())
    {
        applyLinearFade (blockBuffer, 2, b, true);
        fadeInPending.store (false);
    }

    // 10. Volume and pan, as a switch above has left the unprocessed flag.
    const bool unprocessedNow = unprocessed.load();
    if (! unprocessedNow)
    {
        // Pan lowers the far side and never lifts the near one: pan 0.5 at volume 0.8 gives 0.4 on
        // the left and 0.8 on the right.
        applyChannelGain (blockBuffer, 0, b, std::min (1.0f, 1.0f - pan) * volume);
        applyChannelGain (blockBuffer, 1, b, std::min (1.0f, 1.0f + pan) * volume);
    }

    // 11. Into the FIFO, stamped with the frame's place on the time line.
    const double time = unprocessedNow ? placement->frameGridTime (f) : (double) placement->frameToTime (f);
    // Counted in output samples: a frame at 2.5 s with a rate of 44100 is stamped 110250.
    const int stamp = (int) std::lround (outputRate * time);
    const juce::AudioBuffer<float>* written = &blockBuffer;

    if (slot->sampleRate != outputRate)
    {
        b = resampler.process (blockBuffer, resampledBuffer, 0, b);
        written = &resampledBuffer;
    }

    {
        // Taken while the hop lock is held; code that needs both locks must take them in this
        // order, or two threads can block each other.
        const juce::ScopedLock locked (fifoLock);
        // The thread refills only below the threshold; a writer driven from outside must
        // still never run the ring over.
        const int count = std::min (b, outputFifo.getCapacity() - outputFifo.getFill());
        // Samples that do not fit are dropped and not kept for the next hop.
        if (count > 0)
            outputFifo.writeBlock (*written, 0, count, stamp);
    }
    dataReady.signal();

    // 12. Advance.
    ++currentFrame;
    ++hopCount;

    // endFrame is played too: with an end of 20 the range runs out when the count reaches 21.
    if (currentFrame > endFrame)
    {
        if (loop)
        {
            currentFrame = loopStart;
        }
        else
        {
            // Runs with the hop lock held by this thread. CriticalSection is re-entrant, so the
            // reset can take it again; the slot and placement must not be used after this call.
            document.resetPreviewState (true, false);
            ended = true;
        }
    }

    return ! ended;
}

} // namespace kaloret
