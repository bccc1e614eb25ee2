#pragma once

namespace kaloret::lookconstants
{

/** Settings key of the side bar's "UI Brightness" slider value. */
inline constexpr const char* guiBrightnessKey = "GuiBrightness";

/** The "UI Brightness" slider: a percentage offset from the default brightness. */
inline constexpr double brightnessSliderMinimum = -50.0;
inline constexpr double brightnessSliderMaximum = 50.0;

/** The brightness factor and its range; slider value v gives v / 100 + 1. */
inline constexpr float defaultBrightnessFactor = 1.0f;
inline constexpr float minimumBrightnessFactor = 0.5f;
inline constexpr float maximumBrightnessFactor = 1.5f;

/** Added to the factor to give the multiplier of an adjusted colour: the default look is
    drawn a quarter brighter than its literals. */
inline constexpr float brightnessMultiplierOffset = 0.25f;

/** The multiplier when no brightness manager exists (the default factor plus the offset). */
inline constexpr float multiplierWithoutManager = 1.25f;

/** A pressed toggle's plate brightens by (factor - 1) to this power only, and never darkens. */
inline constexpr float togglePlateExponent = 2.5f;

/** The painted buttons whose glyph follows a curve sample it at this many points. */
inline constexpr int buttonGlyphTablePoints = 20;

/** A left press held this long on a button with options opens its options. */
inline constexpr int longPressMilliseconds = 800;

/** The volume meter's slots across the whole slider; a full level lights fewer of them. */
inline constexpr int volumeMeterSegments = 28;

/** Canvas layers that brighten more slowly than the rest take the multiplier to one of these
    powers (and never darken). */
inline constexpr float slowCanvasLayerExponent = 0.6f;
inline constexpr float slowestCanvasLayerExponent = 0.2f;

} // namespace kaloret::lookconstants
