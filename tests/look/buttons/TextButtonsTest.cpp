/*
 * Checks what the buttons that carry words or letters paint, and how tabs and preview toggles
 * follow the pointer. The look tests record a painting, reduce it to gradient, outline and text,
 * and compare that with a table of expected colours; pixels are probed where the position matters.
 * The pointer tests put the buttons into a headless window and move the pointer in window
 * coordinates, so the buttons must be added to the window and given bounds before the first move.
 * Expected colours wrapped in adjusted() stand beside plain ones, and the difference is part of
 * what is tested.
 */
#include "look/buttons/ButtonTestSupport.h"
#include "look/buttons/FileTabButton.h"
#include "look/buttons/HarmonizerPlusButton.h"
#include "look/buttons/VoiceMuteSoloButton.h"
#include "gui/HeadlessWindow.h"
#include "look/buttons/LabelButton.h"
#include "look/buttons/PreviewAutoCycleButton.h"
#include "look/buttons/ShortcutButton.h"
#include "look/buttons/ToggleLabelButton.h"
#include "look/buttons/TrackChooserRefMenuButton.h"

#include "gui/GoldenImage.h"
#include "gui/PixelProbe.h"

namespace kaloret::buttontest
{

using gui::FocusHolder;
using gui::HeadlessWindow;

namespace
{
    using TextButtonsTest = ButtonLookTest;

    /** What a text button paints: its gradient's two colours, its outline, its text colour. */
    struct TextLook
    {
        juce::Colour top, bottom, outline, text;
        juce::String characters;

        // The characters count as well, so two looks are equal only when the buttons also painted
        // the same text.
        bool operator== (const TextLook& other) const
        {
            return top == other.top && bottom == other.bottom && outline == other.outline
                && text == other.text && characters == other.characters;
        }
    };

    // Relies on the painting order: the first fill is the body's gradient, the second the outline,
    // and the first glyph gives the text colour. It therefore suits only buttons that start with a
    // gradient body. A button that paints no glyphs gets the default, fully transparent colour as
    // its text colour.
    TextLook lookOf (juce::Button& button)
    {
        const auto operations = recordPainting (button);
        const auto fills = fillsAndGlyphs (operations);
        const auto glyphs = glyphsOf (operations);
        EXPECT_GE (fills.size(), 2u);
        EXPECT_TRUE (fills[0].isGradient());

        TextLook look;
        look.top = fills[0].fill.gradient->getColour (0);
        look.bottom = fills[0].fill.gradient->getColour (1);
        look.outline = fills[1].getColour();
        look.text = glyphs.empty() ? juce::Colour() : glyphs[0].getColour();

        // The text is rebuilt from the painted glyphs, so it tells what was drawn and not merely
        // what was set.
        for (auto& glyph : glyphs)
            look.characters << juce::String::charToString (glyph.character);

        return look;
    }

