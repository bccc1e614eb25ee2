#pragma once

#include "platform/HostKind.h"
#include "plugin/TrackProperties.h"

#include <optional>

namespace Steinberg
{
class FUnknown;
}

namespace kaloret
{

/** Reads what a VST3 host tells about the instance's track and project through the
    context-info provider its component handler may offer (the PreSonus extension): the
    track's name, colour and index and the project's document ids. */
class HostContextInfoReader
{
public:
    /** The keys the host answers, the others left at their defaults; nothing when the handler
        is null or offers no provider. Any thread. */
    static std::optional<TrackProperties> read (Steinberg::FUnknown* componentHandler, HostKind host);

    /** Whether the host's report of a change to this key calls for a new read: an empty key
        (the first report) or a key that is read. */
    static bool isReadKey (const char* key) noexcept;

    /** Whether the host's colour key is read at all: Ableton Live, Sonar and Cakewalk give
        values that are no track colour. */
    static bool readsColour (HostKind host) noexcept;

    /** The host's colour value as ARGB: Bitwig Studio gives it rotated by a byte, the other
        hosts with red and blue swapped. */
    static juce::uint32 colourFromHost (juce::int32 value, HostKind host) noexcept;

    /** The host may fill a string's buffer of 256 UTF-16 units without a terminator: at most
        this many are taken. */
    static constexpr int maximumStringUnits = 255;
};

} // namespace kaloret
