#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <utility>

namespace kaloret
{

/** One pending placement of a host playback region (or of a clip from a file, region null):
    where it plays, what part of its clip, and the reader its render slot will play from.
    It waits in the document's pending clip list until its clip's note model exists.
    Move-only: a record that owns its reader deletes it when dropped.
*/
struct AraClipRecord
{
    AraClipRecord() = default;
    ~AraClipRecord() { deleteOwnedReader(); }

    AraClipRecord (AraClipRecord&& other) noexcept { *this = std::move (other); }

    AraClipRecord& operator= (AraClipRecord&& other) noexcept
    {
        if (this != &other)
        {
            deleteOwnedReader();
            region = other.region;
            modification = other.modification;
            playStart = other.playStart;
            playEnd = other.playEnd;
            sourceStart = other.sourceStart;
            sourceEnd = other.sourceEnd;
            stretch = other.stretch;
            fadeAtHead = other.fadeAtHead;
            fadeAtTail = other.fadeAtTail;
            reader = std::exchange (other.reader, nullptr);
            ownsReader = std::exchange (other.ownsReader, false);
            clipId = other.clipId;
            name = std::move (other.name);
            extraFlag = other.extraFlag;
            extraText = std::move (other.extraText);
        }
        return *this;
    }

    /** Hands the reader over to whoever takes it; the record keeps no claim on it. */
    juce::AudioFormatReader* releaseReader() noexcept
    {
        ownsReader = false;
        return std::exchange (reader, nullptr);
    }

    const void* region = nullptr;         ///< The host playback region; null for a file's clip.
    const void* modification = nullptr;   ///< The host audio modification it plays; null when none.
    double playStart = 0.0;               ///< Seconds on the host time line.
    double playEnd = 0.0;
    double sourceStart = 0.0;             ///< Seconds in the modification.
    double sourceEnd = 0.0;
    double stretch = 1.0;                 ///< Playback duration over the played source duration.
    bool fadeAtHead = false;
    bool fadeAtTail = false;
    juce::AudioFormatReader* reader = nullptr; ///< What the clip's render slot plays from.
    bool ownsReader = false;              ///< Dropping the record deletes the reader.
    int clipId = -1;                      ///< -1 when the modification alone names the clip.
    juce::String name;                    ///< The placement's name; empty gives "Clip " and a number.
    bool extraFlag = false;               ///< An added file: handed to the placement and the slot.
    juce::String extraText;               ///< The slot's source path.

private:
    void deleteOwnedReader() noexcept
    {
        if (ownsReader)
            delete reader;
        reader = nullptr;
        ownsReader = false;
    }

    JUCE_DECLARE_NON_COPYABLE (AraClipRecord)
};

} // namespace kaloret
