#pragma once

#include "engine/dsp/BufferedAudioReader.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace kaloret
{

/** Delivers a clip's audio as overlapping frames at a rate of the engine's choosing.

    The frame at position p holds the clip's samples [p - centreOffset, p - centreOffset +
    frameSize) at the target rate, centreOffset = frameSize / 2 + hopSize / 2, with zeros
    before the start and after the end. Channel 0 of a frame is the mean of the clip's
    channels, the channels after it the clip's own. A caller that asks for positions one
    hop apart reads only one new hop per frame; any other position costs a full frame.

    The clip's reader is read through a buffered view (never deleted here); a reader
    belongs to one thread at a time. Not copyable.
*/
class ResampledClipReader
{
public:
    /** frameSize must be a multiple of hopSize. Reads nothing until a reader is bound;
        until then the clip counts as two channels at 44100 Hz. */
    ResampledClipReader (int frameSize, int hopSize, double targetRate);
    ~ResampledClipReader();

    /** Binds the clip's reader (null unbinds); renderFlag marks a render slot's first
        reader. The next frame is read afresh. */
    void setReader (juce::AudioFormatReader* reader, bool renderFlag);

    /** Clears the ring of hops; the next frame is read afresh. */
    void prepare();

    /** The clip's length at the target rate (0 without a reader). */
    int totalLength() const;

    /** Fills out (at least frameSize samples, one or more channels) with the frame at the
        position. Does nothing without a reader. */
    void readFrame (juce::AudioBuffer<float>& out, int position);

    /** Fills out from sample outStart on with the frame at the position, as readFrame does.
        A caller that keeps consecutive frames as one stretch of samples passes continuing
        when the frame read before lies one hop earlier in out: when the position is also
        one hop after that frame's, only the new frame's last hop is written, the rest being
        there already. out needs outStart + frameSize samples. */
    void readFrameInto (juce::AudioBuffer<float>& out, int outStart, int position, bool continuing);

    //==============================================================================
    /** The buffered view over the bound reader, or null. */
    BufferedAudioReader* getSourceView() const noexcept    { return sourceView; }

    /** True when the clip's rate differs from the target rate. */
    bool getNeedsResampling() const noexcept               { return needsResampling; }

    int getFrameSize() const noexcept                      { return frameSize; }
    int getHopSize() const noexcept                        { return hopSize; }
    int getCentreOffset() const noexcept                   { return centreOffset; }
    double getTargetRate() const noexcept                  { return targetRate; }
    int getNumChannels() const noexcept                    { return numChannels; }
    double getSourceRate() const noexcept                  { return sourceRate; }

private:
    void readHop (juce::AudioBuffer<float>& slot, int start, int count);

    int frameSize;
    int hopSize;
    int centreOffset = 0;
    double targetRate;
    BufferedAudioReader* sourceView = nullptr;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    int numChannels = 2;
    double sourceRate = 44100.0;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;
    bool needsResampling = true;
    std::vector<juce::AudioBuffer<float>> blocks;
    int nextBlock = 0;
    int blockCount = 0;
    juce::AudioSourceChannelInfo channelInfo;
    int expectedPosition = -1;

    JUCE_DECLARE_NON_COPYABLE (ResampledClipReader)
};

} // namespace kaloret
