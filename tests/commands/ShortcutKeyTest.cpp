/*
 * Checks the key value that the command table stores: how it is built, compared, converted from
 * and to juce::KeyPress, and described. A press becomes a key code, modifiers and a text
 * character, and a layout character is added to them. Equality looks at the first three alone,
 * while describeKeyPress may show the fourth, so two equal keys can read differently. The tests
 * are tables of cases and share no state.
 */
#include "commands/ShortcutKey.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    using M = juce::ModifierKeys;

    constexpr int shift = KeyCodes::shiftModifier;
    constexpr int ctrl = KeyCodes::ctrlModifier;
    constexpr int alt = KeyCodes::altModifier;

    // The bytes are marked as UTF-8 explicitly, since juce::String takes a plain char pointer as
    // ASCII.
    juce::String utf8 (const char* text)    { return juce::String (juce::CharPointer_UTF8 (text)); }
}

TEST (ShortcutKey, ConstructorsFillTheLayoutCharacter)
{
    const ShortcutKey empty;
    EXPECT_TRUE (empty.isEmpty());

    // A key code alone leaves both characters 0. A third argument fills the layout character as
    // well as the text character, unless a fourth gives the layout its own.
    const ShortcutKey plain (65573);
    EXPECT_EQ (plain.keyCode, 65573);
    EXPECT_EQ (plain.modifiers, 0);
    EXPECT_EQ (plain.textCharacter, 0u);
    EXPECT_EQ (plain.layoutCharacter, 0u);
    EXPECT_FALSE (plain.isEmpty());

    const ShortcutKey typed ('y', 0, 'y');
    EXPECT_EQ (typed.layoutCharacter, (juce::juce_wchar) 'y');

    const ShortcutKey onLayout ('y', 0, 'y', 'z');
    EXPECT_EQ (onLayout.layoutCharacter, (juce::juce_wchar) 'z');
}

TEST (ShortcutKey, SameKeyFollowsJuceEqualityOnTheFirstThreeFields)
{
    // A text character of 0 acts as a wildcard, so equality is not transitive: k with text k and k
    // with text x both equal k without text, yet not each other. Such keys do not suit a sorted or
    // hashed container. 0xd6 and 0xf6 differ by 0x20 just as 0x416 and 0x436 do, but case is
    // ignored only for the first pair, which lies below 256.
    const struct { ShortcutKey a; ShortcutKey b; bool same; const char* what; } cases[] = {
        { ShortcutKey ('s', 3, 0),       ShortcutKey ('S', 3, 0x13),      true,  "codes below 256 compare without case" },
        { ShortcutKey ('s', 2, 0),       ShortcutKey ('s', 3, 0),         false, "modifiers must be equal" },
        { ShortcutKey ('k', 0, 'k'),     ShortcutKey ('k', 0, 'x'),       false, "two text characters must agree" },
        { ShortcutKey ('k', 0, 'k'),     ShortcutKey ('k', 0, 0),         true,  "no text character matches any" },
        { ShortcutKey ('y', 0, 'y', 'z'), ShortcutKey ('y', 0, 'y', 'y'), true,  "the layout character takes no part" },
        { ShortcutKey (65573),           ShortcutKey (65573, 0, 0),       true,  "" },
        { ShortcutKey (65573),           ShortcutKey (65575),             false, "" },
        { ShortcutKey (0xd6, 3, 0),      ShortcutKey (0xf6, 3, 0),        true,  "so do Latin-1 letters, whatever the C locale" },
        { ShortcutKey (0x416),           ShortcutKey (0x436),             false, "codes from 256 compare exactly" },
        { ShortcutKey(),                 ShortcutKey (0, 0, 0),           true,  "" },
        { ShortcutKey (0, shift, 0),     ShortcutKey(),                   false, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.a == c.b, c.same);
        // Checked both ways round, because the case rule and the wildcard could each be honoured
        // for one side only.
        EXPECT_EQ (c.b == c.a, c.same);
        EXPECT_EQ (c.a != c.b, ! c.same);
    }
}

