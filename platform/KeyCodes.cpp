/*
 * Translates key codes and modifier bits between our numbers and JUCE's, and puts keys into words.
 * Both directions search one table of pairs, then let plain character codes through unchanged, and
 * answer 0 for the rest. The KeyPress overload of fromJuce adds a test that needs the typed text,
 * and describe goes through toJuce so that JUCE does the wording where it can. The table is built
 * on first use and not changed afterwards.
 */
#include "platform/KeyCodes.h"

#include "platform/CharacterCase.h"

#include <vector>

namespace kaloret
{

namespace
{
    // One key under both numbers; fromJuce searches by one member, toJuce by the other.
    struct CodePair
    {
        int ours;
        int juce;
    };

    /** Every key whose number differs, or may differ, between our table and JUCE. */
    const std::vector<CodePair>& getCodePairs()
    {
        // A local static is built once, even when threads race to the first call. Searches stop at
        // the first match, so the order of rows would matter if two shared a number.
        static const std::vector<CodePair> pairs = []
        {
            using K = juce::KeyPress;

            std::vector<CodePair> result {
                { KeyCodes::spaceKey,              K::spaceKey },
                { KeyCodes::returnKey,             K::returnKey },
                { KeyCodes::escapeKey,             K::escapeKey },
                { KeyCodes::backspaceKey,          K::backspaceKey },
                { KeyCodes::tabKey,                K::tabKey },
                { KeyCodes::pageUpKey,             K::pageUpKey },
                { KeyCodes::pageDownKey,           K::pageDownKey },
                { KeyCodes::endKey,                K::endKey },
                { KeyCodes::homeKey,               K::homeKey },
                { KeyCodes::leftKey,               K::leftKey },
                { KeyCodes::upKey,                 K::upKey },
                { KeyCodes::rightKey,              K::rightKey },
                { KeyCodes::downKey,               K::downKey },
                { KeyCodes::insertKey,             K::insertKey },
                { KeyCodes::deleteKey,             K::deleteKey },
                { KeyCodes::playKey,               K::playKey },
                { KeyCodes::stopKey,               K::stopKey },
                { KeyCodes::fastForwardKey,        K::fastForwardKey },
                { KeyCodes::rewindKey,             K::rewindKey },
                { KeyCodes::numberPadMultiply,     K::numberPadMultiply },
                { KeyCodes::numberPadAdd,          K::numberPadAdd },
                { KeyCodes::numberPadSeparator,    K::numberPadSeparator },
                { KeyCodes::numberPadSubtract,     K::numberPadSubtract },
                { KeyCodes::numberPadDecimalPoint, K::numberPadDecimalPoint },
                { KeyCodes::numberPadDivide,       K::numberPadDivide },
                { KeyCodes::numberPadEquals,       K::numberPadEquals },
            };

            // Ours are consecutive, but JUCE's are listed by name so that nothing depends on
            // theirs being so. Digit 7, for example, pairs 65632 + 7 = 65639 with K::numberPad7.
            const int padDigits[] = { K::numberPad0, K::numberPad1, K::numberPad2, K::numberPad3, K::numberPad4,
                                      K::numberPad5, K::numberPad6, K::numberPad7, K::numberPad8, K::numberPad9 };

            for (int i = 0; i < 10; ++i)
                result.push_back ({ KeyCodes::numberPad0 + i, padDigits[i] });

            // JUCE's function keys are not consecutive on every platform, so each is named.
            const int functionKeys[] = { K::F1Key,  K::F2Key,  K::F3Key,  K::F4Key,  K::F5Key,  K::F6Key,  K::F7Key,
                                         K::F8Key,  K::F9Key,  K::F10Key, K::F11Key, K::F12Key, K::F13Key, K::F14Key,
                                         K::F15Key, K::F16Key, K::F17Key, K::F18Key, K::F19Key, K::F20Key, K::F21Key,
                                         K::F22Key, K::F23Key, K::F24Key, K::F25Key, K::F26Key, K::F27Key, K::F28Key,
                                         K::F29Key, K::F30Key, K::F31Key, K::F32Key, K::F33Key, K::F34Key, K::F35Key };

            // Index 0 is F1, so index 23 is F24 at 65648 + 23 = 65671.
            for (int i = 0; i < 24; ++i)
                result.push_back ({ KeyCodes::F1Key + i, functionKeys[i] });

            // Our numbers jump after F24, hence a second run: index 24 gives F25 at 200704 and
            // index 34 gives F35 at 200714.
            for (int i = 24; i < 35; ++i)
                result.push_back ({ KeyCodes::F25Key + i - 24, functionKeys[i] });

            return result;
        }();

        return pairs;
    }

    /** Character codes cross unchanged; ours above 0xffff are extended keys. */
    bool isCharacterCode (int code) noexcept
    {
        // Zero is left out because it stands for no key, and negative codes are no characters.
        return code > 0 && code < 0x10000;
    }

