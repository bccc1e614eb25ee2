/*
 * Checks the harmony voices from their settings to their sound in a rendered hop. VoiceSettings
 * holds the voices in list order, two functions turn a voice and the note edits into a pitch ratio
 * and a formant factor, and HarmonizerThreadJob renders one voice into its buffer. In a document,
 * launchHarmonyVoices starts the voices of a hop, harmonyDone tells when they are all finished,
 * and mixHarmonyVoices adds their buffers to the block with fades at the edges of the harmony
 * ranges. The HarmonyVoiceHops fixture builds a document with one steady 220 Hz clip and steps
 * through it hop by hop, so that levels and pitches can be measured in the result.
 */
#include "DocumentCoreTestFixture.h"

#include "engine/threads/GlobalThreadPool.h"
#include "engine/document/HarmonizerThreadJob.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/VoiceSettings.h"
#include "support/ResynthesisMeasure.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kaloret
{
namespace
{

using test::DocumentFixture;

//==============================================================================
TEST (HarmonyVoiceSettings, ListOrderIsVoiceIndexAndSlidersClamp)
{
    VoiceSettings settings;
    EXPECT_EQ (settings.getNumVoices(), 0);

    VoiceSettingsRecord defaults;
    EXPECT_EQ (defaults.volume, 50.0f);
    EXPECT_EQ (defaults.pan, 0.0f);

    settings.addVoice();
    settings.addVoice ({ 80.0f, -20.0f, 7.0f, 1.0f, 0.5f, false, false });
    // Inserting at 0 moves the others up: the list is now the voice at -5, the default voice, and
    // the voice at 7. A voice has no identity besides its place in the list.
    settings.insertVoice (0, { 10.0f, 0.0f, -5.0f, 0.0f, 0.0f, true, false });
    ASSERT_EQ (settings.getNumVoices(), 3);
    EXPECT_EQ (settings.getVoice (0).pitch, -5.0f);
    EXPECT_EQ (settings.getVoice (2).pitch, 7.0f);

    struct Case
    {
        VoiceParameter parameter;
        float value, stored;
    };
    // Volume runs from 0 to 100, pan from -100 to 100, pitch and formants from -12 to 12
    // semitones, and phase is limited to pi. The last case lies inside its range and is stored as
    // it is; its 3.5 is also read back from the copy at the end.
    const Case cases[] = {
        { VoiceParameter::volume, 150.0f, 100.0f }, { VoiceParameter::volume, -3.0f, 0.0f },
        { VoiceParameter::pan, -130.0f, -100.0f },  { VoiceParameter::pitch, 13.0f, 12.0f },
        { VoiceParameter::formants, -12.5f, -12.0f }, { VoiceParameter::phase, 4.0f, juce::MathConstants<float>::pi },
        { VoiceParameter::pitch, 3.5f, 3.5f },
    };
    for (const auto& c : cases)
    {
        settings.setParameter (1, c.parameter, c.value);
        const auto voice = settings.getVoice (1);
        // Indexed by the enum value, so the order here has to be that of VoiceParameter.
        const float values[] = { voice.volume, voice.pan, voice.pitch, voice.formants, voice.phase };
        EXPECT_EQ (values[(int) c.parameter], c.stored) << (int) c.parameter << " " << c.value;
    }

    settings.setMute (2, true);
    settings.setSolo (1, true);
    settings.setParameter (7, VoiceParameter::volume, 1.0f); // no such voice: nothing
    // Mute and solo were set on voices 2 and 1. Removing voice 0 moves them to 1 and 0 with their
    // flags, which is what the copy is checked for.
    settings.removeVoice (0);

    std::vector<VoiceSettingsRecord> copy;
    // Room for the largest expected list is made beforehand, so that filling the copy does not
    // have to allocate.
    copy.reserve (VoiceSettings::reservedVoices);
    const auto* storage = copy.data();
    settings.getVoiceSettings (copy);
    ASSERT_EQ (copy.size(), 2u);
    EXPECT_EQ (copy.data(), storage); // the per-hop copy reuses its room
    EXPECT_TRUE (copy[0].solo);
    EXPECT_EQ (copy[0].pitch, 3.5f);
    EXPECT_TRUE (copy[1].mute);
    EXPECT_EQ (copy[1].pitch, 7.0f);
}

// The pitch ratio is the note's own ratio times 2^(pitch / 12): an octave on a note already raised
// by 1.5 gives 3. The formant factor is 2^((noteShift - voiceFormants) / 24), so a difference of
// 12 semitones gives the square root of 2, about 1.414, and not 2.
TEST (HarmonyVoiceFunctions, IntervalOnTopOfTheNoteEditsAndHalfTheFormantDifference)
{
    struct Case
    {
        float voicePitch, noteRatio, ratio;
    };
    for (const auto& c : { Case { 12.0f, 1.0f, 2.0f }, Case { 12.0f, 1.5f, 3.0f }, Case { -12.0f, 1.0f, 0.5f },
                           Case { 7.0f, 1.0f, 1.4983071f }, Case { 0.0f, 1.25f, 1.25f } })
        EXPECT_NEAR (harmonyPitchRatio (c.voicePitch, c.noteRatio), c.ratio, 1.0e-6f) << c.voicePitch;

    struct FormantCase
    {
        float noteShift, voiceFormants, factor;
    };
    for (const auto& c : { FormantCase { 0.0f, 0.0f, 1.0f }, FormantCase { 0.0f, -12.0f, 1.4142135f },
                           FormantCase { 12.0f, 0.0f, 1.4142135f }, FormantCase { 0.0f, 12.0f, 0.70710678f } })
        EXPECT_NEAR (harmonyFormantFactor (c.noteShift, c.voiceFormants), c.factor, 1.0e-6f) << c.voiceFormants;
}

//==============================================================================
/** The level of one voice rendered on its own engine: volume and pan are gains on it. */
TEST (HarmonyVoiceJob, VolumeAndPanInStereoAndMonoDocuments)
{
    const auto tone = test::makeHarmonicTone (220.0, 44100.0, 4096, { 0.4f, 0.2f, 0.1f });
    // The engine counts fundamentals in bins of its frame: 220 Hz is 220 * 4096 / 44100, or about
    // 20.4 bins.
    const float bins = 220.0f * 4096.0f / 44100.0f;

    // Ten hops of one steady frame; the buffer then holds a block of sound.
    auto render = [&] (DocumentCore& document, const VoiceSettingsRecord& voice)
    {
        // A new engine for each call, so that all renderings start from the same state and can be
        // compared sample by sample.
        ResynthesisEngine engine (4096, 256, 200, bins, bins);
        juce::AudioBuffer<float> out (2, 32768);
        out.clear();
        HarmonyHopParameters hop;
        hop.fundamental = hop.meanFundamental = bins;
        hop.voiced = true;
        hop.highVoice = false;
        hop.input = tone.data();
        for (int i = 0; i < 10; ++i)
        {
            // Only the first of the ten hops is marked as a start; the others continue the
            // engine's running state.
            hop.first = i == 0;
            HarmonizerThreadJob job (document, voice, engine, hop, out);
            // Called directly on the test's thread. No pool is involved, so the buffer is complete
            // when this returns.
            job.render();
        }
        return out;
    };

    DocumentFixture mono;
    mono.document.standalone = false;
    mono.document.stereoOutput = false;
    DocumentFixture stereo;
    stereo.document.standalone = false;
    stereo.document.stereoOutput = true;

    // Full volume and centred, so its gain is 1 and the other renderings can be measured against
    // it.
    const auto reference = render (mono.document, { 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, false, false });
    // The comparisons below are proportions of this signal and would also hold for silence, so it
    // has to be audible first.
    ASSERT_GT (reference.getMagnitude (0, 0, 256), 0.05f);

    // Volume 50 is a gain of 0.5. Panned hard left, a stereo document keeps that 0.5 on the left
    // and gives 0 on the right; a mono document ignores the pan and has 0.5 on both channels.
    const VoiceSettingsRecord halfLeft { 50.0f, -100.0f, 0.0f, 0.0f, 0.0f, false, false };
    const auto panned = render (stereo.document, halfLeft);
    const auto unpanned = render (mono.document, halfLeft);

    for (int i = 0; i < 256; ++i)
    {
        const float full = reference.getSample (0, i);
        ASSERT_FLOAT_EQ (panned.getSample (0, i), 0.5f * full) << i;
        ASSERT_EQ (panned.getSample (1, i), 0.0f) << i;
        ASSERT_FLOAT_EQ (unpanned.getSample (0, i), 0.5f * full) << i;
        ASSERT_FLOAT_EQ (unpanned.getSample (1, i), 0.5f * full) << i;
    }
}

//==============================================================================
/** A 2 s voice at 220 Hz on one slot, harmony on over the whole clip. */
class HarmonyVoiceHops : public ::testing::Test
{
protected:
    static constexpr int hop = 256;
    static constexpr double rate = 44100.0;

    // Can be called again within a test. Each call makes a new document and points slot and model
    // into it, so earlier references to voice buffers or models are no longer valid afterwards.
    void build (const std::vector<VoiceSettingsRecord>& voices)
    {
        fixture = std::make_unique<DocumentFixture>();
        auto& document = fixture->document;
        const int length = (int) (2.0 * rate);
        // 88200 samples make 344 whole hops, and one more frame covers the rest.
        const int frames = length / hop + 1;
        slot = &fixture->addClip (0, 0, test::makeSteadyAnalysis ({ rate, 220.0f }, frames),
                                  { test::makeHarmonicTone (220.0, rate, length, { 0.4f, 0.2f, 0.1f }) });
        model = document.editModel.findNoteModel (0);
        setHarmonyRow ({ { 0.0f, 10.0f } });
        document.voiceSettings.setVoices (voices);
        // Follows setVoices because it makes one engine and buffer per voice in the list; the
        // assertion below compares the two counts.
        document.syncHarmonyVoiceEngines();
        ASSERT_EQ (document.engineSets.size(), 1u);
        ASSERT_EQ (document.voiceBuffers[0].size(), voices.size());
        // The hops are rendered without the playback scheduling, so the slot is given the only set
        // by hand.
        slot->engineSetIndex = 0;
    }

    void setHarmonyRow (const HarmonyRow& row)
    {
        // The rows are replaced under the harmony lock because rendering may read them on another
        // thread.
        const juce::ScopedLock locked (fixture->document.getHarmonyLock());
        fixture->document.editModel.harmonyRows = { row };
    }

    /** Renders count hops from a frame as the processing step does; the hops' samples of
        one channel, one after the other, from hop skip on. */
    std::vector<float> renderHops (int firstFrame, int count, int skip = 0, int channel = 0)
    {
        std::vector<float> joined;
        juce::AudioBuffer<float> out (2, 4096);
        // The clip starts at 0 with no source offset, so both positions are the same: frame 40 is
        // sample 10240.
        slot->sourceRenderPos = firstFrame * hop;
        slot->renderPos = firstFrame * hop;

        for (int i = 0; i < count; ++i)
        {
            int length = 0;
            out.clear();
            fixture->document.renderTrackHop (out, *slot, 0, 0, &length, i == 0, false, true);
            // Exactly the samples that the hop reported as its length, on both channels, replaced
            // with every hop; after the loop this is the last one.
            lastHop = { std::vector<float> (out.getReadPointer (0), out.getReadPointer (0) + length),
                        std::vector<float> (out.getReadPointer (1), out.getReadPointer (1) + length) };
            if (i >= skip)
                joined.insert (joined.end(), lastHop[(size_t) channel].begin(), lastHop[(size_t) channel].end());
            slot->sourceRenderPos += hop;
            slot->renderPos += hop;
        }

        return joined;
    }

    juce::AudioBuffer<float>& voiceBuffer (int voice)   { return *fixture->document.voiceBuffers[0][(size_t) voice]; }

    // The louder of the two channels over the first count samples.
    static float peak (const juce::AudioBuffer<float>& buffer, int count)
    {
        return std::max (buffer.getMagnitude (0, 0, count), buffer.getMagnitude (1, 0, count));
    }

    // Centred, with no formant or phase change. The default volume of 50 means a gain of 0.5.
    static VoiceSettingsRecord voice (float pitch, bool solo = false, bool mute = false, float volume = 50.0f)
    {
        return { volume, 0.0f, pitch, 0.0f, 0.0f, solo, mute };
    }

    std::unique_ptr<DocumentFixture> fixture;
    // Slot and model belong to the document inside the fixture and go when it is replaced.
    RenderTrackSlot* slot = nullptr;
    NoteModel* model = nullptr;
    std::vector<std::vector<float>> lastHop;
};

TEST_F (HarmonyVoiceHops, AMutedVoiceCountsAsDoneAndStaysSilent)
{
    GlobalThreadPool pool;
    build ({ voice (7.0f, false, true), voice (7.0f) });
    auto& document = fixture->document;

    // Launched by hand: the muted voice counts itself, the other one counts on the pool;
    // only both together end the wait.
    HarmonyHopParameters hopRecord;
    std::vector<float> input (4096, 0.0f);
    hopRecord.input = input.data();
    EXPECT_FALSE (document.launchHarmonyVoices (0, false, hopRecord));
    EXPECT_TRUE (document.harmonyDone.wait (5000));

    // All muted: done at once, nothing to run.
    document.voiceSettings.setMute (1, true);
    EXPECT_FALSE (document.launchHarmonyVoices (0, false, hopRecord));
    // A wait of 0 ms succeeds only if the event is already set, so the launch itself must have
    // ended the hop.
    EXPECT_TRUE (document.harmonyDone.wait (0));
    document.voiceSettings.setMute (1, false);

    renderHops (40, 20);
    // The whole buffer of the muted voice is still zero, so its job never wrote there.
    EXPECT_EQ (peak (voiceBuffer (0), voiceBuffer (0).getNumSamples()), 0.0f);
    EXPECT_GT (peak (voiceBuffer (1), hop), 0.05f);
}

/** The voices of a hop use the document's engines, buffers and locks until they have let
    go of it; a document closed with voices on the pool waits for them. */
TEST_F (HarmonyVoiceHops, ADocumentClosedWhileItsVoicesRenderWaitsForThem)
{
    GlobalThreadPool pool;
    // The hop record only points to this input, so it is declared outside the loop and outlives
    // every job that reads it.
    const auto tone = test::makeHarmonicTone (220.0, rate, 4096, { 0.4f, 0.2f, 0.1f });

    // Repeated because each round can catch the four jobs at another point of their work.
    for (int round = 0; round < 10; ++round)
    {
        build ({ voice (7.0f), voice (-5.0f), voice (12.0f), voice (4.0f) });
        HarmonyHopParameters hopRecord;
        hopRecord.fundamental = hopRecord.meanFundamental = 220.0f * 4096.0f / (float) rate;
        hopRecord.voiced = true;
        hopRecord.input = tone.data();

        // Closed with the hop's voices just launched and nobody waiting for them.
        fixture->document.launchHarmonyVoices (0, false, hopRecord);
        // Destroys the document at once. Returning before the jobs are done would leave them
        // writing to freed buffers.
        fixture.reset();
    }
}

TEST_F (HarmonyVoiceHops, ASoloVoiceRendersAloneAndSilencesTheMainVoice)
{
    build ({ voice (4.0f), voice (7.0f, true), voice (-5.0f) });
    // The first 12 hops are left out of the measurement so that the start of the sound does not
    // weigh on it; 28 hops or 7168 samples remain.
    const auto joined = renderHops (40, 40, 12);

    EXPECT_EQ (peak (voiceBuffer (0), voiceBuffer (0).getNumSamples()), 0.0f);
    EXPECT_EQ (peak (voiceBuffer (2), voiceBuffer (2).getNumSamples()), 0.0f);

    // The hop is the solo voice itself: no main voice, and the voice is not faded inside the row.
    for (int ch = 0; ch < 2; ++ch)
    {
        ASSERT_EQ (lastHop[(size_t) ch].size(), (size_t) hop);
        for (int i = 0; i < hop; ++i)
            ASSERT_EQ (lastHop[(size_t) ch][(size_t) i], voiceBuffer (1).getSample (ch, i)) << ch << " " << i;
    }

    const int n = (int) joined.size();
    // The main voice would show at 220 Hz, the solo voice seven semitones higher at about 329.6
    // Hz.
    EXPECT_LT (amplitudeAt (joined.data(), n, 220.0, rate), 0.01);
    EXPECT_GT (amplitudeAt (joined.data(), n, 220.0 * std::pow (2.0, 7.0 / 12.0), rate), 0.1);
}

TEST_F (HarmonyVoiceHops, AnOctaveUpDoublesTheNoteEditsButNotTheMainPitch)
{
    // Solo at full volume, so the hop holds nothing but this voice and its pitch can be measured
    // directly.
    build ({ voice (12.0f, true, false, 100.0f) });
    fixture->document.mainPitchShift = 5.0f;
    for (auto& p : model->pitch)
        p += 1.0f;

    const auto joined = renderHops (40, 60, 20);
    const double measured = medianFundamental (joined, 0, (int) joined.size(), rate, 2048, 1024);
    // One semitone from the notes and an octave from the voice give 220 * 1.0595 * 2, about 466.2
    // Hz. The main pitch shift of 5 semitones would put the result 500 cents higher, far outside
    // the 10 cents allowed.
    EXPECT_NEAR (centsBetween (220.0 * std::pow (2.0, 1.0 / 12.0) * 2.0, measured), 0.0, 10.0);
}

TEST_F (HarmonyVoiceHops, VoicesFadeAtTheEdgesOfTheHarmonyRanges)
{
    build ({ voice (0.0f) });
    auto& document = fixture->document;

    struct Case
    {
        HarmonyRow row;
        double seconds;
        enum { none, in, out } fade;
    };
    // A hop lasts about 0.0058 s and asks whether its neighbours lie in a range too. In the fourth
    // case the range ends after 0.0023 s, so both neighbours are outside and the fade out wins. In
    // the last one the next hop falls at 1.0058 s, inside the range that begins at 1.0045 s, so
    // the gap between them is not heard.
    const Case cases[] = {
        { { { 1.0f, 2.0f } }, 1.0, Case::in },   // the hop before lies outside
        { { { 1.0f, 2.0f } }, 1.5, Case::none },
        { { { 1.0f, 2.0f } }, 2.0, Case::out },  // the hop after lies outside
        { { { 1.0f, 1.0f + 100.0f / 44100.0f } }, 1.0, Case::out }, // a one-hop range only fades out
        { { { 0.5f, 1.0f }, { 1.0f + 200.0f / 44100.0f, 2.0f } }, 1.0, Case::none }, // the next range goes on
    };

    for (const auto& c : cases)
    {
        setHarmonyRow (c.row);
        auto& buffer = voiceBuffer (0);
        // With the voice filled with ones, the mixed block shows the fade gain itself. It is
        // filled anew for each case, so no case depends on what the mixing left behind.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, buffer.getNumSamples());

        juce::AudioBuffer<float> block (2, hop);
        block.clear();
        // No voice was launched, so the event that marks the hop's voices as finished is set by
        // hand.
        document.harmonyDone.signal();
        document.mixHarmonyVoices (0, block, hop, c.seconds * rate, rate, hop);

        for (int i = 0; i < hop; i += 32)
        {
            const float ramp = (float) i / (float) hop;
            // The ramps run over the whole hop: a fade in goes from 0 at sample 0 through 0.5 at
            // sample 128 and reaches 1 only with the next hop, and a fade out mirrors it.
            const float expected = c.fade == Case::in ? ramp : c.fade == Case::out ? 1.0f - ramp : 1.0f;
            EXPECT_NEAR (block.getSample (0, i), expected, 1.0e-6f) << c.seconds << " sample " << i;
            EXPECT_NEAR (block.getSample (1, i), expected, 1.0e-6f) << c.seconds << " sample " << i;
        }
    }

    // Outside every range no voice is launched or mixed: the hop is the source alone.
    setHarmonyRow ({ { 5.0f, 6.0f } });
    EXPECT_FALSE (document.isHarmonyOnAt (1.0));
    // Both ends belong to a range, which is why the hop at exactly 2.0 s above still sounds and
    // fades out.
    EXPECT_TRUE (document.isHarmonyOnAt (5.0));
    EXPECT_TRUE (document.isHarmonyOnAt (6.0));
}

TEST_F (HarmonyVoiceHops, AFifthAboveSoundsBesideTheMainVoiceWithoutItsGains)
{
    GlobalThreadPool pool;
    const double fifth = 220.0 * std::pow (2.0, 7.0 / 12.0);

    build ({ voice (7.0f) });
    // Hops 20 to 59 are measured, 10240 samples or about 0.23 s, well inside the 2 s clip.
    const auto mixed = renderHops (40, 60, 20);
    const int n = (int) mixed.size();
    const double mainLevel = amplitudeAt (mixed.data(), n, 220.0, rate);
    const double voiceLevel = amplitudeAt (mixed.data(), n, fifth, rate);
    // 0.4 is the amplitude of the tone's first harmonic, so the main voice passes at its own level
    // beside the harmony.
    EXPECT_NEAR (mainLevel, 0.4, 0.05);
    EXPECT_GT (voiceLevel, 0.1);

    // Without harmony the fifth is not there.
    setHarmonyRow ({});
    const auto plain = renderHops (40, 60, 20);
    EXPECT_LT (amplitudeAt (plain.data(), (int) plain.size(), fifth, rate), 0.01);

    // The main voice's volume does not reach the voice.
    build ({ voice (7.0f) });
    // A volume of 50 halves the main voice. The new document has the full harmony row again, so
    // the voice is back at the level measured first.
    fixture->document.mainVolume = 50.0f;
    const auto quieter = renderHops (40, 60, 20);
    EXPECT_NEAR (amplitudeAt (quieter.data(), n, 220.0, rate), 0.5 * mainLevel, 0.02);
    EXPECT_NEAR (amplitudeAt (quieter.data(), n, fifth, rate), voiceLevel, 0.02 * voiceLevel);
}

} // namespace
} // namespace kaloret
