/*
 * Holds compile-time values only, with no functions and no includes, so layout, painting, menu and
 * settings code can share one set of numbers. Positions are in pixels and mostly relative: the
 * groups after the edit modes count from an anchor, the volume slider and side-bar button from the
 * right edge. A group's buttons and the plate painted behind them have separate numbers, so moving
 * a group means changing both. Menu item ids come back as popup results, where 0 means that
 * nothing was chosen, so the ids here start at 1.
 */
#pragma once

// The fixed numbers, texts, colours and settings keys of the control bar, its menus and
// popups, and the canvas's two floating bars (the pitch drawing bar and the harmony bar).

namespace kaloret::controlbarconstants
{

//==============================================================================
// Edit modes, as every part of the program numbers them.

inline constexpr int pitchAmplitudeMode = 0;
inline constexpr int timingMode = 1;
inline constexpr int pitchDrawingMode = 2;
inline constexpr int temporaryNoteMode = 3;
inline constexpr int notesPlusMinusMode = 4;
// The numbering leaves out 5, so a mode cannot serve directly as an index into the bar's
// six-element array of mode buttons: 6 would lie past its end.
inline constexpr int harmonyMode = 6;

//==============================================================================
// The control bar's places.

/** The controls lie in the top 50 px; a press there arms the window drag. */
inline constexpr int controlsHeight = 50;
/** The left offset without and with the menu button, and the host-transfer button's width. */
inline constexpr int offsetWithoutMenu = 12, offsetWithMenu = 30, hostTransferShift = 30;
inline constexpr int menuButtonX = 12, menuButtonY = 14, menuButtonSize = 24;
// The row is centred on y = 26: 14 + 24 / 2 here, 19 + 14 / 2 for the volume slider, 13 + 26 / 2
// for the side-bar button and 12 + 28 / 2 for the plates. A new height needs a matching y.
inline constexpr int transportY = 14, transportHeight = 24;
inline constexpr int stopX = 30, stopWidth = 30;
inline constexpr int rewindX = 59, rewindWidth = 35;
// The bounds overlap on both sides: rewind ends at 59 + 35 = 94, beyond 85, and play ends at 85 +
// 37 = 122, beyond forward's 116. JUCE offers a click to the frontmost sibling first, so the
// stacking order of these buttons matters.
inline constexpr int playX = 85, playY = 9, playWidth = 37, playHeight = 35;
inline constexpr int forwardX = 116, forwardWidth = 37;
inline constexpr int cycleX = 147, cycleWidth = 30;
// Starts just after the cycle button, which ends at 147 + 30 = 177. The anchors further right add
// hostTransferShift, equal to this width, to make room for it.
inline constexpr int hostTransferX = 178, hostTransferWidth = 30;
/** The edit-mode group's anchor (c = 354 + the host-transfer shift). */
inline constexpr int modeAnchor = 354;
inline constexpr int captionY = 15, captionHeight = 24;
inline constexpr int modeCaptionX = 210, modeCaptionWidth = 32;
inline constexpr int groupButtonY = 14, groupButtonHeight = 24;
// A step equal to the width leaves no gap between neighbours. Four steps back from modeAnchor give
// 354 - 4 * 28 = 242, which is also where the mode caption ends (210 + 32).
inline constexpr int modeButtonWidth = 28, modeButtonStep = 28;
inline constexpr int viewCaptionX = 56, viewCaptionWidth = 32;
// Relative to modeAnchor: without the shift the note view starts at 354 + 88 = 442, the line view
// at 470, and the pair ends at 498.
inline constexpr int noteViewX = 88, lineViewX = 116, viewButtonWidth = 28;
inline constexpr int notesCaptionX = 168, notesCaptionWidth = 36;
inline constexpr int notesButtonX = 202, notesButtonWidth = 27;
inline constexpr int editCaptionX = 248, editCaptionWidth = 32;
inline constexpr int historyButtonX = 279, historyButtonWidth = 26;
inline constexpr int bypassCaptionX = 328, bypassCaptionWidth = 40;
inline constexpr int bypassButtonX = 367, bypassButtonWidth = 26;
// Measured from the right edge: the slider covers the stretch from 180 to 60 px before it and the
// side-bar button that from 38 to 12 px, which leaves 22 px between them.
inline constexpr int volumeFromRight = 180, volumeY = 19, volumeWidth = 120, volumeHeight = 14;
inline constexpr int sideBarButtonFromRight = 38, sideBarButtonY = 13, sideBarButtonSize = 26;

/** The popup below the history button ends at least this far inside the document. */
inline constexpr int historyPopupRightMargin = 10;

//==============================================================================
// The control bar's painting: the group plates behind the controls (r = 40 + shift).

inline constexpr unsigned int barTopColour = 0xff373737;
// Colours are plain 0xAARRGGBB numbers, the order juce::Colour takes, so a leading ff is opaque.
inline constexpr unsigned int barBottomColour = 0xff2d2d2d;
inline constexpr unsigned int groupPlateColour = 0xff2e2e2e;
inline constexpr float groupPlateCorner = 6.0f;
inline constexpr int groupPlateY = 12, groupPlateHeight = 28;
// The plates count from here, not from modeAnchor. The view plate runs from 40 + 400 = 440 to 500,
// 2 px beyond its buttons on either side. If one anchor changes, the other has to follow, or the
// plates slip out from behind the buttons.
inline constexpr int plateAnchor = 40;
// The second width is larger by the 30 px of the host-transfer button: the plate ends at 26 + 156
// = 182, 5 px after the cycle button, or at 212, 4 px after the host-transfer button.
inline constexpr int transportPlateX = 26, transportPlateWidth = 156, transportPlateWidthWithTransfer = 186;
// From 40 + 200 = 240 to 384, which frames five buttons of 28 px with 2 px to spare at each end.
inline constexpr int modesPlateX = 200, modesPlateWidth = 144;
inline constexpr int viewPlateX = 400, viewPlateWidth = 60;
inline constexpr int notesPlateX = 516, notesPlateWidth = 28;
inline constexpr int historyPlateX = 592, historyPlateWidth = 28;
inline constexpr int bypassPlateX = 680, bypassPlateWidth = 28;

/** The captions: "Arial" 10.5 with wider kerning, right-justified, drawn as written. */
inline constexpr float captionFontHeight = 10.5f, captionKerning = 0.07f;
inline constexpr unsigned int captionColour = 0xffd2d2d2;
// ControlBar has label members with the same names as these captions. Inside its methods the
// unqualified name means the label, so the text needs the namespace in front.
inline constexpr const char* modeCaption = "Mode";
inline constexpr const char* viewCaption = "View";
inline constexpr const char* notesCaption = "Notes";
inline constexpr const char* editCaption = "Edit";
inline constexpr const char* bypassCaption = "Bypass";

//==============================================================================
// Tooltips.

inline constexpr const char* stopTooltip = "Stop";
inline constexpr const char* rewindTooltip = "Rewind";
inline constexpr const char* playTooltip = "Play/Pause";
inline constexpr const char* forwardTooltip = "Forward";
inline constexpr const char* cycleTooltip = "Cycle On/Off";
inline constexpr const char* transportUnavailableTooltip = "Transport controls not available without ARA";
/** A component ID holding this shows its tooltip even while tooltips are off. */
inline constexpr const char* alwaysTooltipId = "alwaysToolTip";
inline constexpr const char* hostTransferTooltip = "Host Transfer (Recording)";
inline constexpr const char* pitchAmplitudeTooltip = "Pitch / Amplitude Mode";
inline constexpr const char* timingTooltip = "Timing Mode";
inline constexpr const char* pitchDrawingTooltip = "Pitch Drawing Mode";
inline constexpr const char* temporaryNoteTooltip = "Temporary Note Mode";
inline constexpr const char* harmonyTooltip = "Harmony Mode";
inline constexpr const char* noteViewTooltip = "Note View";
inline constexpr const char* lineViewTooltip = "Pitch Track View (right-click for options)";
inline constexpr const char* notesPlusMinusTooltip = "Notes +/- Mode";
inline constexpr const char* historyTooltip = "Undo/Redo History";
inline constexpr const char* bypassTooltip = "Bypass (right-click for options)";
inline constexpr const char* volumeTooltip = "Volume Meter/Control";
inline constexpr const char* sideBarTooltip = "Show SideBar (Options)";

/** The two view toggles keep exactly one on. */
inline constexpr int viewRadioGroup = 1001;

//==============================================================================
// The volume slider.

inline constexpr double volumeMaximum = 1.2, volumeDefault = 1.0;

//==============================================================================
// The note overlay transparency item of the bypass options.

inline constexpr int transparencyItemWidth = 240, transparencyItemHeight = 42;
// The label takes the upper 18 px and the slider the next 18, which leaves 6 of the item's 42 px
// free at the bottom.
inline constexpr const char* transparencyLabelText = "Note Overlay Transparency";
inline constexpr float transparencyLabelFontHeight = 13.0f;
inline constexpr unsigned int transparencyLabelColour = 0xfff0f0f0;
inline constexpr int transparencyLabelX = 4, transparencyLabelY = 0, transparencyLabelWidth = 234, transparencyLabelHeight = 18;
inline constexpr int transparencySliderX = 2, transparencySliderY = 18, transparencySliderWidth = 231, transparencySliderHeight = 18;
// Percentages in whole steps. The limits stop short of 0 and 100, so neither a fully opaque nor a
// fully invisible overlay lies in the range.
inline constexpr double transparencyMinimum = 10.0, transparencyMaximum = 90.0, transparencyInterval = 1.0;
inline constexpr int transparencyTextBoxWidth = 42, transparencyTextBoxHeight = 16;
inline constexpr const char* transparencySuffix = " %";
inline constexpr unsigned int transparencyThumbColour = 0xffc8c8c8;
inline constexpr unsigned int transparencyTrackColour = 0xff1c1c1c;
inline constexpr unsigned int transparencyBackgroundColour = 0xff1c1c1c;
inline constexpr unsigned int transparencyTextColour = 0xfff0f0f0;
inline constexpr unsigned int transparencyTextOutlineColour = 0xff202020;
inline constexpr unsigned int transparencyTextBackgroundColour = 0xff1e1e1e;
inline constexpr unsigned int transparencyTextHighlightColour = 0xff787878;
inline constexpr unsigned int transparencyCaretColour = 0xfffafafa;

//==============================================================================
// The line-mode menu.

inline constexpr int colourRelativeToNoteItem = 1, colourRelativeToPitchItem = 2;
inline constexpr const char* colourRelativeToNoteText = "Color relative to Note";
inline constexpr const char* colourRelativeToPitchText = "Color relative to Pitch";

//==============================================================================
// The bypass options.

inline constexpr int applyToAllItem = 1;
// Shares its name with the bar's component member, so ControlBar's methods must qualify it to get
// the id.
inline constexpr int transparencyItem = 2;
// Ids differ across both submenus because the popup returns just the number, not the submenu it
// came from: "Notes" stands in both, and 11 and 21 tell them apart.
inline constexpr int pitchOverlayNotesItem = 11, pitchOverlayPitchTrackItem = 12, pitchOverlayBothItem = 13;
// Lies in the same tens as the overlays without being one: 14 - 10 = 4 matches none of the
// overlays 1 to 3, so this id must be told apart before the base is subtracted. The same holds for
// 23 below.
inline constexpr int hideActualPitchTrackItem = 14;
// Less the base of 20 these give 1 and 2, the values the timing submenu compares for its ticks.
inline constexpr int timingOverlayNotesItem = 21, timingOverlayMarkersItem = 22;
inline constexpr int hideActualTimingMarkersItem = 23;
/** A pitch-modes item's overlay is its id minus this, a timing item's likewise. */
inline constexpr int pitchOverlayItemBase = 10, timingOverlayItemBase = 20;

inline constexpr const char* applyToAllText = "Apply Bypass State To All Tracks";
inline constexpr const char* pitchOverlayMenuText = "Pitch/Amplitude Modes Overlay";
inline constexpr const char* pitchOverlayNotesText = "Notes";
inline constexpr const char* pitchOverlayPitchTrackText = "Pitch Track";
inline constexpr const char* pitchOverlayBothText = "Notes + Pitch-Track";
inline constexpr const char* hideActualPitchTrackText = "Hide Actual Pitch-Track";
inline constexpr const char* timingOverlayMenuText = "Timing Mode Overlay";
inline constexpr const char* timingOverlayNotesText = "Notes";
inline constexpr const char* timingOverlayMarkersText = "Notes + Timing-Markers";
inline constexpr const char* hideActualTimingMarkersText = "Hide Actual Timing-Markers";

// Values are stored under these exact strings; after a rename, a value saved under the old key is
// no longer found.
inline constexpr const char* bypassAllTracksKey = "BypassAllTracks";
inline constexpr const char* bypassPitchModesOverlayKey = "BypassPitchModesOverlay";
inline constexpr const char* bypassPitchModesHideActualPitchTrackKey = "BypassPitchModesHideActualPitchTrack";
inline constexpr const char* bypassTimingModeOverlayKey = "BypassTimingModeOverlay";
inline constexpr const char* bypassTimingModeHideActualTimingMarkersKey = "BypassTimingModeHideActualTimingMarkers";
inline constexpr const char* bypassOverlayTransparencyKey = "BypassOverlayTransparency";

//==============================================================================
// The vertical-zoom options.

inline constexpr int zoomOptionsItemId = 1;
inline constexpr int zoomOptionsLabelX = 8, zoomOptionsLabelY = 8, zoomOptionsLabelWidth = 170, zoomOptionsLabelHeight = 18;
// Option n, counted from 0, starts at 28 + 20 * n, so option 4 starts at 108. The step exceeds the
// option height by 2 px, which is the gap between rows.
inline constexpr int zoomOptionsFirstY = 28, zoomOptionsStep = 20;
inline constexpr int zoomOptionX = 22, zoomOptionWidth = 170, zoomOptionHeight = 18;
inline constexpr int zoomOptionsWidth = 195, zoomOptionsBottomMargin = 8;
/** The positions of the options that only some documents list. */
inline constexpr int trackSwitcherOption = 1, followHostZoomOption = 4;

//==============================================================================
// The pitch drawing bar.

inline constexpr int timingLeftX = 2, timingRightX = 28, timingToggleY = 2, timingToggleWidth = 26, timingToggleHeight = 24;
// The tools cover x = 2 to 56 and the timing toggles x = 2 to 54, so the two pairs cannot be
// visible together without overlapping.
inline constexpr int sineToolX = 2, penToolX = 29, toolY = 3, toolWidth = 27, toolHeight = 24;
inline constexpr int discardX = 61, confirmX = 85, editButtonY = 5, editButtonSize = 20;
// The groups differ so that choosing a tool leaves the timing choice alone. 1001 is also
// viewRadioGroup, which does no harm between different parents, since JUCE applies a radio group
// among siblings only.
inline constexpr int timingRadioGroup = 1001, toolRadioGroup = 1002;
inline constexpr unsigned int floatingBarColour = 0xff2c2c2c;
inline constexpr unsigned int floatingBarOutlineColour = 0xff242424;
inline constexpr float floatingBarCorner = 6.0f;
inline constexpr const char* confirmTooltip = "Make changes permanent";
inline constexpr const char* discardTooltip = "Discard changes";
inline constexpr const char* sineToolTooltip = "Pitch Drawing - Sine Mode";
inline constexpr const char* penToolTooltip = "Pitch Drawing - Pen Mode";
inline constexpr const char* freeDrawEditModeKey = "FreeDrawEditMode";
inline constexpr int sineTool = 1, penTool = 2;

//==============================================================================
// The harmony timeline bar.

inline constexpr int harmonyClearX = 3, harmonySubtractX = 24, harmonyAddX = 45, harmonyExpandX = 66;
// With x = 3, 24, 45 and 66, buttons of 18 px stand 3 px apart, the same distance as from the left
// and top edges.
inline constexpr int harmonyButtonY = 3, harmonyButtonSize = 18;
inline constexpr int harmonyRadioGroup = 4001;
// The alpha e6 is 230 of 255, about 90 %, so the canvas shows through slightly.
inline constexpr unsigned int harmonyBarColour = 0xe6282828;
inline constexpr unsigned int harmonyBarOutlineColour = 0xff232323;
inline constexpr float harmonyBarCorner = 4.0f;
inline constexpr const char* harmonySubtractTooltip = "Subtract from Harmony Timeline with mouse dragging";
inline constexpr const char* harmonyAddTooltip = "Add to Harmony Timeline with mouse dragging";
inline constexpr const char* harmonyClearTooltip = "Clear Harmony Timeline";
inline constexpr const char* harmonyExpandTooltip = "Expand Harmony Timeline on the Arrangement";

} // namespace kaloret::controlbarconstants
