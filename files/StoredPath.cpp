#include "files/StoredPath.h"

namespace kaloret
{

bool isForeignStoredPath (const juce::String& path)
{
    // "~" and relative paths would depend on who opens the document and from where.
    return path.containsChar ('\\') || ! path.startsWithChar ('/');
}

bool isStoredPathMissing (const juce::String& path)
{
    return path.isNotEmpty() && (isForeignStoredPath (path) || ! juce::File (path).existsAsFile());
}

juce::String getStoredFileName (const juce::String& path)
{
    const auto separator = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (separator + 1);
}

} // namespace kaloret
