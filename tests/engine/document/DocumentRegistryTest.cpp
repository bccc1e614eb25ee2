/*
 * Checks how documents and editors join and leave the shared singletons, and what the registry
 * does on each timer tick. Documents join by themselves when they are constructed and leave when
 * they are destroyed, while editors are registered and unregistered by hand; for that reason the
 * tests build the singletons before the documents. Counting subclasses record the calls, and
 * Registrations gathers the state of the queue, registry and scheduler into one value. The last
 * tests cover the document's id and its lookup of the first clip.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/DocumentCore.h"
#include "engine/document/MainComponentManager.h"
#include "engine/threads/GlobalThreadPool.h"
#include "engine/threads/ProcessingScheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kaloret
{
namespace
{

/** A core that writes down the registry's calls into the order they came in. */
struct CountingDocument : DocumentCore
{
    // Without a log the document only counts. A log that is given has to outlive the document,
    // which keeps the pointer.
    explicit CountingDocument (std::vector<const CountingDocument*>* log = nullptr) : calls (log) {}

    void timerUpdate() override
    {
        ++updates;
        if (calls != nullptr)
            calls->push_back (this);
        // Runs last, after this call has been counted and logged, so that a callback may destroy
        // another document without upsetting the record.
        if (onUpdate)
            onUpdate();
    }

    void refreshTrackPanel() override   { ++refreshes; }

    std::vector<const CountingDocument*>* calls = nullptr;
    std::function<void()> onUpdate;
    int updates = 0, refreshes = 0;
};

// Only counts its ticks. Unlike a document it does not register itself, so each test has to pair
// registerEditor with unregisterEditor.
struct CountingEditor : ManagedEditor
{
    void registryTimerTick() override   { ++ticks; }
    int ticks = 0;
};

// JUCE delivers timer callbacks through the message loop, so the registry's own timer does not
// tick in these tests unless this runs.
void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

//==============================================================================
TEST (DocumentRegistry, TheTimerRunsExactlyWhileSomethingIsRegistered)
{
    struct Case
    {
        int documents, editors;
        bool running;
    };

    const Case cases[] = {
        { 0, 0, false },
        { 1, 0, true },
        { 0, 1, true },
        { 2, 1, true },
        { 0, 2, true },
    };

    for (const auto& c : cases)
    {
        // Built before the documents, which look for the manager in their constructors and are not
        // registered by hand here.
        MainComponentManager manager;
        std::vector<std::unique_ptr<CountingDocument>> documents;
        std::vector<std::unique_ptr<CountingEditor>> editors;

        for (int i = 0; i < c.documents; ++i)
            documents.push_back (std::make_unique<CountingDocument>());
        for (int i = 0; i < c.editors; ++i)
        {
            editors.push_back (std::make_unique<CountingEditor>());
            manager.registerEditor (*editors.back());
        }

        SCOPED_TRACE (juce::String (c.documents) + " documents, " + juce::String (c.editors) + " editors");
        EXPECT_EQ (manager.isTimerRunning(), c.running);
        EXPECT_EQ (manager.getNumDocuments(), c.documents);
        EXPECT_EQ (manager.getNumEditors(), c.editors);

        // Taking everything away again, documents first: the timer runs until the last goes.
        while (! documents.empty())
        {
            // Destroying the document is what takes it out of the registry. With 2 documents and 1
            // editor the timer is still running after both documents have gone.
            documents.pop_back();
            EXPECT_EQ (manager.isTimerRunning(), ! documents.empty() || ! editors.empty());
        }
        while (! editors.empty())
        {
            // Unregistered while the editor still exists, since the registry was given a reference
            // to it.
            manager.unregisterEditor (*editors.back());
            editors.pop_back();
            EXPECT_EQ (manager.isTimerRunning(), ! editors.empty());
        }
    }
}

TEST (DocumentRegistry, RegisteringTwiceLeavesOneEntry)
{
    MainComponentManager manager;
    CountingDocument document;
    CountingEditor editor;

    // Already the second registration: the constructor made the first, as the manager existed by
    // then.
    manager.registerDocument (document);
    manager.registerEditor (editor);
    manager.registerEditor (editor);
    EXPECT_EQ (manager.getNumDocuments(), 1);
    EXPECT_EQ (manager.getNumEditors(), 1);

    // The document is still alive here, so contains reports registration and not lifetime. Its
    // destructor later leaves a registry that no longer holds it.
    manager.unregisterDocument (document);
    EXPECT_FALSE (MainComponentManager::contains (document));
    EXPECT_TRUE (manager.isTimerRunning());   // the editor is still open

    manager.unregisterEditor (editor);
    EXPECT_FALSE (manager.isTimerRunning());
}

