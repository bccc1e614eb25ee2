#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** A track name as Logic Pro hands it over, without what Logic adds to it: a bracketed
    36-character identifier ("[" with the "]" exactly 37 characters after it) is removed, then
    a leading text in angle brackets up to and including the first ">". Other names come back
    as they are. */
juce::String cleanLogicTrackName (const juce::String& name);

} // namespace kaloret
