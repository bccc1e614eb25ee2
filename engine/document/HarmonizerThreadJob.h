#pragma once

#include "engine/threads/GlobalThreadPoolJob.h"
#include "engine/threads/JobTracker.h"
#include "engine/document/VoiceSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace kaloret
{

class DocumentCore;
class ResynthesisEngine;

/** What every harmony voice of one track hop is rendered with. */
struct HarmonyHopParameters
{
    float fundamental = 0.0f;        ///< Fundamental bin of the hop's frame.
    float meanFundamental = 0.0f;    ///< Mean fundamental bin of the frame and up to two before it.
    float notePitchRatio = 1.0f;     ///< The note edits' pitch ratio, without the main voice's pitch.
    float meanFormantShift = 0.0f;   ///< Semitones.
    float stretchFactor = 1.0f;
    std::int32_t blockLength = 256;
    std::int32_t outputLength = 256;
    bool first = false;              ///< First hop of a render run.
    bool highVoice = false;
    bool voiced = false;
    bool highRate = false;           ///< Frames of twice the engine's length.
    float rateRatio = 1.0f;          ///< Clip rate over the internal rate.
    std::int32_t harmonicCut = -1;
    const float* input = nullptr;    ///< The hop's mono input frame.
};

/** A voice's pitch ratio: its interval on top of the note edits. */
float harmonyPitchRatio (float voicePitch, float notePitchRatio);

/** A voice's formant factor: half the difference of the note's formant shift and the
    voice's formants, in semitones. */
float harmonyFormantFactor (float meanFormantShift, float voiceFormants);

//==============================================================================
/** Renders one harmony voice of a track hop on the job pool: resynthesises the hop's mono
    input at the voice's interval, formants and phase into the voice's own buffer, applies
    its volume (and its pan when the document plays in stereo), then counts itself done with
    the document. Touches only its own engine and buffer, and nothing of the document once
    its hold on the document's pool jobs is let go. */
class HarmonizerThreadJob  : public GlobalThreadPoolJob
{
public:
    /** The engine, buffer and document must outlive the job's run; the hold, let go when the
        job is done with the document, is what the document waits for before they go. */
    HarmonizerThreadJob (DocumentCore& document, const VoiceSettingsRecord& voice, ResynthesisEngine& engine,
                         const HarmonyHopParameters& hop, juce::AudioBuffer<float>& output,
                         JobTracker::Hold hold = {});

    /** Renders and counts the voice done. */
    JobStatus runJob() override;

    /** Renders on the calling thread, as the pool's run does, then lets go of the document. */
    void render();

    /** Hands the job to the live pool outside its job limit, to be deleted when done, holding
        on to the document's pool jobs; with no pool it runs at once on the calling thread, so
        the hop never waits for a job nothing would run. */
    static void launch (DocumentCore& document, const VoiceSettingsRecord& voice, ResynthesisEngine& engine,
                        const HarmonyHopParameters& hop, juce::AudioBuffer<float>& output);

private:
    DocumentCore& document;
    const VoiceSettingsRecord voice;
    ResynthesisEngine& engine;
    const HarmonyHopParameters hop;
    juce::AudioBuffer<float>& output;
    JobTracker::Hold hold;

    JUCE_DECLARE_NON_COPYABLE (HarmonizerThreadJob)
};

} // namespace kaloret
