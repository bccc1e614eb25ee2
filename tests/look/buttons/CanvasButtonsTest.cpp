/*
 * Checks how the buttons over the canvas show their toggle and press states. Glyph shapes are
 * tested through the paths that the buttons return, colours and bounds through the logged
 * operations, and coverage through the painted pixels. The tests rely on paint order: the last
 * fill or glyph in the log is taken as the button's glyph, and the first gradient as its raised
 * background.
 */
#include "look/buttons/AutoPitchCorrectButton.h"
#include "look/buttons/AutoTimeCorrectButton.h"
#include "look/buttons/ButtonTestSupport.h"
#include "look/buttons/MagSwitchButton.h"
#include "look/buttons/OverviewButton.h"
#include "look/buttons/ViewOrderButton.h"

#include "gui/GoldenImage.h"
#include "gui/PixelProbe.h"

namespace kaloret::buttontest
{

namespace
{
    using CanvasButtonsTest = ButtonLookTest;

    /** The sub-paths of a path, each as its own path. */
    std::vector<juce::Path> subPathsOf (const juce::Path& path)
    {
        std::vector<juce::Path> parts;
        juce::Path::Iterator it (path);

        while (it.next())
        {
            if (it.elementType == juce::Path::Iterator::startNewSubPath)
                parts.emplace_back().startNewSubPath (it.x1, it.y1);
            else if (it.elementType == juce::Path::Iterator::lineTo && ! parts.empty())
                parts.back().lineTo (it.x1, it.y1);
        }

        return parts;
    }
}

TEST_F (CanvasButtonsTest, TheMagnitudeSwitchShowsOneHumpOffAndTwoStackedOn)
{
    MagSwitchButton button;

    for (auto size : { juce::Point<int> (24, 22), juce::Point<int> (34, 30) })
    {
        button.setSize (size.x, size.y);
        const auto w = (float) size.x, h = (float) size.y;
        // For a width of 24 this gives 5 + 19 * 14 / 20 = 18.3, and for 34 it gives 27.8. Two
        // sizes show that the margins stay fixed while the hump grows.
        const auto lastX = 5.0f + 19.0f * (w - 10.0f) / 20.0f;

        const auto off = subPathsOf (button.getOffGlyph());
        // Asserts rather than expects, because the next line would index an empty list if this
        // failed.
        ASSERT_EQ (off.size(), 1u);
        // At 24 by 22 the single hump spans y 7 to 15.
        EXPECT_TRUE (nearlyEqual (off[0].getBounds(), { 5.0f, 7.0f, lastX - 5.0f, h - 14.0f }, 1e-4f));

        // The same hump twice, 6 px apart, the lower one reaching 4 px above the bottom.
        const auto on = subPathsOf (button.getOnGlyph());
        ASSERT_EQ (on.size(), 2u);
        // At 24 by 22 the lower hump spans y 12 to 18 and the upper one 6 to 12.
        EXPECT_TRUE (nearlyEqual (on[0].getBounds(), { 5.0f, 12.0f, lastX - 5.0f, h - 16.0f }, 1e-4f));
        EXPECT_TRUE (nearlyEqual (on[1].getBounds(), on[0].getBounds().translated (0.0f, -6.0f), 1e-4f));
    }

    // The painted glyph follows the toggle state; the background ignores the press.
    button.setSize (24, 22);
    // Copied out by value, since the list it comes from ends with the statement.
    const auto offGlyph = fillsAndGlyphs (recordPainting (button)).back();
    button.setToggleState (true, juce::dontSendNotification);
    const auto onGlyph = fillsAndGlyphs (recordPainting (button)).back();
    EXPECT_EQ (offGlyph.getColour(), juce::Colour (0xffe6e6e6));
    EXPECT_EQ (onGlyph.getColour(), juce::Colour (0xffe6e6e6));
    // Y grows downwards, so a smaller value means that the on glyph reaches higher.
    EXPECT_LT (onGlyph.bounds.getY(), offGlyph.bounds.getY());

    // The button is still on from above, so idle and held are compared in the on state, with no
    // differing pixel allowed.
    const auto idle = gui::PixelProbe::ofPainting (button);
    button.setState (juce::Button::buttonDown);
    const auto held = gui::PixelProbe::ofPainting (button);
    EXPECT_EQ (gui::GoldenImage::compareImages (idle.getImage(), held.getImage(), { 0, 0 }).differingPixels, 0);
}

TEST_F (CanvasButtonsTest, OverviewAndViewOrderShowOnAsTheDarkerGradientNeverAsThePlate)
{
    OverviewButton overview;
    ViewOrderButton order;
    overview.setBounds (0, 0, 24, 22);
    order.setBounds (0, 0, 26, 22);

    struct Case { juce::Button* button; juce::uint32 offTop, onTop, offGlyph, onGlyph; };
    // The top colours are given before brightness adjustment and go through adjusted below; the
    // glyph colours are compared as they are.
    const Case cases[] = { { &overview, 0xff323232, 0xff2d2d2d, 0xfffafafa, 0xffe6e6e6 },
                           { &order, 0xff2b2b2b, 0xff282828, 0xffe6e6e6, 0xffc8c8c8 } };

    for (auto& c : cases)
    {
        for (auto on : { false, true })
        {
            c.button->setToggleState (on, juce::dontSendNotification);
            const auto fills = fillsAndGlyphs (recordPainting (*c.button));

            // The overview paints its plate first and covers it whole: no pixel shows it.
            const auto probe = gui::PixelProbe::ofPainting (*c.button);
            EXPECT_EQ (probe.count (probe.getBounds(), [] (juce::Colour p) { return p == juce::Colour (0xff646464); }), 0);

            const auto raised = std::find_if (fills.begin(), fills.end(), [] (auto& f) { return f.isGradient(); });
            // Stops the test here if there is no gradient, as the lines below dereference the
            // iterator.
            ASSERT_NE (raised, fills.end());
            EXPECT_EQ (raised->fill.gradient->getColour (0), adjusted (on ? c.onTop : c.offTop));
            EXPECT_EQ (raised->bounds, c.button->getLocalBounds().toFloat());
            EXPECT_EQ (fills.back().getColour(), juce::Colour (on ? c.onGlyph : c.offGlyph));
        }
    }
}

TEST_F (CanvasButtonsTest, AutoCorrectionGlyphsDimWhilePressedOrOn)
{
    AutoPitchCorrectButton pitch;
    AutoTimeCorrectButton timing;

    // The list type is spelled out because pointers to two different classes would not deduce to
    // one.
    for (auto* button : std::initializer_list<juce::Button*> { &pitch, &timing })
    {
        button->setBounds (0, 0, 24, 22);

        // Pressed and on each dim the glyph by themselves, while hovering leaves it bright. Every
        // case sets both the toggle and the button state, so no case depends on the one before.
        struct Case { bool on; juce::Button::ButtonState state; juce::uint32 glyph; };
        const Case cases[] = { { false, juce::Button::buttonNormal, 0xffe6e6e6 },
                               { false, juce::Button::buttonOver, 0xffe6e6e6 },
                               { false, juce::Button::buttonDown, 0xffc8c8c8 },
                               { true, juce::Button::buttonNormal, 0xffc8c8c8 } };

        for (auto& c : cases)
        {
            button->setToggleState (c.on, juce::dontSendNotification);
            button->setState (c.state);
            const auto operations = recordPainting (*button);
            const auto fills = fillsAndGlyphs (operations);

            // Fill and outline, then three glyph strokes; the pitch glyph's grid lines are thin lines.
            EXPECT_EQ (fills.back().getColour(), juce::Colour (c.glyph));

            // Lines are not in the filtered list, so the full log is searched. A button that draws
            // none passes this loop without a check.
            for (auto& line : operations)
                if (line.kind == Kind::drawLine)
                    EXPECT_EQ (line.getColour(), juce::Colour (c.glyph));
        }
    }
}

} // namespace kaloret::buttontest
