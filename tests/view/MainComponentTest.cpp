/*
 * Builds whole documents and checks how they register, refresh, lay out their areas and go away
 * again. Much of it is about lifetime: other threads and posted messages hold on to a document,
 * and its destructor must take it out of their reach before any part of it is gone. The layout
 * tests change a size, mode or option and compare the resulting rectangles. Work that is posted
 * takes effect only when a test runs the message loop, so checks before and after that call tell
 * posted from immediate.
 */
#include "ViewTestSupport.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/threads/GlobalThreadPool.h"
#include "engine/threads/ProcessingScheduler.h"
#include "gui/PixelProbe.h"
#include "look/BrightnessManager.h"
#include "support/ToneGenerators.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kaloret
{
namespace
{

using namespace viewtest;
using Rect = juce::Rectangle<int>;

/** A document's bounds of one of its descendants. */
Rect boundsIn (const juce::Component& document, const juce::Component& part)
{
    // getLocalArea converts through all the parents in between, so this also works for parts
    // nested inside viewports.
    return document.getLocalArea (&part, part.getLocalBounds());
}

/** The registrations that hold a document, with the singletons the test built. */
struct Held
{
    // A singleton that does not exist leaves its count at 0. The queue entry is about this
    // document alone, whereas registry and scheduler are totals, so a 1 there means this document
    // only because the test builds no other.
    static Held of (const DocumentCore& document)
    {
        Held held;
        if (auto* task = PitchTrackTask::getInstance())
            held.queue = task->isRegistered (document) ? 1 : 0;
        if (auto* manager = MainComponentManager::getInstance())
            held.registry = MainComponentManager::contains (document) ? manager->getNumDocuments() : 0;
        if (auto* pool = GlobalThreadPool::getInstance())
            held.scheduler = pool->getProcessingScheduler().getNumClients();
        return held;
    }

    int queue = 0, registry = 0, scheduler = 0;
};

//==============================================================================
TEST (DocumentLifecycle, WithTheSingletonsEachRegistrationHoldsOnceAndNoneAfter)
{
    // The singletons are built before the document so that it finds them when it registers, and
    // they outlive it.
    GlobalThreadPool pool;
    PitchTrackTask queue;
    MainComponentManager manager;

    auto document = makeDocument (true, nullptr);
    const auto held = Held::of (*document);
    EXPECT_EQ (held.queue, 1);
    EXPECT_EQ (held.registry, 1);
    EXPECT_EQ (held.scheduler, 1);
    // The manager's timer runs while it has a document and stops when the last one leaves.
    EXPECT_TRUE (manager.isTimerRunning());

    document.reset();
    EXPECT_EQ (manager.getNumDocuments(), 0);
    EXPECT_EQ (pool.getProcessingScheduler().getNumClients(), 0);
    EXPECT_FALSE (manager.isTimerRunning());
}

TEST (DocumentLifecycle, WithoutTheSingletonsADocumentStillBuildsAndGoes)
{
    // The test is only meaningful if no earlier test has left a manager behind.
    ASSERT_EQ (MainComponentManager::getInstance(), nullptr);
    auto document = makeDocument (false, nullptr);
    EXPECT_EQ (document->getWidth(), 1000);
    EXPECT_EQ (document->getHeight(), 600);
    EXPECT_FALSE (MainComponentManager::contains (*document));
    // A plug-in's document follows the host's transport from the start.
    EXPECT_TRUE (document->hostDrivenTransport);
    // The temporary document lives until the end of this statement.
    EXPECT_FALSE (makeDocument (true, nullptr)->hostDrivenTransport);
    document.reset();
}

TEST (DocumentLifecycle, TwoDocumentsGetDifferentIdsOf32LowerCaseHexDigits)
{
    auto first = makeDocument (true, nullptr);
    auto second = makeDocument (true, nullptr);
    for (const auto* document : { first.get(), second.get() })
    {
        EXPECT_EQ (document->documentId.length(), 32);
        EXPECT_TRUE (document->documentId.containsOnly ("0123456789abcdef"));
    }
    EXPECT_NE (first->documentId, second->documentId);
}

//==============================================================================
/** A clip's audio whose first read, on the processing thread, waits inside the render until
    released and then reads the document's canvas, as a view that follows the render would:
    the middle of the notes' shading window, which lives on the heap while the canvas does.
    It belongs to the test and outlives the document. */
struct WaitingReader : test::MemoryAudioReader
{
    using test::MemoryAudioReader::MemoryAudioReader;

    // Runs on the processing thread. The count goes up only once document is set, so reads made
    // during the setup neither wait nor count. Only the first counted read touches the document;
    // later ones just add to the count and never follow the pointer, which may dangle by then.
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        if (auto* view = document.load(); view != nullptr && reads++ == 0)
        {
            entered.signal();
            // The 5 s limit lets the thread go on even if the test never signals.
            release.wait (5000);
            shading = view->trackPanel.noteShadingWindow[24];
        }
        return MemoryAudioReader::readSamples (destChannels, numDestChannels, startOffsetInDestBuffer,
                                               startSampleInFile, numSamples);
    }

    // Atomic because the test's thread sets it while the processing thread reads it.
    std::atomic<MainComponent*> document { nullptr };
    juce::WaitableEvent entered, release;
    std::atomic<int> reads { 0 };
    std::atomic<float> shading { 0.0f };
};

TEST (DocumentLifecycle, ADocumentDestroyedDuringAProcessingStepWaitsForItAndIsNeverReachedAgain)
{
    // Locals are destroyed in reverse order, so the pool, the manager and the reader all outlive
    // the document, even when an assertion ends the test early.
    GlobalThreadPool pool;
    MainComponentManager manager;
    const int frames = 800;
    // 800 frames of 256 samples at 44100 Hz are about 4.64 s of audio.
    const double length = frames * 256.0 / 44100.0;
    WaitingReader reader ({ test::makeSine (220.0, 44100.0, frames * 256, 0.3f) }, 44100.0);

    auto document = makeDocument (true, nullptr);
    addVoicedClip (*document, 0, 0, 0.0, frames);
    auto slot = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, &reader, true);
    slot->noteModelId = 0;
    slot->setPlaybackWindow (0.0, length, 0.0, length, 0.0);
    document->renderSlots[0] = std::move (slot);
    {
        const juce::ScopedLock locked (document->slotLock);
        document->rebuildRenderEngines();
    }
    document->realtimeRendering = false;
    document->setSourcePlayPosition (nullptr, -1, 0, true, false, false);
    // Set after the engines are built, because a read on this thread would otherwise wait for a
    // signal that only this thread leads to. Set before the wake, so that the first read of the
    // step finds it.
    reader.document = document.get();
    document->playing = 1;
    document->processingActive = true;
    document->wakeProcessing();

    // From here on the processing step is known to be inside the reader, which makes the
    // destruction below overlap it.
    ASSERT_TRUE (reader.entered.wait (5000)) << "the processing step never read the clip";

    // The reset below blocks this thread, so the signal has to come from another one. The 100 ms
    // give the destructor time to start while the step is still held.
    std::thread releaser ([&reader]
                          {
                              std::this_thread::sleep_for (std::chrono::milliseconds (100));
                              reader.release.signal();
                          });
    document.reset();   // leaves the scheduler first: waits for the step, whose view is still there
    releaser.join();

    // 1 is the window's middle value and shading starts at 0, so this shows that the canvas was
    // still there when the step went on.
    EXPECT_FLOAT_EQ (reader.shading.load(), 1.0f);
    // An unchanged count over 100 ms shows that no further step reads the clip for the destroyed
    // document.
    const int readsAtDestruction = reader.reads.load();
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_EQ (reader.reads.load(), readsAtDestruction);
    EXPECT_EQ (pool.getProcessingScheduler().getNumClients(), 0);
    EXPECT_EQ (manager.getNumDocuments(), 0);
}

