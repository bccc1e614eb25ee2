#pragma once

// The transfer-files panel's fixed numbers, texts and colours.

namespace kaloret::transferpanelconstants
{

/** The panel is this much narrower and lower than the document. */
inline constexpr int documentMargin = 200;
/** Its size before it first opens. */
inline constexpr int initialWidth = 460, initialHeight = 250;

/** The table: header height, column widths, the least "File" width and the scroll bars. */
inline constexpr int headerHeight = 22;
inline constexpr int trackColumnWidth = 170, timeColumnWidth = 140, fileColumnWidth = 400;
inline constexpr int minimumColumnWidth = 30, minimumFileColumnWidth = 450, fileColumnSlack = 10;
inline constexpr int scrollBarThickness = 10;
inline constexpr unsigned int scrollBarThumbColour = 0xe6aaaaaa;

/** Texts. */
inline constexpr const char* titleText = "Clips/Transfer-Files";
inline constexpr const char* projectDirectoryPrefix = "Project Transfer Directory: ";
inline constexpr const char* defaultDirectoryPrefix = "Default Transfer Directory: ";
inline constexpr const char* chooserTitle = "Set Transfer Directory";

/** Fonts and colours; the fills go through the brightness rule. */
inline constexpr float titleFontHeight = 16.0f, labelFontHeight = 13.0f, cellFontHeight = 13.0f;
inline constexpr unsigned int textColour = 0xfffafafa;
inline constexpr unsigned int shadowColour = 0xbf000000;
inline constexpr int shadowRadius = 12;
inline constexpr unsigned int panelColour = 0xff2a2a2a, panelOutlineColour = 0xff232323;
inline constexpr unsigned int tableColour = 0xff252525, groupColour = 0xff252525, groupOutlineColour = 0xff222222;
inline constexpr unsigned int evenRowColour = 0xff313131, cellLineColour = 0xff1e1e1e;
inline constexpr float groupCornerRadius = 4.0f, groupLineThickness = 0.8f;

/** The copy and move questions and results (message box layouts). */
inline constexpr int questionLayout = 5, successLayout = 1, failureLayout = 0;
inline constexpr int answerYes = 1;

} // namespace kaloret::transferpanelconstants
