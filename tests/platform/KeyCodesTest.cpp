/*
 * Tests the translation between JUCE's key codes, which differ by platform, and this program's own
 * fixed numbers. It covers both directions, the modifiers, the character a key has in the layout,
 * and the readable description. In both directions 0 stands for no key, which is how unknown codes
 * are kept from passing as real keys. Tables fix single values, while loops check round trips over
 * whole ranges.
 */
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kaloret
{

namespace
{
    /** Our numbers of every key the layer must carry both ways. */
    std::vector<int> namedAndNumberedKeys()
    {
        std::vector<int> codes { KeyCodes::spaceKey, KeyCodes::returnKey, KeyCodes::escapeKey, KeyCodes::backspaceKey,
                                 KeyCodes::tabKey, KeyCodes::leftKey, KeyCodes::rightKey, KeyCodes::upKey, KeyCodes::downKey,
                                 KeyCodes::pageUpKey, KeyCodes::pageDownKey, KeyCodes::homeKey, KeyCodes::endKey,
                                 KeyCodes::deleteKey, KeyCodes::insertKey, KeyCodes::playKey, KeyCodes::stopKey,
                                 KeyCodes::fastForwardKey, KeyCodes::rewindKey, KeyCodes::numberPadAdd,
                                 KeyCodes::numberPadSubtract, KeyCodes::numberPadMultiply, KeyCodes::numberPadDivide,
                                 KeyCodes::numberPadSeparator, KeyCodes::numberPadDecimalPoint, KeyCodes::numberPadEquals };

        // The ten digits of the numeric pad have consecutive numbers, as have the function keys
        // within each of the two loops below.
        for (int i = 0; i < 10; ++i)
            codes.push_back (KeyCodes::numberPad0 + i);

        // F1 to F24 run from 65648 to 65671.
        for (int i = 0; i < 24; ++i)
            codes.push_back (KeyCodes::F1Key + i);

        // F25 to F35 do not follow on from F24: they have a range of their own, 200704 to 200714.
        for (int i = 0; i < 11; ++i)
            codes.push_back (KeyCodes::F25Key + i);

        return codes;
    }
}

TEST (KeyCodes, NamedKeysFunctionKeysAndTheNumericPadRoundTrip)
{
    const auto codes = namedAndNumberedKeys();
    // 26 named keys, 10 digits and 35 function keys make 71. The count guards the list itself, so
    // that a dropped key does not go unnoticed.
    ASSERT_EQ (codes.size(), 26u + 10u + 24u + 11u);

    std::set<int> juceCodes;

    for (const auto code : codes)
    {
        SCOPED_TRACE (code);
        const auto juceCode = KeyCodes::toJuce (code);
        // Checked apart from the round trip, as 0 would mean that the key has no JUCE code at all.
        EXPECT_NE (juceCode, 0);
        EXPECT_EQ (KeyCodes::fromJuce (juceCode), code);
        juceCodes.insert (juceCode);
    }

    // A set drops duplicates, so it ends up smaller than the list if two keys map to the same
    // code.
    EXPECT_EQ (juceCodes.size(), codes.size()) << "two of our keys share one JUCE code";
}

TEST (KeyCodes, OurNumbersMeetJuceKeysByName)
{
    using K = juce::KeyPress;

    // Our numbers are literals here, not the named constants, so a changed constant fails. JUCE's
    // side goes by name because its values depend on the platform.
    const struct { int ours; int juce; } cases[] = {
        { 65573, K::leftKey },        { 65574, K::upKey },          { 65575, K::rightKey },
        { 65576, K::downKey },        { 65582, K::deleteKey },      { 65581, K::insertKey },
        { 65569, K::pageUpKey },      { 65570, K::pageDownKey },    { 65572, K::homeKey },
        { 65571, K::endKey },         { 32, K::spaceKey },          { 13, K::returnKey },
        { 27, K::escapeKey },         { 8, K::backspaceKey },       { 9, K::tabKey },
        { 65648, K::F1Key },          { 65652, K::F5Key },          { 65659, K::F12Key },
        { 65663, K::F16Key },         { 65664, K::F17Key },         { 65671, K::F24Key },
        { 200704, K::F25Key },        { 200714, K::F35Key },        { 65632, K::numberPad0 },
        { 65633, K::numberPad1 },     { 65641, K::numberPad9 },     { 65643, K::numberPadAdd },
        { 65645, K::numberPadSubtract }, { 65642, K::numberPadMultiply }, { 65647, K::numberPadDivide },
        { 65644, K::numberPadSeparator }, { 65646, K::numberPadDecimalPoint }, { 65682, K::numberPadEquals },
        { 196608, K::playKey },       { 196609, K::stopKey },       { 196610, K::fastForwardKey },
        { 196611, K::rewindKey },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ours);
        EXPECT_EQ (KeyCodes::toJuce (c.ours), c.juce);
        EXPECT_EQ (KeyCodes::fromJuce (c.juce), c.ours);
    }

    // Our numbers cannot tell the numeric pad's Delete from Delete.
    EXPECT_EQ (KeyCodes::fromJuce (K::numberPadDelete), 65582);
}

