#pragma once

#include <juce_core/juce_core.h>

namespace kaloret::testsignals
{

/** Makes a folder read-only for the calling thread (and threads it starts) while it lives.

    Besides taking the folder's write permission away it drops the calling thread's
    permission override (which root has), so that a test run as root sees the same refusal
    as a user does. Both come back on destruction. Non-copyable.
*/
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& folder);
    ~ReadOnlyFolder();

    /** True when creating a file in the folder now really fails. */
    bool isReadOnly() const;

private:
    juce::File folder;
    bool droppedOverride = false;

    JUCE_DECLARE_NON_COPYABLE (ReadOnlyFolder)
};

} // namespace kaloret::testsignals