TEST (DocumentLifecycle, RegistryWalksFromAnotherThreadNeverReachAHalfDestroyedDocument)
{
    MainComponentManager manager;
    // walking stays true during the reset, so that the walk really competes with the destructor.
    std::atomic<bool> walking { true };
    std::atomic<int> visits { 0 };
    std::atomic<float> shading { 0.0f };

    for (int round = 0; round < 5; ++round)
    {
        auto document = makeDocument (false, nullptr);
        std::thread walker ([&]
                            {
                                while (walking)
                                {
                                    // The short pause leaves the registry free now and then, so
                                    // that the document can get in to unregister.
                                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                                    manager.tryForEachDocumentExcept (nullptr, [&] (DocumentCore& visited)
                                                                      {
                                                                          // Every document here is a document component.
                                                                          const auto& view = static_cast<MainComponent&> (visited);
                                                                          shading = view.trackPanel.noteShadingWindow[24];
                                                                          // The walker is not the message thread, so this only
                                                                          // posts the refresh.
                                                                          visited.refreshTrackPanel();
                                                                          ++visits;
                                                                      });
                                }
                            });
        // visits is not reset between rounds, so the limit grows with them: 20 in the first round
        // and 100 in the fifth. Each document has thus been walked before it is destroyed.
        while (visits.load() < 20 * (round + 1))
            std::this_thread::yield();

        document.reset();
        // Stopped only after the document has gone, and set again once the thread is joined, ready
        // for the next round's walker.
        walking = false;
        walker.join();
        walking = true;
    }

    // The refreshes the walker posted find their documents gone and do nothing.
    runMessageLoop (50);
    EXPECT_GE (visits.load(), 100);
    EXPECT_FLOAT_EQ (shading.load(), 1.0f);
}

