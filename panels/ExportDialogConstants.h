#pragma once

// The audio export dialog's fixed numbers, texts, colours and settings keys.

namespace kaloret::exportdialogconstants
{

/** The dialog's size; it keeps it while open. */
inline constexpr int dialogWidth = 300;
inline constexpr int dialogHeight = 250;

inline constexpr const char* titleText = "Audio Export";
inline constexpr const char* rowTexts[] = { "Format", "Samplerate", "Resolution", "Output Channels" };
inline constexpr const char* includeBackgroundText = "Include Background Track";
inline constexpr const char* cycleAreaOnlyText = "Export Cycle Area Only";
inline constexpr const char* exportText = "Export";
inline constexpr const char* cancelText = "Cancel";

/** The format box: ids 1, 2, 3. */
inline constexpr const char* formatTexts[] = { "Aiff", "Wav", "Flac" };
inline constexpr int aiffId = 1, wavId = 2, flacId = 3;

/** The channel box: ids 1 and 2 are the channel counts. */
inline constexpr const char* channelTexts[] = { "1 (Mono)", "2 (Stereo)" };
inline constexpr int monoId = 1, stereoId = 2;

/** What a format writes, in list order; only the allowed values become items. */
inline constexpr int aiffBitDepths[] = { 8, 16, 24 };
inline constexpr int wavBitDepths[] = { 8, 16, 24, 32 };
inline constexpr int flacBitDepths[] = { 16, 24 };
inline constexpr int exportRates[] = { 22050, 44100, 48000, 88200, 96000, 192000 };
inline constexpr int allowedBitDepths[] = { 8, 16, 24, 32 };
inline constexpr int allowedRates[] = { 22050, 44100, 48000, 88200, 96000, 192000 };

/** The item chosen when the format cannot keep the previous choice. */
inline constexpr int fallbackItemId = 2;

/** Item texts: "%i Bit" (with " (Float)" at 32) and "%.3f kHz". */
inline constexpr const char* bitDepthFormat = "%i Bit";
inline constexpr const char* floatSuffix = " (Float)";
inline constexpr int floatBitDepth = 32;

/** Settings: the zero-based item indexes of the last export. */
inline constexpr const char* lastFormatKey = "LastExportFormat";
inline constexpr const char* lastResolutionKey = "LastExportResolution";
inline constexpr const char* lastSampleRateKey = "LastExportSampleRate";

/** Layout: row i at y = rowTop + rowStep * i. */
inline constexpr int rowTop = 36, rowStep = 32, rowHeight = 20;
inline constexpr int labelX = 10, labelWidth = 100;
inline constexpr int boxFromRight = 150, boxWidth = 140;
inline constexpr int toggleX = 10, toggleWidth = 240, toggleHeight = 18;
inline constexpr int includeBackgroundY = 168, cycleAreaOnlyY = 194;
inline constexpr int buttonWidth = 60, buttonHeight = 20, buttonsFromBottom = 30;
inline constexpr int exportFromRight = 70, cancelFromRight = 140;

/** Painting: every colour drawn through the brightness rule. */
inline constexpr unsigned int backgroundColour = 0xff2e2e2e;
inline constexpr unsigned int titleBandColour = 0xff2a2a2a;
inline constexpr unsigned int titleTextColour = 0xfff0f0f0;
inline constexpr unsigned int outlineColour = 0xff1e1e1e;
inline constexpr int titleBandHeight = 24;
inline constexpr float titleFontHeight = 13.5f;

/** The labels' and toggles' texts. */
inline constexpr unsigned int textColour = 0xfff0f0f0;
inline constexpr float labelFontHeight = 12.5f;

/** The progress panel of a running export. */
inline constexpr const char* progressText = "Export...";
inline constexpr int progressIntervalMs = 100;

} // namespace kaloret::exportdialogconstants
