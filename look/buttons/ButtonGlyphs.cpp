/*
 * Builds and paints the shapes that buttons share. Some functions return or extend a path without
 * painting it, and the stroke, arrow and text helpers then paint in the colour already set on the
 * context. The curve tables do not depend on the button's size, so a caller can keep one and have
 * makeDrawingCurve scale it for each paint.
 */
#include "look/buttons/ButtonGlyphs.h"

#include "look/LookFonts.h"

#include <cmath>

namespace kaloret
{

juce::Path drawTransportGlyph (float x1, float y1, float x2, float y2, float d, bool pointsLeft)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto r = d / 2.0f;
    const auto ym = (y1 + y2) / 2.0f;
    juce::Path path;

    // The left form is the right one mirrored: every angle changes sign.
    const auto flatX = pointsLeft ? x2 : x1;
    const auto cornerX = pointsLeft ? x2 - r : x1 + r;
    const auto tipX = pointsLeft ? x1 + r : x2 - r;
    const auto sign = pointsLeft ? -1.0f : 1.0f;

    // The outline starts d from the corner, while the last arc ends r from it. The closing lineTo
    // covers that remainder and brings the path back to this point.
    path.startNewSubPath (flatX, y1 + d);
    path.lineTo (flatX, y2 - d);
    // Angles run clockwise from twelve o'clock, so in the right-pointing form this arc goes from
    // the left side, through the bottom, to the lower right. The false flag continues the same
    // subpath, which is what draws the straight edge to the next arc.
    path.addCentredArc (cornerX, y2 - r, r, r, 0.0f, sign * -pi / 2.0f, sign * -5.0f * pi / 4.0f, false);
    path.addCentredArc (tipX, ym, r, r, 0.0f, sign * -5.0f * pi / 4.0f, sign * -7.0f * pi / 4.0f, false);
    path.addCentredArc (cornerX, y1 + r, r, r, 0.0f, sign * pi / 4.0f, sign * -pi / 2.0f, false);
    path.lineTo (flatX, y1 + d);
    return path;
}

void drawFourWayArrows (juce::Graphics& g, float cx, float cy)
{
    constexpr float reach = 6.5f, shaft = 1.0f, headWidth = 4.0f, headLength = 3.0f;
    juce::Path arrows;
    // The arrows start at a common centre and overlap there. Filling them as one path keeps a
    // translucent colour from building up in the middle.
    arrows.addArrow ({ cx, cy, cx - reach, cy }, shaft, headWidth, headLength);
    arrows.addArrow ({ cx, cy, cx + reach, cy }, shaft, headWidth, headLength);
    arrows.addArrow ({ cx, cy, cx, cy - reach }, shaft, headWidth, headLength);
    arrows.addArrow ({ cx, cy, cx, cy + reach }, shaft, headWidth, headLength);
    g.fillPath (arrows);
}

void addGlyphSegment (juce::Path& path, float x1, float y1, float x2, float y2)
{
    path.addLineSegment ({ x1, y1, x2, y2 }, 0.0f);
}

void strokeGlyph (juce::Graphics& g, const juce::Path& path, float thickness)
{
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void strokeSoftGlyph (juce::Graphics& g, const juce::Path& path, float thickness)
{
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawGlyphText (juce::Graphics& g, const juce::String& text, float height, juce::Rectangle<float> area)
{
    drawGlyphText (g, text, LookFonts::arialWithoutKerning (height), area);
}

void drawGlyphText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area)
{
    g.setFont (font);
    g.drawText (text, area, juce::Justification::centred, true);
}

GlyphCurveTable makeDrawingCurveTable()
{
    GlyphCurveTable table {};

    for (size_t i = 0; i < table.size(); ++i)
    {
        // The divisor is tied to the table's length. Index 10 gives about 0.52 and index 19 about
        // 0.998. Index 20 would repeat that value and later ones would fall, so a longer table
        // would no longer rise throughout.
        const auto s = std::sin (juce::MathConstants<double>::pi * (double) i / 39.0);
        table[i] = (float) (s * s);
    }

    return table;
}

juce::Path makeDrawingCurve (const GlyphCurveTable& table, float w, float h)
{
    // The step divides by 21.5, not 19: the curve stops short of the right-hand circle.
    const auto b = h - 16.0f;
    const auto step = (w - 20.0f) / 21.5f;
    juce::Path curve;
    // Y grows downwards, so the table value is subtracted. For 30 x 26, b is 10 and the step about
    // 0.465, and the curve climbs from (10.5, 18) to about (19.3, 8). The width must exceed 20 and
    // the height 16, or the curve flips.
    curve.startNewSubPath (10.5f, b + 8.0f - b * table[0]);

    for (size_t i = 1; i < table.size(); ++i)
        curve.lineTo (10.5f + (float) i * step, b + 8.0f - b * table[i]);

    return curve;
}

GlyphCurveTable makeLineModeTable()
{
    GlyphCurveTable table {};

    // The exponent runs from 8 to -8 over indices 0 to 19, so the values go from about 0.0003 to
    // 0.9997 and cross one half between indices 9 and 10.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = (float) (1.0 / (1.0 + std::exp (8.0 - 16.0 * (double) i / 19.0)));

    return table;
}

} // namespace kaloret
