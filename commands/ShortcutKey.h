#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

/** A key press of the command table: key code in our numbers (platform/KeyCodes.h), modifiers
    (1 shift, 2 ctrl, 4 alt), the character the key types and the character it gives on the
    user's keyboard layout.
*/
struct ShortcutKey
{
    /** The empty key: no key at all. */
    ShortcutKey() noexcept = default;

    /** A key without modifiers or characters. */
    explicit ShortcutKey (int keyCode) noexcept;

    /** A key with everything given; a layout character of 0 takes the text character. */
    ShortcutKey (int keyCode, int modifiers, juce::juce_wchar textCharacter, juce::juce_wchar layoutCharacter = 0) noexcept;

    /** The table's key for a key press from JUCE, with its layout character. A key JUCE knows
        and our numbers do not gets key code 0. */
    static ShortcutKey fromKeyPress (const juce::KeyPress& press) noexcept;

    /** JUCE's key press for this key; without its text character when asked. */
    juce::KeyPress toKeyPress (bool withoutTextCharacter = false) const noexcept;

    /** True for the empty key. */
    bool isEmpty() const noexcept;

    /** The same key: equal modifiers, text characters equal or either 0, key codes equal or
        both below 256 and equal after lower-casing. The layout character takes no part. */
    bool operator== (const ShortcutKey& other) const noexcept;
    bool operator!= (const ShortcutKey& other) const noexcept;

    int keyCode = 0;
    int modifiers = 0;
    juce::juce_wchar textCharacter = 0;
    juce::juce_wchar layoutCharacter = 0;
};

/** The text a key is shown with: its layout character (upper-cased, with modifiers) for keys
    whose character depends on the layout, or JUCE's description of it. With
    alwaysUseLayoutCharacter ("Localized Custom Shortcuts") letters, digits and punctuation read
    as their layout character too.
*/
juce::String describeKeyPress (const ShortcutKey& key, bool alwaysUseLayoutCharacter);

} // namespace kaloret
