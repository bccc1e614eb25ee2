/*
 * Converts key presses between JUCE's form and the command table's, compares them and turns them
 * into text. fromKeyPress and toKeyPress translate key code and modifiers through KeyCodes.
 * describeKeyPress first decides whether the layout character or JUCE's description names the key,
 * then builds the text.
 */
#include "commands/ShortcutKey.h"

#include "commands/CommandTableConstants.h"
#include "platform/CharacterCase.h"
#include "platform/KeyCodes.h"

namespace kaloret
{

ShortcutKey::ShortcutKey (int code) noexcept
    : keyCode (code)
{
}

ShortcutKey::ShortcutKey (int code, int mods, juce::juce_wchar text, juce::juce_wchar layout) noexcept
    : keyCode (code), modifiers (mods), textCharacter (text), layoutCharacter (layout != 0 ? layout : text)
{
}

ShortcutKey ShortcutKey::fromKeyPress (const juce::KeyPress& press) noexcept
{
    return { KeyCodes::fromJuce (press),
             KeyCodes::modifiersFromJuce (press.getModifiers()),
             press.getTextCharacter(),
             KeyCodes::layoutCharacterOf (press) };
}

juce::KeyPress ShortcutKey::toKeyPress (bool withoutTextCharacter) const noexcept
{
    // The layout character is dropped here, as juce::KeyPress has no field for it. A text
    // character of 0 makes JUCE match the press whatever text it carries.
    return juce::KeyPress (KeyCodes::toJuce (keyCode),
                           KeyCodes::modifiersToJuce (modifiers),
                           withoutTextCharacter ? 0 : textCharacter);
}

bool ShortcutKey::isEmpty() const noexcept
{
    return keyCode == 0 && modifiers == 0 && textCharacter == 0 && layoutCharacter == 0;
}

bool ShortcutKey::operator== (const ShortcutKey& other) const noexcept
{
    const auto lower = [] (int code) { return CharacterCase::toLowerCase (static_cast<juce::juce_wchar> (code)); };

    // With equal modifiers, code 97 ('a') equals code 65 ('A'), while codes from 256 up must match
    // exactly. Because a text character of 0 matches any other, equality is not transitive: two
    // keys that differ in text can both equal a third without text. Do not use it for sorting or
    // hashing.
    return modifiers == other.modifiers
        && (textCharacter == other.textCharacter || textCharacter == 0 || other.textCharacter == 0)
        && (keyCode == other.keyCode
             || (keyCode < 256 && other.keyCode < 256 && lower (keyCode) == lower (other.keyCode)));
}

bool ShortcutKey::operator!= (const ShortcutKey& other) const noexcept
{
    return ! operator== (other);
}

//==============================================================================
namespace
{
    // Named keys, number pad digits and function keys keep their usual names even with
    // alwaysUseLayoutCharacter, and so does a key without a layout character. Otherwise code 65
    // uses the layout character only with the flag set, code 200 in either case.
    bool describesByLayoutCharacter (const ShortcutKey& key, bool alwaysUseLayoutCharacter)
    {
        const auto code = key.keyCode;

        if (key.layoutCharacter == 0 || namedKeyCodes.count (code) != 0)
            return false;

        if ((code >= firstNumberPadDigitCode && code <= lastNumberPadDigitCode)
             || (code >= firstFunctionKeyCode && code <= lastFunctionKeyCode))
            return false;

        // JUCE names only codes 33 to 175 by their character; others read as hex numbers.
        return alwaysUseLayoutCharacter || code < 33 || code > 175;
    }

    juce::String upperCaseLayoutCharacter (juce::juce_wchar character)
    {
        // Upper-casing that follows a locale may leave the umlauts alone.
        return juce::String::charToString (CharacterCase::toUpperCase (character))
                   .replaceCharacter (0xe4, 0xc4)    // ä -> Ä
                   .replaceCharacter (0xf6, 0xd6)    // ö -> Ö
                   .replaceCharacter (0xfc, 0xdc);   // ü -> Ü
    }
}

juce::String describeKeyPress (const ShortcutKey& key, bool alwaysUseLayoutCharacter)
{
    if (! describesByLayoutCharacter (key, alwaysUseLayoutCharacter))
        return KeyCodes::describe (key.keyCode, key.modifiers, key.textCharacter);

    juce::StringArray parts;

    // The order is fixed, whatever order the keys were pressed in: ctrl and shift with the layout
    // character 0xe4 read "ctrl + shift + Ä".
    if ((key.modifiers & KeyCodes::ctrlModifier) != 0)   parts.add ("ctrl");
    if ((key.modifiers & KeyCodes::shiftModifier) != 0)  parts.add ("shift");
    if ((key.modifiers & KeyCodes::altModifier) != 0)    parts.add ("alt");

    parts.add (upperCaseLayoutCharacter (key.layoutCharacter));
    return parts.joinIntoString (" + ");
}

} // namespace kaloret
