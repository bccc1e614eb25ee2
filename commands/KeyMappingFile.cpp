/*
 * Converts the custom shortcuts and quick-help texts to a small XML document and back, without
 * looking into what they say. write sends the output of makeText through a FileReplacement; read
 * checks and loads a file, then leaves the decision to parse, which accepts only the expected root
 * element. A failed read comes back as no value, a failed write as a juce::Result.
 */
#include "commands/KeyMappingFile.h"

#include "commands/UntrustedXml.h"
#include "files/FileReplacement.h"

namespace kaloret::KeyMappingFile
{

namespace
{
constexpr const char* rootName = "KaloretKeyMapping";
constexpr const char* customShortcutsElement = "CustomShortcuts";
constexpr const char* quickHelpElement = "QuickHelp";
constexpr const char* valuesAttribute = "values";
} // namespace

juce::String makeText (const juce::String& customShortcuts, const juce::String& quickHelp)
{
    juce::XmlElement root (rootName);
    if (customShortcuts.isNotEmpty())
        root.createNewChildElement (customShortcutsElement)->setAttribute (valuesAttribute, customShortcuts);
    if (quickHelp.isNotEmpty())
        root.createNewChildElement (quickHelpElement)->setAttribute (valuesAttribute, quickHelp);
    return root.toString();
}

juce::Result write (const juce::File& file, const juce::String& customShortcuts, const juce::String& quickHelp)
{
    // The inner block ends the stream's scope before the replace at the bottom. Every exit goes
    // through replaceTarget, so its result is the only one a caller has to check.
    FileReplacement replacement (file);
    {
        auto stream = replacement.openStream (4096);
        if (stream == nullptr)
            return replacement.replaceTarget();

        const auto text = makeText (customShortcuts, quickHelp);
        if (! stream->write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            replacement.fail ("The file could not be written.");
    }
    return replacement.replaceTarget();
}

std::optional<Contents> parse (const void* data, size_t size)
{
    // The limit is passed on again because parse can be given memory that read never measured.
    const auto root = parseUntrustedXml (data, size, (size_t) maxFileBytes);
    if (root == nullptr || root->getTagName() != rootName)
        return std::nullopt;

    Contents contents;
    if (const auto* element = root->getChildByName (customShortcutsElement))
        contents.customShortcuts = element->getStringAttribute (valuesAttribute);
    if (const auto* element = root->getChildByName (quickHelpElement))
        contents.quickHelp = element->getStringAttribute (valuesAttribute);
    return contents;
}

std::optional<Contents> read (const juce::File& file)
{
    // The size is checked before loading, so an oversized file is not pulled into memory first.
    if (! file.existsAsFile() || file.getSize() > maxFileBytes)
        return std::nullopt;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return std::nullopt;

    return parse (bytes.getData(), bytes.getSize());
}

} // namespace kaloret::KeyMappingFile
