#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>

namespace kaloret
{

class ProjectIdentifier;

/** The key of one host project's property set, compared by address; null is a key like any other. */
using ProjectKey = const ProjectIdentifier*;

//==============================================================================
/** The shared property set of one host project: its transfer directory and the side bar's
    musical settings, so that every document and side bar of the project follow each other.

    Every change the property set reports (a value whose text differs, a removal, a clear)
    posts one asynchronous change message to the attached listeners; changes before its
    delivery arrive as one callback. The sets live in memory only, in a process-wide registry
    keyed by project; a set lasts as long as at least one listener is attached to it.
    Used on the message thread only. Not copyable.
*/
class ProjectProperties : public juce::PropertySet,
                          public juce::ChangeBroadcaster
{
public:
    /** An empty set with case-sensitive keys and no fallback. */
    ProjectProperties();
    ~ProjectProperties() override;

    /** Registers a new empty set under the key unless the key already has an entry. */
    static void getOrCreate (ProjectKey key);

    /** The set the listener is attached to, or null when it is not attached. */
    static ProjectProperties* findForComponent (juce::ChangeListener* listener);

    /** Deletes every project's set and forgets every attachment: the last release of the
        shared objects, after which no document or side bar is attached any more. */
    static void clearAll();

protected:
    /** Posts a change message. */
    void propertyChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE (ProjectProperties)
};

//==============================================================================
/** One project's entry in the registry. */
struct ProjectPropertiesEntry
{
    /** Number of listeners attached to the set. */
    std::int32_t count = 0;
    /** The set; owned. */
    std::unique_ptr<ProjectProperties> properties;
};

/** The key's entry; inserts one with count 0 and no set when there is none. */
ProjectPropertiesEntry& getProjectPropertiesEntry (ProjectKey key);

/** The set registered under the key, or null when the key has no entry. Never inserts. */
ProjectProperties* findProjectProperties (ProjectKey key);

/** Attaches a change listener to a project's set, detaching it from any set first. */
void attachProjectPropertiesListener (ProjectKey key, juce::ChangeListener* listener);

/** Detaches a change listener from the set it is attached to; when that was the set's last
    listener, the project's values are dropped and the key gets a new empty set.
    A listener that is not attached is ignored.
*/
void releaseProjectProperties (juce::ChangeListener* listener);

/** Number of listeners attached to the key's set; 0 when the key has no entry. */
std::int32_t getProjectPropertiesListenerCount (ProjectKey key);

} // namespace kaloret
