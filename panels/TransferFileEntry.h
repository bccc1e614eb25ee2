#pragma once

#include "files/TransferFileRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** One row of the transfer-files list: a recording, the document that made it, and the
    texts the list shows for it. Moved, never copied; the list's sorting moves rows with
    swapInto.
*/
struct TransferFileEntry
{
    TransferFileEntry() = default;
    TransferFileEntry (TransferFileEntry&& other) noexcept;
    TransferFileEntry& operator= (TransferFileEntry&&) = delete;
    TransferFileEntry (const TransferFileEntry&) = delete;
    TransferFileEntry& operator= (const TransferFileEntry&) = delete;
    ~TransferFileEntry() = default;

    /** Hands this row's content to target and releases what target held: this row ends
        empty. */
    void swapInto (TransferFileEntry& target) noexcept;

    /** The document that recorded the file; null once it is gone. */
    juce::Component::SafePointer<MainComponent> document;
    TransferFileRecord record;
    juce::String track, start, end, file;
};

} // namespace kaloret
