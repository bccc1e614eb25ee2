/*
 * Holds the fixed colours, sizes and opacities for painting the canvas, grouped by layer. Colours
 * carry their alpha in the top byte, while some layers keep a separate alpha, either as a byte up
 * to 255 or as a fraction up to 1, so the two forms must not be mixed. Several values depend on
 * each other, such as the start, length and end of a fade, and have to be changed together. The
 * constants are inline, so every source file that includes them shares one definition.
 */
#pragma once

// The canvas's painting: colours (ARGB; those marked "adjusted" are drawn through the
// brightness rule), line widths and the numbers of its layers.

namespace kaloret::paintconstants
{

//==============================================================================
// Shared.

/** Analysis frames per second, by which curves are thinned to one point per pixel. */
inline constexpr double analysisFrameRate = 44100.0 / 256.0;

/** The visible range reaches this far left of the clip and this much wider than it. */
inline constexpr int visibleRangeLeftMargin = 4;
// Twice the left margin: after the shift of 4 to the left, the other 4 reach past the clip's right
// edge.
inline constexpr int visibleRangeExtraWidth = 8;

//==============================================================================
// Background and grid.

inline constexpr unsigned int lightRowColour = 0xff3b3a41;        // adjusted
inline constexpr unsigned int darkRowColour = 0xff333338;         // adjusted
inline constexpr unsigned int pitchLinesGridColour = 0xff282828;  // adjusted
inline constexpr unsigned int gridColour = 0xff1e1e1e;            // adjusted
inline constexpr unsigned int lightPitchLineColour = 0xff0a0a0a;  // adjusted
inline constexpr unsigned int darkPitchLineColour = 0xff282828;   // adjusted
// Line widths are floats, so fractions of a pixel are kept; a change to an integer type would turn
// 1.5 into 1.
inline constexpr float pitchLineWidth = 1.5f;
inline constexpr float rowLineMinimumWidth = 0.8f;
inline constexpr float rowLineWidthRange = 0.8f;
inline constexpr float subdivisionMinimumSpacing = 4.0f;
inline constexpr float barLineWidth = 1.8f;
inline constexpr int pitchClassCount = 12;

//==============================================================================
// Clip areas, the right edge, the cursors.

inline constexpr unsigned int outsideClipsColour = 0x4c141414;    // adjusted
// The alpha 0x59 is 89 of 255, about 35 percent, slightly denser than the area outside the clips.
inline constexpr unsigned int clipEdgeColour = 0x596e6e6e;        // adjusted
inline constexpr float clipEdgeWidth = 3.0f;
inline constexpr unsigned int rightEdgeColour = 0xff282828;       // adjusted
inline constexpr float rightEdgeWidth = 1.8f;
inline constexpr unsigned int playCursorColour = 0xffc8c8c8;
inline constexpr unsigned int previewCursorColour = 0xffc8c8c8;
// Full white, a step brighter than the 0xc8 grey of the normal preview cursor.
inline constexpr unsigned int previewCursorBypassColour = 0xffffffff;
inline constexpr float previewCursorWidth = 1.5f;
inline constexpr float previewCursorBoxEndMargin = 4.0f;

//==============================================================================
// MIDI reference notes.

inline constexpr unsigned int midiNoteFillColour = 0x99161616;        // adjusted
inline constexpr unsigned int midiNoteOutlineColour = 0xb2161616;     // adjusted
// A bare alpha byte without a colour, about 30 percent: half the opacity of midiNoteFillColour.
inline constexpr unsigned char midiNoteFrontFillAlpha = 0x4c;
inline constexpr unsigned int midiNoteFrontOutlineColour = 0xbfe6e6e6;
inline constexpr float midiNoteCorner = 12.0f;

//==============================================================================
// The recording envelope.

inline constexpr float recordingEnvelopeScale = 1.12f;
// The fill and the line share the same grey; the fill's alpha of 60 percent against the opaque
// line is what tells them apart.
inline constexpr unsigned int recordingEnvelopeFillColour = 0x99141414;    // adjusted
inline constexpr unsigned int recordingEnvelopeLineColour = 0xff141414;    // adjusted
inline constexpr float recordingEnvelopeLineWidth = 0.4f;

//==============================================================================
// The host track's name tab.

inline constexpr float trackNameFontHeight = 15.0f;
inline constexpr int trackNameWidthReduction = 110;
inline constexpr int trackNameTabHeight = 34;
// Two less than the tab's height, so the text area fits inside the tab; keep it no larger than
// trackNameTabHeight.
inline constexpr int trackNameTextHeight = 32;
inline constexpr int trackNameHarmonyTop = 20;
inline constexpr int trackNameChooserExtra = 60, trackNamePlainExtra = 24;
inline constexpr unsigned int trackNameDefaultColour = 0xff414141;    // adjusted
// Unlike the default tab colour, which is opaque, this end colour has an alpha of 0xbf, about 75
// percent.
inline constexpr unsigned int trackNameGradientEndColour = 0xbf1e1e1e;
inline constexpr unsigned int trackNameTextColour = 0xfffafafa;

//==============================================================================
// Quick help.

inline constexpr float quickHelpFontHeight = 13.0f;
// A row of 16 leaves 3 over the font height of 13; a larger font needs taller rows or the lines of
// text crowd together.
inline constexpr int quickHelpTopMargin = 6, quickHelpSpacerHeight = 9, quickHelpRowHeight = 16;
inline constexpr int quickHelpExtraWidth = 30, quickHelpTextGap = 12, quickHelpTextLeft = 9;
// Top, bottom and outline share the alpha 0xe6, about 90 percent; giving one a different alpha
// would make the panel unevenly transparent.
inline constexpr unsigned int quickHelpTopColour = 0xe6282828;        // adjusted
inline constexpr unsigned int quickHelpBottomColour = 0xe6262626;     // adjusted
inline constexpr unsigned int quickHelpOutlineColour = 0xe6242424;    // adjusted
inline constexpr unsigned int quickHelpTextColour = 0xffebebeb;
inline constexpr float quickHelpCorner = 8.0f, quickHelpOutlineWidth = 1.25f;

//==============================================================================
// Notes.

inline constexpr float noteLevelFloor = 0.01f;
inline constexpr int noteShadingRows = 5;
inline constexpr float noteShadingStrength = 1.9f;
// An exponent below 1 raises values between 0 and 1: 0.5 becomes about 0.66, while 0 and 1 stay as
// they are.
inline constexpr float noteShadingExponent = 0.6f;
inline constexpr int noteTaperCentre = 20, noteTaperEnd = 28, noteTaperLength = 4;
// 0x8c is 140 of 255, about 55 percent.
inline constexpr unsigned char noteOutlineAlpha = 0x8c;
inline constexpr float coveredNoteOpacity = 0.3f;
inline constexpr float maskedNoteBrightness = 0.4f;
inline constexpr unsigned int greyNoteBodyColour = 0xff999999;
inline constexpr unsigned int greyNoteLineColour = 0xff232323;    // adjusted
inline constexpr float greyNoteLineAlpha = 0.9f;
inline constexpr float noteColourExponent = 0.95f;
inline constexpr float noteLineShare = 0.55f;
inline constexpr float noteLineAlpha = 0.8f;
inline constexpr float noteBrightnessExponent = 0.65f;
// The two add up to 1, as do the pitch deviation weights further down.
inline constexpr float scaleNoteDeviation = 0.1f, offScaleNoteDeviation = 0.9f;

//==============================================================================
// The bypass overlays: the unedited notes, pitch and note starts (never brightened).

inline constexpr unsigned int bypassGreenColour = 0xff96ff96;     // line mode, or timing without note colours
inline constexpr unsigned int bypassWhiteColour = 0xffffffff;
inline constexpr unsigned int bypassPaleGreenColour = 0xffd2ffd2; // notes beside the unedited pitch
inline constexpr float overlayLineAlphaRaise = 0.25f;
inline constexpr unsigned int bypassPitchColour = 0xff00ff00;
// The fade's start and length add up to the opaque limit, 20 + 20 = 40. Changing one of them alone
// would leave a jump or an overlap where the fade meets full opacity.
inline constexpr float bypassPitchOpaqueFrom = 40.0f, bypassPitchFadeStart = 20.0f, bypassPitchFadeLength = 20.0f;
inline constexpr float bypassNoteStartWidth = 1.5f, bypassLastNoteEndWidth = 3.0f;

// The reference style.
inline constexpr float referenceBrightnessExponent = 0.6f;
inline constexpr unsigned int referenceGreyLineColour = 0xffa0a0a0;
inline constexpr unsigned int referenceBodyColour = 0xff1a1a1a;    // adjusted
// The value for the front is the higher one in this pair and in the body pair below, which keeps a
// reference in front more solid than one behind.
inline constexpr float referenceFrontAlpha = 1.0f, referenceBehindAlpha = 0.95f;
inline constexpr float referenceBodyFrontAlpha = 0.95f, referenceBodyBehindAlpha = 0.85f;
inline constexpr float referenceColourAlphaUncoloured = 0.6f, referenceColourAlpha = 0.75f;
// 0x40 is 64 of 255, about 25 percent.
inline constexpr unsigned char referenceGradientMiddleAlpha = 0x40;
inline constexpr float referenceEdgeInset = 0.65f, referenceLineWidth = 1.3f;
// The alpha byte is zero, so the colour is invisible as it stands; an alpha has to be supplied
// before it is drawn.
inline constexpr unsigned int referenceShadowColour = 0x001e1e1e;

// The hovered note's area and the selection.
inline constexpr unsigned int hoverAreaColour = 0xff282828;    // adjusted
// Replaces the opaque alpha of hoverAreaColour: 0x66 is 40 percent.
inline constexpr unsigned char hoverAreaAlpha = 0x66;
inline constexpr float hoverAreaCorner = 16.0f;
inline constexpr unsigned int selectionShadowColour = 0xcc5f5f5f;
inline constexpr unsigned int selectionOutlineColour = 0xe6f0f0f0;
inline constexpr float selectionShadowCorner = 3.0f, selectionOutlineCorner = 5.0f;

// The Timing mode's markers (widths before the zoom's factor) and the Notes +/- layer.
inline constexpr unsigned int timingMarkerShadowColour = 0x80141414;   // brightness x k^0.6
inline constexpr float timingMarkerBrightnessExponent = 0.6f;
// The shadow must stay wider than its marker to show beside it. Centred on the same line, 5
// against 3 leaves 1 on each side, and 7 against 4 leaves 1.5 when hovered.
inline constexpr float timingMarkerShadowWidth = 5.0f, timingMarkerHoveredShadowWidth = 7.0f;
inline constexpr float timingMarkerWidth = 3.0f, timingMarkerHoveredWidth = 4.0f;
inline constexpr unsigned int notesBoundaryLineColour = 0xffa0a0a0;
// Alpha 0x33 is 20 percent, and the outline's 0xe6 about 90, so the preview reads as a light pane
// with a firm border.
inline constexpr unsigned int notesPreviewFillColour = 0x33c8c8c8;
inline constexpr unsigned int notesPreviewOutlineColour = 0xe6fafafa;
inline constexpr float notesPreviewOutlineWidth = 1.4f;
inline constexpr unsigned int notesSplitLineColour = 0xffdcdcdc;
/** Added to a frame's level so that a silent note's outline keeps some thickness. */
inline constexpr float noteOutlineLevelPad = 0.01f;

//==============================================================================
// Curves.

inline constexpr unsigned int envelopeFillColour = 0xff191919;      // adjusted (highlight: k - 0.45)
// The array has four entries, so an index must stay within 0 to 3; the opacities rise with the
// index.
inline constexpr float envelopeAlphas[4] = { 0.25f, 0.55f, 0.6f, 0.85f };
// Taken off the brightness k for the highlight: k = 1 leaves 0.55, and at k = 0.45 nothing is
// left.
inline constexpr float envelopeHighlightBrightnessDrop = 0.45f;
inline constexpr unsigned int envelopeLineColour = 0xff282828;      // adjusted
inline constexpr float envelopeLineWidth = 0.4f;

inline constexpr unsigned int pitchTrackColour = 0xfff5f5f5;
// This low exponent flattens the brightness rule: 0.5 becomes about 0.87, so the pitch track
// changes far less than a layer with exponent 0.6.
inline constexpr float pitchTrackBrightnessExponent = 0.2f;
inline constexpr float pitchTrackMinimumAlpha = 0.08f;
// Start plus length gives the opaque limit here too, 10 + 20 = 30; keep the sum when changing any
// of the three.
inline constexpr float pitchTrackFadeStart = 10.0f, pitchTrackFadeLength = 20.0f, pitchTrackOpaqueFrom = 30.0f;
inline constexpr float committedPitchAlpha = 0.35f;
inline constexpr float pitchTrackWidthLimit = 1.7f;
inline constexpr unsigned int formantColour = 0xff6e32dc;
inline constexpr float formantLineWidth = 2.4f, formantOffset = 0.25f;
inline constexpr float pitchDeviationScaleWeight = 0.1f, pitchDeviationOffScaleWeight = 0.9f;

//==============================================================================
// Handles, buttons and value labels.

inline constexpr unsigned int handleFillColour = 0xcc282828;            // adjusted
inline constexpr unsigned int handleHoverFillColour = 0xd9787878;
inline constexpr unsigned int handleOutlineColour = 0xa6252525;         // adjusted
inline constexpr unsigned int handleHoverOutlineColour = 0xd9303030;    // adjusted
inline constexpr unsigned int handleIconColour = 0xffe6e6e6;
inline constexpr float handleOutlineWidth = 0.8f, handleIconWidth = 1.6f;
inline constexpr float handleCornerRadius = 14.0f;
inline constexpr float buttonCorner = 5.0f;
// The compact offset is half of the pitch offset.
inline constexpr float compactButtonOffset = 14.0f, pitchButtonOffset = 28.0f;
inline constexpr float buttonPairOffset = 22.0f, buttonSingleOffset = 10.0f, buttonSecondOffset = 2.0f;
inline constexpr unsigned int valueLabelColour = 0xe6242424;            // adjusted
inline constexpr unsigned int valueLabelTextColour = 0xffd7d7d7;
inline constexpr int valueLabelShortLength = 10;
// A label above the short length needs the wider box; 82 gives 18 more than 64 at the same height.
inline constexpr float valueLabelShortWidth = 64.0f, valueLabelLongWidth = 82.0f, valueLabelHeight = 22.0f;
inline constexpr float valueLabelRise = 30.5f, valueLabelHoverRise = 18.0f, valueLabelCorner = 8.0f;

//==============================================================================
// The drawing, temporary note and harmony layers.

inline constexpr unsigned int drawingPointColour = 0xfff5f5f5;
// In each pair of pen and point sizes the first value, for the line variant, is the larger one.
inline constexpr float drawingPointRadiusLine = 6.5f, drawingPointRadius = 5.5f;
inline constexpr float drawingPointOutlineLine = 2.0f, drawingPointOutline = 1.6f;
inline constexpr unsigned int penCircleColour = 0xfffafafa;
inline constexpr float penCircleLine = 13.0f, penCircle = 11.0f;
inline constexpr float penCircleWidthLine = 1.8f, penCircleWidth = 1.6f;
// The same grey, 40 percent alpha and corner as the hovered note's area; change both sets to keep
// the two areas alike.
inline constexpr unsigned int temporaryNoteAreaColour = 0x66282828;     // adjusted
inline constexpr float temporaryNoteAreaCorner = 16.0f;
inline constexpr unsigned int temporaryNoteFillColour = 0x33c8c8c8;
inline constexpr unsigned int temporaryNoteOutlineColour = 0xf2f5f5f5;
inline constexpr float temporaryNoteCorner = 10.0f, temporaryNoteOutlineWidth = 1.4f;
// At about 10 percent alpha this is the faintest of the temporary note's colours.
inline constexpr unsigned int temporaryNoteSpanColour = 0x1aa0a0a0;
inline constexpr unsigned int temporaryNoteStartLineColour = 0xffb4b4b4;
inline constexpr int temporaryNoteLineReach = 15;
inline constexpr unsigned int harmonyStripColour = 0xbf282828;          // adjusted
// The range is centred in the strip: 5 above, 10 high and 5 left below make up 20.
inline constexpr int harmonyStripHeight = 20, harmonyRangeTop = 5, harmonyRangeHeight = 10;
inline constexpr unsigned char harmonyRangeAlpha = 0x99;

//==============================================================================
// The reference tracks.

/** Colour modes of the reference tracks: default colours, the host track's colour, shadows. */
inline constexpr int referenceDefaultColours = 0, referenceTrackColours = 1, referenceShadows = 2;

} // namespace kaloret::paintconstants
