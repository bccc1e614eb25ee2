/*
 * Runs the preview renderer on clips of known tones and checks its hops sample by sample. A
 * preview first claims the one engine pair that the MainComponentManager lends to all documents;
 * renderNextHop then writes a hop at a time into the document's preview FIFO until the range ends,
 * the clip goes or the state is reset, which gives the pair back. Most tests turn the thread off
 * and call renderNextHop themselves, so a hop number leads straight to a frame. The last two let
 * the real thread run and stop it from outside. A manager has to exist first, or prepare does
 * nothing.
 */
#include "DocumentCoreTestFixture.h"

#include "engine/threads/GlobalThreadPool.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/PreviewRendering.h"
#include "support/ResynthesisMeasure.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace kaloret
{
namespace
{

using test::DocumentFixture;

//==============================================================================
TEST (PreviewRenderingFunctions, SteppedHopTable)
{
    struct Case
    {
        int frameStep;
        double speed;
        int outputStep, blockLength;
        float stretch;
    };

    const Case cases[] = {
        { 300, 1.0, 300, 512, 1.171875f },
        { 2000, 1.0, 2000, 1024, 2000.0f / 256.0f },
        { 256, 1.0, 256, 256, 1.0f },
        { 100, 1.0, 100, 256, 100.0f / 256.0f },  // raised to the hop
        { 256, 1.5, 384, 512, 1.5f },             // the speed factor scales the step
        { 201, 1.5, 302, 512, 302.0f / 256.0f },  // 301.5 rounds away from zero
    };

    for (const auto& c : cases)
    {
        // The output step is the frame step times the speed, rounded, and the stretch is that step
        // over the hop of 256. The block is the next power of two that holds the step, but no less
        // than 256 and no more than 1024: 384 gives 512, while 2000 stays at 1024.
        const auto step = previewHopStep (c.frameStep, c.speed, 256);
        EXPECT_EQ (step.outputStep, c.outputStep) << c.frameStep << " x " << c.speed;
        EXPECT_EQ (step.blockLength, c.blockLength) << c.frameStep << " x " << c.speed;
        EXPECT_FLOAT_EQ (step.stretchFactor, c.stretch) << c.frameStep << " x " << c.speed;
    }
}

TEST (PreviewRenderingFunctions, FadesAndChannelGains)
{
    juce::AudioBuffer<float> buffer (2, 4);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 4);

    // Here the second argument is a number of channels: the fade-in touches channel 0 alone and
    // the fade-out both. The fades multiply in place, so sample 1 of channel 0 becomes 0.25 * 0.75
    // = 0.1875. A fade-in starts at exactly 0 and stops one step short of 1, so the following hop
    // carries on at full level.
    applyLinearFade (buffer, 1, 4, true);
    applyLinearFade (buffer, 2, 4, false);
    const float in[] = { 0.0f, 0.25f, 0.5f, 0.75f };
    const float out[] = { 1.0f, 0.75f, 0.5f, 0.25f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), in[i] * out[i]);
        EXPECT_FLOAT_EQ (buffer.getSample (1, i), out[i]);
    }

    // Here the second argument is a channel index, not a number of channels. The gains build on
    // one another: 0.75 stays at gain 1, doubles to 1.5 and ends at exactly 0.
    applyChannelGain (buffer, 1, 4, 1.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 1), 0.75f);
    applyChannelGain (buffer, 1, 4, 2.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 1), 1.5f);
    applyChannelGain (buffer, 1, 4, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (buffer.getSample (1, i), 0.0f);
}

//==============================================================================
/** A document with one 2 s clip of a 220 Hz voice and the manager whose engine pair its
    preview borrows; the preview is driven hop by hop, no thread. */
class PreviewRenderingHops : public ::testing::Test
{
protected:
    static constexpr int hop = 256;

    void SetUp() override   { build (false); }

