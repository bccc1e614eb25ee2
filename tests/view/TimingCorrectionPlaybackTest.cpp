/*
 * Runs the audio side on a second thread while the time correction dialog's sliders rewrite the
 * onsets that it reads. The document, one render slot and the notes are set up first on the main
 * thread. The audio thread then loops over processing and rendering, and the main thread moves the
 * sliders once a few blocks have passed. Results are read only after the thread is joined, and
 * cancelling the dialog must then restore the committed timing.
 */
#include "CanvasModelSupport.h"

#include "engine/resynthesis/RenderTrackSlot.h"
#include "model/EditModel.h"
#include "panels/AutoTimeCorrectPanel.h"
#include "support/MemoryAudioReader.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (TimingCorrectionDuringPlayback, TheDialogsSlidersMoveOnsetsWhileTheRenderReadsThem)
{
    // 1800 frames of 256 samples are 460800 samples, about 10.4 s at 44.1 kHz.
    constexpr int frames = 1800;
    constexpr double rate = 44100.0;
    const double length = frames * secondsPerFrame;
    // The reader outlives the document, whose slot reads it.
    test::MemoryAudioReader reader ({ test::makeSine (220.0, rate, frames * 256, 0.3f) }, rate);
    TemporarySettings settings;
    auto document = makeDocument (true, settings.properties.get());
    runMessageLoop (20);
    auto& panel = document->trackPanel;
    panel.pixelsPerSecond = 100.0f;
    panel.pixelsPerSemitone = 10.0f;
    panel.setSize (2000, 600);

    // Onsets a fifth of a beat after the lines of the half-second grid.
    addVoicedClip (*document, 1, 0, 0.0, frames);
    std::vector<Note> notes;
    for (double onset = 0.6; onset + 0.4 < length; onset += 0.5)
    {
        const int start = (int) std::lround (onset / secondsPerFrame);
        notes.push_back ({ start, start + 40, 57.0f });
    }
    auto& clip = *document->editModel.noteModels.at (1);
    NoteDocument::setNotes (clip, notes);

    auto made = std::make_unique<RenderTrackSlot> (4096, 256, rate, &reader, true);
    // The reference stays valid after the move below, because only the ownership of the slot
    // changes hands.
    auto& slot = *made;
    slot.noteModelId = 1;
    slot.setPlaybackWindow (0.0, length, 0.0, length, 0.0);
    {
        // The slot goes in and the engines are rebuilt under one hold of the lock.
        const juce::ScopedLock slots (document->slotLock);
        document->renderSlots[0] = std::move (made);
        document->rebuildRenderEngines();
        document->setSourcePlayPosition (nullptr, -1, 0, true, false, false);
    }
    document->playing = 1;
    document->processingActive = true;
    panel.updateTimelineLength();
    panel.rebuildNoteBoxes();

    panel.showAutoTimeCorrectPanel();
    auto& dialog = panel.autoTimeCorrectPanel;
    ASSERT_TRUE (dialog.isVisible());
    // A synchronous notification runs the listeners inside the call, so the preview is done when
    // it returns.
    dialog.rangeSlider.setMinAndMaxValues (0.0, 100.0, juce::sendNotificationSync);

    // The audio side: the processing step renders ahead and the block callback pulls what is
    // there by its deadline.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int position = 0; ! stop.load(); position += 512)
        {
            document->runProcessingStep();
            document->renderBlock (juce::AudioSourceChannelInfo (&buffer, 0, 512), position);
            ++blocks;
        }
    });
    // Waits until the audio thread is demonstrably running, so the moves cannot all finish before
    // its first block.
    while (blocks.load() < 4)
        std::this_thread::yield();

    // The values alternate so that the previews keep changing. The last round, i = 23, leaves the
    // amount at 30 and the range at 0 to 100, which still moves onsets.
    for (int i = 0; i < 24; ++i)
    {
        dialog.amountSlider.setValue (i % 2 == 0 ? 100.0 : 30.0, juce::sendNotificationSync);
        dialog.rangeSlider.setMinAndMaxValues (0.0, i % 3 == 0 ? 60.0 : 100.0, juce::sendNotificationSync);
    }
    // Taken before the stop, so blocks rendered after the last move do not count.
    const int blocksDuringMoves = blocks.load();
    stop = true;
    audio.join();

    EXPECT_GT (blocksDuringMoves, 4) << "the render ran beside the moves";
    EXPECT_GT (slot.writePos, 0) << "the processing step rendered";
    EXPECT_NE (clip.frameSteps, clip.committedFrameSteps) << "the last preview moved the onsets";
    dialog.cancel();
    EXPECT_EQ (clip.frameSteps, clip.committedFrameSteps);
}

} // namespace
} // namespace kaloret
