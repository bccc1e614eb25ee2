/*
 * Hands out one mutex per source reader, identified by its address. The registry keeps only weak
 * references, so the callers' shared pointers decide how long a mutex lives, and its own mutex
 * guards the map.
 */
#include "engine/dsp/SharedSourceLock.h"

#include <map>

namespace kaloret
{

namespace
{
    struct Registry
    {
        std::mutex mutex;
        std::map<const void*, std::weak_ptr<std::mutex>> locks;

        void dropExpired()
        {
            for (auto entry = locks.begin(); entry != locks.end();)
                entry = entry->second.expired() ? locks.erase (entry) : std::next (entry);
        }
    };

    Registry& getRegistry()
    {
        static Registry registry;
        return registry;
    }
}

std::shared_ptr<std::mutex> SharedSourceLock::get (const juce::AudioFormatReader& source)
{
    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> guard (registry.mutex);
    registry.dropExpired();

    auto& slot = registry.locks[&source];

    // A holder may release the last reference without the registry's mutex, even just after the
    // sweep. lock() settles that atomically, and an empty result leads to a new mutex.
    if (auto existing = slot.lock())
        return existing;

    auto lock = std::make_shared<std::mutex>();
    slot = lock;
    return lock;
}

int SharedSourceLock::getNumLockedSources()
{
    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> guard (registry.mutex);
    registry.dropExpired();
    return (int) registry.locks.size();
}

} // namespace kaloret