//==============================================================================
TEST (DocumentRefresh, EachRefreshPostsAtMostOneMessageAndPendingOnesDieWithTheDocument)
{
    struct MenuCounter : juce::MenuBarModel::Listener
    {
        void menuBarItemsChanged (juce::MenuBarModel*) override            { ++changes; }
        void menuCommandInvoked (juce::MenuBarModel*, const juce::ApplicationCommandTarget::InvocationInfo&) override {}
        int changes = 0;
    };

    struct CommandCounter : juce::ApplicationCommandManagerListener
    {
        void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo&) override {}
        void applicationCommandListChanged() override   { ++changes; }
        int changes = 0;
    };

    // Declared before the document, which is given a pointer to it and must not outlive it.
    juce::ApplicationCommandManager commands;
    CommandCounter commandCounter;
    commands.addListener (&commandCounter);
    MenuCounter menuCounter;

    MainComponent::Setup setup;
    setup.commandManager = &commands;
    auto document = std::make_unique<MainComponent> (setup);
    // A new document's side bar posts its first refresh; it is not one of those counted.
    runMessageLoop (30);
    document->addListener (&menuCounter);
    // The command list may already have changed while the document was being built, so the count
    // is compared with this starting value.
    const int commandsBefore = commandCounter.changes;

    document->triggerAsyncRefresh();
    document->triggerAsyncRefresh();
    document->triggerAsyncRefresh();
    EXPECT_EQ (menuCounter.changes, 0);   // asynchronous
    runMessageLoop (50);
    // Three triggers are merged into one message, which notifies the menu listener and the command
    // listener once each.
    EXPECT_EQ (menuCounter.changes, 1);
    EXPECT_EQ (commandCounter.changes, commandsBefore + 1);

    document->triggerAsyncRefresh();
    document->removeListener (&menuCounter);
    document.reset();
    runMessageLoop (50);
    EXPECT_EQ (menuCounter.changes, 1);
    // The counter is declared after the command manager and destroyed before it, so it has to
    // leave the listener list here.
    commands.removeListener (&commandCounter);
}