    // Can be called again within a test to start from a clean document. slot, model and placement
    // point into the fixture, so they have to be fetched anew whenever it is replaced.
    void build (bool stereo, double scale = 1.0)
    {
        fixture = std::make_unique<DocumentFixture>();
        const double rate = 44100.0;
        const int length = (int) (2.0 * rate);
        source = { test::makeHarmonicTone (220.0, rate, length, { 0.4f, 0.2f, 0.1f }) };
        if (stereo)
            source.push_back (test::makeHarmonicTone (330.0, rate, length, { 0.3f, 0.1f }));

        const int frames = length / hop + 1;
        slot = &fixture->addClip (0, 0, test::makeSteadyAnalysis ({ rate, 220.0f, stereo }, frames), source, 0.0, scale);
        model = fixture->document.editModel.findNoteModel (0);
        placement = fixture->document.editModel.findPlacement (0);
        // prepare then claims the engines without starting a thread, which would otherwise render
        // hops between the calls of the test.
        preview().setThreadStartedByPrepare (false);
    }

    PreviewRendering& preview()    { return fixture->document.previewRendering; }

    void prepare (int startFrame, int endFrame, bool unprocessed = false, bool loop = false, float volume = 1.0f,
                  float pan = 0.0f)
    {
        // The start frame is passed twice, so the frame that plays first is also the one a loop
        // comes back to.
        preview().prepare (slot, placement, model, startFrame, startFrame, endFrame, volume, 0.0f, 0.0f, pan, 44100.0,
                           loop, unprocessed, true, 0);
    }

    /** Renders one hop and takes what it wrote out of the FIFO, per channel. */
    std::vector<std::vector<float>> renderHop (int* stamp = nullptr)
    {
        auto& fifo = fixture->document.previewFifo;
        preview().renderNextHop();
        const int count = fifo.getFill();
        juce::AudioBuffer<float> out (2, std::max (1, count));
        out.clear();
        // The stamp has to be looked up before readBlock, which moves the read position on. Taking
        // everything that was written leaves the FIFO empty, so the fill seen next time belongs to
        // one hop alone.
        const int firstPosition = fifo.getReadPosition();
        if (stamp != nullptr)
            *stamp = fifo.getStamp (firstPosition);
        if (count > 0)
            fifo.readBlock (out, 0, count, true);
        return { std::vector<float> (out.getReadPointer (0), out.getReadPointer (0) + count),
                 std::vector<float> (out.getReadPointer (1), out.getReadPointer (1) + count) };
    }

    static float peak (const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX)
    {
        float most = 0.0f;
        for (size_t i = from; i < std::min (to, samples.size()); ++i)
            most = std::max (most, std::abs (samples[i]));
        return most;
    }

    // Declared before the fixture so that it is there when the document is created and is
    // destroyed after it. Documents are not handed the manager, yet they are counted by it as they
    // come and go.
    MainComponentManager manager;
    std::unique_ptr<DocumentFixture> fixture;
    std::vector<std::vector<float>> source;
    RenderTrackSlot* slot = nullptr;
    NoteModel* model = nullptr;
    ClipPlacement* placement = nullptr;
};

TEST_F (PreviewRenderingHops, ASecondDocumentCannotClaimTheBusyEnginePair)
{
    prepare (10, 100);
    ASSERT_TRUE (preview().holdsEngines());
    ASSERT_TRUE (manager.arePreviewEnginesInUse());
    EXPECT_EQ (manager.getNumDocuments(), 1);

    DocumentFixture other;
    EXPECT_EQ (manager.getNumDocuments(), 2);
    auto& otherSlot = other.addClip (0, 0, test::makeSteadyAnalysis ({}, 100), { source[0] });
    auto& otherPreview = other.document.previewRendering;
    otherPreview.prepare (&otherSlot, other.document.editModel.findPlacement (0),
                          other.document.editModel.findNoteModel (0), 0, 0, 50, 1.0f, 0.0f, 0.0f, 0.0f, 44100.0,
                          true, false, true, 0);

    // This document did not turn its thread off, so a missing thread shows that the claim failed
    // before one was started.
    EXPECT_FALSE (otherPreview.holdsEngines());
    EXPECT_FALSE (otherPreview.isThreadActive());
    EXPECT_FALSE (otherPreview.renderNextHop());
    EXPECT_EQ (other.document.previewFifo.getFill(), 0);
    EXPECT_TRUE (preview().holdsEngines());

    // Resetting the other document leaves the pair with the preview that holds it; resetting
    // this one frees it for the other.
    other.document.resetPreviewState (false, false);
    EXPECT_TRUE (manager.arePreviewEnginesInUse());
    fixture->document.resetPreviewState (false, false);
    EXPECT_FALSE (manager.arePreviewEnginesInUse());
    EXPECT_FALSE (preview().renderNextHop());
}

