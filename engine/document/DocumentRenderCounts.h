#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

class DocumentCore;

//==============================================================================
/** How many playback renders of each plug-in document are in progress, so that one
    instance's block does not stop a document another instance is still rendering.

    Entries are made and erased on the message thread by the document's editing instance;
    the audio threads count an entry up and down and never make one, so they never allocate.
    A short spin lock keeps their lookups apart from the message thread's insertions and
    erasures, and the map's nodes are built and freed outside it.
*/
class DocumentRenderCounts
{
public:
    /** Enters the document with the count 0 unless it has an entry. Message thread. */
    static void insert (const DocumentCore* document);

    /** Erases the document's entry. Message thread. */
    static void erase (const DocumentCore* document);

    /** Counts one more render of the document; false, changing nothing, when it has no entry. */
    static bool increment (const DocumentCore* document) noexcept;

    /** Counts one render less, never below 0; false when the document has no entry. */
    static bool decrement (const DocumentCore* document) noexcept;

    /** The renders in progress, 0 for a document without an entry. */
    static int getCount (const DocumentCore* document) noexcept;

    /** True when the document has an entry. */
    static bool contains (const DocumentCore* document) noexcept;
};

} // namespace kaloret