// Uses the timeline length as the sign that a refresh has run. Adding a placement changes only the
// model, so the length stays at 60 until the canvas is refreshed.
TEST (DocumentRefresh, ACanvasRefreshFromAnotherThreadRunsOnTheMessageThreadWhileTheDocumentLives)
{
    auto document = makeDocument (true, nullptr);
    addPlacementEndingAt (*document, 0, 100.0);
    EXPECT_FLOAT_EQ (document->trackPanel.timelineLength, 60.0f);

    // Joining at once means that the refresh has certainly been posted before the next check.
    std::thread ([&document] { TrackPanel::runUpdateOnMessageThread (*document); }).join();
    EXPECT_FLOAT_EQ (document->trackPanel.timelineLength, 60.0f);   // posted, not run
    runMessageLoop (50);
    EXPECT_NEAR (document->trackPanel.timelineLength, 105.3f, 1.0e-4f);

    // On the message thread it runs at once.
    addPlacementEndingAt (*document, 1, 20.0);
    document->editModel.placements.erase (0);
    document->refreshTrackPanel();
    // No loop run before this check. The length falls from 105.3 to 22.3, so a refresh can also
    // shorten the timeline, even below its starting 60.
    EXPECT_NEAR (document->trackPanel.timelineLength, 22.3f, 1.0e-4f);

    // Posted for a document that then goes: nothing runs, nothing is reached.
    std::thread ([&document] { TrackPanel::runUpdateOnMessageThread (*document); }).join();
    document.reset();
    runMessageLoop (50);
}

//==============================================================================
TEST (DocumentAreas, WithoutSideBarAndLowerAreaTheCanvasSpansTheWidthBelowTheRulers)
{
    for (const auto size : { juce::Point<int> (1000, 600), juce::Point<int> (1400, 900) })
    {
        auto document = makeDocument (true, nullptr);
        document->setSize (size.x, size.y);
        const int w = size.x, h = size.y;

        // The time bar starts at 50 and is 34 high, so everything under the rulers begins at 84.
        EXPECT_EQ (document->upperArea.getBounds(), Rect (0, 84, w, h - 84));
        EXPECT_FALSE (document->lowerArea.isVisible());
        EXPECT_FALSE (document->layoutResizer.isVisible());
        EXPECT_FALSE (document->sideBarViewport.isVisible());
        EXPECT_EQ (boundsIn (*document, document->trackViewport), Rect (36, 84, w - 36, h - 84));
        // The canvas viewport is h - 84 high, and the note bar stops 10 px earlier while the
        // horizontal scroll bar is shown. The time bar likewise ends 10 px before the right edge:
        // 36 + (w - 46) = w - 10.
        EXPECT_EQ (boundsIn (*document, document->noteBarViewport), Rect (0, 84, 36, h - 94));
        EXPECT_EQ (document->timeBarViewport.getBounds(), Rect (36, 50, w - 46, 34));

        // The canvas's bottom controls stay on screen.
        auto& canvas = document->trackPanel;
        const auto zoom = boundsIn (*document, canvas.horizontalZoomSlider);
        EXPECT_LE (zoom.getBottom(), h);
        EXPECT_TRUE (document->getLocalBounds().contains (boundsIn (*document, canvas.overviewButton)));
    }
}