TEST_F (PreviewRenderingHops, SevenSilentHopsThenTheEighthFadesIn)
{
    // The processed path begins with silentHops hops of pure silence, which still fill the FIFO
    // with 256 samples each. Index 7 is therefore the first hop with sound.
    prepare (20, 200);
    std::vector<std::vector<std::vector<float>>> hops;
    for (int i = 0; i < 10; ++i)
        hops.push_back (renderHop());

    for (int i = 0; i < PreviewRendering::silentHops; ++i)
    {
        ASSERT_EQ (hops[(size_t) i][0].size(), (size_t) hop) << "hop " << i;
        EXPECT_EQ (peak (hops[(size_t) i][0]), 0.0f) << "hop " << i;
        EXPECT_EQ (peak (hops[(size_t) i][1]), 0.0f) << "hop " << i;
    }

    const auto& fadeIn = hops[7][0];
    const float full = peak (hops[8][0]);
    ASSERT_GT (full, 0.05f);
    EXPECT_EQ (fadeIn[0], 0.0f);
    // Over the first 32 samples a ramp of k / 256 reaches at most 31 / 256, about 0.12, so 0.2
    // leaves some room. From sample 192 on it is at least 0.75.
    EXPECT_LT (peak (fadeIn, 0, 32), 0.2f * full);
    EXPECT_GT (peak (fadeIn, 192, 256), 0.5f * full);
    // A mono clip plays the same on both channels.
    EXPECT_EQ (hops[8][0], hops[8][1]);
    EXPECT_EQ (preview().getHopCount(), 10);
}

TEST_F (PreviewRenderingHops, UnprocessedAtSpeedOneCopiesTheRawHops)
{
    for (const bool stereo : { false, true })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        build (stereo);
        // Starting at frame 30 leaves enough source in front for the centre offset to be
        // subtracted without a negative index.
        const int first = 30;
        prepare (first, first + 20, true);

        for (int i = 0; i < 6; ++i)
        {
            int stamp = -1;
            const auto block = renderHop (&stamp);
            const int f = first + i;
            ASSERT_EQ (block[0].size(), (size_t) hop);
            EXPECT_EQ (stamp, f * hop);

            for (int ch = 0; ch < 2; ++ch)
            {
                // A mono source has a single entry, so both output channels are compared with it.
                const auto& raw = source[(size_t) std::min (ch, (int) source.size() - 1)];
                for (int k = 0; k < hop; ++k)
                {
                    // The frame's first hop, as the reader lays it out; the first hop fades
                    // in, the rest are the source itself.
                    const int at = f * hop - slot->secondReader.getCentreOffset() + k;
                    const float expected = raw[(size_t) at] * (i == 0 ? (float) k / (float) hop : 1.0f);
                    // After the first hop the tolerance is zero: raw audio must come through as an
                    // exact copy. There are no silent hops on this path either, since the first
                    // block already holds the source under its fade-in.
                    ASSERT_NEAR (block[(size_t) ch][(size_t) k], expected, i == 0 ? 1.0e-6f : 0.0f)
                        << "hop " << i << " channel " << ch << " sample " << k;
                }
            }
        }

        fixture->document.resetPreviewState (false, false);
    }
}

