#pragma once

#include <array>
#include <map>
#include <set>

namespace kaloret
{

/** Where a command of the table exists. */
enum class CommandAvailability
{
    always,
    standalone,         ///< the standalone program
    plugIn,             ///< any plug-in instance
    ara,                ///< a host track of an ARA document
    standaloneOrAra,
    plugInWithoutAra,   ///< neither standalone nor an ARA host track
    previewAllowed,     ///< every host but GarageBand and Logic Pro without ARA
    dawZoom             ///< an ARA host track under AAX or LUNA
};

/** What a row of the table is and how the user may change its key. */
enum class CommandRowKind
{
    category,           ///< a header; never editable
    command,            ///< an editable command
    sharedKey,          ///< an editable command whose key may equal others' and is never dispatched
    modifierGesture,    ///< a modifier held during a mouse or wheel gesture; not editable
    trackSwitchList     ///< the track switcher's keys, chosen in the track switcher; not editable
};

/** The document option whose state puts "No " before a modifier row's name. */
enum class NamePrefixOption
{
    none,
    snapToSemitones,
    snapCycle,
    sibilantsEditing
};

/** One built-in row of the command table. */
struct BuiltInCommandRow
{
    int id;                    ///< -1 for a category header
    const char* name;
    const char* shortName;     ///< for the quick help; empty when the name is used
    int keyCode;               ///< built-in key in our numbers (platform/KeyCodes.h); 0 = none
    int modifiers;             ///< 1 shift, 2 ctrl, 4 alt
    CommandAvailability availability;
    CommandRowKind kind;
    const char* keyText = "";  ///< shown instead of the key's description when not empty
    const char* comment = "";  ///< help text behind the row's "?" button
    NamePrefixOption namePrefix = NamePrefixOption::none;
};

/** Rows of the command table: 19 category headers and 107 commands. */
constexpr int commandRowCount = 126;

/** Every category and command in display and lookup order, with its built-in key. */
extern const std::array<BuiltInCommandRow, commandRowCount> commandRows;

/** The prefix a modifier row's name takes while its option is on: holding the modifier then
    switches the behaviour off. */
extern const char* const switchedOffNamePrefix;

/** Key codes always described by JUCE's key names, whatever character the key gives on the
    user's layout (26 codes). */
extern const std::set<int> namedKeyCodes;

/** Our numbers of the numeric pad's digits and of the function keys, which key descriptions
    never replace by a layout character. */
constexpr int firstNumberPadDigitCode = 65632;
constexpr int lastNumberPadDigitCode = 65641;
constexpr int firstFunctionKeyCode = 65648;
constexpr int lastFunctionKeyCode = 200714;

/** Table id of each note context-menu row to the note command id of the editor's note menu. */
extern const std::map<int, int> noteCommandIds;

/** The commands the quick-help overlay lists until the user chooses others (20 ids). */
extern const std::set<int> defaultQuickHelpCommandIds;

} // namespace kaloret
