/*
 * Renders one hop of a clip on one or two channels, running the second channel in parallel with
 * the first when it has its own engine. The control path starts in renderHop, which launches a job
 * for channel 1, renders channel 0 itself and then blocks on the shared event. Both paths end in
 * renderChannel, so the channels get the same steps and parameters and differ only in engine,
 * input and output.
 */
#include "engine/resynthesis/SecondChannelThreadJob.h"

#include "engine/threads/GlobalThreadPool.h"
#include "engine/resynthesis/ResynthesisEngine.h"

#include <memory>

namespace kaloret
{

SecondChannelThreadJob::SecondChannelThreadJob (ResynthesisEngine& engineToUse, const SecondChannelParameters& p,
                                                const float* inputFrame, juce::WaitableEvent& doneEvent,
                                                float* outputSamples)
    : engine (engineToUse), parameters (p), input (inputFrame), done (doneEvent), output (outputSamples)
{
}

juce::ThreadPoolJob::JobStatus SecondChannelThreadJob::runJob()
{
    render();
    return jobHasFinished;
}

void SecondChannelThreadJob::render()
{
    renderChannel (engine, parameters, input, output);
    done.signal();
}

void SecondChannelThreadJob::renderChannel (ResynthesisEngine& engine, const SecondChannelParameters& p,
                                            const float* input, float* output)
{
    // The returned phase pointer is read only in renderSegment, so it has to stay valid across
    // analyseHarmonics.
    const float* phase = engine.analyseFundamental (input, p.fundamental, p.pitchRatio, p.stretchFactor, p.blockLength,
                                                    p.first, p.highRate);
    engine.analyseHarmonics (input, p.fundamental, p.highRate);
    // Analysis used the current frame's fundamental, but the target comes from the mean: a mean
    // bin of 10 at ratio 1.5 gives 15.
    renderSegment (engine, output, p.meanFundamental * p.pitchRatio, p.pitchRatio, p.formantFactor, p.blockLength,
                   p.stretchFactor, p.highVoice, p.voiced, p.harmonicCut, p.rateRatio, p.outputLength, phase, 0.0f);
}

bool SecondChannelThreadJob::renderHop (ResynthesisEngine& mainEngine, ResynthesisEngine* secondEngine,
                                        const SecondChannelParameters& parameters, const float* mainInput,
                                        const float* secondInput, juce::WaitableEvent& done,
                                        juce::AudioBuffer<float>& output)
{
    // Taking a write pointer marks the buffer as not clear, a write the job must not race:
    // both are taken here, before the job exists.
    float* mainOutput = output.getWritePointer (0);
    // Without a second engine channel 1 is never touched, so a mono buffer is enough.
    float* secondOutput = secondEngine != nullptr ? output.getWritePointer (1) : nullptr;

    if (secondEngine != nullptr)
        launch (*secondEngine, parameters, secondInput, done, secondOutput);

    renderChannel (mainEngine, parameters, mainInput, mainOutput);

    // The job holds raw pointers into the caller's data, so this waits without a timeout. The
    // event must be unsignalled on entry, or the wait could end early. If launch rendered inline,
    // the signal is already set and this returns at once.
    if (secondEngine != nullptr)
        done.wait (-1);

    return secondEngine != nullptr;
}

void SecondChannelThreadJob::launch (ResynthesisEngine& engine, const SecondChannelParameters& parameters,
                                     const float* input, juce::WaitableEvent& done, float* output)
{
    auto job = std::make_unique<SecondChannelThreadJob> (engine, parameters, input, done, output);

    if (GlobalThreadPool::getInstance() != nullptr)
    {
        // Unlimited, since a limited job could sit in the queue while renderHop blocks on it.
        GlobalThreadPool::addJob (job.release(), true, false);
        return;
    }

    // Without a pool nothing would ever run the job, and the caller would wait for good.
    job->render();
}

} // namespace kaloret
