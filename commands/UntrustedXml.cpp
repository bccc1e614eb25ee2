/*
 * Checks the raw bytes first, then the decoded text, and parses only what passes; each failed
 * check gives null.
 */
#include "commands/UntrustedXml.h"

namespace kaloret
{

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t size, size_t maxBytes)
{
    // The int limit keeps the casts below from overflowing.
    if (data == nullptr || size == 0 || size > maxBytes || size > (size_t) std::numeric_limits<int>::max())
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    // A NUL would end the decoded string early, hiding the bytes after it.
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] == 0)
            return nullptr;

    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return nullptr;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return nullptr;

    // Trailing whitespace is ignored: "<a/> " passes, "<a><b" gives null.
    if (! text.trimEnd().endsWithChar ('>'))
        return nullptr;

    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty())
        return nullptr;

    return root;
}

} // namespace kaloret
