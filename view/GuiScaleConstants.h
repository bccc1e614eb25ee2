#pragma once

// The "UI Scale" pop-up's fixed numbers, texts and colours.

namespace kaloret::guiscaleconstants
{

/** The pop-up's size, its outline's corner and the margin it keeps from its container's edges. */
inline constexpr int popupWidth = 248, popupHeight = 66;
inline constexpr float outlineCorner = 8.0f;
inline constexpr int edgeRoom = 2, edgeGapRight = 250, edgeGapBottom = 68;

/** The label and the slider inside it. */
inline constexpr const char* labelText = "UI Scale";
inline constexpr float labelFontHeight = 13.0f;
inline constexpr int labelX = 10, labelY = 9, labelHeight = 18, labelWidthLess = 20;
inline constexpr int sliderX = 6, sliderFromBottom = 36, sliderWidthLess = 20, sliderHeight = 24;
inline constexpr int textBoxWidth = 46, textBoxHeight = 18;

/** The slider's range, in percent, with its step and suffix. */
inline constexpr double minimumPercent = 75.0, maximumPercent = 200.0, percentStep = 1.0;
inline constexpr const char* percentSuffix = " %";

/** Clicks and keys are ignored this long after opening; the pop-up comes to the front after
    its first timer; the host's window is watched at the callback's interval. */
inline constexpr int ignoreInputMs = 200, bringToFrontMs = 100, foregroundCheckMs = 200;

/** Colours: the fill is drawn adjusted by the brightness, the others as they are. */
inline constexpr unsigned int fillColour = 0xff2d2d2d;
inline constexpr unsigned int outlineColour = 0xffd2d2d2;
inline constexpr unsigned int labelColour = 0xfff0f0f0;
inline constexpr unsigned int thumbColour = 0xffffffff;
inline constexpr unsigned int trackColour = 0xff828282;
inline constexpr unsigned int textBoxTextColour = 0xfff0f0f0;
inline constexpr unsigned int backgroundColour = 0xff1c1c1c;
inline constexpr unsigned int textBoxOutlineColour = 0xff222222;
inline constexpr unsigned int textBoxBackgroundColour = 0xff242424;
inline constexpr unsigned int textBoxHighlightColour = 0xff787878;
inline constexpr unsigned int caretColour = 0xfffafafa;

/** The slider's line is a quarter of its height, at most this thick; its thumb half its
    height, at most this wide. */
inline constexpr float maximumLineThickness = 6.0f, maximumThumbDiameter = 12.0f;

/** The private command that closes an open pop-up. */
inline constexpr int closeCommandId = 0x4b6c5343;

} // namespace kaloret::guiscaleconstants