TEST (DocumentAreas, TheOverviewTakesThirteenPercentWithinItsLimits)
{
    struct Case
    {
        int height, overview;
    };

    // 13 % of 600 is 78, which is raised to 90. 13 % of 1000 is 130 and is used as it is. 13 % of
    // 1500 is 195, which is cut to 160.
    for (const auto& c : { Case { 600, 90 }, Case { 1000, 130 }, Case { 1500, 160 } })
    {
        TemporarySettings settings;
        auto document = makeDocument (true, settings.properties.get());
        document->setSize (1000, c.height);
        document->setShowOverview (true);

        EXPECT_EQ (boundsIn (*document, document->trackViewport), Rect (36, 84, 964, c.height - 84 - c.overview));
        // As high as the canvas viewport this time, since there is no horizontal scroll bar to
        // leave room for.
        EXPECT_EQ (boundsIn (*document, document->noteBarViewport), Rect (0, 84, 36, c.height - 84 - c.overview));
        EXPECT_TRUE (settings.properties->getBoolValue ("ShowOverview"));
        // The overview scrolls the canvas sideways: its own scroll bar goes.
        EXPECT_FALSE (document->trackViewport.isHorizontalScrollBarShown());

        document->setShowOverview (false);
        EXPECT_EQ (boundsIn (*document, document->trackViewport), Rect (36, 84, 964, c.height - 84));
        EXPECT_TRUE (document->trackViewport.isHorizontalScrollBarShown());
        EXPECT_TRUE (settings.properties->containsKey ("ShowOverview"));
        // The default is true, so a missing entry would fail here: hiding the overview has to
        // store false and not just drop the key.
        EXPECT_FALSE (settings.properties->getBoolValue ("ShowOverview", true));
    }
}

TEST (DocumentAreas, TheOverviewButtonShowsTheOverview)
{
    auto document = makeDocument (true, nullptr);
    auto& button = document->trackPanel.overviewButton;
    button.triggerClick();
    // triggerClick only posts the click, so nothing has happened until the loop runs.
    runMessageLoop (20);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (document->showOverview);
    // The height is the default 600, and the overview takes its minimum of 90.
    EXPECT_EQ (boundsIn (*document, document->trackViewport).getHeight(), 600 - 84 - 90);
}

TEST (DocumentAreas, TheSideBarTakesItsWidthAtTheRight)
{
    TemporarySettings settings;
    auto document = makeDocument (false, settings.properties.get());
    document->setSize (1200, 800);
    document->setShowSidebar (true);

    EXPECT_TRUE (document->sideBarViewport.isVisible());
    // The side bar is 240 wide and starts beside the time bar: 1200 - 240 = 960 and 800 - 50 =
    // 750. The canvas keeps 960 - 36 = 924, and the time bar 10 less.
    EXPECT_EQ (document->sideBarViewport.getBounds(), Rect (960, 50, 240, 750));
    EXPECT_EQ (boundsIn (*document, document->trackViewport), Rect (36, 84, 924, 716));
    EXPECT_EQ (document->timeBarViewport.getBounds(), Rect (36, 50, 914, 34));
    EXPECT_TRUE (settings.properties->getBoolValue ("ShowSidebar"));
    EXPECT_EQ (document->getSideBarMinimumHeight(), viewconstants::sideBarMinimumHeightPlugin);
    EXPECT_EQ (makeDocument (true, nullptr)->getSideBarMinimumHeight(), viewconstants::sideBarMinimumHeightStandalone);
}