TEST (ShortcutKey, JuceKeyPressesBecomeTableKeys)
{
    using K = juce::KeyPress;

    // Special keys move from JUCE's codes to the table's own numbers, where F5 is 65652 and F24
    // lies 19 higher, at 65671. Letters get a lower-case layout character: S with ctrl and shift
    // has the control character 0x13 as text, so its s must come from the key code, and 0xd6 gives
    // 0xf6. The unknown code 0x10000067 becomes key code 0.
    const struct { juce::KeyPress press; int code; int modifiers; juce::juce_wchar text; juce::juce_wchar layout; } cases[] = {
        { K (K::leftKey),                                  65573, 0,            0,    0 },
        { K (K::deleteKey, M (M::shiftModifier), 0),       65582, shift,        0,    0 },
        { K (K::F5Key, M (M::altModifier), 0),             65652, alt,          0,    0 },
        { K (K::F24Key),                                   65671, 0,            0,    0 },
        { K (K::numberPad1),                               65633, 0,            0,    0 },
        { K (K::numberPadEquals),                          65682, 0,            0,    0 },
        { K (K::returnKey, M(), '\r'),                     13,    0,            '\r', '\r' },
        { K (K::spaceKey, M(), ' '),                       32,    0,            ' ',  ' ' },
        { K ('S', M (M::ctrlModifier | M::shiftModifier), 0x13), 'S', ctrl | shift, 0x13, 's' },
        { K (0xd6, M (M::ctrlModifier | M::shiftModifier), 0xd6), 0xd6, ctrl | shift, 0xd6, 0xf6 },
        { K ('y', M(), 'y'),                               'y',   0,            'y',  'y' },
        { K ('+', M (M::ctrlModifier | M::altModifier), '+'), '+', ctrl | alt,  '+',  '+' },
        { K (0x10000067),                                  0,     0,            0,    0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.press.getTextDescription());
        const auto key = ShortcutKey::fromKeyPress (c.press);
        EXPECT_EQ (key.keyCode, c.code);
        EXPECT_EQ (key.modifiers, c.modifiers);
        EXPECT_EQ (key.textCharacter, c.text);
        EXPECT_EQ (key.layoutCharacter, c.layout);
    }

    // Back to JUCE: the same press again.
    for (const auto& c : cases)
    {
        // Key code 0 no longer tells which key was pressed, so there is no way back from it.
        if (c.code == 0)
            continue;

        SCOPED_TRACE (c.press.getTextDescription());
        EXPECT_TRUE (ShortcutKey::fromKeyPress (c.press).toKeyPress() == c.press);
    }
}

TEST (ShortcutKey, DescriptionsOfKeys)
{
    // Modifiers come first, then the key's name. For 121 with layout z, localized picks Z and
    // otherwise Y. For 246, which is 0xf6, the layout character is upper-cased to 0xd6, c3 96 in
    // UTF-8, in both forms; with no layout character the code itself is shown in hexadecimal, as
    // #f6. With key code 0 the text is empty even if shift is set.
    const struct { ShortcutKey key; bool localized; juce::String text; } cases[] = {
        { ShortcutKey (115, ctrl | shift, 0),        false, "ctrl + shift + S" },
        { ShortcutKey (32),                          false, "spacebar" },
        { ShortcutKey (65573),                       false, "cursor left" },
        { ShortcutKey (43, ctrl | alt, 0),           false, "ctrl + alt + +" },
        { ShortcutKey (65652),                       false, "F5" },
        { ShortcutKey (65633),                       false, "numpad 1" },
        { ShortcutKey (65646),                       false, "numpad ." },

        // A letter reads as JUCE names its code, or localized as the layout's character.
        { ShortcutKey (121, 0, 'y', 'z'),            false, "Y" },
        { ShortcutKey (121, 0, 'y', 'z'),            true,  "Z" },
        { ShortcutKey (121, ctrl | alt, 'y', 'z'),   true,  "ctrl + alt + Z" },

        // Codes beyond 175 always read as their layout character, umlauts upper-cased.
        { ShortcutKey (246, ctrl | shift, 0xd6, 0xf6), false, utf8 ("ctrl + shift + \xc3\x96") },
        { ShortcutKey (246, ctrl | shift, 0xd6, 0xf6), true,  utf8 ("ctrl + shift + \xc3\x96") },
        { ShortcutKey (228, 0, 0xe4),                false, utf8 ("\xc3\x84") },
        { ShortcutKey (252, alt, 0xfc),              false, utf8 ("alt + \xc3\x9c") },
        { ShortcutKey (0x436, 0, 0x436),             false, utf8 ("\xd0\x96") },
        { ShortcutKey (246, shift, 0),               false, "shift + #f6" },

        // Named keys, the numeric pad's digits and the function keys keep their names.
        { ShortcutKey (32, 0, ' ', 'x'),             true,  "spacebar" },
        { ShortcutKey (13, 0, '\r', 'x'),            true,  "return" },
        { ShortcutKey (13, 0, '\r'),                 false, "return" },
        { ShortcutKey (65573, 0, 0, 'q'),            true,  "cursor left" },
        { ShortcutKey (65633, 0, '1', '1'),          true,  "numpad 1" },
        { ShortcutKey (65652, 0, 0, 'x'),            true,  "F5" },
        { ShortcutKey (196608, 0, 0, 'x'),           true,  "play" },

        { ShortcutKey (0, shift, 0),                 false, "" },
        { ShortcutKey(),                             true,  "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (describeKeyPress (c.key, c.localized), c.text);
    }
}

} // namespace kaloret
