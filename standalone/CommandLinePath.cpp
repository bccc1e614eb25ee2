#include "standalone/CommandLinePath.h"

namespace kaloret
{

juce::String getCommandLinePath (const juce::String& commandLine)
{
    if (commandLine.replace ("-NSDocumentRevisionsDebugMode YES", {}).trim().isEmpty())
        return {};

    // The line as received, not the cleaned copy: a path may hold anything.
    auto path = commandLine;
    const auto isQuote = [] (juce::juce_wchar c) { return c == '"' || c == '\''; };
    if (isQuote (path[0]))
    {
        path = path.substring (1);
        if (path.isNotEmpty() && isQuote (path.getLastCharacter()))
            path = path.dropLastCharacters (1);
    }
    return path;
}

} // namespace kaloret