TEST (DocumentAreas, TheHarmonyModeShowsTheLowerAreaUnderTheResizerBar)
{
    auto document = makeDocument (true, nullptr);
    document->setSize (1000, 800);

    for (const int mode : { 0, 1, 2, 3, 4 })
    {
        document->applyEditModeLayout (mode);
        EXPECT_FALSE (document->lowerArea.isVisible()) << mode;
    }

    // Of the modes applied here, only 6 opens the lower area, and it brings up the harmonizer
    // panel and not the overtone panel.
    document->applyEditModeLayout (6);
    EXPECT_TRUE (document->showHarmonizerPanel);
    EXPECT_FALSE (document->showOvertonePanel);
    ASSERT_TRUE (document->lowerArea.isVisible());
    ASSERT_TRUE (document->layoutResizer.isVisible());
    const auto upper = document->upperArea.getBounds();
    const auto bar = document->layoutResizer.getBounds();
    const auto lower = document->lowerArea.getBounds();
    EXPECT_EQ (upper.getY(), 84);
    // The three parts must stack without gaps from 84 to 800, so their heights add up to 716. With
    // 4 for the bar and at least 56 for the lower area, the upper one can have at most 656.
    EXPECT_EQ (bar.getY(), upper.getBottom());
    EXPECT_EQ (bar.getHeight(), 4);
    EXPECT_EQ (lower.getY(), bar.getBottom());
    EXPECT_EQ (lower.getBottom(), 800);
    EXPECT_GE (lower.getHeight(), 56);
    EXPECT_GE (upper.getHeight(), 200);
    EXPECT_TRUE (document->harmonizerViewport.isVisible());
    // The viewport lies inside the lower area, so its bounds are compared with that area moved to
    // the origin.
    EXPECT_EQ (document->harmonizerViewport.getBounds(), lower.withZeroOrigin());

    document->applyEditModeLayout (0);
    EXPECT_FALSE (document->lowerArea.isVisible());
    // The upper area takes back the room of the bar and the lower area: 800 - 84 = 716.
    EXPECT_EQ (document->upperArea.getBounds(), Rect (0, 84, 1000, 716));
}

TEST (DocumentAreas, TheBackgroundIsTheDocumentGreyAdjusted)
{
    BrightnessManager::createInstance();
    auto document = makeDocument (true, nullptr);
    document->setSize (300, 200);
    const auto probe = gui::PixelProbe::ofPainting (*document);
    // The expected colour goes through the same adjustment as the painting, so the test does not
    // depend on a particular brightness.
    const auto expected = BrightnessManager::adjust (juce::Colour (viewconstants::documentBackgroundColour));
    // The first point lies above the time bar, the second in the 36 px strip at the left, below
    // the rulers.
    EXPECT_EQ (probe.at (150, 20), expected);
    EXPECT_EQ (probe.at (5, 150), expected);
    // The checks above do not leave the test when they fail, so this is still reached and the
    // singleton does not stay for later tests.
    BrightnessManager::deleteInstance();
}

//==============================================================================
TEST (DocumentClips, RemovingAClipRefreshesTheTimeLineAndTheClipOrderButton)
{
    auto document = makeDocument (true, nullptr);
    // At 256 samples per frame, 400 frames last about 2.32 s. The second clip starts at 1.0 s and
    // overlaps the first, which is what makes the clip order button appear.
    addVoicedClip (*document, 0, 0, 0.0, 400);
    addVoicedClip (*document, 1, 1, 1.0, 400);
    document->editModel.rebuildClipOverlaps();
    document->trackPanel.refreshAfterModelChange (false, false, false);
    EXPECT_TRUE (document->trackPanel.clipOrderButton.isVisible());
    const float lengthWithBoth = document->trackPanel.timelineLength;
    // Selects the placement that is about to go, so that the removal has to move the selection to
    // the remaining one.
    document->trackPanel.currentPlacement = 1;

    document->removeClip (1);
    EXPECT_TRUE (document->clipRemoved);
    EXPECT_FALSE (document->trackPanel.clipOrderButton.isVisible());
    // The last clip now ends at about 2.32 s instead of 3.32 s.
    EXPECT_LT (document->trackPanel.timelineLength, lengthWithBoth);
    EXPECT_EQ (document->trackPanel.currentPlacement, 0);
    EXPECT_EQ (document->editModel.findPlacement (1), nullptr);
}

TEST (DocumentAudio, TheStandalonePullClearsTheRegionFirst)
{
    auto document = makeDocument (true, nullptr);
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    // Filled with a value other than zero, so that silence afterwards can only come from the call.
    // Nothing is playing in this document, so no sound is mixed in after the clearing.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.5f, 256);

    document->getNextAudioBlock ({ &block, 0, 256 });
    EXPECT_EQ (block.getMagnitude (0, 256), 0.0f);
}

} // namespace
} // namespace kaloret
