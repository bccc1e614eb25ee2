#pragma once

#include <memory>
#include <mutex>

namespace juce { class AudioFormatReader; }

namespace kaloret
{

/** The one lock per source reader that every view over it shares.

    A framework reader keeps one stream position, while the processing threads, the preview
    thread and additional analyses may each read the same source through views of their
    own; the views serialise their reads of the source through this lock. The lock lives as
    long as some view holds it.
*/
class SharedSourceLock
{
public:
    /** The lock of the given source, made on first use. */
    static std::shared_ptr<std::mutex> get (const juce::AudioFormatReader& source);

    /** How many sources have a lock at the moment. */
    static int getNumLockedSources();

    SharedSourceLock() = delete;
};

} // namespace kaloret