    /** JUCE on Linux hands over the X key symbol (0xff00 to 0xffff) as the key code of a key
        that types no character; a typed character in that range comes with itself as text. */
    bool isRawKeySymbol (int code, juce::juce_wchar textCharacter) noexcept
    {
        // With code 0xff01, a press whose text is also 0xff01 is a typed character and is kept;
        // one whose text is 0 is a raw symbol.
        return code >= 0xff00 && code <= 0xffff && static_cast<juce::juce_wchar> (code) != textCharacter;
    }

    // Each part ends in " + ", so the caller can append the key's name directly; no modifiers give
    // an empty text.
    juce::String describeModifiers (int modifiers)
    {
        juce::String text;

        if ((modifiers & KeyCodes::ctrlModifier) != 0)   text << "ctrl + ";
        if ((modifiers & KeyCodes::shiftModifier) != 0)  text << "shift + ";
        if ((modifiers & KeyCodes::altModifier) != 0)    text << "alt + ";

        return text;
    }
}

// The table is searched before the character range, because a platform's code for a named key may
// itself lie below 0x10000 and would otherwise pass as a character. The numeric pad's Delete goes
// one way only: toJuce turns deleteKey back into JUCE's ordinary Delete.
int KeyCodes::fromJuce (int juceKeyCode) noexcept
{
    for (const auto& pair : getCodePairs())
        if (pair.juce == juceKeyCode)
            return pair.ours;

    // Our numbers, like Windows, do not tell the numeric pad's Delete from Delete.
    if (juceKeyCode == juce::KeyPress::numberPadDelete)
        return deleteKey;

    return isCharacterCode (juceKeyCode) ? juceKeyCode : 0;
}

int KeyCodes::fromJuce (const juce::KeyPress& press) noexcept
{
    // The raw symbol test can run on the translated code: our extended keys start above 0xffff and
    // our other named keys lie far below 0xff00, so a key found in the table is not mistaken for a
    // symbol.
    const auto code = fromJuce (press.getKeyCode());
    return isRawKeySymbol (code, press.getTextCharacter()) ? 0 : code;
}

// One of our extended numbers without a row, such as 65600, gives 0 instead of passing through,
// since JUCE could read it as some other key.
int KeyCodes::toJuce (int keyCode) noexcept
{
    for (const auto& pair : getCodePairs())
        if (pair.ours == keyCode)
            return pair.juce;

    return isCharacterCode (keyCode) ? keyCode : 0;
}

// Only these three flags cross; any other that JUCE sets is lost. Shift with alt gives 1 | 4 = 5.
int KeyCodes::modifiersFromJuce (juce::ModifierKeys modifiers) noexcept
{
    return (modifiers.isShiftDown() ? shiftModifier : 0)
         | (modifiers.isCtrlDown() ? ctrlModifier : 0)
         | (modifiers.isAltDown() ? altModifier : 0);
}

// Bits other than our three are ignored, so stray ones in a stored number don't reach JUCE.
juce::ModifierKeys KeyCodes::modifiersToJuce (int modifiers) noexcept
{
    int flags = 0;

    if ((modifiers & shiftModifier) != 0)  flags |= juce::ModifierKeys::shiftModifier;
    if ((modifiers & ctrlModifier) != 0)   flags |= juce::ModifierKeys::ctrlModifier;
    if ((modifiers & altModifier) != 0)    flags |= juce::ModifierKeys::altModifier;

    return juce::ModifierKeys (flags);
}

juce::juce_wchar KeyCodes::layoutCharacterOf (const juce::KeyPress& press) noexcept
{
    const auto text = press.getTextCharacter();
    const auto code = press.getKeyCode();
    auto typed = text;

    // With ctrl held JUCE types a control character and keeps the key's own character as
    // the key code.
    if ((text < 0x20 || text == 0x7f) && code >= 0x20 && code != 0x7f && code < 0xff00)
        typed = static_cast<juce::juce_wchar> (code);

    // Folding the case gives a letter the same result with and without shift.
    return CharacterCase::toLowerCase (typed);
}

juce::String KeyCodes::describe (int keyCode, int modifiers, juce::juce_wchar textCharacter)
{
    // No key means no text, even when modifiers are held.
    if (keyCode <= 0)
        return {};

    // JUCE describes only positive codes: on Linux its media keys are negative numbers.
    if (const auto juceCode = toJuce (keyCode); juceCode > 0)
        return juce::KeyPress (juceCode, modifiersToJuce (modifiers), textCharacter).getTextDescription();

    // Reached when toJuce gave 0 or a negative number, so the modifiers have to be worded here as
    // well.
    const auto prefix = describeModifiers (modifiers);

    switch (keyCode)
    {
        case playKey:         return prefix + "play";
        case stopKey:         return prefix + "stop";
        case fastForwardKey:  return prefix + "fast forward";
        case rewindKey:       return prefix + "rewind";
        // Still gives an otherwise unnamed key a distinct text: 65600 with ctrl reads "ctrl +
        // #10040".
        default:              return prefix + "#" + juce::String::toHexString (keyCode);
    }
}

} // namespace kaloret
