#pragma once

#include "look/LookConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kaloret
{

/** The sample points of a button glyph that follows a curve. */
using GlyphCurveTable = std::array<float, lookconstants::buttonGlyphTablePoints>;

/** The rounded triangle of the transport glyphs: its vertical flat side and its tip span the
    box (x1, y1) to (x2, y2), its corners are rounded with diameter d, and it points right
    unless pointsLeft is set. The path is left open for a stroke. */
juce::Path drawTransportGlyph (float x1, float y1, float x2, float y2, float d, bool pointsLeft);

/** Fills four arrows from (cx, cy) out to 6.5 px left, right, up and down, in the colour the
    caller has set. */
void drawFourWayArrows (juce::Graphics& g, float cx, float cy);

/** Adds a zero-thickness line segment to a path, for a later stroke to give it its width. */
void addGlyphSegment (juce::Path& path, float x1, float y1, float x2, float y2);

/** Strokes a glyph with mitered joints and butt ends. */
void strokeGlyph (juce::Graphics& g, const juce::Path& path, float thickness);

/** Strokes a glyph with curved joints and rounded ends. */
void strokeSoftGlyph (juce::Graphics& g, const juce::Path& path, float thickness);

/** Draws a button's text glyph: "Arial", plain, at the height, without extra kerning,
    centred in the area and shortened with an ellipsis when it does not fit. */
void drawGlyphText (juce::Graphics& g, const juce::String& text, float height, juce::Rectangle<float> area);

/** The same in a given font: the text buttons write their labels with the program's extra kerning. */
void drawGlyphText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area);

/** The rising curve of the drawing tools: sin^2 (pi i / 39), from 0 to just below 1. */
GlyphCurveTable makeDrawingCurveTable();

/** The drawing tools' curve for a button of w x h: 19 steps of (w - 20) / 21.5 from x = 10.5,
    rising from the lower left to the upper right. */
juce::Path makeDrawingCurve (const GlyphCurveTable& table, float w, float h);

/** The S-shaped step of the line-mode glyph: 1 / (1 + e^(8 - 16 i / 19)). */
GlyphCurveTable makeLineModeTable();

} // namespace kaloret
