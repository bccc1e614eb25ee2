#include "DocumentCoreTestFixture.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/threads/GlobalThreadPool.h"
#include "support/SeededRandom.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace kaloret
{
namespace
{

constexpr double rate = 44100.0;
constexpr int blockSize = 512;

/** Closing a document while everything that can work for it is at work: the analysis of a
    file on the pool, the processing step with its second channel and a harmony voice on
    the pool, the looping preview with its own second channel, and an audio thread pulling
    blocks, which stops first as an audio device does. Every other round closes a moment
    after a voice job is first seen on the pool, the others at any moment from the start.
    The sanitizer builds report any touch of the closed document; the normal build shows a
    crash or a hang. Four seeds of fifty rounds each, which run side by side. */
class DocumentClose : public ::testing::TestWithParam<int>
{
};

TEST_P (DocumentClose, ClosingDuringAnalysisHarmonyPreviewAndProcessingIsSafe)
{
    GlobalThreadPool pool;
    MainComponentManager manager;
    PitchTrackTask task;

    const int length = (int) rate;
    const std::vector<std::vector<float>> channels { test::makeHarmonicTone (220.0, rate, length, { 0.4f, 0.2f, 0.1f }),
                                                     test::makeHarmonicTone (330.0, rate, length, { 0.3f, 0.2f }) };
    const juce::TemporaryFile wav (".wav");
    ASSERT_TRUE (test::writeWavFile (wav.getFile(), channels, rate));

    const int frames = length / 256 + 1;
    const auto analysis = test::makeSteadyAnalysis ({ rate, 220.0f, true }, frames);
    const std::vector<VoiceSettingsRecord> voices { { 50.0f, -40.0f, 7.0f, 0.0f, 0.5f, false, false } };

    testsignals::SeededRandom random ((std::uint64_t) GetParam());
    constexpr int rounds = 50;
    int roundsWithVoices = 0;

    for (int round = 0; round < rounds; ++round)
    {
        auto fixture = std::make_unique<test::DocumentFixture>();
        auto& document = fixture->document;
        auto& slot = fixture->addClip (0, 0, analysis, channels);
        {
            const juce::ScopedLock locked (document.getHarmonyLock());
            document.editModel.harmonyRows = { { { 0.0f, 10.0f } } };
        }
        document.voiceSettings.setVoices (voices);
        document.syncHarmonyVoiceEngines();
        document.mainPitchShift = 1.0f; // every hop goes through the engines
        document.setPlaybackFormat (blockSize, rate, true);

        ASSERT_TRUE (document.openAudioFile (wav.getFile()));
        document.previewRendering.prepare (&slot, document.editModel.findPlacement (0),
                                           document.editModel.findNoteModel (0), 0, 0, frames - 1, 1.0f, 0.0f, 0.0f,
                                           0.0f, rate, true, false, true, 0);
        document.startPlayback (0);

        std::atomic<bool> stopAudio { false };
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> block (2, blockSize);
            // A fast loop would count past the int range before the round ends: wrap.
            for (int position = 0; ! stopAudio.load(); position = position < (1 << 30) ? position + blockSize : 0)
            {
                document.renderBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize), position);

                const juce::ScopedLock locked (document.previewLock);
                const int fill = std::min (document.previewFifo.getFill(), blockSize);
                document.previewFifo.readBlock (block, 0, fill, true);
            }
        });

        if (round % 2 == 1)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
            while (document.getPoolJobs().getNumHeld() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            roundsWithVoices += document.getPoolJobs().getNumHeld() > 0 ? 1 : 0;
        }

        std::this_thread::sleep_for (std::chrono::microseconds ((int) random.nextRange (0.0, 20000.0)));
        stopAudio = true;
        audio.join();
        fixture.reset();

        ASSERT_EQ (manager.getNumDocuments(), 0) << round;
        ASSERT_FALSE (manager.arePreviewEnginesInUse()) << round;
    }

    // The rounds that wait for the voices did find them at work.
    EXPECT_GE (roundsWithVoices, rounds / 4);
    EXPECT_EQ (task.getNumJobs(), 0);
    EXPECT_EQ (pool.getNumRunningLimitedJobs(), 0);
}

INSTANTIATE_TEST_SUITE_P (Seeds, DocumentClose, ::testing::Values (1, 2, 3, 4));

} // namespace
} // namespace kaloret
