#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace kaloret
{

/** Parses XML that comes from outside (a server's answer, a file the user picked) only when
    it is plain: at most maxBytes, valid UTF-8 without NUL bytes, no document type or entity
    declarations (the framework's parser would expand them), and whole: the framework takes
    a document cut off inside its root element without complaint. Null otherwise. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t size, size_t maxBytes);

} // namespace kaloret
