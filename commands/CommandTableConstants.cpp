/*
 * Holds the constant data that the command table, the stored shortcuts and the quick help work
 * from. The rows are copied into each document's table at a build, and two of the other tables
 * refer to them by id. Ids also go into the users' stored shortcut and quick-help texts, so
 * renumbering a command would make its old entries name nothing or another command. The
 * definitions are const, which in C++ keeps a name inside its file unless it was declared extern
 * before; the included header is therefore also what lets other files link to them.
 */
#include "commands/CommandTableConstants.h"

namespace kaloret
{

namespace
{
    using A = CommandAvailability;
    using R = CommandRowKind;
    using P = NamePrefixOption;
}

// Order matters twice: a key press goes to the first matching row, and in the quick help a command
// belongs to the last available header above it. A header therefore needs at least the
// availability of its commands. Modifiers add up, 3 being shift + ctrl: code 115 serves 1020 with
// 0, 2030 with 2 and 2040 with 3. Among rows with a key code, only the sharedKey rows 1285 and
// 1286 repeat another command's key. The header fixes the count: too many rows do not compile, too
// few leave zeroed rows that act as headers with id 0.
const std::array<BuiltInCommandRow, commandRowCount> commandRows {{
    { -1, "Transport", "", 0, 0, A::standalone, R::category },
    { 1000, "Play/Pause", "", 32, 0, A::standalone, R::command }, // Space
    { 1010, "Stop", "", 8, 0, A::standalone, R::command }, // Backspace
    { -1, "General", "", 0, 0, A::always, R::category },
    { 1020, "Preview Sound", "", 115, 0, A::previewAllowed, R::command }, // s
    { 1030, "Auto Cycle", "", 97, 0, A::standaloneOrAra, R::command }, // a
    { 1040, "Vertical Auto Zoom", "", 122, 0, A::always, R::command }, // z
    { 1050, "Cycle on/off", "", 99, 0, A::always, R::command }, // c
    { 1060, "Undo/Redo Menu", "", 101, 0, A::always, R::command }, // e
    { 1070, "Notes +/- Temporary", "", 110, 0, A::always, R::command }, // n
    { 1100, "Midi Notes To Front", "", 109, 0, A::always, R::command }, // m
    { 1110, "Reference To Front", "", 114, 0, A::plugIn, R::command }, // r
    { -1, "Auto Pitch/Time Correct", "", 0, 0, A::always, R::category },
    { 1051, "Show Auto Pitch/Time Correct", "", 120, 0, A::always, R::command }, // x
    { 1285, "Auto Correct - OK", "", 13, 0, A::always, R::sharedKey }, // Return
    { 1286, "Auto Correct - Cancel", "", 27, 0, A::always, R::sharedKey }, // Escape
    { -1, "Bypass", "", 0, 0, A::always, R::category },
    { 1600, "Bypass on/off", "", 98, 0, A::always, R::command }, // b
    { 1610, "Pitch/Amp. Overlay: Notes", "BP Pitch Overlay: Notes", 0, 0, A::always, R::command },
    { 1620, "Pitch/Amp. Overlay: PitchTrack", "BP Pitch Overlay: PitchTrack", 0, 0, A::always, R::command },
    { 1630, "Pitch/Amp. Overlay: Notes+PTrack", "BP Pitch Overlay: Notes+PTrack", 0, 0, A::always, R::command },
    { 1640, "Timing Overlay: Notes", "BP Time Overlay: Notes", 0, 0, A::always, R::command },
    { 1650, "Timing Overlay: Notes+Markers", "BP Time Overlay: Notes+Markers", 0, 0, A::always, R::command },
    { 1660, "Bypass Transparency +", "", 0, 0, A::always, R::command },
    { 1670, "Bypass Transparency -", "", 0, 0, A::always, R::command },
    { -1, "Scrolling", "", 0, 0, A::always, R::category },
    { 1120, "Scroll Left", "", 65573, 0, A::always, R::command }, // cursor left
    { 1121, "Scroll Right", "", 65575, 0, A::always, R::command }, // cursor right
    { 1130, "Scroll Up", "", 65574, 0, A::always, R::command }, // cursor up
    { 1131, "Scroll Down", "", 65576, 0, A::always, R::command }, // cursor down
    { 1132, "Scroll by Dragging", "", 0, 0, A::always, R::command },
    { -1, "Multi-Track Editing", "", 0, 0, A::plugIn, R::category },
    { 1140, "Track Switcher", "", 116, 0, A::plugIn, R::command }, // t
    { 1150, "Switch Tracks", "", 0, 0, A::plugIn, R::trackSwitchList, "", "Can be configured in the TrackSwitcher." },
    { -1, "Modifiers", "", 0, 0, A::always, R::category },
    { 1160, "Snap To Semitones", "", 0, 1, A::always, R::modifierGesture, "shift", "", P::snapToSemitones }, // shift
    { 1170, "Snap Cycle", "", 0, 1, A::standaloneOrAra, R::modifierGesture, "shift", "", P::snapCycle }, // shift
    { 1180, "Sibilants Editing", "", 0, 1, A::always, R::modifierGesture, "shift", "", P::sibilantsEditing }, // shift
    { 1190, "Horizontal Scroll", "", 0, 1, A::always, R::modifierGesture, "scroll + shift", "" }, // shift
    { 1191, "Horizontal Zoom", "", 0, 2, A::always, R::modifierGesture, "scroll + ctrl", "" }, // ctrl
    { 1192, "Vertical Zoom", "", 0, 4, A::always, R::modifierGesture, "scroll + alt", "" }, // alt
    { -1, "User Interface", "", 0, 0, A::always, R::category },
    { 1200, "Shortcuts QuickHelp on/off", "", 113, 0, A::always, R::command }, // q
    { 1210, "Overview on/off", "", 111, 0, A::always, R::command }, // o
    { 1220, "SideBar on/off", "", 48, 0, A::always, R::command }, // 0
    { 1230, "Horizontal Zoom In", "", 43, 2, A::always, R::command }, // ctrl + +
    { 1240, "Horizontal Zoom Out", "", 45, 2, A::always, R::command }, // ctrl + -
    { 1250, "Vertical Zoom In", "", 43, 4, A::always, R::command }, // alt + +
    { 1260, "Vertical Zoom Out", "", 45, 4, A::always, R::command }, // alt + -
    { 1270, "Zoom In", "", 43, 6, A::always, R::command }, // ctrl + alt + +
    { 1280, "Zoom Out", "", 45, 6, A::always, R::command }, // ctrl + alt + -
    { 1281, "UI Brightness +", "", 0, 0, A::always, R::command },
    { 1282, "UI Brightness -", "", 0, 0, A::always, R::command },
    { 1283, "UI Scale +", "", 0, 0, A::always, R::command },
    { 1284, "UI Scale -", "", 0, 0, A::always, R::command },
    { -1, "SideBar Options", "", 0, 0, A::always, R::category },
    { 1290, "Switch Beats/Time View", "", 0, 0, A::always, R::command },
    { 1300, "Snap Cycle on/off", "", 0, 0, A::standaloneOrAra, R::command },
    { 1310, "Switch Chromatic/Scale View", "", 0, 0, A::always, R::command },
    { 1320, "Show Scale Colors on/off", "", 0, 0, A::always, R::command },
    { 1330, "Snap To Semitones on/off", "", 0, 0, A::always, R::command },
    { 1080, "Editing Sound on/off", "", 112, 0, A::previewAllowed, R::command }, // p
    { 1085, "Sibilants Editing on/off", "", 0, 0, A::always, R::command },
    { 1086, "No Sibilants Pitch-Shifting on/off", "No Sibilants Shifting on/off", 0, 0, A::always, R::command },
    { 1340, "Show Formants on/off", "", 0, 0, A::always, R::command },
    { 1090, "Follow Cursor on/off", "", 102, 0, A::always, R::command }, // f
    { 1350, "Clip Scroll on/off", "", 0, 0, A::ara, R::command },
    { 1360, "Follow DAW Zoom on/off", "", 0, 0, A::dawZoom, R::command },
    { 1370, "Show Track Name on/off", "", 0, 0, A::plugIn, R::command },
    { 1380, "Show Pitch Lines on/off", "", 0, 0, A::always, R::command },
    { 1390, "Show Tooltips on/off", "", 0, 0, A::always, R::command },
    { 1400, "Keyboard Focus on/off", "", 0, 0, A::plugIn, R::command },
    { -1, "Note Context Menu - Reset", "", 0, 0, A::always, R::category },
    { 1420, "Reset Pitch Track", "", 0, 0, A::always, R::command },
    { 1430, "Reset Amplitude", "", 0, 0, A::always, R::command },
    { 1440, "Reset Formants", "", 0, 0, A::always, R::command },
    { 1450, "Reset Timing", "", 0, 0, A::always, R::command },
    { 1460, "Reset All Changes", "", 0, 0, A::always, R::command },
    { -1, "Note Context Menu - Select", "", 0, 0, A::always, R::category },
    { 1470, "Select All Notes", "", 0, 0, A::always, R::command },
    { 1480, "Select Clip Notes", "", 0, 0, A::plugIn, R::command },
    { 1490, "Select Semitone Notes", "", 0, 0, A::always, R::command },
    { -1, "Note Context Menu - Split/Merge", "", 0, 0, A::always, R::category },
    { 1500, "Split Into Trills", "", 0, 0, A::always, R::command },
    { 1510, "Split Notes Optimal", "", 0, 0, A::always, R::command },
    { 1520, "Merge Selected Notes", "", 0, 0, A::always, R::command },
    { -1, "Note Context Menu - Zoom", "", 0, 0, A::always, R::category },
    { 1530, "Zoom To Selection", "", 0, 0, A::always, R::command },
    { 1531, "Horizontal Zoom To Selection", "H. Zoom To Selection", 0, 0, A::always, R::command },
    { 1532, "Vertical Zoom To Selection", "V. Zoom To Selection", 0, 0, A::always, R::command },
    { 1533, "Zoom To Clip Notes", "", 0, 0, A::always, R::command },
    { 1534, "Horizontal Zoom To Clip Notes", "H. Zoom To Clip Notes", 0, 0, A::always, R::command },
    { 1535, "Vertical Zoom To Clip Notes", "V. Zoom To Clip Notes", 0, 0, A::always, R::command },
    { -1, "Note Context Menu - Other", "", 0, 0, A::always, R::category },
    { 1540, "Mute/Unmute Notes", "", 0, 0, A::always, R::command },
    { 1550, "Note Sibilants Shifting: Default", "", 0, 0, A::always, R::command },
    { 1560, "Note Sibilants Shifting: On", "", 0, 0, A::always, R::command },
    { 1570, "Note Sibilants Shifting: Off", "", 0, 0, A::always, R::command },
    { -1, "File", "", 0, 0, A::always, R::category },
    { 2010, "Open", "", 111, 2, A::standalone, R::command }, // ctrl + o
    { 2020, "Close", "", 119, 2, A::standalone, R::command }, // ctrl + w
    { 2030, "Save", "", 115, 2, A::standalone, R::command }, // ctrl + s
    { 2040, "Save As", "", 115, 3, A::standalone, R::command }, // ctrl + shift + s
    { 2041, "Audio Export", "", 0, 0, A::standalone, R::command },
    { 2042, "Replace Audio File", "", 0, 0, A::standalone, R::command },
    { 2043, "Midi Export", "", 0, 0, A::always, R::command },
    { -1, "Edit", "", 0, 0, A::always, R::category },
    { 2060, "Undo", "", 122, 2, A::always, R::command }, // ctrl + z
    { 2070, "Redo", "", 122, 3, A::always, R::command }, // ctrl + shift + z
    { 2080, "Select All Notes", "", 97, 2, A::always, R::command }, // ctrl + a
    { 2090, "Delete Notes", "", 65582, 0, A::plugInWithoutAra, R::command }, // Delete
    { -1, "Modes", "", 0, 0, A::always, R::category },
    { 2100, "Pitch/Amplitude Mode", "", 49, 0, A::always, R::command }, // 1
    { 2110, "Timing Mode", "", 50, 0, A::always, R::command }, // 2
    { 2120, "Pitch Drawing Mode", "", 51, 0, A::always, R::command }, // 3
    { 2130, "Temporary Note Mode", "", 52, 0, A::always, R::command }, // 4
    { 2140, "Harmony Mode", "", 53, 0, A::always, R::command }, // 5
    { 2150, "Notes +/- Mode", "", 57, 0, A::always, R::command }, // 9
    { -1, "Pitch Drawing Mode", "", 0, 0, A::always, R::category },
    { 2151, "Pitch Draw - Sine Mode", "", 0, 0, A::always, R::command },
    { 2152, "Pitch Draw - Pen Mode", "", 0, 0, A::always, R::command },
    { 2153, "Pitch Draw - Confirm", "", 13, 0, A::always, R::command }, // Return
    { 2154, "Pitch Draw - Discard", "", 27, 0, A::always, R::command }, // Escape
    { -1, "Application", "", 0, 0, A::standalone, R::category },
    { 2160, "Settings", "", 44, 2, A::standalone, R::command }, // ctrl + ,
    { 2050, "Quit", "", 113, 2, A::standalone, R::command }, // ctrl + q
}};

// The blank at the end belongs to the prefix, because makeEntry puts it straight before the name:
// "No " and "Snap To Semitones" give "No Snap To Semitones". Only rows with a name prefix option
// other than none can take it; these are 1160, 1170 and 1180.
const char* const switchedOffNamePrefix = "No ";

// A code belongs here when its key is known by a name rather than by the character it types. Row
// 1000 uses 32, which is listed, so it is described by name; row 1020 uses 115, which is not, so
// its text may follow the user's layout. The numeric pad's operators have codes of their own: its
// add key is 65643, while the + of row 1230 is 43. The pad's digits are not listed, as the header
// gives them as the range 65632 to 65641. The order of the lines has no effect, and a code entered
// twice would count once.
const std::set<int> namedKeyCodes {
    32,         // Space
    13,         // Return
    27,         // Escape
    8,          // Backspace
    9,          // Tab
    65573,      // cursor left
    65575,      // cursor right
    65574,      // cursor up
    65576,      // cursor down
    65569,      // page up
    65570,      // page down
    65572,      // home
    65571,      // end
    65582,      // Delete
    65581,      // Insert
    196608,     // play
    196609,     // stop
    196610,     // fast forward
    196611,     // rewind
    65643,      // numeric pad add
    65645,      // numeric pad subtract
    65642,      // numeric pad multiply
    65647,      // numeric pad divide
    65644,      // numeric pad separator
    65646,      // numeric pad decimal point
    65682       // numeric pad equals
};

// Every row under the five Note Context Menu headers has its pair here; a new row there needs one
// too, or the lookup by note id gives empty text for it. The map is searched by its second number,
// in ascending order of the first, so each note id may appear only once: a second use would never
// be reached. The note ids do not follow the table's order, where 401 to 403 come before 301 to
// 306. Note id 201 leads to row 1470 and not to 2080, which has the same name but the built-in key
// ctrl + a.
const std::map<int, int> noteCommandIds {
    { 1420, 101 }, { 1430, 102 }, { 1440, 103 }, { 1450, 104 }, { 1460, 105 },
    { 1470, 201 }, { 1480, 202 }, { 1490, 203 },
    { 1500, 401 }, { 1510, 402 }, { 1520, 403 },
    { 1530, 301 }, { 1531, 302 }, { 1532, 303 }, { 1533, 304 }, { 1534, 305 }, { 1535, 306 },
    { 1540, 501 },
    { 1550, 601 }, { 1560, 602 }, { 1570, 603 }
};

// The numbers choose commands but not their order: buildQuickHelpRows walks the table, so 1600
// from the Bypass group is shown before 1140, and 1080 after 1180. Commands that the document's
// context lacks may stay in the set, since they are skipped there; in the standalone program 1140
// and 1150 fall away because both need a plug-in. An id without a row would be ignored without
// notice, so a renumbered command has to be changed here as well. makeDefaultQuickHelpCommands
// hands out a copy, which keeps a user's choice from changing these defaults.
const std::set<int> defaultQuickHelpCommandIds {
    1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1140, 1150,
    1160, 1170, 1180, 1600, 2100, 2110, 2120, 2130, 2140, 2150
};

} // namespace kaloret