TEST_F (PreviewRenderingHops, AmplitudeGainIsCappedAtTwentyAndVolumeAndPanApply)
{
    // Measures one hop of a new preview that starts at frame 40 each time. Hop 12 lies after the
    // silent hops and the fade-in, so the results differ by the settings alone. The block is a
    // copy and survives the reset.
    auto peakOfHop = [this] (int hopIndex, float volume, float pan, int channel)
    {
        prepare (40, 200, false, false, volume, pan);
        std::vector<std::vector<float>> block;
        for (int i = 0; i <= hopIndex; ++i)
            block = renderHop();
        fixture->document.resetPreviewState (false, false);
        return peak (block[(size_t) channel]);
    };

    const float plain = peakOfHop (12, 1.0f, 0.0f, 0);
    ASSERT_GT (plain, 0.05f);

    // Half the level at volume 0.5; hard left silences the right channel.
    EXPECT_NEAR (peakOfHop (12, 0.5f, -1.0f, 0), 0.5f * plain, 0.02f * plain);
    EXPECT_EQ (peakOfHop (12, 0.5f, -1.0f, 1), 0.0f);

    // An amplitude edit of a thousand times the analysed level is limited to twenty.
    for (size_t f = 0; f < model->amplitude.size(); ++f)
    {
        // Both arrays are set for all frames, so the ratio is 1.0 / 0.001 = 1000 wherever the hop
        // reads it. Played against the unedited level, the result must be near 20.
        model->analysedAmplitude[f] = 0.001f;
        model->amplitude[f] = 1.0f;
    }
    const float capped = peakOfHop (12, 1.0f, 0.0f, 0);
    EXPECT_NEAR (capped / plain, 20.0f, 1.0f);
}

TEST_F (PreviewRenderingHops, SteppedHopsStretchToTheirOutputStep)
{
    struct Case
    {
        int frameStep, blockLength;
    };

    for (const auto& c : { Case { 300, 512 }, Case { 2000, 1024 } })
    {
        SCOPED_TRACE (c.frameStep);
        build (false);
        // The edit is made on the model before prepare, and with equal steps in all frames the
        // expected length does not depend on which frame a hop reads.
        std::fill (model->frameSteps.begin(), model->frameSteps.end(), c.frameStep);
        prepare (40, 200);

        std::vector<size_t> lengths;
        for (int i = 0; i < 10; ++i)
        {
            lengths.push_back (renderHop()[0].size());
            // The hop just rendered queues its block length and step at the last index. In the
            // first case that is 512 and 300 from the first hop on, even while the hops coming out
            // are still 256 samples long.
            const auto& newest = preview().getPendingLengths()[BlockLengthQueue::size - 1];
            EXPECT_EQ (newest.first, c.blockLength);
            EXPECT_EQ (newest.second, c.frameStep);
        }

        // Five hops of the initial block length still come out before the stepped ones.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (lengths[(size_t) i], (size_t) (i < BlockLengthQueue::size ? hop : c.frameStep)) << "hop " << i;

        fixture->document.resetPreviewState (false, false);
    }
}

TEST_F (PreviewRenderingHops, ARangeWithoutLoopEndsAndFreesThePair)
{
    prepare (50, 52);
    EXPECT_TRUE (preview().renderNextHop());
    EXPECT_TRUE (preview().renderNextHop());
    EXPECT_FALSE (preview().renderNextHop());
    EXPECT_FALSE (manager.arePreviewEnginesInUse());
    EXPECT_FALSE (preview().holdsEngines());

    // With loop set the range starts again at the loop start.
    prepare (50, 52, false, true);
    // Three calls from frame 50 bring the current frame back to 50 instead of on to 53. Without
    // the loop, the third call is the one that returned false and gave up the pair.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (preview().renderNextHop());
    EXPECT_EQ (preview().getCurrentFrame(), 50);
    EXPECT_TRUE (manager.arePreviewEnginesInUse());
}

TEST_F (PreviewRenderingHops, SwitchingToUnprocessedFadesOutThenIn)
{
    prepare (40, 200);
    for (int i = 0; i < 12; ++i)
        renderHop();

    // The request is carried out by the next hop, which fades out and has changed the mode by its
    // end. The hop after it fades in from 0, and the third is back at full level.
    preview().requestSwitchUnprocessed();
    const auto out = renderHop();
    EXPECT_TRUE (preview().isUnprocessed());
    EXPECT_LT (std::abs (out[0].back()), 0.02f);
    const auto in = renderHop();
    EXPECT_EQ (in[0][0], 0.0f);
    EXPECT_GT (peak (renderHop()[0]), 0.05f);
}

