#include "CanvasModelSupport.h"

#include "engine/document/MainComponentManager.h"
#include "engine/resynthesis/RenderTrackSlot.h"
#include "model/EditModel.h"
#include "support/MemoryAudioReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** Runs the message loop until the condition holds or a few seconds have passed. */
bool runUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 300 && ! condition(); ++i)
        runMessageLoop (10);
    return condition();
}

/** The editing document with a render slot over a tone for its placement. */
struct BypassedDocument : EditingDocument
{
    BypassedDocument()
    {
        document->renderSlots[3] = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, &reader, true);
        document->previewRendering.setThreadStartedByPrepare (false);
    }

    ~BypassedDocument()
    {
        document->resetPreviewState (false, true);
    }

    static std::vector<std::vector<float>> tone()
    {
        std::vector<float> samples (44100 * 12);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / 44100.0f);
        return { samples };
    }

    test::MemoryAudioReader reader { tone(), 44100.0 };
};

TEST (BypassedPreview, ADoubleClickStartsAtTheFrameOfTheUneditedVoice)
{
    MainComponentManager manager;
    BypassedDocument doc;
    auto& panel = doc.panel;
    auto& clip = *doc.model.noteModels.at (1);
    // A timing edit that plays the clip a quarter faster: the edited frames come earlier.
    for (auto& time : clip.frameTimes)
        time *= 0.75f;
    panel.rebuildNoteBoxes();
    panel.doubleClickPreviewSound = true;
    doc.document->setBypassState (true, true);

    const float time = (float) (1.0 + 500 * secondsPerFrame);
    const auto& placement = *doc.model.findPlacement (3);
    ASSERT_NE (placement.timeToFrameIndex (time), placement.timeToNearestFrame (time));

    const juce::Point<float> at (time * panel.pixelsPerSecond, (float) panel.getHeight() - 5.0f);
    doc.pointer.move (at, 0);
    doc.pointer.press (at, 0);
    doc.pointer.release (at, 30);
    doc.pointer.press (at, 100, Pointer::left, 2);
    doc.pointer.release (at, 130, Pointer::left, 2);

    ASSERT_TRUE (runUntil ([&] { return doc.document->isPreviewPlaying(); }));
    EXPECT_EQ (doc.document->previewRendering.getCurrentFrame(), placement.timeToFrameIndex (time));
}

} // namespace
} // namespace kaloret
