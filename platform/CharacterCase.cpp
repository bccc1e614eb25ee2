/*
 * Maps one code point to its upper or lower case: on Linux through the C library with a UTF-8
 * locale held here, elsewhere through JUCE. Both Linux methods ask getUnicodeLocale first and use
 * JUCE's casing when it finds none.
 */
#include "platform/CharacterCase.h"

#if JUCE_LINUX
 #include <locale.h>
 #include <wctype.h>
#endif

namespace kaloret
{

#if JUCE_LINUX
namespace
{
    /** A UTF-8 character-type locale of its own, so the process locale stays untouched. Kept
        for the life of the process; null when the system has none. */
    locale_t getUnicodeLocale() noexcept
    {
        // A function's static is initialised once, even with several threads calling, so later
        // calls reuse the locale or the null found first.
        static const locale_t locale = []
        {
            for (const auto* name : { "C.UTF-8", "C.utf8", "en_US.UTF-8" })
                if (auto created = newlocale (LC_CTYPE_MASK, name, (locale_t) nullptr))
                    return created;

            return (locale_t) nullptr;
        }();

        return locale;
    }
}

juce::juce_wchar CharacterCase::toUpperCase (juce::juce_wchar character) noexcept
{
    // With the locale, é becomes É even if the process runs in the plain C locale.
    if (auto locale = getUnicodeLocale())
        return static_cast<juce::juce_wchar> (towupper_l (static_cast<wint_t> (character), locale));

    return juce::CharacterFunctions::toUpperCase (character);
}

juce::juce_wchar CharacterCase::toLowerCase (juce::juce_wchar character) noexcept
{
    if (auto locale = getUnicodeLocale())
        return static_cast<juce::juce_wchar> (towlower_l (static_cast<wint_t> (character), locale));

    return juce::CharacterFunctions::toLowerCase (character);
}
#else
juce::juce_wchar CharacterCase::toUpperCase (juce::juce_wchar character) noexcept
{
    return juce::CharacterFunctions::toUpperCase (character);
}

juce::juce_wchar CharacterCase::toLowerCase (juce::juce_wchar character) noexcept
{
    return juce::CharacterFunctions::toLowerCase (character);
}
#endif

} // namespace kaloret
