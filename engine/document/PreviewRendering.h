#pragma once

#include "engine/dsp/AudioRingBuffer.h"
#include "engine/document/BlockLengthQueue.h"
#include "engine/dsp/ResamplingFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <utility>

namespace kaloret
{

class ClipPlacement;
class DocumentCore;
class NoteModel;
class RenderTrackSlot;
class ResynthesisEngine;

//==============================================================================
/** A document's preview: a thread that renders one clip's edited voice a hop at a time into
    the document's preview FIFO while the FIFO runs low, for auditioning a note or a range
    (once or in a loop) while editing. It borrows the manager's shared engine pair, so one
    preview in the process renders at a time.

    The thread holds the preview's own hop lock for the whole of one hop; prepare and the
    document's preview reset take the same lock, so the engines are never reset or taken away
    in the middle of a hop. The FIFO is written under the document's FIFO lock.
    Non-copyable.
*/
class PreviewRendering  : private juce::Thread
{
public:
    /** A preview writing into the document's FIFO under its lock and signalling dataReady
        after every write. Nothing renders until prepare. */
    PreviewRendering (DocumentCore& document, AudioRingBuffer& outputFifo, juce::CriticalSection& fifoLock,
                      juce::WaitableEvent& dataReady);

    /** Asks a running preview to stop with a fade and waits a bounded time for it; then stops
        the thread (again bounded) and gives the engine pair back if it still holds it. */
    ~PreviewRendering() override;

    /** Starts a preview of frames startFrame .. endFrame (inclusive) of a clip, looping back
        to loopStart when loop is set; with unprocessed the source plays without its edits.
        Does nothing when no manager exists or another preview holds the engine pair. The
        volume is a linear gain, the offsets semitones, the pan -1 .. 1. */
    void prepare (RenderTrackSlot* slot, const ClipPlacement* placement, const NoteModel* noteModel,
                  int startFrame, int loopStart, int endFrame, float volume, float pitchOffset,
                  float formantOffset, float pan, double outputRate, bool loop, bool unprocessed,
                  bool sibilantDefault, int unused);

    /** Renders the next hop into the FIFO as the thread does; false when the preview has
        ended with it (its range ran out without loop, a stop with fade finished, or it holds
        no engines). Tests drive the preview hop by hop through this. */
    bool renderNextHop();

    /** Takes the slot, placement, note model and engine pair away, after the hop in progress
        has finished; the preview ends at its next hop. True when it held the pair, which the
        caller then gives back to the manager. */
    bool detach();

    /** Moves a running preview's range: it loops back to newLoopStart and ends after
        newEndFrame; a current frame outside the new range goes to its start. Waits for the
        hop in progress. */
    void moveRange (int newLoopStart, int newEndFrame);

    /** The range the preview plays now: where it loops back to, and its last frame. */
    std::pair<int, int> getRange() const;

    /** The next hop fades out and ends the preview. */
    void requestStopWithFade() noexcept            { stopWithFade.store (true); wake.signal(); }

    /** The next hop fades out, toggles unprocessed and the one after fades in again. */
    void requestSwitchUnprocessed() noexcept       { switchUnprocessed.store (true); wake.signal(); }

    /** Stops the thread, waiting at most timeoutMs (-1: as long as it takes); true when it
        has stopped. */
    bool stopPreviewThread (int timeoutMs);

    /** What the destructor does, callable earlier by an owner that must outlive the thread:
        a stop with fade, a bounded wait, a bounded stop, and the pair given back. */
    void shutDown();

    /** Off for tests that drive the hops themselves: prepare then leaves the thread alone. */
    void setThreadStartedByPrepare (bool shouldStart) noexcept { threadStartedByPrepare = shouldStart; }

    //==============================================================================
    bool holdsEngines() const;
    bool isThreadActive() const                    { return isThreadRunning(); }
    /** True when called on the preview's own thread. */
    bool isPreviewThread() const                   { return juce::Thread::getCurrentThreadId() == getThreadId(); }
    bool isIdle() const noexcept                   { return idle.load(); }
    bool isUnprocessed() const noexcept            { return unprocessed.load(); }
    int getHopCount() const noexcept               { return hopCount; }
    int getCurrentFrame() const noexcept           { return currentFrame; }
    /** The lengths of the last five hops, oldest first. */
    const BlockLengthQueue& getPendingLengths() const noexcept { return pendingLengths; }

    /** The FIFO fill below which the thread renders another hop. */
    static constexpr int refillThreshold = 2048;
    /** Hops after prepare that carry no sound yet: two warm-up hops and the five-hop delay. */
    static constexpr int silentHops = 7;
    /** The longest sleep between two looks at the FIFO, ms. */
    static constexpr int wakeIntervalMs = 3;
    /** What the destructor waits for a stop with fade, ms. The thread itself is waited for
        without a limit: it ends at its next hop, and one killed by force would end the
        program or leave its locks held. */
    static constexpr int fadeOutWaitMs = 200;

private:
    void run() override;

    DocumentCore& document;
    AudioRingBuffer& outputFifo;
    juce::CriticalSection& fifoLock;
    juce::WaitableEvent& dataReady;

    ResynthesisEngine* mainEngine = nullptr;
    ResynthesisEngine* secondEngine = nullptr;

    juce::CriticalSection hopLock;
    /** The hop's input frame: channel 0 the mean, then the clip's channels; sized for the
        high-rate frame so a hop does not allocate. */
    juce::AudioBuffer<float> inputFrame { 3, 8192 };
    juce::AudioBuffer<float> synthesisBuffer { 2, 32768 };
    juce::AudioBuffer<float> blockBuffer { 2, 32768 };
    juce::WaitableEvent secondChannelDone;
    juce::AudioBuffer<float> resampledBuffer { 2, 32768 };
    BlockLengthQueue pendingLengths;

    RenderTrackSlot* slot = nullptr;
    const ClipPlacement* placement = nullptr;
    const NoteModel* noteModel = nullptr;
    bool stereo = false;
    int loopStart = 0, endFrame = 0, currentFrame = 0;
    int hopCount = 0;
    float volume = 1.0f, pitchOffset = 0.0f, formantOffset = 0.0f, pan = 0.0f;
    double outputRate = 44100.0;
    bool loop = false, sibilantDefault = true;
    std::atomic<bool> unprocessed { false };

    juce::WaitableEvent wake;
    ResamplingFilter resampler;
    std::atomic<bool> idle { false }, stopWithFade { false }, switchUnprocessed { false }, fadeInPending { false };
    bool threadStartedByPrepare = true;

    JUCE_DECLARE_NON_COPYABLE (PreviewRendering)
};

/** The step of one preview hop: the output step G, the engines' block length n and the
    stretch factor S. */
struct PreviewHopStep
{
    int outputStep;
    int blockLength;
    float stretchFactor;
};

/** G = the frame's step times the speed factor, rounded half away from zero; n = the power
    of two not below G, raised to the hop and lowered to 1024; S = G / hop. */
PreviewHopStep previewHopStep (int frameStep, double speedFactor, int hopSize);

/** A fade over count samples of the first channels of buffer: in rises from 0 by 1 / count
    per sample, out falls from 1 by 1 / count. */
void applyLinearFade (juce::AudioBuffer<float>& buffer, int channels, int count, bool fadeIn);

/** The gain of one channel after volume and pan: exactly 1 leaves the channel alone, 0
    clears it, anything else scales it. */
void applyChannelGain (juce::AudioBuffer<float>& buffer, int channel, int count, float gain);

} // namespace kaloret