#if JUCE_LINUX
TEST (KeyCodes, LinuxExtendedCodesAreNeverPassedThroughUnknown)
{
    // JUCE marks X's extended keys with 0x10000000 plus the key symbol's low byte.
    EXPECT_EQ (juce::KeyPress::leftKey, 0x10000051);
    EXPECT_EQ (KeyCodes::fromJuce (0x10000051), 65573);

    // The Menu key (XK_Menu 0xff67) would read as numeric-pad 7 if the low byte were kept.
    EXPECT_EQ (KeyCodes::fromJuce (0x10000067), 0);
    // The overload that takes a whole key press must refuse it as well.
    EXPECT_EQ (KeyCodes::fromJuce (juce::KeyPress (0x10000067)), 0);

    // Tries all 256 low bytes: each must give no key or a key that leads back to the same code.
    // The numeric pad's Delete is the exception, since it becomes the ordinary Delete and cannot
    // lead back.
    for (int lowByte = 0; lowByte < 256; ++lowByte)
    {
        SCOPED_TRACE (lowByte);
        const auto juceCode = 0x10000000 | lowByte;
        const auto ours = KeyCodes::fromJuce (juceCode);

        if (ours != 0)
            EXPECT_TRUE (KeyCodes::toJuce (ours) == juceCode || juceCode == juce::KeyPress::numberPadDelete);
    }
}
#endif

TEST (KeyCodes, CharactersCrossUnchangedAndOtherCodesBecomeNoKey)
{
    // Characters keep their code, including ones outside Latin-1 such as 0x20ac. Zero, negative
    // and unnamed extended codes give 0.
    const struct { int juceCode; int ours; } fromJuce[] = {
        { 'a', 'a' }, { 'S', 'S' }, { '+', '+' }, { ',', ',' }, { 0xf6, 0xf6 }, { 0x20ac, 0x20ac },
        { 0, 0 }, { -5, 0 },
        { 0x10400, 0 },     // beyond the characters our extended numbers leave free
        { 0x1005d, 0 },     // a Windows extended code JUCE does not name here
    };

    for (const auto& c : fromJuce)
    {
        SCOPED_TRACE (c.juceCode);
        EXPECT_EQ (KeyCodes::fromJuce (c.juceCode), c.ours);
    }

    // The last three are numbers that look like ours but belong to no key: 65629 is 0x1005d,
    // 0x30004 comes right after rewind (196611), and 0x3100b right after F35 (200714).
    const struct { int ours; int juceCode; } toJuce[] = {
        { 'a', 'a' }, { 0xf6, 0xf6 }, { 0, 0 }, { 65629, 0 }, { 0x30004, 0 }, { 0x3100b, 0 },
    };

    for (const auto& c : toJuce)
    {
        SCOPED_TRACE (c.ours);
        EXPECT_EQ (KeyCodes::toJuce (c.ours), c.juceCode);
    }
}

