#pragma once

#include <cstdint>

namespace kaloret::ara
{

/** A plug-in's answer to the host's request for content: a fixed list of events of one
    content type, read by index on the message thread. */
class ContentReader
{
public:
    virtual ~ContentReader() = default;

    virtual int32_t getEventCount() const = 0;

    /** The index-th event (0 <= index < getEventCount()), valid until the reader is destroyed. */
    virtual const void* getDataForEvent (int32_t index) const = 0;
};

} // namespace kaloret::ara
