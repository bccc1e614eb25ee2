#pragma once

namespace kaloret::shortcutspanelconstants
{

/** The settings keys of the user's shortcuts. */
inline constexpr const char* customShortcutsKey = "CustomShortcuts";
inline constexpr const char* quickHelpEntriesKey = "ShortcutsQuickHelpEntries";
inline constexpr const char* quickHelpKey = "ShortcutsQuickHelp";
inline constexpr const char* localizedKey = "LocalizedCustomShortcuts";

/** The panel's sizes: as built, on opening (at most the document's height less the margin),
    and of its questions. */
inline constexpr int initialWidth = 480, initialHeight = 250;
inline constexpr int openWidth = 480, openMaxHeight = 520, documentMargin = 60;
inline constexpr int questionWidth = 330, questionHeight = 160;
inline constexpr int smallQuestionWidth = 300, smallQuestionHeight = 130;

/** The panel's colours, drawn adjusted by the brightness. */
inline constexpr unsigned int backgroundColour = 0xff2a2a2a;
inline constexpr unsigned int listColour = 0xff242424;
inline constexpr unsigned int lineColour = 0xff232323;
inline constexpr unsigned int shadowColour = 0xbf000000;
inline constexpr int shadowRadius = 12;

/** The children's looks. */
inline constexpr unsigned int textColour = 0xfffafafa;
inline constexpr unsigned int toggleTextColour = 0xfff0f0f0;
inline constexpr float titleFontHeight = 16.0f, searchFontHeight = 13.0f, kerning = 0.04f;
inline constexpr unsigned int searchBackgroundColour = 0xff222222, searchOutlineColour = 0xff212121;
inline constexpr unsigned int searchFocusedOutlineColour = 0xff646464, searchHighlightColour = 0xff787878;
inline constexpr unsigned int thumbColour = 0xffaaaaaa;
inline constexpr float thumbAlpha = 0.9f;
inline constexpr int scrollBarThickness = 10;

/** The bubble of a row's "?". */
inline constexpr unsigned int bubbleBackgroundColour = 0xff222222, bubbleOutlineColour = 0xffd2d2d2;
inline constexpr unsigned int bubbleTextColour = 0xfff0f0f0;

/** A row: its colours, fonts and the room its buttons take. */
inline constexpr unsigned int rowColour = 0xff242424, stripeColour = 0xff2f2f2f;
inline constexpr float categoryFontHeight = 14.5f, commandFontHeight = 13.0f, helpFontHeight = 13.5f;
inline constexpr int editButtonsWidth = 76, helpButtonWidth = 20;
inline constexpr int bubbleMaxWidth = 256;
inline constexpr int bubbleFadeMs = 150;

} // namespace kaloret::shortcutspanelconstants