TEST (DocumentRegistry, ContainsIsFalseWithoutAManager)
{
    CountingDocument early;   // built before any manager: never registered
    auto manager = std::make_unique<MainComponentManager>();
    CountingDocument document;

    EXPECT_TRUE (MainComponentManager::contains (document));
    EXPECT_FALSE (MainComponentManager::contains (early));

    // The document outlives its manager here. The static contains must answer without an instance,
    // and the document's destructor has to manage without one too.
    manager.reset();
    EXPECT_EQ (MainComponentManager::getInstance(), nullptr);
    EXPECT_FALSE (MainComponentManager::contains (document));
}

TEST (DocumentRegistry, EachTickUpdatesTheDocumentsInOrderThenTheEditors)
{
    MainComponentManager manager;
    std::vector<const CountingDocument*> calls;
    // Constructed from left to right, so first joins before second, and the ticks are expected in
    // that order.
    CountingDocument first (&calls), second (&calls);
    CountingEditor editor;
    manager.registerEditor (editor);

    // Called directly to get exactly one tick; the message loop has not run yet, so the real timer
    // cannot have added another.
    manager.timerCallback();
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0], &first);
    EXPECT_EQ (calls[1], &second);
    EXPECT_EQ (editor.ticks, 1);

    // The real timer ticks every 20 ms.
    runMessageLoop (200);
    // About ten ticks fit into 200 ms. Three are enough to pass, one of them the direct call
    // above, which leaves room for a busy machine.
    EXPECT_GE (first.updates, 3);
    EXPECT_GE (editor.ticks, 3);
    // The editor is declared after the manager and so destroyed before it; it has to be taken out
    // first.
    manager.unregisterEditor (editor);
}

TEST (DocumentRegistry, ADocumentClosedDuringATickIsNotUpdated)
{
    MainComponentManager manager;
    auto first = std::make_unique<CountingDocument>();
    auto second = std::make_unique<CountingDocument>();
    // Kept outside the document, because second no longer exists when the flag is read.
    bool secondUpdated = false;
    second->onUpdate = [&secondUpdated] { secondUpdated = true; };
    // Destroys a document that the running tick has still to reach. The manager must notice that
    // it has left before calling it; otherwise the call would go to a deleted object.
    first->onUpdate = [&second] { second.reset(); };

    manager.timerCallback();
    EXPECT_EQ (first->updates, 1);
    EXPECT_FALSE (secondUpdated);
    EXPECT_EQ (manager.getNumDocuments(), 1);
}

TEST (DocumentRegistry, LeavingRefreshesTheTrackPanelsOfTheOthers)
{
    MainComponentManager manager;
    CountingDocument staying;
    {
        CountingDocument leaving;
        // A document that joins does not refresh the others; only its leaving does, at the end of
        // this scope.
        EXPECT_EQ (staying.refreshes, 0);
    }
    EXPECT_EQ (staying.refreshes, 1);

    manager.refreshAllTrackPanels();
    EXPECT_EQ (staying.refreshes, 2);
}

//==============================================================================
/** Which registrations hold a document; the singletons are those the test built. */
struct Registrations
{
    // A singleton that does not exist leaves its value at 0. Only queue asks about this document;
    // registry and scheduler are totals, so they speak for one document only while no other is
    // alive.
    static Registrations of (const DocumentCore& document)
    {
        Registrations r;
        if (auto* task = PitchTrackTask::getInstance())
            r.queue = task->isRegistered (document) ? 1 : 0;
        if (auto* manager = MainComponentManager::getInstance())
            r.registry = manager->getNumDocuments();
        if (auto* pool = GlobalThreadPool::getInstance())
            r.scheduler = pool->getProcessingScheduler().getNumClients();
        return r;
    }

    int queue = 0, registry = 0, scheduler = 0;
};

