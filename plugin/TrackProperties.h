#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** What a host tells about the track an instance sits on and the project that track belongs
    to. Each field keeps its default when the host does not give it. */
struct TrackProperties
{
    juce::String name;
    /** ARGB; an alpha of 0 means no colour. */
    juce::uint32 colour = 0;
    /** The track's number from 1, or -1 for none. */
    int index = -1;
    /** The host project's identifier: instances with the same one belong to one project. */
    juce::String documentID;
    juce::String activeDocumentID;
    /** Carried along as the host's record has it. */
    bool flag = true;
};

} // namespace kaloret
