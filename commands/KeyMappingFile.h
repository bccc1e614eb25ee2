#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace kaloret
{

/** A ".kaloretKeys" file: an XML document with the root "KaloretKeyMapping" holding the
    custom shortcuts text and the quick-help entries text, each in its own element's
    "values" attribute and only when not empty.
*/
namespace KeyMappingFile
{
    inline constexpr const char* extension = ".kaloretKeys";
    inline constexpr const char* defaultName = "Shortcuts.kaloretKeys";
    inline constexpr const char* pattern = "*.kaloretKeys";

    /** The largest file read; a longer one is no key mapping of ours. */
    inline constexpr juce::int64 maxFileBytes = 1024 * 1024;

    /** What a file holds; an element that is missing stays empty, one without its
        attribute reads as empty text. */
    struct Contents
    {
        std::optional<juce::String> customShortcuts;
        std::optional<juce::String> quickHelp;
    };

    /** The file's text, in the framework's default XML format (CRLF line ends). */
    juce::String makeText (const juce::String& customShortcuts, const juce::String& quickHelp);

    /** Writes the file through a temporary file and one replace: a failure keeps the old
        file, and the result's message says why. */
    juce::Result write (const juce::File& file, const juce::String& customShortcuts, const juce::String& quickHelp);

    /** Reads a file the user chose; nothing when it cannot be read, is larger than
        maxFileBytes, is no plain XML or has another root. */
    std::optional<Contents> read (const juce::File& file);

    /** read on text already in memory. */
    std::optional<Contents> parse (const void* data, size_t size);
}

} // namespace kaloret
