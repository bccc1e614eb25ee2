/*
 * Checks how rebuildRenderEngines sizes the pool of engine sets to the clips in the document's
 * render slots. The tests add bare slots to a fixture, rebuild, and read back the engine sets, the
 * buffers and block queues that run parallel to them, and the voice engines of each set. The
 * number of sets follows the most clips that need one at the same moment, while the kinds of
 * engine in a set follow the sample rates, stereo models and voice count of the whole document.
 * Several tests rebuild twice and compare engine or buffer addresses, because a rebuild has to
 * keep what still fits rather than make it anew.
 */
#include "DocumentCoreTestFixture.h"

#include "engine/resynthesis/ResynthesisKernels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using test::DocumentFixture;

struct CountCase
{
    const char* name;
    // The count depends on the gaps between these windows. With a hold of about 0.31 s, a clip
    // ending at 1.0 s is done at about 1.31 s: a start at 1.1 s needs a second set, a start at 2.0
    // s does not. In ThreeStacked the clip from 0.5 to 1.0 s has let go before the one at 2.0 s
    // begins, so two sets serve three clips.
    std::vector<std::pair<double, double>> windows; // start and end of each clip, seconds
    size_t sets;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by its name
// instead of as raw bytes.
void PrintTo (const CountCase& c, std::ostream* os) { *os << c.name; }

class EngineSetCount : public ::testing::TestWithParam<CountCase> {};

TEST_P (EngineSetCount, FollowsTheMostClipsRenderingAtOnce)
{
    const auto& c = GetParam();
    DocumentFixture fixture;

    for (size_t i = 0; i < c.windows.size(); ++i)
        fixture.addBareSlot ((int) i, 44100.0, c.windows[i].first, c.windows[i].second);

    const juce::ScopedLock locked (fixture.document.slotLock);
    fixture.document.rebuildRenderEngines();
    EXPECT_EQ (fixture.document.engineSets.size(), c.sets);
    // Buffers and block queues are indexed like the sets, so set i works with buffer i and queue i
    // and the three sizes must agree.
    EXPECT_EQ (fixture.document.engineBuffers.size(), c.sets);
    EXPECT_EQ (fixture.document.blockQueues.size(), c.sets);
}

// A clip holds its set for its engine tail plus 0.18 s after its end (about 0.31 s at 44.1 kHz).
INSTANTIATE_TEST_SUITE_P (Cases, EngineSetCount,
                          ::testing::Values (CountCase { "OneClip", { { 0.0, 1.0 } }, 1 },
                                             CountCase { "SecondClipTenthOfASecondLater", { { 0.0, 1.0 }, { 1.1, 2.0 } }, 2 },
                                             CountCase { "SecondClipOneSecondLater", { { 0.0, 1.0 }, { 2.0, 3.0 } }, 1 },
                                             CountCase { "ThreeStacked", { { 0.0, 3.0 }, { 0.5, 1.0 }, { 2.0, 2.5 } }, 2 },
                                             CountCase { "ThreeOverlapping", { { 0.0, 3.0 }, { 0.5, 2.0 }, { 1.0, 1.5 } }, 3 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (EngineSets, AClipHoldsItsSetForItsTailAndEighteenHundredthsOfASecond)
{
    // A clip ending at 1 s holds its set until its tail pad, its latency and 0.18 s have
    // passed; a second clip starting one sample before that needs a set of its own, one
    // starting a sample after it takes the first one's.
    const float rate = 44100.0f;
    // In samples this is 4096 + 44100 + 1792 + 7938 = 57926, or about 1.3135 s. It is summed in
    // float, so rounding decides on which side of the limit sample 57926 itself falls.
    const float held = 4096.0f / rate + 44100.0f / rate + 1792.0f / rate + 0.18f;
    int lastInside = (int) std::floor (held * rate) + 1;
    // The start value is deliberately too high, and the loop steps down to the last sample that is
    // strictly before the limit in float arithmetic.
    while ((float) lastInside / rate >= held)
        --lastInside;
    int firstOutside = lastInside + 1;
    // A sample exactly on the limit belongs to neither side and is skipped here, which is why the
    // two samples may be two apart instead of one.
    while ((float) firstOutside / rate <= held)
        ++firstOutside;
    ASSERT_LE (firstOutside - lastInside, 2);

    for (const auto& [start, sets] : { std::pair { lastInside, 2u }, std::pair { firstOutside, 1u } })
    {
        DocumentFixture fixture;
        auto& first = fixture.addBareSlot (0, 44100.0, 0.0, 1.0);
        fixture.addBareSlot (1, 44100.0, start / 44100.0, 2.0);
        // The limit above was built from these two numbers. If the fixture's slots had other
        // values, the counts below would be tested at the wrong samples, so the test stops here.
        ASSERT_EQ (first.tailPad, 4096);
        ASSERT_EQ (first.engineLatency, 1792);

        const juce::ScopedLock locked (fixture.document.slotLock);
        fixture.document.rebuildRenderEngines();
        EXPECT_EQ (fixture.document.engineSets.size(), (size_t) sets) << "second clip from sample " << start;
    }
}

// Without a clip the pool is empty; there is no minimum of one set.
TEST (EngineSets, NothingWithoutSlots)
{
    DocumentFixture fixture;
    fixture.document.rebuildRenderEngines();
    EXPECT_TRUE (fixture.document.engineSets.empty());
}

TEST (EngineSets, MonoStandardRateDocumentGetsOnlyStandardMainEngines)
{
    DocumentFixture fixture;
    auto& model = *(fixture.document.editModel.noteModels[0] = std::make_unique<NoteModel> (&fixture.document.editModel, 0));
    // The highest value stands in the middle, so a rebuild that took the first and last entries as
    // the limits would get 12 and 18 and fail the band size check below.
    model.fundamentalBins = { 12.0f, 30.0f, 18.0f };
    fixture.addBareSlot (0, 44100.0, 0.0, 1.0, 0);
    // 48 kHz counts as a standard rate just as 44.1 kHz does. The clip overlaps the first one, so
    // there are two sets to look at.
    fixture.addBareSlot (1, 48000.0, 0.5, 1.5, 0);

    fixture.document.rebuildRenderEngines();
    ASSERT_EQ (fixture.document.engineSets.size(), 2u);

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& set = fixture.document.engineSets[i];
        ASSERT_NE (set.standardMain, nullptr);
        EXPECT_EQ (set.standardMain->getFrameSize(), 4096);
        EXPECT_EQ (set.standardMain->getHopSize(), 256);
        EXPECT_EQ (set.standardMain->getMaxHarmonics(), 200);
        EXPECT_EQ (set.standardSecond, nullptr);
        EXPECT_EQ (set.highRateMain, nullptr);
        EXPECT_EQ (set.highRateSecond, nullptr);
        // The buffer is four frames of 4096 samples long; with a high-rate engine in the set it is
        // four frames of 8192.
        EXPECT_EQ (fixture.document.engineBuffers[i]->getNumSamples(), 16384);
        EXPECT_EQ (fixture.document.engineBuffers[i]->getNumChannels(), 2);
        // Every entry of a fresh queue is a pair of one standard hop, 256 samples on both sides.
        for (int k = 0; k < BlockLengthQueue::size; ++k)
            EXPECT_EQ (fixture.document.blockQueues[i][k], std::make_pair (256, 256));

        // Band limits from the lowest and highest fundamental of the clips.
        EXPECT_EQ (set.standardMain->getActiveBands(), countActiveBands (200, 4096, 12.0f));
        EXPECT_EQ (set.standardMain->getBandSize (3), harmonicBandSize (3, 30.0f, 4096));
    }
}

TEST (EngineSets, StereoAndHighRateClipsAddTheirEnginesToEverySet)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    fixture.addBareSlot (0, 44100.0, 0.0, 1.0);
    fixture.addBareSlot (1, 44100.0, 0.5, 1.5);
    document.rebuildRenderEngines();
    ASSERT_EQ (document.engineSets.size(), 2u);
    // Kept to show that later rebuilds add engines to this set without replacing the one it has.
    const auto* firstMain = document.engineSets[0].standardMain.get();

    // A stereo clip gives every set a second-channel engine.
    auto& stereoModel = *(document.editModel.noteModels[5] = std::make_unique<NoteModel> (&document.editModel, 5));
    // Only slot 0 gets the stereo model, yet both sets are checked: a clip can land on whichever
    // set is free, so each set has to be able to render each clip.
    stereoModel.isStereo = true;
    document.renderSlots[0]->noteModelId = 5;
    document.rebuildRenderEngines();
    for (const auto& set : document.engineSets)
    {
        ASSERT_NE (set.standardSecond, nullptr);
        EXPECT_EQ (set.highRateMain, nullptr);
    }

    // A high-rate clip added later, apart from the others: the count stays, every set grows.
    fixture.addBareSlot (2, 96000.0, 10.0, 11.0);
    document.rebuildRenderEngines();
    ASSERT_EQ (document.engineSets.size(), 2u);
    // The same address means that the engine came through two rebuilds that changed what else is
    // in its set.
    EXPECT_EQ (document.engineSets[0].standardMain.get(), firstMain);

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& set = document.engineSets[i];
        ASSERT_NE (set.highRateMain, nullptr);
        // Only the 44.1 kHz slot was given the stereo model, but the high-rate engines come in
        // pairs too: stereo and high rate are looked up across the document, not clip by clip.
        ASSERT_NE (set.highRateSecond, nullptr);
        EXPECT_EQ (set.highRateMain->getFrameSize(), 8192);
        EXPECT_EQ (set.highRateMain->getHopSize(), 512);
        EXPECT_EQ (set.highRateMain->getMaxHarmonics(), 400);
        EXPECT_EQ (document.engineBuffers[i]->getNumSamples(), 32768);
    }
}

TEST (EngineSets, VoicePairsFollowTheVoiceCount)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    fixture.addBareSlot (0, 44100.0, 0.0, 1.0);
    fixture.addBareSlot (1, 44100.0, 0.5, 1.5);

