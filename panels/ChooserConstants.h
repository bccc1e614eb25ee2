#pragma once

// The fixed numbers and colours of the side bar's detected-scales chooser and of the canvas's
// clip order menu.

namespace kaloret::chooserconstants
{

//==============================================================================
// The detected-scales chooser.

/** One candidate's row, the margin above the first and below the last, and the list's width. */
inline constexpr int scaleRowHeight = 18, scaleListMargin = 5, scaleListWidth = 150;

/** The list's text, in "Arial" with the program's kerning. */
inline constexpr float scaleListFontHeight = 12.0f;

/** Where a row's name and score are drawn. */
inline constexpr int scaleNameX = 10, scalePercentFromRight = 46, scalePercentWidth = 40;

/** The hovered row's rounded box: inset, height and corner. */
inline constexpr int scaleHighlightInset = 5, scaleHighlightHeight = 16;
inline constexpr float scaleHighlightCorner = 1.0f;

/** The viewport's scroll bar and the room it takes from the list. */
inline constexpr int scaleScrollBarThickness = 10;
inline constexpr unsigned int scaleScrollThumbColour = 0xe6aaaaaa;

/** The popup is cut short when fewer than this many pixels stay free below the list. */
inline constexpr int scalePopupBottomRoom = 20, scaleShortPopupBottomGap = 18;

/** Colours: backgrounds and frame drawn adjusted by the brightness, texts and the highlight
    as they are. */
inline constexpr unsigned int scalePopupBackground = 0xff282828;
inline constexpr unsigned int scalePopupOutline = 0xff222222;
inline constexpr unsigned int scaleHighlightColour = 0xffc8c8c8;
inline constexpr unsigned int scaleHighlightedText = 0xff141414;
inline constexpr unsigned int scaleText = 0xfff0f0f0;

/** The popup does not open again within this many milliseconds of its closing. */
inline constexpr int scaleReopenDelayMs = 300;

//==============================================================================
// The clip order menu's rows (fixed colours, not brightness-scaled).

inline constexpr float clipOrderFontHeight = 14.5f;
inline constexpr int clipOrderItemHeight = 18;
inline constexpr unsigned int clipOrderHighlightFill = 0xbff0f0f0;
inline constexpr unsigned int clipOrderHighlightedText = 0xff232323;
inline constexpr unsigned int clipOrderText = 0xfff0f0f0;

/** How often an open item looks at the menu's highlight, ms. */
inline constexpr int clipOrderHighlightFollowMs = 20;

} // namespace kaloret::chooserconstants
