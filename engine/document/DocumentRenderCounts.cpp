#include "engine/document/DocumentRenderCounts.h"

#include <atomic>
#include <map>

namespace kaloret
{

namespace
{
    using CountMap = std::map<const DocumentCore*, std::atomic<int>>;

    // Function-local, so that they exist before the first caller and need no order at start-up.
    CountMap& getCounts()
    {
        static CountMap counts;
        return counts;
    }

    juce::SpinLock& getCountsLock()
    {
        static juce::SpinLock lock;
        return lock;
    }

    /** Runs f on the document's count under the lock; false when it has no entry. */
    template <typename Function>
    bool withCount (const DocumentCore* document, Function&& f) noexcept
    {
        const juce::SpinLock::ScopedLockType locked (getCountsLock());
        auto& counts = getCounts();
        const auto found = counts.find (document);
        if (found == counts.end())
            return false;
        f (found->second);
        return true;
    }
}

void DocumentRenderCounts::insert (const DocumentCore* document)
{
    // The node is allocated before the lock and only linked in under it.
    CountMap scratch;
    scratch.try_emplace (document, 0);
    auto node = scratch.extract (document);

    // A document that has an entry hands the node back, to be freed after the lock.
    CountMap::insert_return_type result;
    {
        const juce::SpinLock::ScopedLockType locked (getCountsLock());
        result = getCounts().insert (std::move (node));
    }
}

void DocumentRenderCounts::erase (const DocumentCore* document)
{
    CountMap::node_type node;
    {
        const juce::SpinLock::ScopedLockType locked (getCountsLock());
        node = getCounts().extract (document);
    }
    // The node is freed here, after the lock.
}

bool DocumentRenderCounts::increment (const DocumentCore* document) noexcept
{
    return withCount (document, [] (std::atomic<int>& count) { count.fetch_add (1); });
}

bool DocumentRenderCounts::decrement (const DocumentCore* document) noexcept
{
    return withCount (document, [] (std::atomic<int>& count)
    {
        auto value = count.load();
        while (value > 0 && ! count.compare_exchange_weak (value, value - 1)) {}
    });
}

int DocumentRenderCounts::getCount (const DocumentCore* document) noexcept
{
    int value = 0;
    withCount (document, [&value] (std::atomic<int>& count) { value = count.load(); });
    return value;
}

bool DocumentRenderCounts::contains (const DocumentCore* document) noexcept
{
    return withCount (document, [] (std::atomic<int>&) {});
}

} // namespace kaloret