    // Each call makes a fresh button in its normal state, so a test can press or disable one
    // without touching another. The default height of 20 is the one at which the gradient spans
    // the whole button.
    std::unique_ptr<LabelButton> labelButton (int style, int height = 20)
    {
        auto button = std::make_unique<LabelButton> (style);
        button->setButtonText ("Apply");
        button->setBounds (0, 0, 64, height);
        return button;
    }
}

TEST_F (TextButtonsTest, LabelButtonStylesPickGradientOutlineAndText)
{
    struct Case { int style; juce::uint32 top, bottom, outline, text; };
    // Style 5 shares the gradient of style 0 but has the lighter text of the positive styles,
    // while -3 equals style 0 throughout. Only style -1 has the darker outline.
    const Case cases[] = { { -1, 0xff2f2f2f, 0xff252525, 0xff232323, 0xfff0f0f0 },
                           { 0, 0xff343434, 0xff282828, 0xff262626, 0xfff0f0f0 },
                           { 1, 0xff393939, 0xff2d2d2d, 0xff262626, 0xfffafafa },
                           { 2, 0xff3d3d3d, 0xff313131, 0xff262626, 0xfffafafa },
                           { 5, 0xff343434, 0xff282828, 0xff262626, 0xfffafafa },
                           { -3, 0xff343434, 0xff282828, 0xff262626, 0xfff0f0f0 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        auto button = labelButton (c.style);
        const auto look = lookOf (*button);
        EXPECT_EQ (look.top, adjusted (c.top));
        EXPECT_EQ (look.bottom, adjusted (c.bottom));
        EXPECT_EQ (look.outline, adjusted (c.outline));
        EXPECT_EQ (look.text, juce::Colour (c.text));
        EXPECT_EQ (look.characters, "Apply");
    }

    // An unlisted negative style is style 0 to the pixel.
    const auto result = gui::GoldenImage::compareImages (gui::PixelProbe::ofPainting (*labelButton (0)).getImage(),
                                                         gui::PixelProbe::ofPainting (*labelButton (-3)).getImage(), { 0, 0 });
    EXPECT_TRUE (result.passed) << result.message;
}

TEST_F (TextButtonsTest, TheTrackChoosersMenuButtonDrawsItsTextLeftAndATriangleRight)
{
    struct Case { bool down; juce::uint32 top; };
    for (const auto& c : { Case { false, 0xff343434 }, Case { true, 0xff262626 } })
    {
        SCOPED_TRACE (c.down);
        TrackChooserRefMenuButton button;
        button.setButtonText ("Ref. Tracks / Transfer");
        button.setBounds (0, 0, 145, 20);
        // Pressing changes only the gradient's top colour, from 0xff343434 to 0xff262626; the
        // expectations below are otherwise the same for both cases.
        if (c.down)
            button.setState (juce::Button::buttonDown);

        const auto look = lookOf (button);
        EXPECT_EQ (look.top, adjusted (c.top));
        EXPECT_EQ (look.bottom, adjusted (0xff282828));
        EXPECT_EQ (look.outline, adjusted (0xff262626));
        EXPECT_EQ (look.text, adjusted (0xfffafafa));
        // Spaces are dropped from the comparison, so it does not matter whether the text layout
        // emits glyphs for them.
        EXPECT_EQ (look.characters.removeCharacters (" "), "Ref.Tracks/Transfer");

        // The last fill is the menu's triangle at the right.
        const auto fills = fillsAndGlyphs (recordPainting (button));
        ASSERT_FALSE (fills.empty());
        EXPECT_EQ (fills.back().getColour(), adjusted (0xffd2d2d2));
        // The triangle ends at 124.5 + 10.5 = 135, which leaves 10 pixels to the right edge of
        // 145, and its middle is at 5.5 + 4.5 = 10, half the height.
        EXPECT_TRUE (nearlyEqual (fills.back().bounds, { 124.5f, 5.5f, 10.5f, 9.0f }));
    }
}

TEST_F (TextButtonsTest, PressedLabelButtonsShareOneGradientAndOnlyTheOutlineTellsStyleMinusOneApart)
{
    for (auto style : { -1, 0, 1, 2, 5 })
    {
        SCOPED_TRACE (style);

        for (auto pressedNotOn : { true, false })
        {
            // A new button for each pass keeps pressed and on apart, so each of the two states has
            // to produce the pressed gradient by itself.
            auto button = labelButton (style);

            if (pressedNotOn)
                button->setState (juce::Button::buttonDown);
            else
                button->setToggleState (true, juce::dontSendNotification);

            const auto look = lookOf (*button);
            EXPECT_EQ (look.top, adjusted (0xff262626));
            EXPECT_EQ (look.bottom, adjusted (0xff282828));
            EXPECT_EQ (look.outline, adjusted (style == -1 ? 0xff232323 : 0xff262626));
        }
    }
}

TEST_F (TextButtonsTest, ADisabledLabelButtonGreysOnlyItsText)
{
    auto enabled = labelButton (1);
    auto disabled = labelButton (1);
    disabled->setEnabled (false);

    // The expected look is the enabled one with a single field replaced, so any other difference
    // in gradient, outline or characters fails the comparison.
    auto expected = lookOf (*enabled);
    expected.text = juce::Colour (0xff787878);
    EXPECT_TRUE (lookOf (*disabled) == expected);
}

TEST_F (TextButtonsTest, ATallLabelButtonKeepsTheGradientsEndColourBelowTwentyPixels)
{
    auto tall = labelButton (0, 32);
    const auto probe = gui::PixelProbe::ofPainting (*tall);

    // The gradient runs over 20 pixels whatever the height, so rows 21 to 28 of this 32 pixel
    // button hold its end colour. The loop stops at 28 to keep away from the bottom edge.
    for (int y = 21; y < 29; ++y)
        EXPECT_EQ (probe.at (3, y), adjusted (0xff282828)) << "row " << y;

    // Row 5 must still differ, otherwise a flat fill in the end colour would pass the loop above.
    EXPECT_NE (probe.at (3, 5), adjusted (0xff282828));
}

TEST_F (TextButtonsTest, ShortcutButtonsWriteWhiteOrTheAccentAndMatchTheirRowsOutline)
{
    struct Case { bool unstriped, accent; juce::uint32 outline, text; };
    // The two flags act separately: the first picks the outline and the accent picks only the text
    // colour.
    const Case cases[] = { { false, false, 0xff2b2b2b, 0xffffffff },
                           { true, false, 0xff222222, 0xffffffff },
                           { false, true, 0xff2b2b2b, 0xfffa0078 } };

    for (auto& c : cases)
    {
        ShortcutButton button (c.unstriped);
        button.setButtonText ("Learn");
        button.setBounds (0, 0, 46, 18);
        button.setAccent (c.accent);

        const auto look = lookOf (button);
        EXPECT_EQ (look.top, adjusted (0xff505050));
        EXPECT_EQ (look.outline, adjusted (c.outline));
        EXPECT_EQ (look.text, juce::Colour (c.text));
        EXPECT_EQ (look.characters, "Learn");

        button.setState (juce::Button::buttonDown);
        EXPECT_EQ (lookOf (button).top, adjusted (0xff414141));
    }
}

TEST_F (TextButtonsTest, AToggleLabelButtonShowsAFixedPlateOnlyWhileOn)
{
    ToggleLabelButton button;
    button.setButtonText ("Track 2");
    button.setBounds (0, 0, 60, 20);

    const auto offFills = fillsAndGlyphs (recordPainting (button));
    ASSERT_FALSE (offFills.empty());
    // A plate would be painted before the text, so a glyph as the very first operation proves that
    // there is none.
    EXPECT_EQ (offFills[0].kind, Kind::drawGlyph);

    button.setToggleState (true, juce::dontSendNotification);

    for (auto factor : { 0.5f, 1.5f })
    {
        // The expected plate colours are plain values without adjusted(), because they must stay
        // the same at half and at one and a half times the brightness.
        setBrightness (factor);
        const auto colours = paintedColours (button);
        ASSERT_GE (colours.size(), 3u);
        EXPECT_EQ (colours[0], 0xff646464);
        EXPECT_EQ (colours[1], 0xff6c6c6c);
        EXPECT_EQ (colours[2], 0xfffafafa);
    }
}

TEST_F (TextButtonsTest, TheSelectedTabIsLighterAndNoTabDrawsABottomLine)
{
    FileTabButton tab;
    tab.setBounds (0, 0, 140, 24);
    tab.setTabTitle ("Lead vocal.vpf");

    const auto unselected = gui::PixelProbe::ofPainting (tab);
    // The tab stays selected from here on, so the recorded lines and glyphs below are those of the
    // selected tab.
    tab.setToggleState (true, juce::dontSendNotification);
    const auto selected = gui::PixelProbe::ofPainting (tab);
    EXPECT_GT (selected.at (100, 12).getBrightness(), unselected.at (100, 12).getBrightness());

    // Lines along the top and the two sides only; the title in its own area.
    const auto operations = recordPainting (tab);
    // The lines are recognised by their colour alone, which is why their number is checked before
    // their positions.
    std::vector<juce::Rectangle<float>> lines;

    for (auto& fill : fillsAndGlyphs (operations))
        if (fill.getColour() == adjusted (0xff282828))
            lines.push_back (fill.bounds);

    ASSERT_EQ (lines.size(), 3u);

    // The side lines start at the top as well, so all three begin above y = 1. A line along the
    // bottom of this 24 pixel tab would start near 23 and fail.
    for (auto& line : lines)
        EXPECT_LT (line.getY(), 1.0f) << line.toString();

    EXPECT_EQ (selected.at (100, 23), adjusted (0xff373737));   // the gradient's end colour, no line

    for (auto& glyph : glyphsOf (operations))
    {
        // The close button covers x from 4 to 20, so a title that starts at 21 or later never runs
        // beneath it.
        EXPECT_GE (glyph.bounds.getX(), 21.0f);
        EXPECT_EQ (glyph.getColour(), juce::Colour (0xfff0f0f0));
    }

    // The title is kept apart from the button text, so code that needs it cannot use
    // getButtonText().
    EXPECT_EQ (tab.getButtonText(), juce::String());
}

TEST_F (TextButtonsTest, TextGlyphsAndTabTitlesHaveNoExtraKerningWhileLabelsKeepIt)
{
    FileTabButton tab;
    tab.setTabTitle ("Lead vocal.vpf");
    HarmonizerPlusButton plus;
    VoiceMuteSoloButton solo (true);
    LabelButton label (0);
    label.setButtonText ("Apply");
    ShortcutButton shortcut (false);
    shortcut.setButtonText ("Learn");
    ToggleLabelButton toggle;
    toggle.setButtonText ("Ref.");

    // The table refers to the buttons above instead of owning them, as they are of different types
    // and are resized through it.
    struct Case { const char* name; juce::Button& button; float height, kerning; };
    const Case cases[] { { "tab title", tab, 12.5f, 0.0f },   { "harmony plus", plus, 15.5f, 0.0f },
                         { "solo letter", solo, 12.0f, 0.0f }, { "label button", label, 12.0f, 0.04f },
                         { "shortcut button", shortcut, 12.0f, 0.04f }, { "toggle label", toggle, 12.0f, 0.04f } };
    for (const auto& c : cases)
    {
        c.button.setBounds (0, 0, 140, 24);
        const auto glyphs = glyphsOf (recordPainting (c.button));
        ASSERT_FALSE (glyphs.empty()) << c.name;
        EXPECT_FLOAT_EQ (glyphs[0].font.getHeight(), c.height) << c.name;
        EXPECT_FLOAT_EQ (glyphs[0].font.getExtraKerningFactor(), c.kerning) << c.name;
    }
}

TEST_F (TextButtonsTest, TheTabsCloseButtonSitsAtItsLeftEndAndGreysOnlyUnderThePointer)
{
    HeadlessWindow window ({ 0, 0, 200, 40 });
    FileTabButton tab;
    window.addAndMakeVisible (tab);
    tab.setBounds (10, 10, 140, 24);

    // The document serves only as an identity here. It lives on the stack, so the tab must not
    // take ownership of it.
    juce::Component document;
    tab.setDocument (&document);
    auto& close = tab.getCloseButton();
    // These bounds are relative to the tab, which itself sits at (10, 10) in the window. The
    // square's centre is therefore (22, 22) in window coordinates.
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (4, 4, 16, 16));
    EXPECT_EQ (close.getParentComponent(), &tab);
    EXPECT_TRUE (close.isVisible());
    EXPECT_EQ (close.getDocument(), &document);
    EXPECT_EQ (tab.getDocument(), &document);

    // Inside the close square, clear of the cross.
    const juce::Point<int> corner (4 + 8, 4 + 1);
    // Taken before the pointer moves, as the reference for the check after it has left the close
    // button.
    const auto idle = gui::PixelProbe::ofPainting (tab).at (corner.x, corner.y);
    EXPECT_NE (idle, juce::Colour (0xff8c8c8c));

    window.moveTo (window.centreOf (close), 1000);
    EXPECT_TRUE (close.isOver());
    EXPECT_EQ (gui::PixelProbe::ofPainting (tab).at (corner.x, corner.y), juce::Colour (0xff8c8c8c));

    // This point is still on the tab, which spans x from 10 to 150, but outside the close square.
    // Hovering the tab alone must not grey the square.
    window.moveTo ({ 120.0f, 20.0f }, 1100);
    EXPECT_FALSE (close.isOver());
    EXPECT_EQ (gui::PixelProbe::ofPainting (tab).at (corner.x, corner.y), idle);

    // The cross dims while pressed.
    close.setState (juce::Button::buttonDown);
    // The cross is painted last, so its colour is the last in the list.
    const auto colours = paintedColours (close);
    EXPECT_EQ (colours.back(), 0xffb4b4b4);
}

TEST_F (TextButtonsTest, MovingAcrossPreviewTogglesLeavesOneHoveredButtonAndLeavingLeavesNone)
{
    HeadlessWindow window ({ 0, 0, 300, 40 });
    PreviewAutoCycleButton options[3];
    PreviewAutoCycleButton* hovered = nullptr;
    int reports = 0;

    for (int i = 0; i < 3; ++i)
    {
        options[i].setIndex (i);
        // Each report overwrites the last one, so on a move between two buttons the null of the
        // one left must come before the pointer of the one entered.
        options[i].onHoverChanged = [&] (PreviewAutoCycleButton* button) { hovered = button; ++reports; };
        window.addAndMakeVisible (options[i]);
        options[i].setBounds (10 + 90 * i, 10, 80, 18);
    }

    window.moveTo (window.centreOf (options[0]), 1000);
    EXPECT_EQ (hovered, &options[0]);

    // The pointer jumps over the middle button, which must not be left as the hovered one.
    window.moveTo (window.centreOf (options[2]), 1100);
    EXPECT_EQ (hovered, &options[2]);
    EXPECT_EQ (hovered->getIndex(), 2);
    EXPECT_TRUE (options[2].isOver());

    window.moveTo (window.centreOf (options[1]), 1200);
    EXPECT_EQ (hovered, &options[1]);

    // Below and to the left of all three buttons, so nothing takes over the hover.
    window.moveTo ({ 5.0f, 35.0f }, 1300);
    EXPECT_EQ (hovered, nullptr);
    // The first entry reports once, the two moves between buttons twice each (leave, then enter)
    // and the final exit once: 1 + 2 + 2 + 1 = 6.
    EXPECT_EQ (reports, 6);
}

} // namespace kaloret::buttontest
