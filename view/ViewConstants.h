#pragma once

// The editor view's fixed numbers, texts and colours: the document's layout, the canvas's
// geometry, zoom and controls, and the settings keys they read and write.

namespace kaloret::viewconstants
{

//==============================================================================
// The document component.

/** The size a document is built with, before its owner lays it out. */
inline constexpr int documentWidth = 1000;
inline constexpr int documentHeight = 600;

/** The document's background, drawn adjusted by the brightness. */
inline constexpr unsigned int documentBackgroundColour = 0xff2e2e2e;

/** The control bar along the top. */
inline constexpr int controlBarHeight = 90;

/** The side bar at the right: its width, where its viewport starts, and the least height of
    its content by kind of document. */
inline constexpr int sideBarWidth = 240;
inline constexpr int sideBarTop = 50;
inline constexpr int sideBarMinimumHeightStandalone = 1270;
inline constexpr int sideBarMinimumHeightPlugin = 1264;
inline constexpr int sideBarMinimumHeightHostTrack = 1258;
inline constexpr int sideBarMinimumHeightHostTrackAaxOrLuna = 1284;

/** Where the upper and lower areas start. */
inline constexpr int areasTop = 84;

/** The vertical layout's items: the upper area, the resizer bar and the lower area. */
inline constexpr double upperAreaMinimum = 200.0, upperAreaMaximum = 8000.0, upperAreaPreferred = 400.0;
inline constexpr double resizerBarSize = 4.0;
inline constexpr double lowerAreaMinimum = 56.0, lowerAreaMaximum = 8000.0, lowerAreaPreferred = 300.0;

/** The width of the pitch ruler left of the canvas and of the frequency ruler left of the
    overtone view. */
inline constexpr int rulerWidth = 36;

/** The time ruler: its top, its height, and what it leaves of the width at the right. */
inline constexpr int timeBarTop = 50;
inline constexpr int timeBarHeight = 34;
inline constexpr int timeBarRightMargin = 46;

/** The overview strip: its share of the document's height, kept within the limits, and where
    the overview sits in its strip: inset from the left and top, and narrower and lower than
    the strip by these amounts. */
inline constexpr double overviewHeightShare = 0.13;
inline constexpr int overviewMinimumHeight = 90;
inline constexpr int overviewMaximumHeight = 160;
inline constexpr int overviewInset = 5;
inline constexpr int overviewWidthReduction = 15;
inline constexpr int overviewHeightReduction = 10;

/** The thickness of the viewports' scroll bars, and their thumbs' colour and opacity. */
inline constexpr int scrollBarThickness = 10;
inline constexpr unsigned int scrollBarThumbColour = 0xffaaaaaa;
inline constexpr float scrollBarThumbAlpha = 0.9f;

/** Settings keys of the areas the document shows. */
inline constexpr const char* showOverviewKey = "ShowOverview";
inline constexpr const char* showSidebarKey = "ShowSidebar";

/** The edit mode in which the harmony voices show under the canvas. */
inline constexpr int harmonyEditMode = 6;

//==============================================================================
// The canvas: pitch range and the scales it starts with.

/** Pitches at the bottom and top edges, semitones. */
inline constexpr int minPitch = 30;
inline constexpr int maxPitch = 90;
inline constexpr int pitchSpan = maxPitch - minPitch;

inline constexpr float initialMinPixelsPerSemitone = 16.0f;
inline constexpr float maxPixelsPerSemitone = 120.0f;
inline constexpr float initialPixelsPerSemitone = 35.0f;
inline constexpr float initialMinPixelsPerSecond = 50.0f;
inline constexpr float maxPixelsPerSecond = 1000.0f;
inline constexpr float initialPixelsPerSecond = 300.0f;

/** The least scale either zoom may reach: the canvas never shrinks to nothing, and times
    and pitches can always be read back from pixels. */
inline constexpr float minimumScaleFloor = 1.0f;

/** The time line of an empty document, the end's share and its limit, and the margin
    after the last clip, seconds. */
inline constexpr float emptyTimelineLength = 60.0f;
inline constexpr double timelineEndShare = 0.1;
inline constexpr double timelineEndLimit = 5.0;
inline constexpr float timelineEndMargin = 0.3f;

inline constexpr float initialNoteAmplitudeScale = 80.0f;
inline constexpr float initialAmplitudeCurveScale = 230.0f;
inline constexpr float noteButtonSize = 20.0f;
inline constexpr float handleBandHeight = 14.0f;
inline constexpr float handleGap = 10.0f;

/** The amplitude curve: the share of the visible height, and the loudest frame's share of
    that, above the amplitude that counts as silence. */
inline constexpr float amplitudeCurveHeightShare = 0.45f;
inline constexpr float amplitudeCurveLoudestShare = 0.8f;
inline constexpr float amplitudeCurveQuietLimit = 0.05f;

/** The amplitude slider's mapping: (2 a / 1000 + offset) pixels per semitone. */
inline constexpr double amplitudeZoomOffset = 0.35;

//==============================================================================
// The canvas's zoom sliders and controls.

inline constexpr double zoomSliderMaximum = 1000.0;
inline constexpr double verticalZoomInterval = 0.01;
inline constexpr double horizontalZoomInterval = 0.001;
inline constexpr double amplitudeZoomInterval = 0.1;

inline constexpr double verticalZoomStartStandalone = 350.0, verticalZoomStartPlugin = 250.0;
inline constexpr double horizontalZoomStartStandalone = 450.0, horizontalZoomStartPlugin = 350.0;
inline constexpr double amplitudeZoomStart = 500.0;

inline constexpr double overtoneMagMaximum = 100.0;
inline constexpr double crossFaderLimit = 100.0;

inline constexpr const char* verticalZoomTooltip = "Vertical Zoom (Pitch)\n(Mouse wheel for fine tuning)";
inline constexpr const char* horizontalZoomTooltip = "Horizontal Zoom (Time)\n(Mouse wheel for fine tuning)";
inline constexpr const char* amplitudeZoomTooltip = "Amplitude Zoom\n(Mouse wheel for fine tuning)";
inline constexpr const char* verticalAutoZoomTooltip = "Vertical zoom depending on visible notes (right-click for options)";
inline constexpr const char* autoPitchCorrectTooltip = "Auto Pitch Correction";
inline constexpr const char* autoTimeCorrectTooltip = "Auto Timing Correction";
inline constexpr const char* trackChooserTooltip = "Track Switcher";
inline constexpr const char* overviewTooltip = "Show Overview";
inline constexpr const char* clipOrderTooltip
    = "Change Clip Order (Seeing this button means that you have overlapping clips on this track)";

/** Colours the canvas gives its slider looks. */
inline constexpr unsigned int magZoomThumbColour = 0xffb4b4b4;
inline constexpr unsigned int magZoomBackgroundColour = 0xff1e1e1e;
inline constexpr unsigned int magZoomTrackColour = 0xff1e1e1e;
inline constexpr unsigned int overtoneMagThumbColour = 0xffaaaaaa;
inline constexpr unsigned int overtoneMagBackgroundColour = 0xff141414;
inline constexpr unsigned int overtoneMagTrackColour = 0xff191414;
inline constexpr unsigned int crossFaderThumbColour = 0xffaaaaaa;
inline constexpr unsigned int crossFaderBackgroundColour = 0xff141414;

/** The lasso's fill and outline. */
inline constexpr unsigned int lassoFillColour = 0xff323232;
inline constexpr float lassoFillAlpha = 0.2f;
inline constexpr unsigned int lassoOutlineColour = 0xffe6e6e6;

/** The first harmony row and its colour. */
inline constexpr unsigned int firstHarmonyColour = 0xffc83c46;

/** The points of the window that shades the notes. */
inline constexpr int noteShadingWindowSize = 48;

/** The height of the live value label's "Arial" (with the program's extra kerning). */
inline constexpr float valueLabelFontHeight = 13.5f;

/** The vertical auto-zoom options: the label, its font and colour, and the option toggles in
    the order of their indices. */
inline constexpr const char* autoZoomOptionsLabelText = "Vertical Auto Zoom on:";
inline constexpr float autoZoomOptionsLabelFontHeight = 13.5f;
inline constexpr unsigned int autoZoomOptionsLabelColour = 0xfff0f0f0;
inline constexpr int autoZoomOptionCount = 8;
inline constexpr const char* autoZoomOptionTexts[autoZoomOptionCount] = {
    "Overview", "TrackSwitcher", "Switch Tracks Via Key", "Follow Cursor",
    "Follow Host Zoom", "Left/Right Keys", "Resize Window", "Shift + Scroll"
};

/** Indices of the options that the canvas itself acts on. */
inline constexpr int followCursorOption = 3;
inline constexpr int shiftScrollOption = 7;

//==============================================================================
// Places of the canvas's controls in its visible area (left, top, width, height), from the
// right (R) and bottom (B) edges or the left (L) and top (T) ones.

inline constexpr int correctionButtonFromRight = 30, correctionButtonTop = 6, correctionButtonSize = 22;
inline constexpr int horizontalZoomFromRight = 189, horizontalZoomFromBottom = 28;
inline constexpr int horizontalZoomWidth = 145, horizontalZoomHeight = 20;
inline constexpr int verticalZoomFromRight = 32, verticalZoomFromBottom = 170;
inline constexpr int verticalZoomWidth = 20, verticalZoomHeight = 100;
inline constexpr int amplitudeZoomFromRight = 32, amplitudeZoomFromBottom = 250;
inline constexpr int amplitudeZoomWidth = 20, amplitudeZoomHeight = 70;
inline constexpr int overtoneMagLeft = 50, overtoneMagTop = 7, overtoneMagWidth = 120, overtoneMagHeight = 18;
inline constexpr int verticalAutoZoomFromRight = 34, verticalAutoZoomFromBottom = 61;
inline constexpr int verticalAutoZoomWidth = 24, verticalAutoZoomHeight = 22;
inline constexpr int crossFaderFromRightPitchMode = 190, crossFaderFromRight = 160;
inline constexpr int crossFaderTopHarmonyMode = 27, crossFaderTop = 7;
inline constexpr int crossFaderWidth = 150, crossFaderHeight = 20;
inline constexpr int clipOrderHalfWidth = 50, clipOrderFromBottom = 28, clipOrderWidth = 100, clipOrderHeight = 18;
inline constexpr int overviewButtonFromRight = 34, overviewButtonFromBottom = 30;
inline constexpr int overviewButtonWidth = 24, overviewButtonHeight = 22;
inline constexpr int trackChooserLeft = 6, trackChooserTopHarmonyMode = 26, trackChooserTop = 6, trackChooserSize = 22;
inline constexpr int correctionPanelMargin = 6;

/** The mode bars at the top of the visible area. */
inline constexpr int drawingBarWidth = 110, drawingBarHeight = 30, drawingBarHalfWidth = 55;
inline constexpr int timingBarWidth = 56, timingBarHeight = 28, timingBarHalfWidth = 28;
inline constexpr int modeBarTop = 10;
inline constexpr int harmonyBarWidth = 86, harmonyBarHeight = 24, harmonyBarOffset = 59, harmonyBarTop = 28;

//==============================================================================
// Zoom and scrolling.

/** Margins around the visible pitches when zooming to them, semitones. */
inline constexpr float autoZoomTopMargin = 1.6f;
inline constexpr float autoZoomBottomMargin = 0.8f;
inline constexpr float noteZoomPitchMargin = 1.0f;

/** The share of a note range left free at each end when zooming to notes. */
inline constexpr double noteZoomTimeMargin = 0.07;

/** Wheel zoom: slider steps per unit of wheel movement with alt (pitch) and ctrl (time). */
inline constexpr double wheelPitchZoomStep = 350.0;
inline constexpr double wheelTimeZoomStep = 200.0;

/** The keyboard zoom animation: its steps, the timer period and the factors per step. */
inline constexpr int zoomAnimationSteps = 10;
inline constexpr int zoomAnimationIntervalMs = 6;
inline constexpr double timeZoomInFactor = 1.015, timeZoomOutFactor = 0.985;
inline constexpr double pitchZoomInFactor = 1.04, pitchZoomOutFactor = 0.96;

/** The id of the canvas timer that runs the zoom animation. */
inline constexpr int zoomAnimationTimerId = 4;

/** The cursors' repaints: the canvas repaints whole within this time after it moved; the
    play cursor's strip reaches this far beyond the cursor; the preview's notes are
    repainted grown by this much. */
inline constexpr double wholeRepaintAfterMoveMs = 100.0;
inline constexpr int playCursorStripExtra = 30;
inline constexpr int previewRepaintGrowth = 8;

/** The amplitude fit: boxes at least this high count, and the mean becomes this share of a
    semitone row. */
inline constexpr int amplitudeFitMinimumBoxHeight = 6;
inline constexpr float amplitudeFitRowShare = 0.75f;

//==============================================================================
// Settings keys the canvas reads.

inline constexpr const char* verticalAutoZoomKey = "VerticalAutoZoom";
inline constexpr const char* doubleClickPreviewSoundKey = "DoubleClickPreviewSound";
inline constexpr const char* timingModeHidePitchTrackKey = "TimingModeHidePitchTrack";
inline constexpr const char* timingModeNoNoteColorsKey = "TimingModeNoNoteColors";
inline constexpr const char* drawingSineModeShowOriginalPitchTrackKey = "DrawingSineModeShowOriginalPitchTrack";
inline constexpr const char* followCursorForwardOnlyKey = "FollowCursorForwardOnly";
inline constexpr const char* zoomToMousePositionKey = "ZoomToMousePosition";

//==============================================================================
// Note boxes, handles, preview ranges and the tempo grid.

/** A range end within this many seconds of a grid line snaps to that line. */
inline constexpr float gridSnapTolerance = 0.03f;

/** Preview margins of the negative counts -1 and -2, seconds; other negative counts c give
    (-c - 2) s. */
inline constexpr float previewMarginOne = 0.25f, previewMarginTwo = 0.5f;
/** A frame is silent for preview trimming below this amplitude when it is not voiced; a
    silent run must last longer than this many seconds. */
inline constexpr float previewSilenceAmplitude = 0.01f;
inline constexpr float previewSilenceRun = 0.3f;

/** The amplitude every note box adds to its loudest frame, and its least loudness. */
inline constexpr float noteBoxAmplitudePad = 0.01f;

/** The buttons below a hovered note: their distance from the note's bottom edge in the full
    and the compact layout, and the gap between two of them. */
inline constexpr float noteButtonsOffsetFull = 28.0f, noteButtonsOffsetCompact = 14.0f;
inline constexpr float noteButtonGap = 2.0f;

/** Preview-range defaults: preview mode, auto-cycle mode, editing-preview mode and the two
    counts. */
inline constexpr int defaultPreviewMode = 1, defaultAutoCycleMode = 0, defaultEditingPreviewMode = 1;
inline constexpr int defaultPreviewFirstCount = 1, defaultPreviewSecondCount = -2;

/** The shade outside the highlighted range, and the hover line. */
inline constexpr unsigned int timeHighlightShadeColour = 0xff191919;
inline constexpr int timeHighlightShadeAlpha = 92;
inline constexpr unsigned int hoverTimeLineColour = 0xff1e1e1e;

//==============================================================================
// Hover, gestures and selection.

/** The panel's single-shot timers: the delayed click selection, and the pointer resting on
    the Auto Cycle or the Preview Sound button; their delays in ms. */
inline constexpr int delayedClickTimerId = 0, autoCycleHoverTimerId = 1, previewHoverTimerId = 2;
inline constexpr int delayedClickMs = 500, buttonHoverMs = 200;
/** Drag steps this soon after the press are ignored, ms. */
inline constexpr int dragStartDelayMs = 30;
/** A click selects only when it lasted less than this, ms, and moved less than this, px. */
inline constexpr int clickMaximumMs = 800;
inline constexpr float clickMaximumMove = 0.5f;
/** Drag events keep coming at this interval while the pointer rests, ms. */
inline constexpr int dragRepeatMs = 100;
/** The viewport scrolls by at most this much per drag step while the pointer is outside it. */
inline constexpr int dragAutoScrollStep = 20;

/** A hovered note's area reaches this far below it for the pointer, px; an unhovered note's
    zone this far above and below its box. */
inline constexpr int hoverAreaReachBelow = 30;
inline constexpr int noteZoneAbove = 34, noteZoneBelow = 68;
/** Timing mode: a boundary is hovered within this many pixels. */
inline constexpr int boundaryReach = 7;

/** Handle drags: Fine Pitch moves a tenth of the pixel-per-semitone rate, the level handles
    take 30 px per dB, the vibrato 15 times the drag's share of the panel height. */
inline constexpr float finePitchDivisor = 10.0f, decibelsPixels = 30.0f, vibratoRate = 15.0f;

/** The delayed preview start, ms. */
inline constexpr int previewStartDelayMs = 300;

// The rulers around the canvas, the overview with its play head, and the overtone view.

/** The time ruler's fonts: bar numbers (drawn bold), beat numbers and minutes and seconds. */
inline constexpr float timeBarBarFontHeight = 13.0f;
inline constexpr float timeBarBeatFontHeight = 10.5f;
inline constexpr float timeBarTimeFontHeight = 12.5f;
inline constexpr float timeBarFontKerning = 0.04f;

/** The time ruler's background bands (top, then bottom; gradient from, to over 9 px), its
    frame and line colour, and the labels' colours. */
inline constexpr unsigned int timeBarUpperBandTop = 0xff323232, timeBarUpperBandBottom = 0xff353535;
inline constexpr unsigned int timeBarLowerBandTop = 0xff303030, timeBarLowerBandBottom = 0xff323232;
inline constexpr float timeBarBandSplit = 18.0f, timeBarGradientLength = 9.0f;
inline constexpr unsigned int rulerLineColour = 0xff212121;
inline constexpr unsigned int timeBarBeatLabelColour = 0xffdcdcdc;
inline constexpr unsigned int timeBarTimeLabelColour = 0xffebebeb;

/** The cycle's fill (a gradient over 9 px), its height when on and off, and its top with the
    cycle above or below the labels. */
inline constexpr unsigned int cycleFillTop = 0x59fafafa, cycleFillBottom = 0x59e6e6e6;
inline constexpr float cycleHeightOn = 12.0f, cycleHeightOff = 3.0f;
inline constexpr float cycleTopAbove = 2.5f, cycleTopBelow = 19.5f;

/** The shading between processing regions (alpha of 255) and the regions' edge lines. */
inline constexpr unsigned int processingGapColour = 0xff191919;
inline constexpr int processingGapAlpha = 76;
inline constexpr unsigned int processingEdgeColour = 0xcce6e6e6;

/** The cycle: the shortest cycle a drag draws, the shortest it keeps, and how near an edge
    the pointer grabs it, pixels. */
inline constexpr float shortestCycle = 0.1f;
inline constexpr float shortestKeptCycle = 0.09f;
inline constexpr float cycleEdgeGrab = 5.0f;
/** "No cycle": the cycle range of a time bar before one is drawn. */
inline constexpr float noCycle = -1000.0f;
/** A cycle ahead of the running play position by up to this many seconds leaves it playing. */
inline constexpr float cycleLookAhead = 8.0f;
/** The time ruler's drag auto-scroll: repeat interval, ms, and the most pixels per step. */
inline constexpr int timeBarDragRepeatMs = 100;
inline constexpr int timeBarAutoScrollStep = 20;

inline constexpr const char* cycleAreaTooltip = "Cycle Area";
inline constexpr const char* timeBarTooltip = "Time Bar (Left-Click sets Marker)";
inline constexpr const char* cycleAboveTimeRulerKey = "CycleAboveTimeRuler";

/** The pitch ruler: its gradient, the dragged row's fill, the labels' colours, and the fonts'
    heights (the large one above this many pixels per semitone). */
inline constexpr unsigned int noteBarGradientLeft = 0xff2d2d2d, noteBarGradientRight = 0xff323232;
inline constexpr float rulerGradientShare = 0.4f;
inline constexpr unsigned int noteBarDraggedRowColour = 0xb2646464;
inline constexpr unsigned int noteBarLabelColour = 0xfff0f0f0, noteBarOutOfScaleColour = 0xbf828282;
inline constexpr float noteBarSmallFontHeight = 11.0f, noteBarLargeFontHeight = 13.0f;
inline constexpr float noteBarLargeFontAbove = 20.0f;
inline constexpr float noteBarFontKerning = 0.05f;
inline constexpr float rulerEdgeLineWidth = 1.8f;

/** The pitch labels' settings keys. */
inline constexpr const char* chromaticPitchLabelsKey = "ChromaticPitchLabels";
inline constexpr const char* scalePitchLabelsKey = "ScalePitchLabels";
inline constexpr const char* latinPitchLabelsKey = "LatinPitchLabels";

/** The frequency ruler: its gradient, its labels' font, colour and text, and its lines. */
inline constexpr unsigned int frequencyBarGradientLeft = 0xff282828, frequencyBarGradientRight = 0xff2d2d2d;
inline constexpr float frequencyBarFontHeight = 10.5f, frequencyBarFontKerning = 0.08f;
inline constexpr unsigned int frequencyBarLabelColour = 0xffb4b4b4;
inline constexpr unsigned int frequencyBarLineColour = 0xff6e6e6e;
inline constexpr const char* frequencyLabelFormat = "%i kHz";

/** The overtone view's height, and the frequencies it shows until something says otherwise:
    the bottom edge and the span up to the top edge, Hz. */
inline constexpr int overtonePanelHeight = 400;
inline constexpr float overtoneLowestFrequency = 0.0f;
inline constexpr float overtoneFrequencySpan = 8000.0f;

/** The overview: analysis frames per second, the envelope's smoothing kernel, the colours,
    the frame's look and the play head. */
inline constexpr double overviewFramesPerSecond = 44100.0 / 256.0;
inline constexpr int overviewKernelSize = 7;
inline constexpr float overviewKernelCutoff = 0.3f;
inline constexpr unsigned int overviewEnvelopeColour = 0xff55555a;
inline constexpr unsigned int overviewRecordingColour = 0xff3e3e3e, overviewChooserRecordingColour = 0xff4b4b4b;
/** Above this host rate a recording's level value covers 512 samples, else 256. */
inline constexpr double overviewHighRecordingRate = 60000.0;
inline constexpr unsigned int overviewMonochromeNoteColour = 0xffc8c8c8, overviewHiddenMonochromeNoteColour = 0x33c8c8c8;
inline constexpr float overviewMaskedMonochromeNoteBrightness = 0.2f, overviewMaskedNoteBrightness = 0.3f;
inline constexpr unsigned int overviewBackgroundColour = 0xff1c1c1c, overviewOutlineColour = 0xff1a1a1a;
inline constexpr unsigned int overviewFrameTopColour = 0xff101010, overviewFrameBottomColour = 0xff0e0e0e;
inline constexpr unsigned int overviewFrameOutlineColour = 0xffb9b9b9;
inline constexpr float overviewCornerSize = 7.0f, overviewFrameCornerSize = 6.0f;
inline constexpr float overviewFrameMargin = 1.5f, overviewFrameOutlineWidth = 1.8f, overviewOutlineWidth = 1.3f;
inline constexpr float overviewEdgeGrab = 5.0f;
inline constexpr unsigned int playHeadColour = 0xffb9b9b9;
inline constexpr int playHeadWidth = 30;

/** The sine points' hit squares of the Pitch Drawing tool: the larger one in the line view. */
inline constexpr int drawingPointSquareLarge = 14, drawingPointSquareSmall = 12;

} // namespace kaloret::viewconstants