TEST (DocumentRegistrations, OneOfEachWhileTheDocumentLivesAndNoneAfter)
{
    // These come before the document because it joins whatever exists when it is constructed;
    // being declared earlier, they are also destroyed after it.
    GlobalThreadPool pool;
    PitchTrackTask queue;
    MainComponentManager manager;

    auto document = std::make_unique<DocumentCore>();
    const auto joined = Registrations::of (*document);
    EXPECT_EQ (joined.queue, 1);
    EXPECT_EQ (joined.registry, 1);
    EXPECT_EQ (joined.scheduler, 1);

    document->leaveRegistrations();
    document->leaveRegistrations();   // harmless
    const auto left = Registrations::of (*document);
    EXPECT_EQ (left.queue, 0);
    EXPECT_EQ (left.registry, 0);
    EXPECT_EQ (left.scheduler, 0);

    // A later progress display does not bring the document back into the queue, and
    // joining again after leaving does nothing.
    NullAnalysisProgressDisplay display;
    document->setProgressDisplay (display);
    document->joinRegistrations();
    EXPECT_FALSE (queue.isRegistered (*document));
    EXPECT_EQ (manager.getNumDocuments(), 0);

    // The destructor leaves once more, after the explicit calls, and the scheduler's count must
    // still be 0.
    document.reset();
    EXPECT_EQ (pool.getProcessingScheduler().getNumClients(), 0);
}

TEST (DocumentRegistrations, ADocumentBuiltWithoutJoiningJoinsOnce)
{
    GlobalThreadPool pool;
    PitchTrackTask queue;
    MainComponentManager manager;

    // Passing false keeps the constructor from joining, although all three singletons are there to
    // be found.
    DocumentCore document (false);
    EXPECT_EQ (manager.getNumDocuments(), 0);
    EXPECT_FALSE (queue.isRegistered (document));
    EXPECT_EQ (pool.getProcessingScheduler().getNumClients(), 0);

    // The second call must not add a second entry, so each total stays at 1.
    document.joinRegistrations();
    document.joinRegistrations();
    EXPECT_EQ (manager.getNumDocuments(), 1);
    EXPECT_TRUE (queue.isRegistered (document));
    EXPECT_EQ (pool.getProcessingScheduler().getNumClients(), 1);
}

TEST (DocumentRegistrations, WithoutTheSingletonsTheDocumentStillBuildsAndGoes)
{
    // Preconditions of this test: no earlier one may have left a singleton alive, or the document
    // would join it.
    ASSERT_EQ (MainComponentManager::getInstance(), nullptr);
    ASSERT_EQ (PitchTrackTask::getInstance(), nullptr);
    ASSERT_EQ (GlobalThreadPool::getInstance(), nullptr);

    auto document = std::make_unique<DocumentCore>();
    EXPECT_FALSE (MainComponentManager::contains (*document));

    // A manager built later does not know it, and its destruction leaves nothing behind.
    MainComponentManager manager;
    document.reset();
    EXPECT_EQ (manager.getNumDocuments(), 0);
}

//==============================================================================
TEST (DocumentIdentity, EachDocumentGetsItsOwnIdOf32LowerCaseHexDigits)
{
    DocumentCore first, second;

    for (const auto* document : { &first, &second })
    {
        // 32 digits without separators. The version and variant digits below are therefore at the
        // indexes 12 and 16, counted from 0.
        EXPECT_EQ (document->documentId.length(), 32);
        EXPECT_TRUE (document->documentId.containsOnly ("0123456789abcdef")) << document->documentId;
        // Version 4: the thirteenth digit is 4, the seventeenth one of 8, 9, a, b.
        EXPECT_EQ (document->documentId[12], '4');
        EXPECT_TRUE (juce::String ("89ab").containsChar (document->documentId[16]));
    }

    EXPECT_NE (first.documentId, second.documentId);
}

TEST (DocumentIdentity, TheFirstClipIsTheSlotOfPlacementZeroAndIsNeverMade)
{
    DocumentCore document;
    EXPECT_EQ (document.getFirstClip(), nullptr);
    // The lookup must not create an entry, as indexing the map with a missing key would do; an
    // empty slot under id 0 would then count as a clip.
    EXPECT_TRUE (document.renderSlots.empty());

    document.renderSlots[1] = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, nullptr, true);
    // The first clip is found by id 0 and not by its place in the map: slot 1 alone does not
    // qualify, even as the only entry.
    EXPECT_EQ (document.getFirstClip(), nullptr);

    document.renderSlots[0] = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, nullptr, true);
    EXPECT_EQ (document.getFirstClip(), document.renderSlots[0].get());
}

} // namespace
} // namespace kaloret
