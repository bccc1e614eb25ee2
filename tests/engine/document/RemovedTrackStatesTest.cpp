/*
 * Checks the byte layout in which the states of removed tracks are written and how reading merges
 * them into states already held. A read replaces entries with the same index, keeps the others,
 * and on damaged input returns false while keeping what was complete before the damage.
 */
#include "engine/document/MainComponentManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace kaloret
{
namespace
{

juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryOutputStream out;
    // JUCE writes an int as four bytes in little-endian order, so these lists can stand for the
    // stored format directly.
    for (const auto value : values)
        out.writeInt (value);
    return out.getMemoryBlock();
}

juce::MemoryBlock filled (size_t count, char value)
{
    juce::MemoryBlock block (count);
    if (count > 0)
        block.fillWith ((juce::uint8) value);
    return block;
}

TEST (RemovedTrackStates, WrittenStatesReadBackReplacingThoseOfTheirIndexAndKeepingTheRest)
{
    MainComponentManager writing;
    writing.removedTrackStates[4] = filled (10, 'a');
    writing.removedTrackStates[-1] = filled (0, 0);
    writing.removedTrackStates[2] = filled (3, 'b');
    juce::MemoryOutputStream out;
    ASSERT_TRUE (writing.writeRemovedTrackStates (out));

    // Count, then index, size and bytes in index order.
    juce::MemoryOutputStream expected;
    // Five ints make 20 bytes: the count 3, index -1 with size 0, and index 2 with size 3. The
    // state of size 0 adds no bytes of its own.
    expected.write (bytesOf ({ 3, -1, 0, 2, 3 }).getData(), 20);
    expected.write ("bbb", 3);
    expected.write (bytesOf ({ 4, 10 }).getData(), 8);
    expected.write (filled (10, 'a').getData(), 10);
    EXPECT_EQ (out.getMemoryBlock(), expected.getMemoryBlock());

    MainComponentManager reading;
    reading.removedTrackStates[4] = filled (99, 'z');
    reading.removedTrackStates[7] = filled (5, 'k');
    // The stream keeps its own copy because the block passed in is a temporary.
    juce::MemoryInputStream in (out.getMemoryBlock(), true);
    ASSERT_TRUE (reading.readRemovedTrackStates (in));

    // The size is checked first, since indexing adds a missing entry and an added one would pass
    // as the empty state of -1.
    ASSERT_EQ (reading.removedTrackStates.size(), 4u);
    EXPECT_EQ (reading.removedTrackStates[4], filled (10, 'a'));
    EXPECT_EQ (reading.removedTrackStates[2], filled (3, 'b'));
    EXPECT_EQ (reading.removedTrackStates[-1].getSize(), 0u);
    EXPECT_EQ (reading.removedTrackStates[7], filled (5, 'k'));
}

TEST (RemovedTrackStates, ImpossibleCountsAndSizesAreRefusedAndTheStatesBeforeThemStay)
{
    constexpr int huge = std::numeric_limits<int>::max();
    struct Case { const char* what; juce::MemoryBlock bytes; size_t statesAfter; };
    // The expected counts include the state at index 9 that is set before reading. With the huge
    // count, even the complete entry for index 3 is not stored. In the last case index 3 is
    // complete and stays, while index 5 claims 8 bytes and has 4.
    const Case cases[] = {
        { "nothing",               {},                                    1 },
        { "count cut short",       juce::MemoryBlock ("\x01\x00", 2),     1 },
        { "huge count",            bytesOf ({ huge, 3, 0 }),              1 },
        { "negative count",        bytesOf ({ -2 }),                      1 },
        { "huge size",             bytesOf ({ 1, 3, huge, 0 }),           1 },
        { "negative size",         bytesOf ({ 1, 3, -4, 0 }),             1 },
        { "second state cut",      bytesOf ({ 2, 3, 4, 0x41414141, 5, 8, 1 }), 2 },
    };

    for (const auto& c : cases)
    {
        MainComponentManager manager;
        manager.removedTrackStates[9] = filled (2, 'q');
        juce::MemoryInputStream in (c.bytes, false);
        EXPECT_FALSE (manager.readRemovedTrackStates (in)) << c.what;
        EXPECT_EQ (manager.removedTrackStates.size(), c.statesAfter) << c.what;
        EXPECT_EQ (manager.removedTrackStates[9], filled (2, 'q')) << c.what;
    }

    // An empty list is a valid one.
    MainComponentManager manager;
    juce::MemoryInputStream in (bytesOf ({ 0 }), true);
    EXPECT_TRUE (manager.readRemovedTrackStates (in));
    EXPECT_TRUE (manager.removedTrackStates.empty());
}

} // namespace
} // namespace kaloret
