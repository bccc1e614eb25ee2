#pragma once

// The fixed numbers, texts and colours of the track chooser, its rows and its menus.

namespace kaloret::trackchooserconstants
{

//==============================================================================
// The chooser.

inline constexpr const char* sortingLabelText = "Sorting";
inline constexpr float sortingLabelFontHeight = 12.5f;
inline constexpr unsigned int sortingLabelColour = 0xfff0f0f0;
/** The sort toggles' radio group. */
inline constexpr int sortingRadioGroup = 20001;
inline constexpr const char* shortcutsButtonText = "Track Shortcuts";
inline constexpr const char* araReferenceButtonText = "Reference Tracks";
inline constexpr const char* referenceButtonText = "Ref. Tracks / Transfer";

/** The viewport's scroll bar. */
inline constexpr int scrollBarThickness = 9;
inline constexpr unsigned int scrollBarThumbColour = 0xffaaaaaa;
inline constexpr float scrollBarThumbOpacity = 0.9f;

/** Rows: the gap between them, the tallest and the shortest height. */
inline constexpr int rowGap = 3, largestRowHeight = 145, smallestRowHeight = 125;
/** What the chooser takes around its rows, and what it leaves of the editor's height. */
inline constexpr int rowsMargin = 148, chromeHeight = 61, editorMargin = 90;
/** The chooser's left edge over an editor with and without a document. */
inline constexpr int xWithDocument = 52, xWithoutDocument = 40;
/** The shadow reaches this far around the chooser. */
inline constexpr int shadowReach = 28;
/** The viewport's place inside the chooser. */
inline constexpr int viewportX = 16, viewportY = 45;

/** The chooser's background. */
inline constexpr unsigned int backgroundTopColour = 0xff323232, backgroundBottomColour = 0xff2c2c2c;
inline constexpr unsigned int backgroundOutlineColour = 0xff262626;
inline constexpr float backgroundCorner = 18.0f;
inline constexpr unsigned int sortingBoxColour = 0xff282828;
inline constexpr float sortingBoxCorner = 6.0f;

/** The switcher note, drawn while the chooser opened with the button fewer than six times. */
inline constexpr const char* shownViaButtonCountKey = "TrackSwitcherShownViaButtonCount";
inline constexpr int noteShowings = 5;
inline constexpr int noteWidth = 280, noteY = 5, noteHeight = 34;
inline constexpr float noteFontHeight = 15.0f, noteCountFontHeight = 12.0f;
inline constexpr unsigned int noteColour = 0xffc8c8c8;

/** The settings the chooser reads. */
inline constexpr const char* sortingKey = "TrackChooserSorting";
inline constexpr const char* referenceColourKey = "RefTrackColorType";
inline constexpr const char* shortcutSchemeKey = "TrackChooserShortcutType";

/** A preview this soon after a menu choice is refused, milliseconds. */
inline constexpr int previewGuardMs = 301;

/** The vertical auto-zoom options a switch applies. */
inline constexpr int autoZoomOnMouseSwitch = 1, autoZoomOnKeySwitch = 2;

//==============================================================================
// The rows.

inline constexpr const char* referenceToggleTooltip = "Enable Track as Reference";
inline constexpr const char* transferToggleTooltip = "Host Transfer (Recording)";
inline constexpr unsigned int referenceTickColour = 0xffdcdcdc;
/** The drag handle's width, and the toggles' strip at the right that a click leaves alone. */
inline constexpr int handleWidth = 22, togglesWidth = 24;

inline constexpr unsigned int rowColour = 0xff242424, rowOutlineColour = 0xff222222;
inline constexpr unsigned int hoveredRimColour = 0xe6b9b9b9;
inline constexpr float rowCorner = 10.0f;
inline constexpr unsigned int handleHoverColour = 0x1ac8c8c8;
inline constexpr float handleHoverWidth = 22.5f;
inline constexpr unsigned int gripColour = 0xffdcdcdc;
inline constexpr float gripOpacity = 0.65f, gripHoveredOpacity = 0.9f;
inline constexpr unsigned int overviewFrameFill = 0xff1c1c1c, overviewFrameStroke = 0xff181818;

inline constexpr const char* bypassedSuffix = " (bypassed)";
inline constexpr float nameFontHeight = 14.0f;
inline constexpr unsigned int nameColour = 0xfffafafa;
inline constexpr int nameTabHeight = 21;
inline constexpr int nameTabAlpha = 0xd9;
inline constexpr unsigned int nameTabDarkColour = 0xd91e1e1e;
inline constexpr int nameTabEdgeAlpha = 0x59;

inline constexpr float keyFontHeight = 14.5f;
inline constexpr unsigned int keyBoxColour = 0xff505050, keyTextColour = 0xfff0f0f0;
inline constexpr int keyBoxY = 8, keyBoxHeight = 18, keyBoxGap = 4;
inline constexpr float keyBoxCorner = 3.5f;

//==============================================================================
// The reference menu's items, and the shortcut menu's first id.

inline constexpr int enableAllReferences = 1, disableAllReferences = 2;
inline constexpr int enableAllTransfers = 3, disableAllTransfers = 4;
inline constexpr int firstColourModeItem = 5;

} // namespace kaloret::trackchooserconstants
