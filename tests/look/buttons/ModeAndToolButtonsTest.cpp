/*
 * Pins down the exact colours and shapes that the mode, drawing, edit and side bar buttons paint
 * in their different states. The tests size real buttons, put them into a state through setters,
 * paint them and read the result back as an ordered list of painting operations or, for the side
 * bar switch, as pixels. Order carries meaning in those lists: a plate's fill and outline come
 * before the glyph. A button keeps its state until the next setter, so steps within a test depend
 * on the ones before them.
 */
#include "look/buttons/ButtonTestSupport.h"
#include "look/buttons/EditClearButton.h"
#include "look/buttons/EditOkButton.h"
#include "look/buttons/FreeDrawButton.h"
#include "look/buttons/FreeDrawModeSineButton.h"
#include "look/buttons/NoteModeButton.h"
#include "look/buttons/SideBarButton.h"
#include "look/buttons/TimeStretchModeButtonLeft.h"
#include "look/buttons/TimeStretchModeButtonRight.h"

#include "gui/PixelProbe.h"

namespace kaloret::buttontest
{

namespace
{
    using ModeAndToolButtonsTest = ButtonLookTest;

    /** The colours of the glyph: what is painted after the plate (its fill and outline). */
    std::vector<juce::uint32> glyphColoursOverPlate (juce::Button& button)
    {
        // The colours come in painting order and the plate's outline, 0xff6c6c6c, marks where the
        // glyph begins. { 0xff646464, 0xff6c6c6c, 0xfffafafa } is cut to { 0xfffafafa }; without a
        // plate the whole list comes back, so a stray extra colour still fails the comparison.
        auto colours = paintedColours (button);
        const auto plate = std::find (colours.begin(), colours.end(), 0xff6c6c6c);
        return { plate == colours.end() ? colours.begin() : plate + 1, colours.end() };
    }
}

TEST_F (ModeAndToolButtonsTest, ModeTogglesShowThePlateWhenOnAndHoveringWhitensOnlyTheGlyph)
{
    NoteModeButton mode;
    mode.setBounds (0, 0, 28, 24);

    // Comparing the whole list also proves that no plate is painted while the mode is off.
    EXPECT_EQ (paintedColours (mode), std::vector<juce::uint32> { 0xfffafafa });
    mode.setState (juce::Button::buttonOver);
    EXPECT_EQ (paintedColours (mode), std::vector<juce::uint32> { 0xffffffff });

    // The hover state is undone first, so that the glyph colour below belongs to the toggle alone.
    mode.setState (juce::Button::buttonNormal);
    mode.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (paintedColours (mode), (std::vector<juce::uint32> { 0xff646464, 0xff6c6c6c, 0xfffafafa }));
}

TEST_F (ModeAndToolButtonsTest, TimeStretchModeGlyphsWhitenWhenOnOrPressedNotWhenHovered)
{
    struct Case { bool on; juce::Button::ButtonState state; juce::uint32 glyph; };
    const Case cases[] = { { false, juce::Button::buttonNormal, 0xfffafafa },
                           { false, juce::Button::buttonOver, 0xfffafafa },
                           { false, juce::Button::buttonDown, 0xffffffff },
                           { true, juce::Button::buttonNormal, 0xffffffff },
                           { true, juce::Button::buttonOver, 0xffffffff } };

    TimeStretchModeButtonLeft left;
    TimeStretchModeButtonRight right;

    for (auto* button : std::initializer_list<juce::Button*> { &left, &right })
    {
        button->setBounds (0, 0, 26, 24);

        for (auto& c : cases)
        {
            // Both setters run for each case, because the button carries its state over from the
            // case before.
            button->setToggleState (c.on, juce::dontSendNotification);
            button->setState (c.state);
            EXPECT_EQ (glyphColoursOverPlate (*button), std::vector<juce::uint32> { c.glyph }) << "case " << (&c - cases);
        }
    }
}

TEST_F (ModeAndToolButtonsTest, TimeStretchModeTipsSitOnAWholePixelRow)
{
    // The tips lie at the integer half of the height: an odd height puts them half a pixel
    // above the true middle. A column just right of the outer tip crosses only its rounded
    // joint, which is centred on the tip.
    for (auto height : { 24, 25 })
    {
        TimeStretchModeButtonRight right;
        right.setBounds (0, 0, 26, height);
        // The glyph is painted last, after any plate, hence the last operation.
        const auto glyph = fillsAndGlyphs (recordPainting (right)).back().path;

        // The first hit replaces both start values. With no hit at all their mean would be 0, far
        // from the expected 12, so a column that misses the glyph fails too.
        float top = 1000.0f, bottom = -1000.0f;

        for (float y = 0.0f; y < (float) height; y += 0.01f)
        {
            if (glyph.contains (20.4f, y))
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        }

        // Both heights expect row 12, as 25 / 2 is 12 in integers. A tip at the true middle, 12.5,
        // would be off by 0.5, far beyond the tolerance.
        EXPECT_NEAR ((top + bottom) / 2.0f, (float) (height / 2), 0.02f) << "height " << height;
    }
}

TEST_F (ModeAndToolButtonsTest, TheDrawingCurveIsRebuiltForEverySizeWithinItsMargins)
{
    // One button goes through all the sizes, so a curve left over from the previous size would be
    // caught.
    FreeDrawButton button;

    for (auto size : { juce::Point<int> (28, 24), juce::Point<int> (40, 30), juce::Point<int> (60, 24) })
    {
        button.setSize (size.x, size.y);
        // The height left between two margins of 8 is b. At 28 by 24 the right edge is 10.5 + 19 *
        // 8 / 21.5 = 17.57 and the top is 8 + 8 - 8 * 0.998379 = 8.013, just short of the upper
        // margin.
        const auto w = (float) size.x, h = (float) size.y, b = h - 16.0f;
        const auto curve = button.getCurve().getBounds();

        EXPECT_FLOAT_EQ (curve.getX(), 10.5f);
        EXPECT_NEAR (curve.getRight(), 10.5f + 19.0f * (w - 20.0f) / 21.5f, 1e-4f);
        EXPECT_NEAR (curve.getBottom(), h - 8.0f, 1e-4f);   // starts flat at the bottom
        EXPECT_NEAR (curve.getY(), b + 8.0f - b * 0.998379f, 1e-4f);

        // The sine sub-mode draws the same curve at every paint.
        FreeDrawModeSineButton sine;
        sine.setSize (size.x, size.y);
        const auto sinePath = fillsAndGlyphs (recordPainting (sine))[0];
        const auto drawnPath = fillsAndGlyphs (recordPainting (button))[0];
        EXPECT_TRUE (nearlyEqual (sinePath.bounds, drawnPath.bounds, 1e-4f));
    }
}

TEST_F (ModeAndToolButtonsTest, EditButtonsLightUpFlatWhileHoveredAndStayLitWhilePressed)
{
    EditOkButton ok;
    EditClearButton clear;

    for (auto* button : std::initializer_list<juce::Button*> { &ok, &clear })
    {
        button->setBounds (0, 0, 20, 20);

        for (auto on : { false, true })
        {
            button->setToggleState (on, juce::dontSendNotification);
            // The pass before leaves the button pressed, and the gradient is expected only in the
            // normal state.
            button->setState (juce::Button::buttonNormal);
            auto fills = fillsAndGlyphs (recordPainting (*button));
            ASSERT_TRUE (fills[0].isGradient());   // the toggle state plays no part
            EXPECT_EQ (fills[0].fill.gradient->getColour (0), adjusted (0xff323232));

            for (auto state : { juce::Button::buttonOver, juce::Button::buttonDown })
            {
                button->setState (state);
                fills = fillsAndGlyphs (recordPainting (*button));
                EXPECT_EQ (fills[0].getColour(), adjusted (0xff3c3c3c));
                EXPECT_EQ (fills[1].getColour(), adjusted (0xff202020));
                EXPECT_EQ (fills.back().getColour(), juce::Colour (0xffe6e6e6));
            }
        }

        button->setEnabled (false);
        EXPECT_EQ (fillsAndGlyphs (recordPainting (*button)).back().getColour(), juce::Colour (0xff787878));
    }
}

TEST_F (ModeAndToolButtonsTest, TheSideBarSwitchLooksRaisedAndNeverShowsThePlate)
{
    SideBarButton side;
    side.setBounds (0, 0, 26, 26);

    side.setToggleState (true, juce::dontSendNotification);
    const auto on = gui::PixelProbe::ofPainting (side);
    // A plate would show its fixed fill 0xff646464 here; it must be missing even while the switch
    // is on.
    EXPECT_NE (on.at (4, 3), juce::Colour (0xff646464));
    EXPECT_EQ (on.at (3, 22), adjusted (0xff282828));   // past the slanted span: its end colour
    EXPECT_EQ (on.at (15, 13), juce::Colour (0xffe6e6e6));

    side.setToggleState (false, juce::dontSendNotification);
    const auto off = gui::PixelProbe::ofPainting (side);
    EXPECT_EQ (off.at (3, 22), adjusted (0xff373737));
    EXPECT_EQ (off.at (15, 13), juce::Colour (0xfffafafa));
}

} // namespace kaloret::buttontest
