/*
 * Checks the conventions that the buttons share: a click leaves the keyboard focus alone, toggles
 * show a plate only when held or on, and backgrounds follow the brightness while glyph colours
 * stay fixed. Mouse input goes through a headless window with explicit times. Results are read
 * either as pixels of a painting or as the list of recorded drawing operations, which also reveals
 * gradients and their order. Tests that depend on the brightness set it before they paint.
 */
#include "look/buttons/BurgerButton.h"
#include "look/buttons/ButtonFamilies.h"
#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/HarmonizerPlusButton.h"
#include "gui/HeadlessWindow.h"
#include "look/buttons/LabelButton.h"
#include "look/buttons/NoteModeButton.h"
#include "look/buttons/OverviewButton.h"
#include "look/buttons/RecordButton.h"
#include "look/buttons/SideBarButton.h"
#include "look/buttons/TrackChooserButton.h"
#include "look/buttons/VoicePlusButton.h"
#include "look/buttons/VolumeSlider.h"

#include "gui/PixelProbe.h"

namespace kaloret::buttontest
{

using gui::FocusHolder;
using gui::HeadlessWindow;

namespace
{
    using ConventionsTest = ButtonLookTest;

    /** True when every clearly visible pixel has the glyph's colour: nothing but the glyph
        was painted on the transparent background. */
    bool showsOnlyColour (const gui::PixelProbe& probe, juce::Colour glyph)
    {
        // Counts the offending pixels and expects none. Pixels with an alpha of 96 or less are
        // skipped as faint edges, and the rest are made opaque first, so a half covered glyph
        // pixel is judged by its colour alone. An empty painting has nothing to count and gives
        // true.
        return probe.count (probe.getBounds(), [glyph] (juce::Colour c)
                            {
                                return c.getAlpha() > 96 && gui::PixelProbe::difference (c.withAlpha ((juce::uint8) 255), glyph) > 6;
                            }) == 0;
    }
}

TEST_F (ConventionsTest, AClickOnAnyButtonLeavesTheKeyboardFocusWhereItWas)
{
    HeadlessWindow window ({ 0, 0, 300, 120 });
    FocusHolder editor;
    window.addAndMakeVisible (editor);
    editor.setBounds (0, 0, 100, 120);
    // Moves on by 1000 before each click, so the first comes at 2000 and no two fall close
    // together.
    juce::int64 time = 1000;

    for (auto& maker : everyButton())
    {
        SCOPED_TRACE (maker.name);
        auto button = maker.make();
        int clicks = 0;
        button->onClick = [&clicks] { ++clicks; };
        window.addAndMakeVisible (*button);
        button->setBounds (150, 10, maker.width, maker.height);

        // The focus goes back to the editor for each button, and the assertion stops the test if
        // it cannot be held, since the check after the click would then say nothing.
        editor.grabKeyboardFocus();
        ASSERT_TRUE (editor.hasKeyboardFocus (false));
        window.click (*button, time += 1000);

        // Shows that the click really arrived; a missed click would leave the focus in place as
        // well.
        EXPECT_EQ (clicks, 1);
        EXPECT_TRUE (editor.hasKeyboardFocus (false));
        // The next button uses the same spot, so this one is taken out before it is destroyed at
        // the end of the pass.
        window.removeChildComponent (button.get());
    }

    // The volume slider goes through the same focus check on its own, without a click count.
    VolumeSlider volume;
    volume.setRange (0.0, 1.2);
    window.addAndMakeVisible (volume);
    volume.setBounds (150, 10, 120, 14);
    editor.grabKeyboardFocus();
    window.click (volume, time += 1000);
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
}

TEST_F (ConventionsTest, AnOffToggleShowsOnlyItsGlyphAndHeldDownShowsThePlateAtOnce)
{
    HeadlessWindow window ({ 0, 0, 100, 60 });
    RecordButton record;
    window.addAndMakeVisible (record);
    record.setBounds (10, 10, 30, 24);

    EXPECT_TRUE (showsOnlyColour (gui::PixelProbe::ofPainting (record), juce::Colour (0xffe6e6e6)));

    const auto centre = window.centreOf (record);
    // Hovering alone must not bring up the plate, so the same check is repeated with the mouse
    // over the button.
    window.moveTo (centre, 1000);
    EXPECT_TRUE (showsOnlyColour (gui::PixelProbe::ofPainting (record), juce::Colour (0xffe6e6e6)));

    // Pressed, not yet toggled: the plate is there before the release switches the state.
    window.press (centre, 1010);
    EXPECT_FALSE (record.getToggleState());
    const auto held = gui::PixelProbe::ofPainting (record);
    // Along the middle row the plate covers x = 5 and x = 24 but not x = 1, so it is narrower than
    // the 30 pixel button.
    EXPECT_EQ (held.at (5, 12), juce::Colour (0xff646464));
    EXPECT_EQ (held.at (24, 12), juce::Colour (0xff646464));
    EXPECT_EQ (held.at (1, 12), juce::Colours::transparentBlack);

    window.release (centre, 1080);
    EXPECT_TRUE (record.getToggleState());
    EXPECT_EQ (gui::PixelProbe::ofPainting (record).at (5, 12), juce::Colour (0xff646464));
}

TEST_F (ConventionsTest, TheTogglePlateNeverDarkensAndBrightensSlowly)
{
    struct Case { float factor; juce::uint32 plate, outline; };
    // Below the default the colours stay put. At 1.5 the plate goes from 0x64 (100) to 0x76 (118),
    // a rise of 18 percent and not 50.
    const Case cases[] = { { 0.5f, 0xff646464, 0xff6c6c6c },
                           { 1.0f, 0xff646464, 0xff6c6c6c },
                           { 1.5f, 0xff767676, 0xff7f7f7f } };

    NoteModeButton button;
    button.setBounds (0, 0, 28, 24);
    button.setToggleState (true, juce::dontSendNotification);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.factor);
        setBrightness (c.factor);
        // One button is repainted for every case, so it must work out its colours while painting.
        // The plate comes first, the outline second and the glyph last; the size check guards the
        // first two indices.
        const auto colours = paintedColours (button);
        ASSERT_GE (colours.size(), 2u);
        EXPECT_EQ (colours[0], c.plate);
        EXPECT_EQ (colours[1], c.outline);
        EXPECT_EQ (colours.back(), 0xfffafafa);
    }
}

