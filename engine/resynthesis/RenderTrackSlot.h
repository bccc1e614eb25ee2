#pragma once

#include "engine/dsp/AudioRingBuffer.h"
#include "engine/dsp/ResampledClipReader.h"
#include "engine/dsp/ResamplingFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

namespace kaloret
{

/** A seek posted into a render slot from the audio thread while processing runs in real
    time; the next processing step carries it out. */
struct SlotSeekRequest
{
    /** A request is waiting. */
    bool pending = false;
    /** The host region the seek is for, or null. */
    const void* hostObject = nullptr;
    /** The placement the seek is for, -1 for every one. */
    std::int32_t placementId = -1;
    /** The new play position in document samples. */
    std::int32_t position = 0;
    /** Empty the output FIFO first. */
    bool drain = false;
    /** Keep up to one hop of the old audio, faded out. */
    bool keepTail = false;
    /** Move the editor's play cursor afterwards. */
    bool updateCursor = false;
};

//==============================================================================
/** The render state of one placement: where the clip sits on the time line in samples, the
    read and render positions of the processing step, the clip readers, the render buffer,
    the time-stamped output FIFO that the audio thread reads and the resampler from the
    slot's rate to the document's.

    Positions are sample counts at the slot's rate unless said otherwise. The lock guards the
    positions and the FIFO between the processing thread, seeks and the audio thread.
    Non-copyable.
*/
class RenderTrackSlot
{
public:
    /** A slot for frames of frameSize and hops of hopSize at the clip's analysis rate. When a
        source reader is given, both clip readers are bound to it (the first with the render
        flag); the reader is not owned. */
    RenderTrackSlot (int frameSize, int hopSize, double sampleRate, juce::AudioFormatReader* sourceReader, bool renderFlag);

    /** Places the clip on the time line (all seconds); a negative lead-in counts as none. */
    void setPlaybackWindow (double start, double end, double offset, double sourceEnd, double leadIn);

    /** Sets the end on the time line and in the clip (seconds) and the engine's tail pad
        from the clip length. */
    void setSourceOffset (double end, double sourceEnd);

    /** Empties the FIFO and resets the resampler; with keepTail up to one hop of the old
        audio stays, faded out. The caller holds the lock. */
    void drainFifo (bool keepTail);

    /** The framework reader both clip readers read, or null. */
    juce::AudioFormatReader* getSourceReader() const noexcept;

    //==============================================================================
    bool positioned = false;            ///< Set by the first seek; only positioned slots render.
    std::int32_t frameSize;             ///< The clip's analysis frame.
    std::int32_t hopSize;               ///< The clip's analysis hop; one render block.
    double sampleRate;                  ///< The rate the clip is read and rendered at.
    std::int32_t noteModelId = 0;       ///< The clip whose note model is rendered.
    std::int32_t engineSetIndex = -1;   ///< Engine set in use, -1 for none.
    std::int32_t startSample = 0;       ///< Time-line start of the clip.
    std::int32_t endSample = 0;         ///< Time-line end of the clip.
    std::int32_t sourceStartSample = 0; ///< Clip position that plays at startSample.
    std::int32_t sourceEndSample = 0;   ///< Clip-local end; not read by the render path.
    std::int32_t leadInSamples = 0;     ///< Silent lead-in after startSample (never negative).
    std::int32_t sourceRenderPos = 0;   ///< Clip position of the next render block, on the hop grid.
    std::int32_t skipSamples = 0;       ///< Samples to drop from the front of the next block.
    std::int32_t renderPos = 0;         ///< Time-line position of the next rendered sample.
    std::int32_t writePos = 0;          ///< Time-line position of the next FIFO sample, document samples.
    std::int32_t engineLatency;         ///< frameSize / 2 - hopSize.
    std::int32_t primeUntil;            ///< The engines are primed until sourceRenderPos reaches it.
    std::int32_t tailPad = 0;           ///< Samples the engine needs after the clip's last sample.
    std::int32_t backgroundPos = 0;     ///< Read position of the background audio.
    bool fadeInAtStart = false;         ///< Hop-long fade in at the clip's start.
    bool fadeOutAtEnd = false;          ///< Hop-long fade out at the clip's end.
    std::int32_t processedHops = 0;     ///< Hops through warming or active engines since the last seek.
    std::int32_t alignmentOffset = 0;   ///< Source re-alignment since the last seek.
    std::int32_t lastEditEndFrame = -1; ///< Frame of the last end-of-edit crossfade, -1 for none.
    bool engineActive = false;          ///< The last hop went through the engines.
    bool isAddedFile = false;           ///< The slot plays a file added beside the document's main audio.

    juce::AudioBuffer<float> renderBuffer { 2, 32768 }; ///< Receives each rendered block.
    AudioRingBuffer outputFifo { 2, 32768 };            ///< Rendered audio at the document rate, stamped.
    ResamplingFilter resampler;                         ///< Slot rate to document rate.
    ResampledClipReader reader;                         ///< The render path's clip reader.
    ResampledClipReader secondReader;                   ///< The preview's clip reader.

    juce::CriticalSection lock;         ///< Guards the positions and the FIFO.
    juce::WaitableEvent dataReady;      ///< Signalled after each FIFO write (auto-reset).
    SlotSeekRequest seekRequest;        ///< A seek waiting for the next processing step.
    juce::String sourcePath;            ///< Path of the clip's source audio file.

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderTrackSlot)
};

} // namespace kaloret
