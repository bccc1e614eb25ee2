/*
 * Renders one harmony voice for one hop: it analyses the input at the voice's pitch, synthesises
 * into the first channel, then applies volume and pan. launch hands the job to the global pool, or
 * runs it on the calling thread when there is no pool. Either way render reports the voice as done
 * and then releases the hold on the document, even when the voice was skipped.
 */
#include "engine/document/HarmonizerThreadJob.h"

#include "engine/document/DocumentCore.h"
#include "engine/threads/GlobalThreadPool.h"
#include "engine/resynthesis/ResynthesisEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace kaloret
{

float harmonyPitchRatio (float voicePitch, float notePitchRatio)
{
    return std::pow (2.0f, voicePitch / 12.0f) * notePitchRatio;
}

// Half the difference in semitones counts, and a higher voice setting lowers the factor: a mean of
// 0 and a voice of 12 give 2^-0.5, about 0.71. Equal values give 1.
float harmonyFormantFactor (float meanFormantShift, float voiceFormants)
{
    return std::pow (2.0f, (meanFormantShift - voiceFormants) * 0.5f / 12.0f);
}

//==============================================================================
HarmonizerThreadJob::HarmonizerThreadJob (DocumentCore& owner, const VoiceSettingsRecord& settings,
                                          ResynthesisEngine& engineToUse, const HarmonyHopParameters& parameters,
                                          juce::AudioBuffer<float>& outputBuffer, JobTracker::Hold holdOnOwner)
    : document (owner), voice (settings), engine (engineToUse), hop (parameters), output (outputBuffer),
      hold (std::move (holdOnOwner))
{
}

juce::ThreadPoolJob::JobStatus HarmonizerThreadJob::runJob()
{
    render();
    return jobHasFinished;
}

void HarmonizerThreadJob::render()
{
    const float pitchRatio = harmonyPitchRatio (voice.pitch, hop.notePitchRatio);
    const float formantFactor = harmonyFormantFactor (hop.meanFormantShift, voice.formants);
    const int length = std::min ((int) hop.outputLength, output.getNumSamples());

    // The synthesis writes ahead of the output length; a buffer too short for that is left alone.
    const bool fits = output.getNumChannels() >= 2 && output.getNumSamples() >= 4 * engine.getFrameSize();

    if (fits && hop.input != nullptr && length > 0 && hop.blockLength <= engine.getMaxBlockLength())
    {
        // The phase returned here is needed by renderSegment, so the fundamental is analysed
        // first.
        const float* phase = engine.analyseFundamental (hop.input, hop.fundamental, pitchRatio, hop.stretchFactor,
                                                        hop.blockLength, hop.first, hop.highRate);
        engine.analyseHarmonics (hop.input, hop.fundamental, hop.highRate);
        renderSegment (engine, output.getWritePointer (0), pitchRatio * hop.meanFundamental, pitchRatio, formantFactor,
                       hop.blockLength, hop.stretchFactor, hop.highVoice, hop.voiced, hop.harmonicCut, hop.rateRatio,
                       length, phase, voice.phase);

        output.applyGain (voice.volume / 100.0f);
        output.copyFrom (1, 0, output, 0, 0, length);

        if (document.playsHarmonyInStereo())
        {
            // Pan only turns the far side down: 30 gives 0.7 left and 1 right, -100 gives 1 left
            // and 0 right.
            output.applyGain (0, 0, length, std::min (1.0f, 1.0f - voice.pan / 100.0f));
            output.applyGain (1, 0, length, std::min (1.0f, 1.0f + voice.pan / 100.0f));
        }
    }

    // Outside the condition, so a skipped voice is counted too, and before the release, while the
    // document is still held.
    document.countHarmonyVoiceDone();

    // The hop may be over and the document closing: from here on it is not ours to touch.
    hold.release();
}

void HarmonizerThreadJob::launch (DocumentCore& document, const VoiceSettingsRecord& voice, ResynthesisEngine& engine,
                                  const HarmonyHopParameters& hop, juce::AudioBuffer<float>& output)
{
    auto job = std::make_unique<HarmonizerThreadJob> (document, voice, engine, hop, output,
                                                      document.getPoolJobs().hold());

    if (GlobalThreadPool::getInstance() != nullptr)
    {
        // release() gives up ownership, so the job must not be touched after this call.
        GlobalThreadPool::addJob (job.release(), true, false);
        return;
    }

    job->render();
}

} // namespace kaloret