    // The voice count is an input of the rebuild. Each set gets one engine and one buffer per
    // voice, addressed as voiceEngines[set][voice], so two sets and two voices make four pairs.
    document.harmonyVoiceCount = 2;
    document.rebuildRenderEngines();
    for (size_t i = 0; i < 2; ++i)
    {
        ASSERT_EQ (document.voiceEngines[i].size(), 2u);
        ASSERT_EQ (document.voiceBuffers[i].size(), 2u);
        EXPECT_NE (document.voiceEngines[i][0].standard, nullptr);
        EXPECT_EQ (document.voiceEngines[i][0].highRate, nullptr);
        EXPECT_EQ (document.voiceBuffers[i][0]->getNumSamples(), 16384);
    }

    // Deleting the last voice deletes one pair in every set.
    const auto* kept = document.voiceEngines[1][0].standard.get();
    document.harmonyVoiceCount = 1;
    document.rebuildRenderEngines();
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (document.voiceEngines[i].size(), 1u);
        EXPECT_EQ (document.voiceBuffers[i].size(), 1u);
    }
    EXPECT_EQ (document.voiceEngines[1][0].standard.get(), kept);
}

TEST (EngineSets, DestroyKeepsBuffersAndQueuesForTheNextPool)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    fixture.addBareSlot (0, 44100.0, 0.0, 1.0);
    document.rebuildRenderEngines();
    const auto* buffer = document.engineBuffers[0].get();

    // Takes away the engines and all slots, both active and parked, but leaves the buffers and
    // queues, so their number no longer matches the number of sets until the next rebuild.
    document.destroyClipEngines();
    EXPECT_TRUE (document.engineSets.empty());
    EXPECT_TRUE (document.renderSlots.empty());
    EXPECT_TRUE (document.parkedSlots.empty());
    EXPECT_EQ (document.engineBuffers.size(), 1u);
    EXPECT_EQ (document.blockQueues.size(), 1u);

    // The slots went with the engines, so a new one is needed before a rebuild can make a set
    // again.
    fixture.addBareSlot (3, 44100.0, 0.0, 1.0);
    document.rebuildRenderEngines();
    ASSERT_EQ (document.engineSets.size(), 1u);
    EXPECT_EQ (document.engineBuffers[0].get(), buffer);
}

TEST (EngineSets, ShrinkingRemovesSetsFromTheBack)
{
    DocumentFixture fixture;
    auto& document = fixture.document;
    fixture.addBareSlot (0, 44100.0, 0.0, 1.0);
    fixture.addBareSlot (1, 44100.0, 0.5, 1.5);
    document.rebuildRenderEngines();
    ASSERT_EQ (document.engineSets.size(), 2u);
    const auto* first = document.engineSets[0].standardMain.get();

    // Moves the second clip to 5 s, long after the first one has let go of its set at about 1.31
    // s, so one set is enough.
    document.renderSlots[1]->setPlaybackWindow (5.0, 6.0, 0.0, 1.0, 0.0);
    document.rebuildRenderEngines();
    ASSERT_EQ (document.engineSets.size(), 1u);
    EXPECT_EQ (document.engineSets[0].standardMain.get(), first);
    // Unlike destroying the engines, a rebuild that needs fewer sets drops the surplus buffers
    // with them.
    EXPECT_EQ (document.engineBuffers.size(), 1u);
}

} // namespace
} // namespace kaloret
