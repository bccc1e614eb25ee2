#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** Upper- and lower-casing of single characters for every script, whatever the process's C
    locale: JUCE's own casing follows that locale, which in a program that never sets one maps
    only ASCII. */
struct CharacterCase
{
    /** The upper-case form of a character, or the character itself when it has none. */
    static juce::juce_wchar toUpperCase (juce::juce_wchar character) noexcept;

    /** The lower-case form of a character, or the character itself when it has none. */
    static juce::juce_wchar toLowerCase (juce::juce_wchar character) noexcept;
};

} // namespace kaloret
