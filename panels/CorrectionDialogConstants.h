#pragma once

// The fixed numbers, texts, colours and settings keys of the automatic pitch and timing
// correction dialogs.

namespace kaloret::correctionconstants
{

//==============================================================================
// Both dialogs.

inline constexpr int dialogWidth = 290;
inline constexpr int pitchDialogHeight = 292;
inline constexpr int timingDialogHeight = 240;

/** The dialogs' place in the canvas's visible area: this far in from its top right. */
inline constexpr int dialogInset = 6;

inline constexpr const char* pitchTitle = "Automatic Pitch Correction";
inline constexpr const char* timingTitle = "Automatic Timing Correction";
inline constexpr const char* oneSelectedNoteSuffix = " - (1 Selected Note)";
inline constexpr const char* selectedNotesSuffix = " - (%i Selected Notes)";

inline constexpr const char* filterText = "Filter";
inline constexpr const char* filteredNotesPrefix = "Filtered Notes: ";
inline constexpr const char* maskText = "Mask Unaffected Notes";
inline constexpr const char* resetFilterText = "Reset Filter";
inline constexpr const char* cancelText = "Cancel";
inline constexpr const char* okText = "OK";

/** The commands whose keys in force apply and cancel a dialog. */
inline constexpr int okCommandId = 1285;
inline constexpr int cancelCommandId = 1286;

/** Labels: "Arial" at this height, their texts and the toggles' texts in this colour. */
inline constexpr float labelFontHeight = 12.0f;
inline constexpr unsigned int textColour = 0xfff0f0f0;

/** The sliders' colours. */
inline constexpr unsigned int sliderThumbColour = 0xffd2d2d2;
inline constexpr unsigned int sliderTrackColour = 0xff212121;
inline constexpr unsigned int valueBoxTextColour = 0xfff0f0f0;
inline constexpr unsigned int valueBoxOutlineColour = 0xff222222;
inline constexpr unsigned int valueBoxBackgroundColour = 0xff242424;
inline constexpr unsigned int valueBoxHighlightColour = 0xff787878;
inline constexpr unsigned int caretColour = 0xfff0f0f0;

/** The amount slider (percent) and the deviation range (percent). */
inline constexpr double amountMaximum = 100.0, amountStep = 1.0;
inline constexpr double rangeMaximum = 100.0, rangeStep = 1.0;
inline constexpr int amountBoxWidth = 50, valueBoxHeight = 22, rangeBoxWidth = 66;
inline constexpr const char* percentSuffix = " %";
inline constexpr const char* rangeBoxCharacters = "0123456789-";

/** The painted dialog: all colours drawn through the brightness rule. */
inline constexpr unsigned int backgroundColour = 0xff303030;
inline constexpr unsigned int filterAreaColour = 0xff2b2b2b;
inline constexpr unsigned int filterAreaOutlineColour = 0xff292929;
inline constexpr float filterAreaOutlineThickness = 0.8f;
inline constexpr float filterAreaCorner = 4.0f;
inline constexpr int filterAreaX = 13, filterAreaAbove = 6, filterAreaBelow = 8;
inline constexpr unsigned int borderColour = 0xff262626;

/** Rows are this high; the two push buttons are 60 x 20 at the bottom right. */
inline constexpr int rowHeight = 18;
inline constexpr int buttonWidth = 60, buttonHeight = 20;
inline constexpr int cancelFromRight = 142, okFromRight = 72;
inline constexpr int resetButtonFromRight = 95, resetButtonWidth = 75;

//==============================================================================
// The pitch dialog.

inline constexpr const char* pitchDeviationText = "Pitch Deviation";
inline constexpr const char* minNoteLengthText = "Min Note Length";
inline constexpr const char* snapToScaleText = "Snap To Scale";
inline constexpr const char* snapToMidiReferenceText = "Snap To Midi Reference";
inline constexpr double minLengthMaximum = 1.0, minLengthStep = 0.01;
inline constexpr const char* secondsSuffix = " sec";
inline constexpr int pitchButtonsFromBottom = 28;

/** A deviation in percent of half a semitone becomes semitones by this divisor. */
inline constexpr float pitchPercentPerSemitone = 200.0f;

inline constexpr const char* pitchMinKey = "AutoPitchCorrectMinThs";
inline constexpr const char* pitchMaxKey = "AutoPitchCorrectMaxThs";
inline constexpr const char* pitchLengthKey = "AutoPitchCorrectTimeThs";
inline constexpr const char* pitchMaskKey = "AutoPitchCorrectMaskUnaffected";

//==============================================================================
// The timing dialog.

inline constexpr const char* gridText = "Grid";
inline constexpr const char* useMidiOnsetsText = "Use Midi Onsets";
inline constexpr const char* timeDeviationText = "Time Deviation";
inline constexpr int timingButtonsFromBottom = 30;

inline constexpr const char* timingMinKey = "AutoTimeCorrectMinThs";
inline constexpr const char* timingMaxKey = "AutoTimeCorrectMaxThs";
inline constexpr const char* timingMaskKey = "AutoTimeCorrectMaskUnaffected";

/** The grid box's items in order, with their ids. */
struct GridItem
{
    const char* text;
    int id;
};

inline constexpr GridItem gridItems[] {
    { "1/1", 20 },  { "1/2", 30 },   { "1/2 T", 31 },  { "1/4", 1 },   { "1/4 T", 11 },
    { "1/8", 2 },   { "1/8 T", 12 }, { "1/16", 3 },    { "1/16 T", 13 }, { "1/32", 4 },
    { "1/32 T", 14 }, { "1/64", 5 }, { "1/64 T", 15 },
};

} // namespace kaloret::correctionconstants
