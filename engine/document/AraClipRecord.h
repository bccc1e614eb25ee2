#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace kaloret
{

/** One pending placement of a host playback region (or of a clip from a file, region null):
    where it plays, what part of its clip, and the reader its render slot will play from.
    It waits in the document's pending clip list until its clip's note model exists.
    A record that owns its reader deletes it when dropped.
*/
struct AraClipRecord
{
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
    std::unique_ptr<juce::AudioFormatReader> ownedReader; ///< The reader, when dropping the record deletes it.
    int clipId = -1;                      ///< -1 when the modification alone names the clip.
    juce::String name;                    ///< The placement's name; empty gives "Clip " and a number.
    bool extraFlag = false;               ///< An added file: handed to the placement and the slot.
    juce::String extraText;               ///< The slot's source path.
};

} // namespace kaloret
