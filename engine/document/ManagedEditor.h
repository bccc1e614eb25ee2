#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

class DocumentCore;

//==============================================================================
/** What the document registry asks of an open plug-in editor it keeps: its step of the
    registry's periodic tick. The editor registers itself while it is open; the registry's
    timer runs while any document or editor is registered.
*/
class ManagedEditor
{
public:
    virtual ~ManagedEditor() = default;

    /** Called on the message thread by every tick of the registry's timer, after the
        documents' updates. */
    virtual void registryTimerTick() {}

    /** Called on the message thread for every registered editor when a document has left
        the registry (it is no longer listed, its destructor runs): an editor that shows it
        lets go of it, and takes the document it was opened with when that is another one
        still registered. */
    virtual void documentUnregistered (DocumentCore& document) { juce::ignoreUnused (document); }
};

} // namespace kaloret