TEST_F (ConventionsTest, RaisedBackgroundsFollowTheBrightnessAndGlyphsDoNot)
{
    // A pixel of background only, and one wholly inside a stroke of the glyph.
    struct Case
    {
        // A factory, because each case builds its own button when its turn comes. A glyph point of
        // (-1, -1) means that no glyph pixel is checked, and the colour is then unused.
        std::function<std::unique_ptr<juce::Button>()> make;
        int w, h;
        juce::Point<int> background, glyph;
        juce::uint32 glyphColour;
    };

    const Case cases[] = {
        { [] { return std::make_unique<BurgerButton>(); }, 24, 24, { 12, 21 }, { 12, 12 }, 0xfffafafa },
        { [] { return std::make_unique<SideBarButton>(); }, 26, 26, { 3, 13 }, { 15, 13 }, 0xfffafafa },
        { [] { return std::make_unique<OverviewButton>(); }, 24, 22, { 2, 11 }, { -1, -1 }, 0 },
        { [] { return std::make_unique<TrackChooserButton>(); }, 22, 22, { 2, 19 }, { 12, 13 }, 0xffe6e6e6 },
        { [] { return std::make_unique<LabelButton> (0); }, 64, 20, { 3, 10 }, { -1, -1 }, 0 },
    };

    for (auto& c : cases)
    {
        auto button = c.make();
        button->setBounds (0, 0, c.w, c.h);

        setBrightness (0.5f);
        const auto dark = gui::PixelProbe::ofPainting (*button);
        setBrightness (1.5f);
        const auto light = gui::PixelProbe::ofPainting (*button);

        // Only the order is compared, so the exact adjustment may change as long as 1.5 stays
        // brighter than 0.5.
        EXPECT_LT (dark.at (c.background.x, c.background.y).getBrightness(),
                   light.at (c.background.x, c.background.y).getBrightness());

        if (c.glyph.x >= 0)
        {
            EXPECT_EQ (dark.at (c.glyph.x, c.glyph.y).getARGB(), c.glyphColour);
            EXPECT_EQ (light.at (c.glyph.x, c.glyph.y).getARGB(), c.glyphColour);
        }
    }

    // Glyph and text colours are the same literal at every brightness.
    for (auto factor : { 0.5f, 1.0f, 1.5f })
    {
        setBrightness (factor);
        HarmonizerPlusButton plus;
        plus.setBounds (0, 0, 18, 18);
        const auto operations = recordPainting (plus);
        const auto glyphs = glyphsOf (operations);
        ASSERT_EQ (glyphs.size(), 1u);
        EXPECT_EQ (glyphs[0].getColour().getARGB(), 0xffdcdcdc);
    }
}

