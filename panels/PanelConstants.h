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
/** A box kept inside a smaller document leaves this margin above and below, and never
    shrinks below the least height that still shows its title and buttons. */
inline constexpr int infoWindowContainerMargin = 10, infoWindowLeastHeight = 110;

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

/** The about panel. */
inline constexpr int aboutWidth = 460, aboutHeight = 210;
inline constexpr float aboutVersionFontHeight = 15.0f, aboutLinkFontHeight = 11.5f, aboutKerning = 0.02f;
inline constexpr unsigned int aboutVersionColour = 0xfff0f0f0, aboutLinkColour = 0xffdcdcdc;
inline constexpr unsigned int aboutBackgroundColour = 0xff2a2a2a, aboutOutlineColour = 0xff232323;

/** The update notice: the message box's look, wider, with a change-log field when the
    answer has one. */
inline constexpr int updateNoticeWidth = 360;
inline constexpr int updateNoticeHeight = 140, updateNoticeHeightWithChangeLog = 280;
inline constexpr int updateNoticeMessageHeight = 48, updateNoticeGap = 8;
inline constexpr int updateNoticeDownloadWidth = 80, updateNoticeSkipWidth = 120, updateNoticeButtonGap = 8;
inline constexpr int updateNoticeChangeLogIndent = 6;
inline constexpr unsigned int updateNoticeChangeLogColour = 0xff222222;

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

namespace kaloret::panelconstants
{

//==============================================================================
// The settings panel.

inline constexpr int settingsPanelWidth = 350;
inline constexpr int settingsPanelHeightWithAudio = 425, settingsPanelHeight = 420;
inline constexpr int settingsContentHeightWithAudio = 570, settingsContentHeight = 405;
inline constexpr int settingsTitleBandHeight = 24, settingsButtonsBand = 40;
inline constexpr unsigned int settingsBackgroundColour = 0xff323232;
inline constexpr unsigned int settingsTitleBandColour = 0xff2d2d2d;
inline constexpr unsigned int settingsLineColour = 0xff242424;
inline constexpr unsigned int settingsGroupColour = 0xff2e2e2e;
inline constexpr unsigned int settingsGroupOutlineColour = 0xff2a2a2a;
inline constexpr unsigned int settingsTextColour = 0xfff0f0f0;
inline constexpr unsigned int settingsScrollThumbColour = 0xe6aaaaaa;
inline constexpr float settingsLabelFontHeight = 12.5f;

/** Where the general groups start, with and without the audio engine group. */
inline constexpr int settingsGeneralTopWithAudio = 180, settingsGeneralTop = 16;

/** The update check interval's items: texts and ids (days; -2 every start, -1 never). */
inline constexpr const char* updateIntervalTexts[] = { "Every Start", "1 day", "3 days", "7 days", "14 days", "30 days", "Never" };
inline constexpr int updateIntervalIds[] = { -2, 1, 3, 7, 14, 30, -1 };
inline constexpr int everyStartIntervalId = -2, defaultUpdateIntervalId = 1;

/** The update status: no check since the panel was shown, an update, none. */
inline constexpr int updateStatusUnknown = -2, updateStatusAvailable = 1, updateStatusNone = 0;

/** The view options: their texts, settings keys, states when nothing is stored, widths. */
struct ViewOption
{
    const char* text;
    const char* key;
    bool initial;
    int width;
};

inline constexpr ViewOption viewOptions[] = {
    { "Cycle Above Time Ruler", "CycleAboveTimeRuler", false, 165 },
    { "Double-Click Preview/Solo-Sound", "DoubleClickPreviewSound", false, 215 },
    { "Timing Mode: Hide Pitch-Track", "TimingModeHidePitchTrack", false, 200 },
    { "Timing Mode: No Note Pitch-Colors", "TimingModeNoNoteColors", false, 225 },
    { "Drawing Sine Mode: Show Original Pitch-Track", "DrawingSineModeShowOriginalPitchTrack", true, 280 },
    { "Follow Cursor: Only When Playing/Forwards", "FollowCursorForwardOnly", false, 270 },
    { "Scroll-/Gesture-Zoom To Mouse Position", "ZoomToMousePosition", false, 250 },
};
inline constexpr int numViewOptions = 7;

/** The settings keys the panel reads and writes. */
inline constexpr const char* updateIntervalKey = "UpdateCheckInterval";
inline constexpr const char* lastUpdateCheckKey = "LastUpdateCheck";
inline constexpr const char* chromaticPitchLabelsKey = "ChromaticPitchLabels";
inline constexpr const char* scalePitchLabelsKey = "ScalePitchLabels";
inline constexpr const char* latinPitchLabelsKey = "LatinPitchLabels";

/** The audio engine's fallbacks when the device's own rate or size is not listed. */
inline constexpr const char* fallbackSampleRateText = "44100";
inline constexpr const char* fallbackBufferSizeText = "2048";

} // namespace kaloret::panelconstants