TEST_F (PreviewRenderingHops, FadesThatMeetOnOneHopAllApply)
{
    // The same hop of a fresh preview, after the given requests.
    auto hopAfter = [this] (const std::function<void()>& requests, float volume = 1.0f)
    {
        build (false);
        prepare (40, 200, false, false, volume);
        for (int i = 0; i < 12; ++i)
            renderHop();
        requests();
        const auto block = renderHop()[0];
        const bool unprocessed = preview().isUnprocessed();
        fixture->document.resetPreviewState (false, false);
        return std::pair { block, unprocessed };
    };
    // The expected fade-out, 1 - k / b, laid over a hop that was rendered without it. Comparing
    // with this shows that a second fade multiplies the first and does not replace it.
    auto fadedOut = [] (std::vector<float> block)
    {
        const auto b = (float) block.size();
        for (size_t k = 0; k < block.size(); ++k)
            block[k] *= 1.0f - (float) k / b;
        return block;
    };
    auto expectNear = [] (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
    {
        ASSERT_EQ (actual.size(), expected.size()) << what;
        float worst = 0.0f;
        for (size_t k = 0; k < actual.size(); ++k)
            worst = std::max (worst, std::abs (actual[k] - expected[k]));
        EXPECT_LT (worst, 1.0e-6f) << what;
    };

    // A stop that meets a switch: both fade the hop out, and the switch still toggles.
    const auto [stopOnly, stayedProcessed] = hopAfter ([this] { preview().requestStopWithFade(); });
    const auto [stopAndSwitch, switched] = hopAfter ([this] { preview().requestStopWithFade(); preview().requestSwitchUnprocessed(); });
    ASSERT_GT (peak (stopOnly), 0.05f);
    EXPECT_FALSE (stayedProcessed);
    EXPECT_TRUE (switched);
    expectNear (stopAndSwitch, fadedOut (stopOnly), "stop and switch");

    // A stop that meets the pending fade-in after a switch: faded in and out.
    auto switchThen = [this] { preview().requestSwitchUnprocessed(); renderHop(); };
    const auto [fadeInOnly, unprocessedAfterSwitch] = hopAfter (switchThen);
    const auto [fadeInAndStop, stillUnprocessed] = hopAfter ([&] { switchThen(); preview().requestStopWithFade(); });
    ASSERT_GT (peak (fadeInOnly), 0.05f);
    EXPECT_TRUE (unprocessedAfterSwitch && stillUnprocessed);
    expectNear (fadeInAndStop, fadedOut (fadeInOnly), "pending fade-in and stop");

    // The hop that switches to unprocessed is already played as unprocessed: no volume.
    const auto [switchAtFullVolume, a] = hopAfter ([this] { preview().requestSwitchUnprocessed(); });
    const auto [switchAtHalfVolume, b] = hopAfter ([this] { preview().requestSwitchUnprocessed(); }, 0.5f);
    expectNear (switchAtHalfVolume, switchAtFullVolume, "switch at half volume");
}

TEST_F (PreviewRenderingHops, AHopStampsWithTheUnprocessedFlagItEndsWith)
{
    // Timing edits put every frame 10 ms later; unprocessed audio sits on the plain grid.
    for (auto& time : model->frameTimes)
        time += 0.01f;

    prepare (40, 200);
    for (int i = 0; i < 12; ++i)
        renderHop();

    int stamp = -1;
    // Twelve hops from frame 40 make this frame 52. The hop begins as processed and ends as
    // unprocessed, and its stamp is already the plain 52 * 256 = 13312. Two hops later the switch
    // back gives frame 54 its edited time at once, 13824 + 441 = 14265.
    preview().requestSwitchUnprocessed();
    renderHop (&stamp);
    EXPECT_EQ (stamp, (int) std::lround (44100.0 * placement->frameGridTime (52)));
    EXPECT_EQ (stamp, 52 * hop);

    renderHop (&stamp);
    EXPECT_EQ (stamp, 53 * hop);
    preview().requestSwitchUnprocessed();
    renderHop (&stamp);
    EXPECT_EQ (stamp, (int) std::lround (44100.0 * (double) placement->frameToTime (54)));
    EXPECT_EQ (stamp, 54 * hop + 441);
}

TEST_F (PreviewRenderingHops, AFarFrameIsStampedOnTheGridInDouble)
{
    // Frame 100003 of a clip placed at 1.3 s: summed in single precision the stamp comes out
    // one sample early.
    fixture = std::make_unique<DocumentFixture>();
    const int frames = 100004;
    slot = &fixture->addClip (0, 0, test::makeSteadyAnalysis ({}, frames), source, 1.3);
    model = fixture->document.editModel.findNoteModel (0);
    placement = fixture->document.editModel.findPlacement (0);
    preview().setThreadStartedByPrepare (false);

    const int f = frames - 1;
    prepare (f, f, true);
    int stamp = -1;
    renderHop (&stamp);

    // The clip time itself is still a float. Near 580 s its steps are 1/16384 s, about 2.7
    // samples, so the expected stamp is 25658099, one above the exact sum 25600768 + 57330. What
    // has to happen in double is adding the placement's start.
    const float clipTime = (float) (f * hop) / 44100.0f;
    EXPECT_EQ (stamp, (int) std::lround (44100.0 * ((double) clipTime + 1.3)));
    EXPECT_EQ (stamp, 25658099);
}

TEST_F (PreviewRenderingHops, AStereoClipRendersItsSecondChannelOnThePool)
{
    // Lives for the whole test, so the pool is there for all the hops of the second channel.
    GlobalThreadPool pool;
    build (true);
    prepare (40, 200);

    std::vector<float> left, right;
    for (int i = 0; i < 40; ++i)
    {
        const auto block = renderHop();
        // Leaves out the silent hops, the fade-in and a few more, so the amplitude is measured on
        // 28 steady hops, 7168 samples per channel.
        if (i >= 12)
        {
            left.insert (left.end(), block[0].begin(), block[0].end());
            right.insert (right.end(), block[1].begin(), block[1].end());
        }
    }

    // Left is the 220 Hz voice, right the 330 Hz one; neither leaks into the other.
    const int n = (int) left.size();
    EXPECT_GT (amplitudeAt (left.data(), n, 220.0, 44100.0), 0.2);
    EXPECT_LT (amplitudeAt (left.data(), n, 330.0, 44100.0), 0.02);
    EXPECT_GT (amplitudeAt (right.data(), n, 330.0, 44100.0), 0.15);
    EXPECT_LT (amplitudeAt (right.data(), n, 220.0, 44100.0), 0.02);
}

TEST_F (PreviewRenderingHops, RemovingAClipEndsThePreviewThatReadsIt)
{
    // The preview loops, so it would not end by itself. That it ends here comes from removing the
    // clip, after which slot, model and placement must not be used.
    prepare (40, 200, false, true);
    ASSERT_TRUE (preview().renderNextHop());

    fixture->document.removeClip (0);
    EXPECT_FALSE (preview().holdsEngines());
    EXPECT_FALSE (manager.arePreviewEnginesInUse());
    EXPECT_FALSE (preview().renderNextHop());
}

TEST (PreviewRenderingWithoutManager, PrepareDoesNothing)
{
    DocumentFixture fixture;
    auto& slot = fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, 100), { test::makeSilence (100 * 256) });
    auto& preview = fixture.document.previewRendering;
    preview.prepare (&slot, fixture.document.editModel.findPlacement (0), fixture.document.editModel.findNoteModel (0),
                     0, 0, 50, 1.0f, 0.0f, 0.0f, 0.0f, 44100.0, true, false, true, 0);
    EXPECT_FALSE (preview.holdsEngines());
    EXPECT_FALSE (preview.isThreadActive());
}

