/*
 * Checks the table that counts renders per document, keyed by the document's address. An entry is
 * made by insert and removed by erase; increment and decrement change only an existing entry and
 * report through their result whether there was one. The second test does this from several
 * threads at once, while other entries come and go.
 */
#include "engine/document/DocumentCore.h"
#include "engine/document/DocumentRenderCounts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

TEST (DocumentRenderCounts, RendersCountOnlyForDocumentsTheirInstanceEntered)
{
    DocumentCore entered, never;
    DocumentRenderCounts::insert (&entered);

    EXPECT_TRUE (DocumentRenderCounts::increment (&entered));
    EXPECT_TRUE (DocumentRenderCounts::increment (&entered));
    EXPECT_EQ (DocumentRenderCounts::getCount (&entered), 2);

    // A second entry keeps the count.
    DocumentRenderCounts::insert (&entered);
    EXPECT_EQ (DocumentRenderCounts::getCount (&entered), 2);

    // Counting never makes an entry: the audio thread allocates nothing.
    EXPECT_FALSE (DocumentRenderCounts::increment (&never));
    EXPECT_FALSE (DocumentRenderCounts::contains (&never));
    EXPECT_EQ (DocumentRenderCounts::getCount (&never), 0);

    // Three decrements follow two increments. The last still returns true because the entry
    // exists, but the count stops at 0 and does not turn negative.
    EXPECT_TRUE (DocumentRenderCounts::decrement (&entered));
    EXPECT_TRUE (DocumentRenderCounts::decrement (&entered));
    EXPECT_TRUE (DocumentRenderCounts::decrement (&entered));
    EXPECT_EQ (DocumentRenderCounts::getCount (&entered), 0);

    DocumentRenderCounts::erase (&entered);
    EXPECT_FALSE (DocumentRenderCounts::contains (&entered));
    EXPECT_FALSE (DocumentRenderCounts::decrement (&entered));
}

TEST (DocumentRenderCounts, AudioThreadsCountWhileInstancesComeAndGo)
{
    DocumentCore rendered;
    DocumentRenderCounts::insert (&rendered);

    std::atomic<bool> stop { false };
    std::vector<std::thread> renderers;
    for (int t = 0; t < 3; ++t)
        renderers.emplace_back ([&]
        {
            while (! stop.load())
            {
                // Each thread raises the count before it lowers it, so the total stays between 0
                // and 3 and must end at 0; a lost update could show as a remainder.
                DocumentRenderCounts::increment (&rendered);
                DocumentRenderCounts::decrement (&rendered);
            }
        });

    // Other instances are made and deleted on the message thread meanwhile.
    std::vector<std::unique_ptr<int>> keys;
    for (int i = 0; i < 2000; ++i)
    {
        // The ints are kept until the test ends, so that all 2000 keys are different addresses.
        keys.push_back (std::make_unique<int> (i));
        // There is no document behind this pointer. It serves only as a key, which relies on
        // insert and erase not reading through it.
        const auto* key = reinterpret_cast<const DocumentCore*> (keys.back().get());
        DocumentRenderCounts::insert (key);
        DocumentRenderCounts::erase (key);
    }

    // Set before joining, as the threads loop until they see it.
    stop = true;
    for (auto& thread : renderers)
        thread.join();

    EXPECT_EQ (DocumentRenderCounts::getCount (&rendered), 0);
    DocumentRenderCounts::erase (&rendered);
}

} // namespace
} // namespace kaloret
