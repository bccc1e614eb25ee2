/*
 * Keeps one property set per project key and tells the attached listeners when it changes. Two
 * maps work together: one leads from a key to its set and listener count, the other from a
 * listener to the key it is attached to. Attaching creates the set if needed, takes the listener
 * out of its former set and counts it; releasing undoes this and starts the key afresh when the
 * count runs out. Both maps must change together, since a release finds its set through the
 * second.
 */
#include "files/ProjectProperties.h"

#include <map>

namespace kaloret
{

namespace
{
    // Function-local, so they exist before the first caller and need no order at start-up.
    std::map<ProjectKey, ProjectPropertiesEntry>& getRegistry()
    {
        static std::map<ProjectKey, ProjectPropertiesEntry> registry;
        return registry;
    }

    std::map<juce::ChangeListener*, ProjectKey>& getListeners()
    {
        static std::map<juce::ChangeListener*, ProjectKey> listeners;
        return listeners;
    }
}

//==============================================================================
ProjectProperties::ProjectProperties()
    : juce::PropertySet (false)
{
}

ProjectProperties::~ProjectProperties() = default;

void ProjectProperties::propertyChanged()
{
    sendChangeMessage();
}

void ProjectProperties::getOrCreate (ProjectKey key)
{
    auto& registry = getRegistry();

    if (registry.find (key) != registry.end())
        return;

    auto& entry = registry[key];
    entry.count = 0;
    entry.properties = std::make_unique<ProjectProperties>();
}

ProjectProperties* ProjectProperties::findForComponent (juce::ChangeListener* listener)
{
    const auto& listeners = getListeners();
    const auto found = listeners.find (listener);
    return found != listeners.end() ? findProjectProperties (found->second) : nullptr;
}

void ProjectProperties::clearAll()
{
    // A listener left attached would otherwise find a later set under its old key.
    getListeners().clear();
    getRegistry().clear();
}

//==============================================================================
ProjectPropertiesEntry& getProjectPropertiesEntry (ProjectKey key)
{
    // The reference stays valid while other keys are added or removed, as std::map does not move
    // its entries, but the last release of this key erases the entry it refers to.
    return getRegistry()[key];
}

ProjectProperties* findProjectProperties (ProjectKey key)
{
    const auto& registry = getRegistry();
    const auto found = registry.find (key);
    return found != registry.end() ? found->second.properties.get() : nullptr;
}

void attachProjectPropertiesListener (ProjectKey key, juce::ChangeListener* listener)
{
    auto& registry = getRegistry();

    if (registry.find (key) == registry.end())
        ProjectProperties::getOrCreate (key);

    // Must come before the lookup below: if the listener was this key's only one, the release
    // erases and recreates the entry, and an iterator taken earlier would dangle. It also keeps a
    // repeated attach from counting one listener twice.
    releaseProjectProperties (listener);

    const auto found = registry.find (key);

    if (found != registry.end())
    {
        // An entry inserted by getProjectPropertiesEntry alone has no set yet.
        if (found->second.properties == nullptr)
            found->second.properties = std::make_unique<ProjectProperties>();

        found->second.properties->addChangeListener (listener);
        ++found->second.count;
    }

    getListeners()[listener] = key;
}

void releaseProjectProperties (juce::ChangeListener* listener)
{
    auto& listeners = getListeners();
    const auto line = listeners.find (listener);

    if (line == listeners.end())
        return;

    const auto key = line->second;
    auto& registry = getRegistry();
    const auto found = registry.find (key);

    if (found != registry.end())
    {
        auto& entry = found->second;

        if (entry.properties != nullptr)
            entry.properties->removeChangeListener (listener);

        // With two listeners the count goes from 2 to 1 and the set stays; the next release
        // reaches 0 and destroys it with its values. The erase has to precede getOrCreate, which
        // leaves an existing key alone.
        if (--entry.count <= 0)
        {
            registry.erase (found);
            ProjectProperties::getOrCreate (key);
        }
    }

    listeners.erase (line);
}

std::int32_t getProjectPropertiesListenerCount (ProjectKey key)
{
    const auto& registry = getRegistry();
    const auto found = registry.find (key);
    return found != registry.end() ? found->second.count : 0;
}

} // namespace kaloret
