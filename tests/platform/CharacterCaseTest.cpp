/*
 * Checks that CharacterCase maps lower and upper case both ways for Latin, Greek and Cyrillic
 * letters. A table of pairs drives one loop, and a second loop covers values that have no case.
 */
#include "platform/CharacterCase.h"

#include <gtest/gtest.h>

namespace kaloret
{

TEST (CharacterCase, CasesEveryScriptWithoutALocale)
{
    const struct { juce::juce_wchar lower; juce::juce_wchar upper; } pairs[] = {
        { 'a', 'A' }, { 'z', 'Z' },
        { 0xe4, 0xc4 }, { 0xf6, 0xd6 }, { 0xfc, 0xdc }, { 0xe9, 0xc9 }, { 0xf8, 0xd8 },   // ä ö ü é ø
        { 0x142, 0x141 },      // ł
        { 0x3b1, 0x391 },      // α
        { 0x436, 0x416 },      // ж
        { 0x451, 0x401 },      // ё
    };

    // Four checks a pair: both directions, plus each function on a letter already in its target
    // case. 0xe4 must become 0xc4, and 0xc4 must stay 0xc4 when raised again.
    for (const auto& p : pairs)
    {
        SCOPED_TRACE ((int) p.lower);
        EXPECT_EQ (CharacterCase::toUpperCase (p.lower), p.upper);
        EXPECT_EQ (CharacterCase::toLowerCase (p.upper), p.lower);
        EXPECT_EQ (CharacterCase::toUpperCase (p.upper), p.upper);
        EXPECT_EQ (CharacterCase::toLowerCase (p.lower), p.lower);
    }

    // Characters without case stay as they are.
    for (const juce::juce_wchar c : { (juce::juce_wchar) '1', (juce::juce_wchar) '+', (juce::juce_wchar) ',',
                                      (juce::juce_wchar) 0, (juce::juce_wchar) 13, (juce::juce_wchar) 0x20ac })
    {
        EXPECT_EQ (CharacterCase::toUpperCase (c), c);
        EXPECT_EQ (CharacterCase::toLowerCase (c), c);
    }
}

} // namespace kaloret
