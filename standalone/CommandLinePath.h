#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** The path a start's command line names: the whole line less one level of surrounding
    quotes. Empty when the line holds nothing but white space and the token
    "-NSDocumentRevisionsDebugMode YES". */
juce::String getCommandLinePath (const juce::String& commandLine);

} // namespace kaloret
