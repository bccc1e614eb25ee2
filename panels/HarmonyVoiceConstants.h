#pragma once

// The harmony voice list's fixed numbers, texts and colours: the list, its rows and the
// rows' sliders and pitch menu.

namespace kaloret::harmonyvoiceconstants
{

//==============================================================================
// The parameters' ranges, steps and defaults, in the order the rows number them.

inline constexpr double volumeMinimum = 0.0, volumeMaximum = 100.0, volumeStep = 1.0, volumeDefault = 50.0;
inline constexpr double panMinimum = -100.0, panMaximum = 100.0, panStep = 1.0;
inline constexpr double semitonesMinimum = -12.0, semitonesMaximum = 12.0, semitonesStep = 0.1;
inline constexpr double phaseMinimum = 0.0, phaseStep = 0.01; // the maximum is pi

/** The number of slider parameters: volume, pan, pitch, formants, phase. */
inline constexpr int parameterCount = 5;

/** Value suffixes of the sliders' text boxes. */
inline constexpr const char* volumeSuffix = " %";
inline constexpr const char* semitonesSuffix = " st";

/** The pan text: the left side after "L ", the right side before " R". */
inline constexpr const char* panLeftPrefix = "L ";
inline constexpr const char* panRightSuffix = " R";

//==============================================================================
// The pitch menu: +12 down to -12 semitones, item id = semitones + 13.

inline constexpr int pitchMenuHighest = 12, pitchMenuLowest = -12;
inline constexpr int pitchMenuIdOffset = 13;
inline constexpr const char* pitchMenuItemFormat = "%+i st";

//==============================================================================
// Texts.

inline constexpr const char* addVoiceTooltip = "Add Harmony Voice";
inline constexpr const char* deleteVoiceTooltip = "Delete Harmony Voice";
inline constexpr const char* muteVoiceTooltip = "Mute Voice";
inline constexpr const char* soloVoiceTooltip = "Solo Voice";
inline constexpr const char* columnTitles[parameterCount] = { "Volume", "Pan", "Pitch", "Formants", "Phase" };

//==============================================================================
// The list's layout.

/** The header above the first row and the add button's row below the last. */
inline constexpr int headerHeight = 30;
inline constexpr int addRowHeight = 44;
/** From one row to the next. */
inline constexpr int rowPitch = 46;

inline constexpr int rowX = 40, rowHeight = 36, rowWidthLess = 52;
inline constexpr int listButtonX = 8, listButtonY = 38, listButtonSize = 22;

inline constexpr int labelY = 10, labelHeight = 18;
inline constexpr int labelX = 70, labelXAfterPitch = 86;
inline constexpr float labelFontHeight = 12.0f;
inline constexpr unsigned int labelColour = 0xffd2d2d2;

/** Share of the width the controls take, and the room kept for the small buttons. */
inline constexpr double controlsShare = 0.9;
inline constexpr int buttonsRoom = 84;

//==============================================================================
// A row's layout.

inline constexpr int muteX = 8, soloX = 32, toggleY = 8, toggleSize = 20;
inline constexpr int sliderY = 10, sliderHeight = 18;
inline constexpr int sliderX = 60, sliderXAfterPitch = 78;
inline constexpr int pitchSelectGap = 2, pitchSelectSize = 18;
inline constexpr int textBoxWidth = 50, textBoxHeight = 22;

//==============================================================================
// Colours. Backgrounds and frames are drawn adjusted by the brightness; the sliders' own
// colours and the texts are drawn as they are.

inline constexpr unsigned int listTopColour = 0xff323232, listBottomColour = 0xff282828;
inline constexpr unsigned int listOutlineColour = 0xff232323;
inline constexpr unsigned int rowTopColour = 0xff343434, rowBottomColour = 0xff2b2b2b;
inline constexpr unsigned int rowOutlineColour = 0xff232323;
inline constexpr float rowCorner = 5.0f;

inline constexpr unsigned int sliderTrackColour = 0xff232323;
inline constexpr unsigned int sliderThumbColour = 0xffc8c8c8;
inline constexpr unsigned int textBoxOutlineColour = 0xff242424;
inline constexpr unsigned int textBoxBackgroundColour = 0xff262626;
inline constexpr unsigned int textBoxHighlightColour = 0xff787878;
inline constexpr unsigned int textBoxCaretColour = 0xfff0f0f0;
/** The text boxes' text until their first value change. */
inline constexpr unsigned int textBoxFirstTextColour = 0xfff0f0f0;

/** The value colour at the middle of a range. */
inline constexpr unsigned int middleValueColour = 0xffd2d2d2;
/** Away from the middle: the far channel is 1.3 - x above it, x + 0.3 below it. */
inline constexpr float valueColourOffset = 0.3f;

} // namespace kaloret::harmonyvoiceconstants
