/*
 * Pins down the behaviour of a registry that maps a project key to one set of properties and keeps
 * track of the listeners attached to it. Sets are reached by key or by an attached listener, and
 * both ways must lead to the same object. Values live as long as at least one listener stays
 * attached, so most tests attach, write, release and then look again. Change callbacks are
 * asynchronous, so the tests that count them first deliver what is pending.
 */
#include "files/ProjectProperties.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    struct CountingListener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            ++calls;
            lastSource = source;
        }

        int calls = 0;
        juce::ChangeBroadcaster* lastSource = nullptr;
    };

    /** Distinct project keys per test: the registry lives as long as the process. */
    class ProjectPropertiesTest : public ::testing::Test
    {
    protected:
        // The key is nothing but an address inside a static array and is never read through. Keys
        // are distinct for the first 256 calls in the process; call 257 would return the first
        // address again.
        static ProjectKey makeKey()
        {
            static char keys[256];
            static size_t nextKey = 0;
            return reinterpret_cast<ProjectKey> (&keys[nextKey++ % 256]);
        }

        // Runs before a, b and c are destroyed, so the registry, which outlives the test, keeps no
        // pointer to a dead listener. Releasing one that was never attached is ignored, so the
        // loop needs no check.
        void TearDown() override
        {
            for (auto* listener : { &a, &b, &c })
                releaseProjectProperties (listener);
        }

        CountingListener a, b, c;
    };
}

TEST_F (ProjectPropertiesTest, GetOrCreateRegistersAnEmptySetOnce)
{
    const auto key = makeKey();
    EXPECT_EQ (findProjectProperties (key), nullptr) << "finding never inserts";
    EXPECT_EQ (findProjectProperties (key), nullptr);

    ProjectProperties::getOrCreate (key);
    auto* set = findProjectProperties (key);
    ASSERT_NE (set, nullptr);
    EXPECT_TRUE (set->getAllProperties().getAllKeys().isEmpty());
    EXPECT_EQ (getProjectPropertiesListenerCount (key), 0);

    // The value written between the two calls shows that the second one keeps the existing set,
    // content included, instead of replacing it.
    set->setValue ("BPM", "98");
    ProjectProperties::getOrCreate (key);
    EXPECT_EQ (findProjectProperties (key), set);
    EXPECT_EQ (set->getValue ("BPM"), "98");
    EXPECT_EQ (set->getValue ("bpm"), "") << "keys are case-sensitive";
}

TEST_F (ProjectPropertiesTest, AttachingAndReleasingCountListeners)
{
    const auto key = makeKey();
    attachProjectPropertiesListener (key, &a);
    attachProjectPropertiesListener (key, &b);
    EXPECT_EQ (getProjectPropertiesListenerCount (key), 2);
    EXPECT_EQ (ProjectProperties::findForComponent (&a), findProjectProperties (key));

    attachProjectPropertiesListener (key, &a);
    EXPECT_EQ (getProjectPropertiesListenerCount (key), 2) << "attaching again to the same key counts once";

    releaseProjectProperties (&c);
    EXPECT_EQ (getProjectPropertiesListenerCount (key), 2) << "a listener that is not attached is ignored";
    EXPECT_EQ (ProjectProperties::findForComponent (&c), nullptr);

    releaseProjectProperties (&a);
    EXPECT_EQ (getProjectPropertiesListenerCount (key), 1);
    EXPECT_EQ (ProjectProperties::findForComponent (&a), nullptr);
}

TEST_F (ProjectPropertiesTest, MovingToAnotherProjectDropsTheOldValuesWithItsLastListener)
{
    const auto projectA = makeKey(), projectB = makeKey();
    attachProjectPropertiesListener (projectA, &a);
    findProjectProperties (projectA)->setValue ("TransferDirectory", "/tmp/a");

    // No release comes first: attaching to project B takes the listener off project A by itself,
    // so A's count goes from 1 to 0.
    attachProjectPropertiesListener (projectB, &a);
    EXPECT_EQ (getProjectPropertiesListenerCount (projectA), 0);
    EXPECT_EQ (getProjectPropertiesListenerCount (projectB), 1);
    EXPECT_EQ (ProjectProperties::findForComponent (&a), findProjectProperties (projectB));

    // The set is looked up again after the move instead of reusing an earlier pointer, as the test
    // leaves open whether the emptied set is the same object.
    auto* setA = findProjectProperties (projectA);
    ASSERT_NE (setA, nullptr) << "after the last listener leaves, an empty set, not null";
    EXPECT_FALSE (setA->containsKey ("TransferDirectory"));

    // The old set no longer calls the moved listener.
    setA->setValue ("BPM", "120");
    // Forces delivery now; without it a count of 0 could just mean that the message was still
    // waiting.
    setA->dispatchPendingMessages();
    EXPECT_EQ (a.calls, 0);
}

