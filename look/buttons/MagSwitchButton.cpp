/*
 * Builds two curve glyphs whenever the size changes and strokes the one that matches the toggle
 * state when painting, so both paths stay empty until the first resize.
 */
#include "look/buttons/MagSwitchButton.h"

#include "engine/dsp/Windows.h"
#include "look/LookConstants.h"
#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

MagSwitchButton::MagSwitchButton()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

MagSwitchButton::~MagSwitchButton() = default;

void MagSwitchButton::resized()
{
    const auto hump = makeHannWindow (lookconstants::buttonGlyphTablePoints, false);
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Twenty steps cover the width between the 5 px margins.
    const auto step = (w - 10.0f) / 20.0f;

    const auto addHump = [&] (juce::Path& path, float height, float base)
    {
        path.startNewSubPath (5.0f, base - height * hump[0]);

        for (size_t i = 1; i < hump.size(); ++i)
            path.lineTo (5.0f + (float) i * step, base - height * hump[i]);
    };

    const auto b = h - 14.0f;
    // Cleared first because resized runs again for each new size and addHump only appends.
    offGlyph.clear();
    addHump (offGlyph, b, b + 7.0f);

    // At height 30, c is 14 and the bases lie at y 26 and 20, so peaks of full height reach y 12
    // and 6.
    const auto c = h - 16.0f;
    onGlyph.clear();
    addHump (onGlyph, c, c + 12.0f);
    addHump (onGlyph, c, c + 6.0f);
}

void MagSwitchButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    RaisedBackground (0xff2d2d2d, 0xff232323, 0xff2d2d2d, 0xff232323, 1.0f, 0xff282828, 3.0f)
        .paint (g, w, h, false);

    g.setColour (juce::Colour (0xffe6e6e6));
    strokeGlyph (g, getToggleState() ? onGlyph : offGlyph, 1.0f);
}

} // namespace kaloret
