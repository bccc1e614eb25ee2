#pragma once

#include "commands/ShortcutKey.h"

namespace kaloret
{

/** One row of a document's command table: a category header or a command with its names,
    its built-in key, the key in force and how the user may change it. */
struct CommandEntry
{
    int id = -1;                  ///< command id; -1 for a category header
    juce::String name;
    juce::String shortName;       ///< shorter name for the quick help; empty when the name is used
    ShortcutKey defaultKey;       ///< the built-in key
    ShortcutKey currentKey;       ///< the key in force
    juce::String nameSuffix;      ///< appended after a blank to the name in the quick help
    bool isCategory = false;
    bool isModifierGesture = false;   ///< a modifier held during a mouse or wheel gesture
    bool isEditable = false;      ///< the user may learn and remove the key
    bool isAvailable = false;     ///< the command exists in this document's context
    bool sharesKey = false;       ///< the key may equal others'; never a conflict, never dispatched
    bool isLearning = false;      ///< the row waits for a key press
    juce::String keyText;         ///< shown instead of the key's description when not empty
    juce::String comment;         ///< help text; the row shows a "?" button when not empty
};

} // namespace kaloret
