#include "DocumentCoreTestFixture.h"

#include "engine/threads/GlobalThreadPool.h"
#include "engine/resynthesis/HopRenderFunctions.h"
#include "engine/dsp/Windows.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kaloret
{
namespace
{

using test::DocumentFixture;

//==============================================================================
TEST (TrackHopRenderFunctions, HarmonicCutOnlyWhereSibilantsStayUnshifted)
{
    struct Case
    {
        int mode;
        bool sibilantDefault;
        int stored;
        int frame;
        int cut;
    };

    const Case cases[] = {
        { -1, false, 7, 1, 7 },  // unshifted by the note
        { 0, true, 5, 1, 5 },    // unshifted by the document's default
        { 0, false, 5, 1, -1 },  // shifted by the default
        { 1, true, 5, 1, -1 },   // shifted by the note
        { -1, true, 0, 1, -1 },  // no sibilant edge in this frame: no cut at all
        { 0, true, 0, 1, -1 },
        { -1, true, 7, 3, -1 },  // outside the list
        { -1, true, 7, -1, -1 },
    };

    for (const auto& c : cases)
    {
        const std::vector<std::int32_t> harmonics = { 0, c.stored, 0 };
        EXPECT_EQ (harmonicCutForFrame (c.mode, c.sibilantDefault, harmonics, c.frame), c.cut)
            << "mode " << c.mode << " default " << c.sibilantDefault << " stored " << c.stored << " frame " << c.frame;
    }
}

TEST (TrackHopRenderFunctions, BlockLengthAndGain)
{
    struct LengthCase
    {
        int step, hop;
        bool highRate;
        int length;
    };

    for (const auto& c : { LengthCase { 300, 256, false, 512 }, LengthCase { 2000, 256, false, 1024 },
                           LengthCase { 2000, 512, true, 2048 }, LengthCase { 100, 256, false, 256 },
                           LengthCase { 256, 256, false, 256 }, LengthCase { 257, 256, false, 512 } })
        EXPECT_EQ (hopBlockLength (c.step, c.hop, c.highRate), c.length) << c.step;

    EXPECT_FLOAT_EQ (frameGain (0.5f, 0.5f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (frameGain (0.5f, 0.5f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (frameGain (1.0f, 0.0f, 1.0f), 20.0f);
    EXPECT_NEAR (frameGain (1.0f, 0.5f, 1.0f), 1.0001f / 0.5001f, 1e-6f);
}

TEST (TrackHopRenderFunctions, AlignmentOffsetTowardsZero)
{
    struct Case
    {
        int below, above, accumulated;
        bool voiced;
        int chosen;
    };

    const Case cases[] = {
        { -10, 30, 0, true, -10 },   // nearer below
        { -30, 10, 0, true, 10 },    // nearer above
        { -384, 50, 0, true, 50 },   // the lowest offset searched is never taken from below
        { -10, 30, 0, false, 0 },    // unvoiced: only a move towards 0 counts
        { -10, 30, 25, false, -10 },
        { -40, 30, -25, false, 30 },
        { -20, 20, 0, true, 20 },    // a tie goes above
    };

    for (const auto& c : cases)
        EXPECT_EQ (chooseAlignmentOffset (c.below, c.above, c.accumulated, c.voiced, -384), c.chosen)
            << c.below << " " << c.above << " " << c.accumulated;
}

TEST (TrackHopRenderFunctions, StretchAndFade)
{
    const float source[] = { 0.0f, 1.0f, 2.0f, 3.0f };
    float stretched[8] = {};
    stretchLinear (source, stretched, 4, 8);
    const float expected[] = { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f };
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (stretched[i], expected[i]) << i;

    juce::AudioBuffer<float> buffer (2, 8);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 8);

    applyHannFade (buffer, 5, 4, true, 2);  // reaches past the end: nothing
    applyHannFade (buffer, -1, 4, true, 2); // before the start: nothing
    EXPECT_EQ (buffer.getSample (0, 5), 1.0f);

    applyHannFade (buffer, 0, 4, true, 1);
    applyHannFade (buffer, 4, 4, false, 1);
    std::vector<float> window (8);
    fillHannWindow (8, window.data());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), window[(size_t) (i < 4 ? i : i)]) << i;
        EXPECT_EQ (buffer.getSample (1, i), 1.0f);
    }
}

//==============================================================================
/** A 2 s voice at 220 Hz with harmonics, one clip on one slot with one engine set. */
class TrackHopRender : public ::testing::Test
{
protected:
    static constexpr int hop = 256;
    static constexpr int latency = 1792; // the source block of a hop lies this far behind its position

    void build (const test::SteadyClip& clip, std::vector<std::vector<float>> channels)
    {
        const int frames = (int) channels.front().size() / (clip.rate > 60000.0 ? 512 : 256) + 1;
        source = channels;
        model = nullptr;
        slot = &fixture.addClip (0, 0, test::makeSteadyAnalysis (clip, frames), std::move (channels));
        model = fixture.document.editModel.findNoteModel (0);
        fixture.document.rebuildRenderEngines();
        ASSERT_EQ (fixture.document.engineSets.size(), 1u);
        slot->engineSetIndex = 0;
    }

    void buildMono (double rate = 44100.0)
    {
        build ({ rate }, { test::makeHarmonicTone (220.0, rate, (int) (2.0 * rate), { 0.4f, 0.2f, 0.1f, 0.05f }) });
    }

    /** Renders hops at frames first .. first + count - 1 the way the processing step does
        after a seek there; returns every hop's output. */
    std::vector<std::vector<std::vector<float>>> renderHops (int firstFrame, int count, bool standardSize = true)
    {
        std::vector<std::vector<std::vector<float>>> hops;
        juce::AudioBuffer<float> out (2, 4096);
        const int frameHop = model->hopSize;
        slot->sourceRenderPos = firstFrame * frameHop;

        for (int i = 0; i < count; ++i)
        {
            int length = -1;
            out.clear();
            positions.push_back (slot->sourceRenderPos);
            fixture.document.renderTrackHop (out, *slot, 0, 0, &length, i == 0, false, standardSize);
            EXPECT_GT (length, 0);

            hops.push_back ({ std::vector<float> (out.getReadPointer (0), out.getReadPointer (0) + length),
                              std::vector<float> (out.getReadPointer (1), out.getReadPointer (1) + length) });
            slot->sourceRenderPos += frameHop;
        }

        return hops;
    }

    /** The source samples a source-only hop at a read position plays. */
    std::vector<float> sourceBlock (int channel, int position, int length) const
    {
        const auto& data = source[(size_t) std::min (channel, (int) source.size() - 1)];
        std::vector<float> block ((size_t) length, 0.0f);
        const int first = position - (model->frameSize / 2 - model->hopSize);
        for (int i = 0; i < length; ++i)
            if (first + i >= 0 && first + i < (int) data.size())
                block[(size_t) i] = data[(size_t) (first + i)];
        return block;
    }

    void editPitch (int first, int end, float semitones)
    {
        for (int f = first; f < end; ++f)
            model->pitch[(size_t) f] += semitones;
    }

    float maxDifference (const std::vector<float>& a, const std::vector<float>& b) const
    {
        float most = 0.0f;
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            most = std::max (most, std::abs (a[i] - b[i]));
        return most;
    }

    DocumentFixture fixture;
    std::vector<std::vector<float>> source;
    RenderTrackSlot* slot = nullptr;
    NoteModel* model = nullptr;
    std::vector<int> positions;
};

TEST_F (TrackHopRender, UnEditedMiddleHopPlaysTheSourceAndLeavesTheEnginesIdle)
{
    build ({ 44100.0, 220.0f, true }, { test::makeHarmonicTone (220.0, 44100.0, 88200, { 0.4f, 0.2f }),
                                        test::makeHarmonicTone (330.0, 44100.0, 88200, { 0.3f, 0.1f }) });
    auto& engines = fixture.document.engineSets[0];
    engines.standardMain->reset();

    const auto hops = renderHops (100, 3);

    for (size_t i = 0; i < hops.size(); ++i)
    {
        ASSERT_EQ (hops[i][0].size(), (size_t) hop);
        EXPECT_EQ (hops[i][0], sourceBlock (0, positions[i], hop)) << "hop " << i;
        EXPECT_EQ (hops[i][1], sourceBlock (1, positions[i], hop)) << "hop " << i;
    }

    EXPECT_EQ (engines.standardMain->getLastBandCount(), 0);
    EXPECT_FALSE (slot->engineActive);
    EXPECT_EQ (slot->processedHops, 0);
    EXPECT_EQ (slot->alignmentOffset, 0);
}

TEST_F (TrackHopRender, EnginesStartAheadOfAnEditAndCrossfadeInAtTheNoteStart)
{
    buildMono();
    editPitch (150, 200, 2.0f);
    const auto hops = renderHops (120, 40);

    // Up to 11 frames before the edit: the source alone, engines idle.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ (hops[(size_t) i][0], sourceBlock (0, positions[(size_t) i], hop)) << "frame " << 120 + i;

    // From ten frames before it the engines warm up while the source still plays.
    for (int i = 20; i < 30; ++i)
        ASSERT_EQ (hops[(size_t) i][0], sourceBlock (0, positions[(size_t) i], hop)) << "frame " << 120 + i;
    EXPECT_TRUE (slot->engineActive);
    EXPECT_GE (slot->processedHops, 10);

    // At the note's first frame the synthesis fades in over one block as the source fades out.
    const auto& start = hops[30][0];
    const auto sourceAtStart = sourceBlock (0, positions[30], hop);
    EXPECT_NEAR (start[0], sourceAtStart[0], 1.0e-6f);
    EXPECT_GT (maxDifference (start, sourceAtStart), 1.0e-5f);

    // Afterwards the synthesis plays alone: very close to the source until the raised pitch
    // comes out of the engines' delay, but never a copy of it.
    for (int i = 31; i < 40; ++i)
        EXPECT_GT (maxDifference (hops[(size_t) i][0], sourceBlock (0, positions[(size_t) i], hop)), 0.0f);
}

/** The strongest frequency of a block, from a fine DFT scan between two limits. */
double dominantFrequency (const std::vector<float>& samples, double rate, double low, double high)
{
    double best = low, bestPower = -1.0;
    for (double f = low; f <= high; f += 0.5)
    {
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < samples.size(); ++n)
        {
            const double phase = 2.0 * juce::MathConstants<double>::pi * f * (double) n / rate;
            re += samples[n] * std::cos (phase);
            im -= samples[n] * std::sin (phase);
        }
        if (re * re + im * im > bestPower)
        {
            bestPower = re * re + im * im;
            best = f;
        }
    }
    return best;
}

TEST_F (TrackHopRender, PitchEditIsHeardWithTheDefaultSibilantSetting)
{
    // The document's default keeps sibilants unshifted; a frame without a sibilant edge
    // must still take the whole pitch edit.
    buildMono();
    ASSERT_TRUE (fixture.document.sibilantDefault.load());
    editPitch (100, 260, 2.0f);
    const auto hops = renderHops (80, 120);

    std::vector<float> edited;
    for (int i = 60; i < 100; ++i)
        edited.insert (edited.end(), hops[(size_t) i][0].begin(), hops[(size_t) i][0].end());

    EXPECT_NEAR (dominantFrequency (edited, 44100.0, 200.0, 270.0), 220.0 * std::pow (2.0, 2.0 / 12.0), 2.0);
}

TEST_F (TrackHopRender, EndOfEditRealignsTheSourceWithinOnePeriod)
{
    buildMono();
    editPitch (150, 200, 1.0f);
    const auto hops = renderHops (120, 100);
    const int period = (int) std::lround (4096.0f / model->fundamentalBins[0]);

    // The end crossfade runs eight frames after the last edited frame.
    EXPECT_EQ (slot->lastEditEndFrame, 207);
    EXPECT_LT (std::abs (slot->alignmentOffset), period);

    // From then on the source plays again, moved by the alignment offset.
    const size_t afterEnd = 208 - 120;
    EXPECT_EQ (positions[afterEnd], 208 * hop + slot->alignmentOffset);
    for (size_t i = afterEnd; i < hops.size(); ++i)
        ASSERT_EQ (hops[i][0], sourceBlock (0, positions[i], hop)) << "hop " << i;
    EXPECT_FALSE (slot->engineActive);

    // The fade hands over without a jump: the last synthesis sample meets the moved source.
    const auto& crossfade = hops[afterEnd - 1][0];
    EXPECT_LT (std::abs (crossfade.back() - hops[afterEnd][0].front()), 0.1f);
}

TEST_F (TrackHopRender, GainsVolumeAndPanFromTheSixthFrameOn)
{
    buildMono();
    fixture.document.mainVolume = 50.0f;
    fixture.document.mainPan = 50.0f;
    model->amplitude[94] = 2.0f * model->analysedAmplitude[94];

    const auto late = renderHops (100, 1);
    const auto expected = sourceBlock (0, positions.back(), hop);
    const float g0 = frameGain (model->amplitude[94], model->analysedAmplitude[94], 1.0f);
    juce::AudioBuffer<float> ramp (2, hop);
    for (int ch = 0; ch < 2; ++ch)
        ramp.copyFrom (ch, 0, expected.data(), hop);
    ramp.applyGainRamp (0, 0, hop, 0.25f * g0, 0.25f);
    ramp.applyGainRamp (1, 0, hop, 0.5f * g0, 0.5f);
    for (int i = 0; i < hop; ++i)
    {
        ASSERT_EQ (late[0][0][(size_t) i], ramp.getSample (0, i)) << i;
        ASSERT_EQ (late[0][1][(size_t) i], ramp.getSample (1, i)) << i;
    }

    // Frames 0 to 5 get no gain at all.
    positions.clear();
    const auto early = renderHops (3, 1);
    EXPECT_EQ (early[0][0], sourceBlock (0, positions.back(), hop));
    EXPECT_EQ (early[0][1], sourceBlock (0, positions.back(), hop));
}

TEST_F (TrackHopRender, MissingNoteModelGivesASilentHop)
{
    buildMono();
    juce::AudioBuffer<float> out (2, 1024);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (out.getWritePointer (ch), 1.0f, 1024);

    int length = -1;
    fixture.document.renderTrackHop (out, *slot, 0, 99, &length, true, false, true);
    EXPECT_EQ (length, hop);
    for (int i = 0; i < hop; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f);
}

TEST_F (TrackHopRender, StereoSecondChannelRendersTheSameOnThePoolAsInline)
{
    const auto left = test::makeHarmonicTone (220.0, 44100.0, 88200, { 0.4f, 0.2f });
    const auto right = test::makeHarmonicTone (220.0, 44100.0, 88200, { 0.1f, 0.3f });
    build ({ 44100.0, 220.0f, true }, { left, right });
    ASSERT_NE (fixture.document.engineSets[0].standardSecond, nullptr);
    editPitch (0, model->getFrameCount(), 1.0f);

    auto renderFromReset = [this]
    {
        fixture.document.resetRenderEngines();
        fixture.document.blockQueues[0].fill (hop);
        slot->processedHops = 0;
        slot->engineActive = false;
        return renderHops (40, 30);
    };

    const auto withoutPool = renderFromReset();
    std::vector<std::vector<std::vector<float>>> onPool;
    {
        GlobalThreadPool pool;
        onPool = renderFromReset();
    }

    EXPECT_EQ (withoutPool, onPool);

    // Both channels went through their own engine: the output keeps the channels apart.
    const auto& last = onPool.back();
    EXPECT_GT (maxDifference (last[0], last[1]), 0.05f);
}

TEST_F (TrackHopRender, TimeStretchedHopsComeOutAtTheStretchedLength)
{
    // A placement played at 1.25 times its length: every hop is 320 samples once the
    // engines' delay has passed, 256 before.
    buildMono();
    fixture.document.editModel.placements[0]->scale = 1.25;

    const auto hops = renderHops (50, 12);
    for (size_t i = 0; i < hops.size(); ++i)
        EXPECT_EQ (hops[i][0].size(), i < 5 ? 256u : 320u) << "hop " << i;
    EXPECT_TRUE (slot->engineActive);
}

TEST_F (TrackHopRender, CatchUpHopsWarmTheEnginesInsideAnEdit)
{
    buildMono();
    editPitch (100, 200, 1.0f);
    slot->sourceRenderPos = 150 * hop;

    juce::AudioBuffer<float> out (2, 4096);
    int length = 0;
    for (int i = 0; i < 9; ++i)
    {
        fixture.document.renderTrackHop (out, *slot, 0, 0, &length, i == 0, true, true);
        slot->sourceRenderPos += hop;
    }

    // Seven warm-up hops, then two active catch-up hops, all counted.
    EXPECT_EQ (slot->processedHops, 9);
    EXPECT_TRUE (slot->engineActive);
}

/** Goertzel power of one frequency, as an amplitude. */
double toneAmplitude (const std::vector<float>& samples, double frequency, double rate)
{
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < samples.size(); ++n)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * frequency * (double) n / rate;
        re += samples[n] * std::cos (phase);
        im -= samples[n] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / (double) samples.size();
}