//==============================================================================
TEST (PreviewRenderingThread, ClosingTheDocumentDuringALoopingPreviewReturnsPromptly)
{
    MainComponentManager manager;
    auto fixture = std::make_unique<DocumentFixture>();
    const auto tone = test::makeHarmonicTone (220.0, 44100.0, 44100, { 0.4f, 0.2f });
    auto& slot = fixture->addClip (0, 0, test::makeSteadyAnalysis ({}, 44100 / 256 + 1), { tone });
    auto& document = fixture->document;

    document.previewRendering.prepare (&slot, document.editModel.findPlacement (0), document.editModel.findNoteModel (0),
                                       10, 10, 20, 1.0f, 0.0f, 0.0f, 0.0f, 44100.0, true, false, true, 0);
    ASSERT_TRUE (document.previewRendering.isThreadActive());

    // Let the loop come round a few times: the FIFO is drained here as the audio path would.
    int hopsSeen = 0;
    juce::AudioBuffer<float> sink (2, 32768);
    // The range from frame 10 to 20 is about ten hops long, so 30 hops mean the loop has come
    // round. The count of 200 and the timed wait keep a stalled thread from hanging the test.
    for (int i = 0; i < 200 && hopsSeen < 30; ++i)
    {
        if (! document.previewDataReady.wait (1000))
            break;
        // The render thread writes to the same FIFO, so its fill and the read that follows have to
        // be taken under one lock.
        const juce::ScopedLock locked (document.previewLock);
        const int fill = document.previewFifo.getFill();
        document.previewFifo.readBlock (sink, 0, fill, true);
        hopsSeen += fill / 256;
    }
    ASSERT_GE (hopsSeen, 30);
    EXPECT_TRUE (document.previewRendering.isThreadActive());

    const auto before = std::chrono::steady_clock::now();
    // Destroys the document while its thread is still looping, so the destructor has to end the
    // thread. The references slot and document are dangling from here on; only the manager,
    // declared first, may still be asked.
    fixture.reset();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - before);

    // Well inside the bounded waits: the thread left on its own, nothing was killed.
    EXPECT_LT (took.count(), PreviewRendering::fadeOutWaitMs);
    EXPECT_FALSE (manager.arePreviewEnginesInUse());
    EXPECT_EQ (manager.getNumDocuments(), 0);
}

