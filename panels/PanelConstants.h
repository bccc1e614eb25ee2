#pragma once

// The panels' fixed numbers, texts and colours: the message box, the tooltip window, the
// overlay panels and the progress panel.

namespace kaloret::panelconstants
{

//==============================================================================
// The message box.

/** The layouts 0 to 7 that choose the message box's buttons, size and keys. */
inline constexpr int firstInfoWindowLayout = 0;
inline constexpr int lastInfoWindowLayout = 7;

/** The layouts with a chooser behind their "Set Path" button. */
inline constexpr int audioFileChooserLayout = 3;
inline constexpr int folderChooserLayout = 6;

/** The results a box reports. */
inline constexpr int resultNegative = -1, resultNeutral = 0, resultPositive = 1;

/** The boxes' sizes; layout 6 grows by a line's height for every line beyond twelve. */
inline constexpr int infoWindowWidth = 300;
inline constexpr int wideInfoWindowWidth = 400;
inline constexpr int wideInfoWindowHeight = 260;
inline constexpr int wideInfoWindowFreeLines = 12;
inline constexpr int wideInfoWindowLineHeight = 14;

/** The children's places. */
inline constexpr int infoTitleX = 10, infoTitleY = 5, infoTitleHeight = 18;
inline constexpr int infoMessageX = 16, infoMessageY = 44, infoMessageHeightLess = 64;
inline constexpr int infoButtonWidth = 58, infoButtonHeight = 22, infoButtonsFromBottom = 34;

/** The box's colours, drawn adjusted by the brightness, and its texts' colour, drawn as it is. */
inline constexpr unsigned int infoBackgroundColour = 0xff2a2a2a;
inline constexpr unsigned int infoTitleStripColour = 0xff262626;
inline constexpr unsigned int infoOutlineColour = 0xff191919;
inline constexpr unsigned int infoTextColour = 0xfff0f0f0;
inline constexpr int infoTitleStripHeight = 24;

/** The texts' fonts: "Arial" at these heights; the title with the usual kerning, the
    message with its own. */
inline constexpr float infoTitleFontHeight = 13.5f;
inline constexpr float infoMessageFontHeight = 13.0f, infoMessageKerning = 0.02f;
inline constexpr float infoMessageLineSpacing = 1.2f;

/** The choosers behind "Set Path". */
inline constexpr const char* audioFileChooserTitle = "Open File...";
inline constexpr const char* audioFilePatterns = "*.aif;*.aiff;*.caf;*.m4a;*.flac;*.wav;*.ogg;*.mp3";
inline constexpr const char* folderChooserTitle = "Set Transfer Files Directory...";

//==============================================================================
// Shadows of the boxes and panels.

inline constexpr unsigned int dropShadowColour = 0x99000000;
inline constexpr int dropShadowRadius = 10;

//==============================================================================
// The tooltip window.

/** How long the mouse rests before a tip shows, in milliseconds. */
inline constexpr int tooltipDelayMs = 1200;

/** Components whose ID holds this show their tips even while tips are switched off. */
inline constexpr const char* alwaysToolTipId = "alwaysToolTip";

//==============================================================================
// The progress panel.

inline constexpr int progressPanelWidth = 400, progressPanelHeight = 100;
inline constexpr int progressContentX = 30;
inline constexpr int progressMessageY = 20, progressBarY = 54, progressRowHeight = 20;
inline constexpr float progressMessageFontHeight = 17.5f;
inline constexpr unsigned int progressBackgroundColour = 0xff2e2e2e;
inline constexpr unsigned int progressOutlineColour = 0xff232323;
inline constexpr unsigned int progressTextColour = 0xfff0f0f0;

/** The analysis queue's panel: the text while nothing is known yet. */
inline constexpr const char* analysisWaitingText = "Waiting...";

} // namespace kaloret::panelconstants
