#pragma once

#include "engine/threads/GlobalThreadPoolJob.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace kaloret
{

class ResynthesisEngine;

/** What one hop's second channel is rendered with. */
struct SecondChannelParameters
{
    float fundamental = 0.0f;      ///< Fundamental bin of the current frame.
    float meanFundamental = 0.0f;  ///< Mean fundamental bin of up to three frames.
    float pitchRatio = 1.0f;
    float formantFactor = 1.0f;
    float stretchFactor = 1.0f;
    std::int32_t blockLength = 256;
    std::int32_t outputLength = 256;
    bool first = false;            ///< First hop since the engines were reset.
    bool highVoice = false;
    bool voiced = false;
    bool highRate = false;         ///< The frame is a double-length frame.
    float rateRatio = 1.0f;        ///< Clip rate over the internal rate.
    std::int32_t harmonicCut = -1;
};

//==============================================================================
/** Renders the second channel of a stereo clip's hop on the job pool while the caller renders
    the first: analyses the input frame on its own engine, synthesises into the second
    channel's samples and signals the done event, the last thing it touches. It never sees
    the buffer object, whose state the caller keeps using. */
class SecondChannelThreadJob  : public GlobalThreadPoolJob
{
public:
    /** The input frame, engine, output samples and event must outlive the job's run. */
    SecondChannelThreadJob (ResynthesisEngine& engine, const SecondChannelParameters& parameters, const float* input,
                            juce::WaitableEvent& done, float* output);

    /** Renders and signals the done event. */
    JobStatus runJob() override;

    /** Renders on the calling thread, as the pool's run does. */
    void render();

    /** Hands the job to the live pool outside its job limit, to be deleted when done; with
        no pool it runs at once on the calling thread and is deleted. */
    static void launch (ResynthesisEngine& engine, const SecondChannelParameters& parameters, const float* input,
                        juce::WaitableEvent& done, float* output);

    /** Analyses one channel's input frame on engine and synthesises the hop into output with
        the record's values (target fundamental = mean fundamental x pitch ratio). */
    static void renderChannel (ResynthesisEngine& engine, const SecondChannelParameters& parameters, const float* input,
                               float* output);

    /** Renders a hop's two channels with one record into channels 0 and 1 of output: the
        second input on secondEngine as a launched job when secondEngine is given, the main
        input here on mainEngine, then waits for done. Both channels' samples are taken from
        the buffer before the job starts. Returns whether channel 1 was rendered. */
    static bool renderHop (ResynthesisEngine& mainEngine, ResynthesisEngine* secondEngine,
                           const SecondChannelParameters& parameters, const float* mainInput, const float* secondInput,
                           juce::WaitableEvent& done, juce::AudioBuffer<float>& output);

private:
    ResynthesisEngine& engine;
    const SecondChannelParameters parameters;
    const float* input;
    juce::WaitableEvent& done;
    float* output;

    JUCE_DECLARE_NON_COPYABLE (SecondChannelThreadJob)
};

} // namespace kaloret