TEST_F (ConventionsTest, TheRaisedBackgroundsOnGradientRunsOverAFixedSlantedSpan)
{
    // Two heights tell a fixed span from one that follows the button: off, the gradient ends at y
    // = 22 or 40; on, it ends at (4, 20) for both.
    for (auto height : { 22, 40 })
    {
        VoicePlusButton button;
        button.setBounds (0, 0, 22, height);

        for (auto on : { false, true })
        {
            button.setToggleState (on, juce::dontSendNotification);
            const auto fills = fillsAndGlyphs (recordPainting (button));
            ASSERT_FALSE (fills.empty());
            // The gradient pointer is null for a plain fill, so this has to be asserted before it
            // is dereferenced.
            ASSERT_TRUE (fills[0].isGradient());

            const auto& gradient = *fills[0].fill.gradient;
            EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 0.0f));
            EXPECT_EQ (gradient.point2, on ? juce::Point<float> (4.0f, 20.0f) : juce::Point<float> (0.0f, (float) height));
            EXPECT_EQ (gradient.getColour (0), adjusted (on ? 0xff2d2d2d : 0xff373737));
            EXPECT_EQ (gradient.getColour (1), adjusted (on ? 0xff282828 : 0xff2d2d2d));
            EXPECT_EQ (fills[1].getColour(), adjusted (0xff282828));   // the outline
        }
    }
}

TEST_F (ConventionsTest, FourWayArrowsReachSixAndAHalfPixelsEachWay)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        // The inner block ends the Graphics before the pixels are read, so that all drawing has
        // reached the image.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        drawFourWayArrows (g, 20.0f, 20.0f);
    }

    const gui::PixelProbe probe (image);
    // From the centre at 20 the arrows reach 13.5 and 26.5, which touches pixels 13 to 26, so 14
    // in each direction.
    EXPECT_EQ (probe.findDrawnArea (juce::Colours::transparentBlack), juce::Rectangle<int> (13, 13, 14, 14));
    EXPECT_GT (probe.at (20, 20).getAlpha(), 0xb0);   // the shafts cross at the centre
    EXPECT_EQ (probe.at (16, 16), juce::Colours::transparentBlack);   // nothing between the arrows
}

TEST (ButtonGlyphTables, DrawingCurveAndLineModeStep)
{
    const auto drawing = makeDrawingCurveTable();
    EXPECT_EQ (drawing[0], 0.0f);
    EXPECT_NEAR (drawing[13], 0.75f, 1e-6f);
    EXPECT_NEAR (drawing[19], 0.998379f, 1e-6f);

    const auto step = makeLineModeTable();
    EXPECT_NEAR (step[0], 0.000335f, 1e-6f);
    EXPECT_NEAR (step[9], 0.396265f, 1e-6f);
    EXPECT_NEAR (step[10], 0.603735f, 1e-6f);
    EXPECT_NEAR (step[19], 0.999665f, 1e-6f);

    // Starts at 1 because each entry is compared with the one before. Entry 0 still gets its
    // symmetry check when i is 19; in the middle, entries 9 and 10 give 0.396265 + 0.603735 = 1.
    for (size_t i = 1; i < step.size(); ++i)
    {
        EXPECT_GT (drawing[i], drawing[i - 1]);
        EXPECT_GT (step[i], step[i - 1]);
        EXPECT_NEAR (step[i] + step[19 - i], 1.0f, 1e-6f);   // the step is symmetric about its middle
    }
}

} // namespace kaloret::buttontest
