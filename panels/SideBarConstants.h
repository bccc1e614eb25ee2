#pragma once

#include <juce_core/juce_core.h>

/** The side bar's numbers, colours, texts and settings keys, copied exactly. */
namespace kaloret::sidebar
{

inline constexpr int width = 240;
/** Top of the beat row's band: below the time toggles alone, or below "Use DAW Tempo / Beat". */
inline constexpr int standaloneTop = 38, pluginTop = 72;
inline constexpr int rowHeight = 18, wideRowHeight = 20, optionRowStep = 26;

// Radio groups of the two toggle pairs.
inline constexpr int timeRadioGroup = 2001, pitchRadioGroup = 2002;

// Colours.
inline constexpr juce::uint32 textColour = 0xfff0f0f0;
inline constexpr juce::uint32 fieldOutline = 0xff242424, fieldEditingOutline = 0xff646464, fieldBackground = 0xff262626,
                              fieldHighlight = 0xff787878;
inline constexpr juce::uint32 sliderThumb = 0xffc8c8c8, sliderTrack = 0xff232323, sliderTextOutline = 0xff242424,
                              sliderTextBackground = 0xff262626, sliderTextHighlight = 0xff787878;
inline constexpr juce::uint32 gradientTop = 0xff353535, gradientBottom = 0xff313131;
inline constexpr juce::uint32 sectionFill = 0xff2f2f2f, sectionOutline = 0xff2c2c2c, frameOutline = 0xff202020;
inline constexpr float cornerSize = 5.0f, sectionCornerSize = 4.0f, sectionLineThickness = 0.8f;

// Fonts.
inline constexpr float titleFontHeight = 13.0f, rowLabelFontHeight = 12.5f;

// Sliders.
inline constexpr int sliderTextBoxWidth = 50, sliderTextBoxHeight = 22;
inline constexpr double brightnessMinimum = -50.0, brightnessMaximum = 50.0;

// Popups.
inline constexpr int popupReopenDelayMs = 300, popupBottomMargin = 20;
inline constexpr int sibilantDefaultItemWidth = 325, sibilantDefaultItemHeight = 22;

// Texts.
inline constexpr const char* alwaysTooltipId = "alwaysToolTip";
inline constexpr const char* logicTooltip = "Not available in Logic Pro";
inline constexpr const char* snapCycleTooltip = "Cycle control not available without ARA";
inline constexpr const char* sibilantsEditingTooltip =
    "Switches the Amplitude Control to edit the sibilants only (shift reverses the behavior)";
inline constexpr const char* mouseEnterFocusTooltip =
    "Let Kaloret take the keyboard focus when the mouse enters the Kaloret window";

/** The ten beat texts, ids 1 to 10 in the beat menu. */
inline const char* const beatTexts[] = { "2/4", "3/4", "4/4", "5/4", "2/2", "3/2", "4/2", "6/8", "9/8", "12/8" };

/** The grid box's items and ids, in list order. */
struct GridItem
{
    const char* text;
    int id;
};
inline constexpr GridItem gridItems[] = { { "1/1", 20 },   { "1/2", 30 },  { "1/2 T", 31 }, { "1/4", 1 },
                                          { "1/4 T", 11 }, { "1/8", 2 },   { "1/8 T", 12 }, { "1/16", 3 },
                                          { "1/16 T", 13 }, { "1/32", 4 }, { "1/32 T", 14 }, { "1/64", 5 },
                                          { "1/64 T", 15 } };

/** The view commands, their names, in registration order (32 only in plug-ins). */
struct ViewCommand
{
    int id;
    const char* name;
};
inline constexpr ViewCommand viewCommands[] = { { 23, "Show Time" },          { 24, "Show Beats" },
                                                { 25, "Show Chromatic Scale" }, { 26, "Show Scale" },
                                                { 28, "Show Formants" },      { 27, "Show Scale Colors" },
                                                { 29, "Show Tooltips" },      { 30, "Show Pitch Lines" },
                                                { 31, "Show Midi Reference" }, { 32, "Show Track Name" } };
inline constexpr int trackNameCommand = 32;

// Settings keys.
inline constexpr const char* guiBrightnessKey = "GuiBrightness";
inline constexpr const char* showTooltipsKey = "ShowTooltips";
inline constexpr const char* mouseEnterFocusKey = "MouseEnterKeyboardFocus";
inline constexpr const char* showScaleColorsKey = "ShowScaleColors";
inline constexpr const char* previewEditingSoundKey = "PreviewEditingSound";
inline constexpr const char* previewModeKey = "PreviewMode";
inline constexpr const char* autoCycleModeKey = "AutoCycleMode";
inline constexpr const char* previewEditingModeKey = "PreviewEditingMode";
inline constexpr const char* previewAutoCycleAddKey = "PreviewAutoCycleAdd";
inline constexpr const char* sibilantsEditingKey = "SibilantsEditingMode";
inline constexpr const char* showFormantsKey = "ShowFormants";
inline constexpr const char* scrollCursorKey = "ScrollCursor";
inline constexpr const char* followHostSelectionKey = "FollowHostSelection";
inline constexpr const char* followHostZoomKey = "FollowHostZoom";
inline constexpr const char* showTrackNameKey = "ShowTrackName";
inline constexpr const char* snapCycleKey = "SnapCycle";
inline constexpr const char* showPitchLinesKey = "ShowPitchLines";
inline constexpr const char* snapToSemitonesKey = "SnapToSemitones";
inline constexpr const char* drawSnapToSemitonesKey = "DrawSnapToSemitones";
inline constexpr const char* defaultNoSibilantsKey = "DefaultNoSibilantsPitchShifting";
inline constexpr const char* defaultReferenceKey = "DefaultReferenceFrequency";

/** The index of the vertical auto-zoom option "Follow Cursor". */
inline constexpr int followCursorZoomOption = 3;
/** The Pitch Drawing edit mode. */
inline constexpr int pitchDrawingMode = 2;

//==============================================================================
// Time, key and scale, main voice and MIDI reference sections.

// Project properties of a plug-in's host project.
inline constexpr const char* useHostTempoProperty = "UseHostTempo";
inline constexpr const char* tempoProperty = "BPM";
inline constexpr const char* beatProperty = "Beat";
inline constexpr const char* referenceProperty = "RefFreq";
inline constexpr const char* scaleNoteProperty = "ScaleNote";
inline constexpr const char* scaleProperty = "Scale";

/** The reference menu: store the shown value as default, use the default, and 430 to 450 Hz. */
inline constexpr int storeDefaultReferenceItem = 1, useDefaultReferenceItem = 2;
inline constexpr int firstReferenceMenuHz = 430, lastReferenceMenuHz = 450;
inline constexpr int defaultReferenceHz = 440;

/** Key and scale box ids: "-" is 1, a key its pitch class + 2 (+ 102 spelled with flats),
    a scale its index in the scale table + 2. */
inline constexpr int noScaleId = 1, firstKeyId = 2, firstFlatKeyId = 102, firstScaleId = 2;
inline constexpr const char* noScaleText = "-";
inline constexpr const char* setScaleTooltip = "Set Scale to Enable";

/** The double-click snap box. */
inline constexpr int snapPitchCenterId = 1, snapScaleId = 2, snapMidiReferenceId = 3;
inline constexpr const char* snapPitchCenterText = "Pitch Center";
inline constexpr const char* snapScaleText = "Scale";
inline constexpr const char* snapMidiReferenceText = "Midi Ref.";

/** One main-voice slider: range, step, initial value, decimals and suffix of its text. */
struct MainVoiceRow
{
    double minimum, maximum, step, initial;
    int decimals;
    const char* suffix;
};
/** Pitch, formants, volume and pan; the pan's text is its own ("L 30", "0", "30 R"). */
inline constexpr MainVoiceRow mainVoiceRows[] = { { -12.0, 12.0, 0.1, 0.0, 1, " st" },
                                                  { -12.0, 12.0, 0.1, 0.0, 1, " st" },
                                                  { 0.0, 100.0, 1.0, 100.0, 0, " %" },
                                                  { -100.0, 100.0, 1.0, 0.0, 0, "" } };
inline constexpr size_t mainVoicePanIndex = 3;

/** The MIDI reference's transposition, semitones. */
inline constexpr double transposeMinimum = -24.0, transposeMaximum = 24.0;
inline constexpr const char* midiTempoHostTooltip = "Disabled because of using DAW Beat/Tempo";
inline constexpr const char* midiReadError = "Could not read the midi file...";

/** The background file's chooser and the message of a file that cannot be read. */
inline constexpr const char* backgroundChooserTitle = "Open Background File...";
inline constexpr const char* backgroundFilePatterns = "*.aif;*.aiff;*.caf;*.m4a;*.flac;*.wav;*.ogg;*.mp3";
inline constexpr const char* backgroundReadError = "Could not read audio file...";

} // namespace kaloret::sidebar