TEST_F (ProjectPropertiesTest, ValuesLastWhileAnotherListenerStaysAttached)
{
    const auto key = makeKey();
    attachProjectPropertiesListener (key, &a); // the document
    attachProjectPropertiesListener (key, &b); // its side bar
    findProjectProperties (key)->setValue ("Scale", 3);

    // Re-attached one after the other, as on a project change to the same project.
    releaseProjectProperties (&a);
    // The count runs 2, 1, 2, 1, 2 and never reaches 0, which is what keeps Scale alive. Releasing
    // both before attaching either would lose it.
    attachProjectPropertiesListener (key, &a);
    releaseProjectProperties (&b);
    attachProjectPropertiesListener (key, &b);
    EXPECT_EQ (findProjectProperties (key)->getIntValue ("Scale"), 3);

    releaseProjectProperties (&a);
    releaseProjectProperties (&b);
    EXPECT_FALSE (findProjectProperties (key)->containsKey ("Scale"));
    EXPECT_EQ (getProjectPropertiesListenerCount (key), 0);
}

TEST_F (ProjectPropertiesTest, ListenersWithANullKeyShareOneSet)
{
    // Null works as a key like any other. Its set is shared by the whole process, so nothing is
    // claimed here about counts or content.
    attachProjectPropertiesListener (nullptr, &a);
    attachProjectPropertiesListener (nullptr, &b);
    EXPECT_NE (ProjectProperties::findForComponent (&a), nullptr);
    EXPECT_EQ (ProjectProperties::findForComponent (&a), ProjectProperties::findForComponent (&b));
}

TEST_F (ProjectPropertiesTest, AnEntryWithoutASetGetsOneWhenAListenerAttaches)
{
    const auto key = makeKey();
    // Asking for the entry makes a place in the registry but no set, so the lookup still gives
    // null until a listener attaches.
    getProjectPropertiesEntry (key);
    EXPECT_EQ (findProjectProperties (key), nullptr);

    attachProjectPropertiesListener (key, &a);
    ASSERT_NE (findProjectProperties (key), nullptr);
    EXPECT_EQ (getProjectPropertiesListenerCount (key), 1);
}

TEST_F (ProjectPropertiesTest, ChangesReachEveryListenerOnceAndOnlyWhenTheTextChanges)
{
    const auto key = makeKey();
    attachProjectPropertiesListener (key, &a);
    attachProjectPropertiesListener (key, &b);
    auto* set = findProjectProperties (key);

    // Three real changes, one of them undone by the next, are left pending together.
    set->setValue ("TransferDirectory", "/tmp/project");
    set->setValue ("BPM", "100");
    set->removeValue ("BPM");
    EXPECT_EQ (a.calls, 0) << "delivery is asynchronous";

    set->dispatchPendingMessages();
    EXPECT_EQ (a.calls, 1) << "changes before delivery arrive as one callback";
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (a.lastSource, static_cast<juce::ChangeBroadcaster*> (set));

    set->setValue ("TransferDirectory", "/tmp/project");
    set->removeValue ("NotThere");
    set->dispatchPendingMessages();
    EXPECT_EQ (a.calls, 1) << "setting the text already held sends nothing";

    set->setValue ("TransferDirectory", "/tmp/other");
    // No forced dispatch this time: the message loop runs for 20 ms and has to deliver the change
    // by itself.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (a.calls, 2) << "delivered on a turn of the message loop";
    EXPECT_EQ (b.calls, 2);
}

} // namespace kaloret
