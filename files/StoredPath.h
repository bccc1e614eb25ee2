#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

// Paths read from stored documents: a document may come from another machine or another
// system, so its paths are checked before a file is looked for.

/** True when a stored path cannot name a file here: it is not an absolute path of this
    platform, or it holds a backslash. */
bool isForeignStoredPath (const juce::String& path);

/** True when a stored, non-empty path is foreign or no file is there. */
bool isStoredPathMissing (const juce::String& path);

/** The file name of a stored path, also of a foreign one: the text after its last slash or
    backslash. */
juce::String getStoredFileName (const juce::String& path);

} // namespace kaloret
