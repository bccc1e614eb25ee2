/*
 * Holds compile-time values only, so including it brings in no state and no JUCE header. Colours
 * are therefore plain unsigned numbers in the order alpha, red, green, blue, the form that a
 * juce::Colour is built from. Sizes are whole pixels, and several of them depend on each other: a
 * change to a row height or margin shifts how many rows fit into the fixed heights.
 */
#pragma once

// The fixed numbers, texts and colours of the two floating popups that hang below their
// buttons: the undo history of the control bar and the preview and auto-cycle chooser of the
// side bar.

namespace kaloret::floatingpopupconstants
{

//==============================================================================
// The undo history popup.

/** The list starts below the "Undo" and "Redo" headings; below it the memory line and the
    clear button. */
inline constexpr int historyListTop = 27, historyFooterHeight = 50;
// The list's top of 27 and the footer of 50 leave 247 of the 324 pixels. Twelve rows of 20 with
// the list's margins of 2 and 4 take 246 of them.
inline constexpr int historyMaxHeight = 324;
inline constexpr int historyScrollBarThickness = 10;
inline constexpr int historyClearButtonWidth = 110, historyClearButtonHeight = 18, historyClearButtonFromBottom = 24;
// The first byte is the opacity: 0x80 is 128 of 255, about half.
inline constexpr unsigned int historyShadowColour = 0x80000000;
inline constexpr int historyShadowRadius = 10;
inline constexpr unsigned int scrollThumbColour = 0xe6aaaaaa;

inline constexpr unsigned int historyBackground = 0xff2a2a2a, historyFrame = 0xff202020;
inline constexpr unsigned int historyHeadingDivider = 0xfffafafa, historyHeadingText = 0xfffafafa;
inline constexpr unsigned int historyUndoColour = 0xffdc5064, historyRedoColour = 0xff6464f0;
inline constexpr unsigned int historyFooterLine = 0xff1e1e1e, historyMemoryText = 0xffdcdcdc;
inline constexpr float historyHeadingFontHeight = 12.5f, historyHeadingKerning = 0.06f;
inline constexpr float historyMemoryFontHeight = 11.5f;

/** The rows of the list. */
inline constexpr int historyRowHeight = 20, historyListTopMargin = 2, historyListBottomMargin = 4;
// A single row with its margins already takes 2 + 20 + 4 = 26 pixels, so a minimum of 25 matters
// only for a list without rows.
inline constexpr int historyListMinWidth = 126, historyListMinHeight = 25;
inline constexpr float historyListFontHeight = 12.0f;
inline constexpr unsigned int historyListBackground = 0xff282828;
inline constexpr unsigned int historyEmptyText = 0xff8c8c8c, historyCurrentLine = 0xffc8c8c8;
inline constexpr unsigned int historyUndoneRow = 0xff787878, historyRowInForce = 0xfff0f0f0;

inline constexpr const char* historyClearText = "Clear History";
inline constexpr const char* historyEmptyMessage = "History Empty";
// Ends in a space because the amount follows directly.
inline constexpr const char* historyMemoryPrefix = "Memory Usage: ";
inline constexpr const char* pitchDrawEditName = "Pitch Draw Edit";

//==============================================================================
// The preview and auto-cycle chooser.

inline constexpr int chooserWidth = 200, chooserRowCount = 5, chooserRowHeight = 17, chooserRowsTop = 26;
inline constexpr float chooserFontHeight = 12.5f;
// The ids differ so that the three columns stay separate groups; JUCE reads a radio group id of 0
// as no group.
inline constexpr int previewColumnGroup = 10001, autoCycleColumnGroup = 10002, editingColumnGroup = 10003;
inline constexpr unsigned int chooserText = 0xfff0f0f0, chooserDisabledTick = 0xff646464;
inline constexpr unsigned int chooserBackground = 0xff282828, chooserFrame = 0xff202020;
inline constexpr unsigned int chooserHover = 0xff4b4b4b, chooserSymbolOff = 0xff6e6e6e;

// The first three texts are equal, so a row can be told only by its index. Raising chooserRowCount
// without adding texts here would compile and leave null pointers at the end.
inline constexpr const char* rowTexts[chooserRowCount] = { "Notes", "Notes", "Notes", "Beats", "Bars" };
inline constexpr const char* editingSoundText = "Editing Sound";

inline constexpr const char* previewSoundTooltip = "Preview Sound";
inline constexpr const char* autoCycleTooltip = "Auto-Cycle";
inline constexpr const char* autoCycleUnavailableTooltip = "Auto-Cycle (Not available without ARA)";
inline constexpr const char* previewRangeTooltip = "Set Preview-Sound Range";
inline constexpr const char* autoCycleRangeTooltip = "Set Auto-Cycle Range";
inline constexpr const char* autoCycleRangeUnavailableTooltip = "Auto-Cycle not available without ARA";
inline constexpr const char* editingRangeTooltip = "Set Preview-Sound While Editing Range";
inline constexpr const char* editingSoundTooltip = "Preview Sound While Editing";
inline constexpr const char* notAvailableIn = "Not available in ";
inline constexpr const char* logicWithoutAra = "Logic Pro without ARA";
inline constexpr const char* garageBand = "GarageBand";
inline constexpr const char* alwaysToolTipId = "alwaysToolTip";

} // namespace kaloret::floatingpopupconstants
