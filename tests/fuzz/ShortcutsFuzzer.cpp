// libFuzzer target for the readers of the user's keys: the custom shortcuts text, the
// quick-help entries text and the key-mapping file. What a reader takes must write back into
// text that reads the same.

#include "commands/CustomShortcuts.h"
#include "commands/KeyMappingFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

void fail (const char* what)
{
    std::fprintf (stderr, "shortcuts round trip failed: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace kaloret;

    if (auto contents = KeyMappingFile::parse (data, size))
    {
        const auto text = KeyMappingFile::makeText (contents->customShortcuts.value_or (""), contents->quickHelp.value_or (""));
        const auto again = KeyMappingFile::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
        if (! again || again->customShortcuts.value_or ("") != contents->customShortcuts.value_or ("")
            || again->quickHelp.value_or ("") != contents->quickHelp.value_or (""))
            fail ("key-mapping file");
    }

    // The texts reach the readers as strings of the settings file or of a parsed key-mapping
    // file, which are valid UTF-8 by then.
    const auto* bytes = reinterpret_cast<const char*> (data);
    if (size > 65536 || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return 0;
    const auto text = juce::String::fromUTF8 (bytes, (int) size);

    const auto quickHelp = CustomShortcuts::parseQuickHelpEntries (text);
    if (CustomShortcuts::parseQuickHelpEntries (CustomShortcuts::getQuickHelpEntriesString (quickHelp)) != quickHelp)
        fail ("quick-help entries");

    static const auto tableContexts = [] {
        CommandTableContext standalone;
        standalone.standalone = true;
        return std::vector<CommandTableContext> { standalone, CommandTableContext {} };
    }();

    for (const auto& context : tableContexts)
    {
        CommandTable table;
        table.build (context);
        CustomShortcuts::applyCustomShortcuts (table, text);
        const auto stored = CustomShortcuts::getCustomShortcutsString (table);

        CommandTable fresh;
        fresh.build (context);
        CustomShortcuts::applyCustomShortcuts (fresh, stored);
        if (CustomShortcuts::getCustomShortcutsString (fresh) != stored)
            fail ("custom shortcuts");
    }

    return 0;
}
