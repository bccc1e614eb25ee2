#include "engine/threads/WakeHandOff.h"

#include <gtest/gtest.h>

#include <functional>

namespace kaloret
{
namespace
{

/** A lock that another owner may be holding; a refused try can let that owner go on at
    exactly that moment. */
struct ScriptedLock
{
    void enter()   { held = true; }
    void exit()    { held = false; }

    bool tryEnter()
    {
        if (! held)
            return held = true;

        if (auto refused = std::move (whileRefused))
        {
            whileRefused = nullptr;
            refused();
        }
        return false;
    }

    bool held = false;
    std::function<void()> whileRefused;
};

TEST (WakeHandOff, AWakeThatFindsTheListFreeIsDeliveredAtOnce)
{
    ScriptedLock lock;
    WakeHandOff<ScriptedLock> handOff (lock);
    int delivered = 0;

    handOff.wake ([&] { EXPECT_TRUE (lock.held); ++delivered; });
    EXPECT_EQ (delivered, 1);
    EXPECT_FALSE (handOff.isPending());
    EXPECT_FALSE (lock.held);
}

TEST (WakeHandOff, AWakeThatFindsTheListHeldIsDeliveredByTheHolder)
{
    ScriptedLock lock;
    WakeHandOff<ScriptedLock> handOff (lock);
    int delivered = 0;
    auto deliver = [&] { ++delivered; };

    lock.enter();
    handOff.wake (deliver);
    EXPECT_EQ (delivered, 0) << "the waker does not wait";
    EXPECT_TRUE (handOff.isPending());

    lock.exit();
    handOff.deliverPending (true, deliver);
    EXPECT_EQ (delivered, 1);
    EXPECT_FALSE (handOff.isPending());
}

TEST (WakeHandOff, AHolderLettingGoRightAfterTheRefusedTryStillDeliversIt)
{
    // The worst moment: the holder lets go and looks for wake-ups between the waker's
    // refused try and whatever the waker does next.
    ScriptedLock lock;
    WakeHandOff<ScriptedLock> handOff (lock);
    int delivered = 0;
    auto deliver = [&] { ++delivered; };

    lock.enter();
    lock.whileRefused = [&]
    {
        lock.exit();
        handOff.deliverPending (true, deliver);
    };

    handOff.wake (deliver);
    EXPECT_EQ (delivered, 1);
    EXPECT_FALSE (handOff.isPending()) << "nothing is left for a holder that already looked";
}

TEST (WakeHandOff, WakesThatMeetWhileHeldAreDeliveredOnce)
{
    ScriptedLock lock;
    WakeHandOff<ScriptedLock> handOff (lock);
    int delivered = 0;
    auto deliver = [&] { ++delivered; };

    lock.enter();
    for (int i = 0; i < 3; ++i)
        handOff.wake (deliver);
    lock.exit();
    handOff.deliverPending (true, deliver);
    handOff.deliverPending (true, deliver);
    EXPECT_EQ (delivered, 1);
}

} // namespace
} // namespace kaloret