TEST (KeyCodes, KeySymbolsOfKeysWithoutACharacterAreRefused)
{
    // A raw X key symbol arrives without a text character; a typed full-width character in the
    // same range arrives with itself as its text.
    EXPECT_EQ (KeyCodes::fromJuce (juce::KeyPress (0xff67, {}, 0)), 0);
    // Here the press does have a text character, but it is 13 and not the code itself, so the code
    // is still taken for a key symbol.
    EXPECT_EQ (KeyCodes::fromJuce (juce::KeyPress (0xff0d, {}, 13)), 0);
    EXPECT_EQ (KeyCodes::fromJuce (juce::KeyPress (0xff0a, {}, 0xff0a)), 0xff0a);
}

TEST (KeyCodes, ModifiersKeepShiftCtrlAndAltOnly)
{
    using M = juce::ModifierKeys;

    // Our flags are bits: shift 1, ctrl 2, alt 4, so all three give 7. Mouse buttons share JUCE's
    // flag set and must be dropped, or a key pressed during a drag would not match.
    const struct { int juceFlags; int ours; } cases[] = {
        { 0, 0 },
        { M::shiftModifier, 1 },
        { M::ctrlModifier, 2 },
        { M::altModifier, 4 },
        { M::ctrlModifier | M::shiftModifier | M::altModifier, 7 },
        { M::shiftModifier | M::leftButtonModifier | M::rightButtonModifier, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.juceFlags);
        EXPECT_EQ (KeyCodes::modifiersFromJuce (M (c.juceFlags)), c.ours);
    }

    // Covers all eight combinations of the three bits.
    for (int ours = 0; ours < 8; ++ours)
        EXPECT_EQ (KeyCodes::modifiersFromJuce (KeyCodes::modifiersToJuce (ours)), ours);
}

TEST (KeyCodes, TheLayoutCharacterIsTheTypedCharacterWithoutShift)
{
    using M = juce::ModifierKeys;

    // The result is in lower case whether or not shift is held, and 0 for keys without a
    // character. A press built from a code alone, like 'z', falls back on that code. For 0xd6 the
    // result is 0xf6, so letters beyond ASCII are lowered too.
    const struct { juce::KeyPress press; juce::juce_wchar layout; } cases[] = {
        { juce::KeyPress ('y', M(), 'y'), 'y' },
        { juce::KeyPress ('S', M (M::shiftModifier), 'S'), 's' },
        // With ctrl, X types a control character and JUCE keeps the key's character as its code.
        { juce::KeyPress ('S', M (M::ctrlModifier | M::shiftModifier), 0x13), 's' },
        { juce::KeyPress (0xd6, M (M::ctrlModifier | M::shiftModifier), 0xd6), 0xf6 },
        { juce::KeyPress ('z'), 'z' },
        { juce::KeyPress (' ', M(), ' '), ' ' },
        { juce::KeyPress (juce::KeyPress::leftKey), 0 },
        { juce::KeyPress (juce::KeyPress::F5Key), 0 },
        { juce::KeyPress (13, M(), 13), 13 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.press.getTextDescription());
        EXPECT_EQ (KeyCodes::layoutCharacterOf (c.press), c.layout);
    }
}

TEST (KeyCodes, DescriptionsUseJuceNamesForOurNumbers)
{
    // The modifiers use the same bits: 3 is shift plus ctrl, 6 is ctrl plus alt. A number without
    // a known key is shown in hexadecimal, so 65629 reads "#1005d". Code 0 gives an empty text
    // even with a modifier set.
    const struct { int code; int modifiers; const char* text; } cases[] = {
        { 115, 3, "ctrl + shift + S" },
        { 32, 0, "spacebar" },
        { 13, 0, "return" },
        { 65573, 0, "cursor left" },
        { 65582, 0, "delete" },
        { 43, 6, "ctrl + alt + +" },
        { 65652, 0, "F5" },
        { 65671, 2, "ctrl + F24" },
        { 200714, 0, "F35" },
        { 65633, 0, "numpad 1" },
        { 65643, 0, "numpad +" },
        { 196608, 1, "shift + play" },
        { 196611, 0, "rewind" },
        { 65629, 4, "alt + #1005d" },
        { 0, 1, "" },
        { 0, 0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        EXPECT_EQ (KeyCodes::describe (c.code, c.modifiers, 0), juce::String (c.text));
    }
}

} // namespace kaloret
