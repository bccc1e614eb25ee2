#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

/** The key codes of our command table, settings and key-mapping files, and their conversion to
    and from JUCE's.

    Our numbers are the ones JUCE uses on Windows: characters by their character code, extended
    keys as 0x10000 plus the Windows virtual-key code. JUCE on Linux marks extended keys with
    0x10000000 plus the low byte of the X key symbol instead, so every number crosses this layer
    where it meets JUCE: incoming key presses, command-manager mappings and key descriptions.
    Every named key, the function keys and the numeric pad are mapped explicitly; a JUCE code
    this layer does not know becomes 0 (no key), never a guessed number.
*/
struct KeyCodes
{
    //==============================================================================
    /** Our modifier bits; the same as JUCE's shift, ctrl and alt flags. */
    static constexpr int shiftModifier = 1;
    static constexpr int ctrlModifier = 2;
    static constexpr int altModifier = 4;

    /** Our named keys. */
    static constexpr int spaceKey = 32;
    static constexpr int returnKey = 13;
    static constexpr int escapeKey = 27;
    static constexpr int backspaceKey = 8;
    static constexpr int tabKey = 9;
    static constexpr int pageUpKey = 65569;
    static constexpr int pageDownKey = 65570;
    static constexpr int endKey = 65571;
    static constexpr int homeKey = 65572;
    static constexpr int leftKey = 65573;
    static constexpr int upKey = 65574;
    static constexpr int rightKey = 65575;
    static constexpr int downKey = 65576;
    static constexpr int insertKey = 65581;
    static constexpr int deleteKey = 65582;
    static constexpr int playKey = 196608;
    static constexpr int stopKey = 196609;
    static constexpr int fastForwardKey = 196610;
    static constexpr int rewindKey = 196611;

    /** Our numeric pad: the digits run from numberPad0 to numberPad0 + 9. */
    static constexpr int numberPad0 = 65632;
    static constexpr int numberPadMultiply = 65642;
    static constexpr int numberPadAdd = 65643;
    static constexpr int numberPadSeparator = 65644;
    static constexpr int numberPadSubtract = 65645;
    static constexpr int numberPadDecimalPoint = 65646;
    static constexpr int numberPadDivide = 65647;
    static constexpr int numberPadEquals = 65682;

    /** Our function keys: F1 to F24 run from F1Key, F25 to F35 from F25Key. */
    static constexpr int F1Key = 65648;
    static constexpr int F25Key = 200704;

    //==============================================================================
    /** Our number for a JUCE key code; 0 when it has none. */
    static int fromJuce (int juceKeyCode) noexcept;

    /** Our number for the key of a JUCE key press; 0 when it has none. Also refuses the raw
        key symbols JUCE on Linux hands over for keys that type no character. */
    static int fromJuce (const juce::KeyPress& press) noexcept;

    /** JUCE's key code for one of our numbers; 0 when JUCE has none on this platform. */
    static int toJuce (int keyCode) noexcept;

    /** Our modifier bits of JUCE's modifiers (mouse buttons dropped). */
    static int modifiersFromJuce (juce::ModifierKeys modifiers) noexcept;

    /** JUCE's modifiers for our modifier bits. */
    static juce::ModifierKeys modifiersToJuce (int modifiers) noexcept;

    /** The character the pressed key stands for on the user's keyboard layout: on Linux the
        typed character without shift. 0 for keys that type none. */
    static juce::juce_wchar layoutCharacterOf (const juce::KeyPress& press) noexcept;

    /** JUCE's text description of a key given by our number ("ctrl + shift + S", "cursor
        left", "F5", "numpad 1"); empty for no key. */
    static juce::String describe (int keyCode, int modifiers, juce::juce_wchar textCharacter);
};

} // namespace kaloret
