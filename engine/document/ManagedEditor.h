#pragma once

namespace kaloret
{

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
};

} // namespace kaloret