TEST_F (TrackHopRender, HighRateClipOnStandardEnginesTakesItsUpperBandFromTheSource)
{
    // A voice at 220 Hz with a 30 kHz tone above it, at 96 kHz.
    constexpr double rate = 96000.0;
    auto voice = test::makeHarmonicTone (220.0, rate, (int) (1.5 * rate), { 0.4f, 0.2f });
    const auto air = test::makeSine (30000.0, rate, (int) voice.size(), 0.1f);
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] += air[i];
    build ({ rate }, { voice });
    ASSERT_NE (fixture.document.engineSets[0].highRateMain, nullptr);

    // A document pitch change sends every hop through the engines.
    fixture.document.mainPitchShift = 1.0f;
    const auto hops = renderHops (20, 60, true);

    std::vector<float> output;
    for (size_t i = 30; i < hops.size(); ++i)
    {
        ASSERT_EQ (hops[i][0].size(), 512u);
        output.insert (output.end(), hops[i][0].begin(), hops[i][0].end());
    }

    // The 30 kHz tone (above a quarter of the rate) passes at its level; the engines at the
    // standard size make nothing up there themselves.
    EXPECT_NEAR (toneAmplitude (output, 30000.0, rate), 0.1, 0.01);
    EXPECT_LT (toneAmplitude (output, 30000.0 * std::pow (2.0, 1.0 / 12.0), rate), 0.01);
}

} // namespace
} // namespace kaloret
