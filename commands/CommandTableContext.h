#pragma once

#include "platform/HostKind.h"

namespace kaloret
{

/** What a command table reads from its document when it is built: where the document runs
    and the options that change command names. */
struct CommandTableContext
{
    bool standalone = false;            ///< the document has a standalone audio object
    bool araTrack = false;              ///< the document is a host track of an ARA document
    HostKind hostKind = HostKind::unknown;
    bool aaxWrapper = false;            ///< the plug-in runs as an AAX plug-in
    bool snapToSemitonesOn = false;     ///< the "Snap To Semitones" option
    bool snapCycleOn = false;           ///< the "Snap Cycle" option
    bool sibilantsEditingOn = false;    ///< the "Sibilants Editing" mode
    juce::String trackSwitchShortcutText;   ///< the track switcher's chosen keys ("F1 - F12"), or empty

    /** The host that cannot serve preview sound: "Logic Pro without ARA", "GarageBand", or
        empty text for every other context. */
    juce::String getHostLimitationText() const;

    /** True where the editor can follow the host's zoom: an ARA host track under AAX or LUNA. */
    bool canFollowHostZoom() const noexcept;
};

} // namespace kaloret
