/*
 * Asks a VST3 host for a track's name, colour, index and document ids through the PreSonus context
 * info extension. Reading gives nothing when the component handler lacks the extension; otherwise
 * each value is asked for on its own, and one the host refuses keeps its default. The remaining
 * methods decide which keys matter, which hosts are asked for a colour and how its bytes are
 * reordered.
 */
#include "plugin/HostContextInfoReader.h"

// The extension's header takes the base interface as given.
#include <pluginterfaces/base/funknown.h>
#include <juce_audio_processors/format_types/pslextensions/ipslcontextinfo.h>
#include <pluginterfaces/base/smartpointer.h>

#include <cstring>
#include <limits>

namespace kaloret
{

namespace
{
using Presonus::IContextInfoProvider2;

// Leaves the value untouched when the host does not answer with success.
bool readContextString (IContextInfoProvider2& provider, Steinberg::FIDString key, juce::String& value)
{
    constexpr int units = HostContextInfoReader::maximumStringUnits;
    Steinberg::Vst::TChar text[units + 1] {};
    if (provider.getContextInfoString (text, units + 1, key) != Steinberg::kResultOk)
        return false;

    // Ends the text even when the host filled the buffer to its last unit, since the length is
    // searched for next.
    text[units] = 0;
    // A surrogate pair cut by the limit would leave half a character.
    const auto length = std::char_traits<Steinberg::Vst::TChar>::length (text);
    if (length > 0 && text[length - 1] >= 0xd800 && text[length - 1] <= 0xdbff)
        text[length - 1] = 0;

    value = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
    return true;
}
} // namespace

std::optional<TrackProperties> HostContextInfoReader::read (Steinberg::FUnknown* componentHandler, HostKind host)
{
    if (componentHandler == nullptr)
        return {};

    void* found = nullptr;
    if (componentHandler->queryInterface (Presonus::IContextInfoProvider2_iid, &found) != Steinberg::kResultOk
        || found == nullptr)
        return {};

    // The host handed the provider over with a reference of ours, given back when it goes.
    const Steinberg::IPtr<IContextInfoProvider2> provider (static_cast<IContextInfoProvider2*> (found), false);

    TrackProperties properties;
    readContextString (*provider, "name", properties.name);

    if (readsColour (host))
    {
        Steinberg::int32 colour = 0;
        if (provider->getContextInfoValue (colour, "color") == Steinberg::kResultOk)
            properties.colour = colourFromHost (colour, host);
    }

    // The host counts from 0; a negative or overflowing count is no index.
    Steinberg::int32 index = 0;
    // The host's index 0 is stored as 1. The upper bound keeps this addition from overflowing.
    if (provider->getContextInfoValue (index, "index") == Steinberg::kResultOk
        && index >= 0 && index < std::numeric_limits<Steinberg::int32>::max())
        properties.index = index + 1;

    readContextString (*provider, "activeDocumentID", properties.activeDocumentID);
    readContextString (*provider, "documentID", properties.documentID);
    return properties;
}

bool HostContextInfoReader::isReadKey (const char* key) noexcept
{
    // A missing or empty key names no single value and counts as read. The null test also protects
    // the string comparison below.
    if (key == nullptr || *key == 0)
        return true;

    // Has to match the keys that read asks for: one added there belongs in this list too.
    for (const auto* read : { "name", "color", "index", "documentID", "activeDocumentID" })
        if (std::strcmp (key, read) == 0)
            return true;

    return false;
}

bool HostContextInfoReader::readsColour (HostKind host) noexcept
{
    // A host that is not listed has its colour read.
    switch (host)
    {
        case HostKind::abletonLive6:
        case HostKind::abletonLive7:
        case HostKind::abletonLive8:
        case HostKind::abletonLive9:
        case HostKind::abletonLive10:
        case HostKind::abletonLive11:
        case HostKind::abletonLiveGeneric:
        case HostKind::cakewalkSonar8:
        case HostKind::cakewalkSonarGeneric:
        case HostKind::cakewalkByBandlab:
            return false;
        default:
            return true;
    }
}

juce::uint32 HostContextInfoReader::colourFromHost (juce::int32 value, HostKind host) noexcept
{
    // Unsigned, so that the right shifts bring in zeros and not copies of the sign bit.
    const auto v = (juce::uint32) value;
    // Moves the lowest byte to the top: 0x112233ff becomes 0xff112233.
    if (host == HostKind::bitwigStudio)
        return (v >> 8) | (v << 24);

    // Swaps the lowest and the third byte and keeps the other two: 0xff332211 becomes 0xff112233.
    return (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
}

} // namespace kaloret
