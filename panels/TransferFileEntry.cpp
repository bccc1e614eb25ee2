/*
 * Hands a row over member by member, so that the move constructor and the list's sorting share one
 * path that leaves the source empty.
 */
#include "panels/TransferFileEntry.h"

#include "view/MainComponent.h"

#include <utility>

namespace kaloret
{

TransferFileEntry::TransferFileEntry (TransferFileEntry&& other) noexcept
{
    other.swapInto (*this);
}

void TransferFileEntry::swapInto (TransferFileEntry& target) noexcept
{
    // Handing a row to itself would otherwise null its document.
    if (&target == this)
        return;

    target.document = document;
    document = nullptr;
    target.record = std::exchange (record, {});
    target.track = std::exchange (track, {});
    target.start = std::exchange (start, {});
    target.end = std::exchange (end, {});
    target.file = std::exchange (file, {});
}

} // namespace kaloret