TEST (PreviewRenderingThread, StopEndsARunningPreviewAndLeavesThePlayPosition)
{
    MainComponentManager manager;
    // The second document never previews. It shows that isPreviewPlaying answers for its own
    // document, although the manager and its engine pair are shared.
    DocumentFixture fixture, other;
    const auto tone = test::makeHarmonicTone (220.0, 44100.0, 44100, { 0.4f, 0.2f });
    auto& slot = fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, 44100 / 256 + 1), { tone });
    auto& document = fixture.document;
    document.standalone = true;
    document.hostDrivenTransport = false;
    {
        const juce::ScopedLock locked (document.slotLock);
        document.rebuildRenderEngines();
    }
    document.setSourcePlayPosition (nullptr, -1, 30000, true, false, true);

    document.previewRendering.prepare (&slot, document.editModel.findPlacement (0), document.editModel.findNoteModel (0),
                                       10, 10, 20, 1.0f, 0.0f, 0.0f, 0.0f, 44100.0, true, false, true, 0);
    ASSERT_TRUE (document.previewRendering.isThreadActive());
    // Waits for the thread's first output, so that the stop meets a preview that is really
    // rendering and not one still starting up.
    ASSERT_TRUE (document.previewDataReady.wait (2000)) << "the preview renders";
    EXPECT_FALSE (other.document.isPreviewPlaying());

    // The playback position was set to 30000 before the preview began. A stop during a preview
    // returns true but leaves that position, so ending a preview does not lose the place; with no
    // preview left, the same call rewinds to 0.
    EXPECT_TRUE (document.stopPlayback());
    EXPECT_FALSE (document.previewRendering.isThreadActive());
    EXPECT_FALSE (document.isPreviewPlaying());
    EXPECT_FALSE (manager.arePreviewEnginesInUse());
    EXPECT_EQ (slot.renderPos, 30000) << "the first Stop only ends the preview";

    EXPECT_TRUE (document.stopPlayback());
    EXPECT_EQ (slot.renderPos, 0) << "the next one rewinds";
}

} // namespace
} // namespace kaloret
