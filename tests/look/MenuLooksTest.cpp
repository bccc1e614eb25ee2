/*
 * Checks what WindowLookAndFeel and PopupMenuLookAndFeel draw for menu rows, menu backgrounds, the
 * menu bar, title bars, window frames and labels. Most tests fill a Row, pass it with a look to
 * recordRow, and examine the recorded fills and glyphs; others paint into an image and probe its
 * pixels. The brightness is shared state that the fixture sets up anew for each test, and a change
 * affects what is painted after it. Expectations written with adjusted() read the current
 * brightness too, so they must be evaluated under the same factor as the painting.
 */
#include "look/BrightnessSetting.h"
#include "look/PopupMenuLookAndFeel.h"
#include "look/WindowLookAndFeel.h"

#include "LookTestFixture.h"

#include <memory>

namespace kaloret
{

using namespace looktest;

namespace
{
    /** One look of each kind that draws the program's menu rows. */
    struct MenuLook
    {
        // Appears in failure traces and is also matched against Case::look in the row height test,
        // so a changed name has to change there as well.
        const char* name;
        // A factory instead of a finished look, because the table is built before any SetUp runs.
        // Each call gives a new look, owned by the caller, made while the fixture's default look
        // and brightness manager exist.
        std::function<std::unique_ptr<juce::LookAndFeel>()> make;
    };

    // Both popup styles are listed because their menu fonts differ: 14.5 high for style 0 and 16
    // for style 1.
    const MenuLook menuLooks[] = {
        { "window", [] { return std::unique_ptr<juce::LookAndFeel> (new WindowLookAndFeel()); } },
        { "popup style 0", [] { return std::unique_ptr<juce::LookAndFeel> (new PopupMenuLookAndFeel (0)); } },
        { "popup style 1", [] { return std::unique_ptr<juce::LookAndFeel> (new PopupMenuLookAndFeel (1)); } },
    };

    // The arguments of drawPopupMenuItem, with defaults for a plain active row, so that a test
    // sets only what it is about. The two pointers are borrowed and must stay valid until
    // recordRow returns.
    struct Row
    {
        bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
        juce::String text = "Open", shortcut;
        const juce::Drawable* icon = nullptr;
        // Null leaves the text in the look's own colour; otherwise the colour pointed to is used
        // for an active row.
        const juce::Colour* textColour = nullptr;
    };

    // The recording reaches from the origin to the area's right and bottom edges, so an area that
    // starts elsewhere keeps its coordinates. Painting is finished before record returns, which is
    // why the lambda can capture by reference.
    Recording recordRow (juce::LookAndFeel& look, juce::Rectangle<int> area, const Row& row)
    {
        return record (area.getRight(), area.getBottom(), [&] (juce::Graphics& g)
        {
            look.drawPopupMenuItem (g, area, row.separator, row.active, row.highlighted, row.ticked, row.subMenu,
                                    row.text, row.shortcut, row.icon, row.textColour);
        });
    }

    /** The glyphs drawn at a font height (to part a row's text from its shortcut). */
    std::vector<Operation> glyphsOfHeight (const Recording& context, float height)
    {
        std::vector<Operation> found;

        // The tolerance allows for float rounding but still separates the 13 pixel shortcut from
        // the nearest menu text height checked beside it, 16 / 1.3 = 12.31.
        for (auto& glyph : context.getOperations (Kind::drawGlyph))
            if (std::abs (glyph.font.getHeight() - height) < 0.01f)
                found.push_back (glyph);

        return found;
    }

    // The union of the operations' bounds. Those with an empty path, such as the glyph of a space,
    // are skipped, and the result is an empty rectangle when nothing is left.
    juce::Rectangle<float> areaOf (const std::vector<Operation>& operations)
    {
        juce::Rectangle<float> area;

        for (auto& operation : operations)
            if (! operation.path.isEmpty())
                area = area.isEmpty() ? operation.bounds : area.getUnion (operation.bounds);

        return area;
    }

    using MenuLooksTest = LookTest;
}

//==============================================================================
TEST_F (MenuLooksTest, AnActiveHighlightedRowIsALightFillWithDarkTextAtEveryBrightness)
{
    for (auto& kind : menuLooks)
    {
        for (auto factor : { 0.5f, 1.0f, 1.5f })
        {
            SCOPED_TRACE (juce::String (kind.name) + " at " + juce::String (factor));
            // Set before the look is made, so that both its construction and its drawing happen at
            // this factor.
            setFactor (factor);
            auto look = kind.make();

            Row row;
            row.highlighted = true;
            const auto context = recordRow (*look, { 0, 0, 200, 24 }, row);

            const auto fills = context.getFills();
            ASSERT_EQ (fills.size(), 1u);
            // The expected fill and text colours are plain literals, not passed through
            // adjusted(), so the same values must come out at all three factors.
            EXPECT_EQ (fills[0].getColour(), juce::Colour (0xbff0f0f0));
            // The 200 x 24 row less one pixel on each side.
            EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (1, 1, 198, 22));

            const auto glyphs = context.getOperations (Kind::drawGlyph);
            ASSERT_FALSE (glyphs.empty());
            // Comparing the two counts requires every glyph to be dark, not just some of them.
            EXPECT_EQ (withColour (glyphs, juce::Colour (0xff232323)).size(), glyphs.size());
            EXPECT_EQ (context.getText(), "Open");
        }
    }
}

TEST_F (MenuLooksTest, AnInactiveRowUnderTheMouseGetsNoFillAndHalfAlphaText)
{
    for (auto& kind : menuLooks)
    {
        SCOPED_TRACE (kind.name);
        auto look = kind.make();

        // Inactive outranks highlighted: both values must give the same unfilled, faded row.
        for (auto highlighted : { false, true })
        {
            Row row;
            row.active = false;
            row.highlighted = highlighted;
            row.shortcut = "Ctrl+O";
            const auto context = recordRow (*look, { 0, 0, 200, 24 }, row);

            EXPECT_TRUE (context.getFills().empty());

            const auto glyphs = context.getOperations (Kind::drawGlyph);
            ASSERT_FALSE (glyphs.empty());

            // The list is not filtered by font height, so this covers the shortcut's glyphs as
            // well as the text's.
            for (auto& glyph : glyphs)
            {
                // Alpha is held in 8 bits, so a half comes out as 127/255 or 128/255; hence the
                // tolerance.
                EXPECT_NEAR (glyph.getColour().getFloatAlpha(), 0.5f, 0.01f);
                // Forcing the alpha to 1 compares the red, green and blue parts alone.
                EXPECT_EQ (glyph.getColour().withAlpha (1.0f), juce::Colour (0xfff0f0f0));
            }
        }
    }
}

TEST_F (MenuLooksTest, AnActiveRowUsesTheColourOverrideAndNoFill)
{
    WindowLookAndFeel look;
    const juce::Colour override (0xff40c0ff);

    Row row;
    // Points at the local above, which outlives the recording.
    row.textColour = &override;
    const auto context = recordRow (look, { 0, 0, 200, 24 }, row);

    EXPECT_TRUE (context.getFills().empty());
    const auto glyphs = context.getOperations (Kind::drawGlyph);
    ASSERT_FALSE (glyphs.empty());
    EXPECT_EQ (withColour (glyphs, override).size(), glyphs.size());
}

TEST_F (MenuLooksTest, ASeparatorIsOneFaintRowFivePixelsInFromEachSide)
{
    for (auto& kind : menuLooks)
    {
        SCOPED_TRACE (kind.name);
        auto look = kind.make();

        Row row;
        row.separator = true;
        row.text = "ignored";
        const auto context = recordRow (*look, { 0, 0, 120, 9 }, row);

        // Counts operations of all kinds, so the text set above must leave no glyphs behind.
        ASSERT_EQ (context.getOperations().size(), 1u);
        const auto& line = context.getOperations()[0];
        EXPECT_EQ (line.kind, Kind::fillRect);
        // Width 120 - 2 x 5 = 110, and y = 4 is the middle one of the nine pixel rows.
        EXPECT_EQ (line.bounds, juce::Rectangle<float> (5, 4, 110, 1));
        EXPECT_NEAR (line.getColour().getFloatAlpha(), 0.3f, 0.01f);
        EXPECT_EQ (line.getColour().withAlpha (1.0f), juce::Colour (0xfff0f0f0));
    }
}

TEST_F (MenuLooksTest, ARowShrinksTallFontsAndKeepsItsIconColumnToTheRowHeight)
{
    // fontHeight is the smaller of the menu font's own height and (rowHeight - 2) / 1.3. At 18 the
    // limit is 16 / 1.3 = 12.31, so the text shrinks and the column rounds to 12. At 24 the limit
    // is 16.92, so 14.5 and 16 both stay, and the column is 17.
    struct Case { const char* look; int rowHeight; float fontHeight; float textX; };

    // Row (0, 0, 200, h): the content starts at 1 + 5; the icon column is round((h - 2) / 1.3).
    const Case cases[] = {
        { "window", 18, 16.0f / 1.3f, 6.0f + 12.0f },
        { "window", 24, 14.5f, 6.0f + 17.0f },
        { "popup style 0", 18, 16.0f / 1.3f, 6.0f + 12.0f },
        { "popup style 1", 18, 16.0f / 1.3f, 6.0f + 12.0f },
        { "popup style 1", 20, 18.0f / 1.3f, 6.0f + 14.0f },
        { "popup style 1", 24, 16.0f, 6.0f + 17.0f },
        { "popup style 1", 30, 16.0f, 6.0f + 22.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.look) + ", row " + juce::String (c.rowHeight));
        std::unique_ptr<juce::LookAndFeel> look;

        // Each Case::look has to equal one of the names in menuLooks, since look stays null
        // without a match and is dereferenced below.
        for (auto& kind : menuLooks)
            if (juce::String (kind.name) == c.look)
                look = kind.make();

        Row row;
        // The tick is the single fill that the checks on the icon column look at.
        row.ticked = true;
        const auto context = recordRow (*look, { 0, 0, 200, c.rowHeight }, row);

        const auto glyphs = context.getOperations (Kind::drawGlyph);
        ASSERT_FALSE (glyphs.empty());
        EXPECT_NEAR (glyphs[0].font.getHeight(), c.fontHeight, 0.001f);
        // The first glyph is the first letter of the row's text, so its origin shows how wide the
        // icon column came out.
        EXPECT_FLOAT_EQ (glyphs[0].glyphOrigin.x, c.textX);

        // The tick lies inside the icon column, a fifth of its width in from each side.
        const auto fills = context.getFills();
        ASSERT_EQ (fills.size(), 1u);
        const auto column = c.textX - 6.0f;
        // With a column of 12 the tick must lie between 6 + 2.4 = 8.4 and 6 + 9.6 = 15.6.
        EXPECT_GE (fills[0].bounds.getX(), 6.0f + column / 5.0f - 0.01f);
        EXPECT_LE (fills[0].bounds.getRight(), 6.0f + column * 4.0f / 5.0f + 0.01f);
    }
}

TEST_F (MenuLooksTest, AnIconTakesTheColumnAndHalfAColumnMore)
{
    PopupMenuLookAndFeel look (0);
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Rectangle<float> (0, 0, 40, 40));
    icon.setFill (juce::Colours::red);

    Row row;
    row.icon = &icon;
    row.ticked = true;   // an icon replaces the tick
    const auto context = recordRow (look, { 0, 0, 200, 18 }, row);

    const auto glyphs = context.getOperations (Kind::drawGlyph);
    ASSERT_FALSE (glyphs.empty());
    // Content start 6, a column of 12, then half a column, 6: the text begins at 24.
    EXPECT_FLOAT_EQ (glyphs[0].glyphOrigin.x, 6.0f + 12.0f + 6.0f);

    // Shrunk into the 12 x 16 column, centred.
    const auto red = withColour (context.getFills(), juce::Colours::red);
    ASSERT_EQ (red.size(), 1u);
    // The width is the tighter limit: 40 x 40 scaled by 12/40 gives 12 x 12. Of the 16 pixels of
    // height 4 are left over, 2 of them above, so y = 1 + 2 = 3.
    EXPECT_EQ (red[0].bounds, juce::Rectangle<float> (6, 3, 12, 12));
}

TEST_F (MenuLooksTest, TheShortcutTextIsThirteenPixelPlainSansSerifAtTheRightWhateverTheMenuFont)
{
    for (auto& kind : menuLooks)
    {
        // At 18 the menu text shrinks below 13 pixels and at 30 it keeps its full 14.5 or 16, so
        // the shortcut's height is tested with smaller and larger text beside it.
        for (auto rowHeight : { 18, 30 })
        {
            SCOPED_TRACE (juce::String (kind.name) + ", row " + juce::String (rowHeight));
            auto look = kind.make();

            Row row;
            row.shortcut = "Ctrl+O";
            const auto context = recordRow (*look, { 0, 0, 220, rowHeight }, row);

            const auto shortcut = glyphsOfHeight (context, 13.0f);
            // One glyph for each character of "Ctrl+O".
            ASSERT_EQ (shortcut.size(), 6u);

            for (auto& glyph : shortcut)
            {
                EXPECT_EQ (glyph.font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
                EXPECT_FALSE (glyph.font.isBold());
                // Unlike the menu text, which has an extra kerning factor of 0.04.
                EXPECT_EQ (glyph.font.getExtraKerningFactor(), 0.0f);
                EXPECT_EQ (glyph.getColour(), juce::Colour (0xfff0f0f0));
            }

            // Right-aligned against the row's text area: 220 - 1 - 5 - 3.
            EXPECT_NEAR (areaOf (shortcut).getRight(), 211.0f, 1.5f);
            // The six characters must take up more than 30 pixels, so they cannot be squeezed
            // together at the right edge.
            EXPECT_LT (areaOf (shortcut).getX(), 211.0f - 30.0f);
            EXPECT_NEAR (areaOf (shortcut).getCentreY(), (float) rowHeight / 2.0f, 2.0f);
        }
    }
}

TEST_F (MenuLooksTest, ARowWithoutShortcutDrawsOnlyItsText)
{
    WindowLookAndFeel look;
    const auto context = recordRow (look, { 0, 0, 200, 24 }, Row());

    const auto glyphs = context.getOperations (Kind::drawGlyph);
    EXPECT_EQ (context.getText(), "Open");
    // All glyphs have the menu font's height, so none is left over in the shortcut's font.
    EXPECT_EQ (glyphsOfHeight (context, 14.5f).size(), glyphs.size());
}

TEST_F (MenuLooksTest, TheShortcutOfAHighlightedRowIsDarkAndOfAnInactiveRowHalfAlpha)
{
    WindowLookAndFeel look;

    Row highlighted;
    highlighted.highlighted = true;
    highlighted.shortcut = "F1";
    for (auto& glyph : glyphsOfHeight (recordRow (look, { 0, 0, 200, 24 }, highlighted), 13.0f))
        EXPECT_EQ (glyph.getColour(), juce::Colour (0xff232323));

    Row inactive;
    inactive.active = false;
    inactive.shortcut = "F1";
    const auto glyphs = glyphsOfHeight (recordRow (look, { 0, 0, 200, 24 }, inactive), 13.0f);
    // Makes sure the loop below has both glyphs of "F1" to check.
    ASSERT_EQ (glyphs.size(), 2u);
    for (auto& glyph : glyphs)
        EXPECT_NEAR (glyph.getColour().getFloatAlpha(), 0.5f, 0.01f);
}

TEST_F (MenuLooksTest, ASubmenuRowEndsInAnArrowAtTheRight)
{
    WindowLookAndFeel look;

    Row row;
    row.subMenu = true;
    const auto context = recordRow (look, { 0, 0, 200, 24 }, row);

    const auto fills = context.getFills();
    // The row is neither highlighted nor ticked, so the arrow is its only fill.
    ASSERT_EQ (fills.size(), 1u);

    // A stroke 2 pixels thick, 0.6 of the menu font's ascent high, at the right of the text area.
    const auto a = 0.6f * look.getPopupMenuFont().getAscent();
    // The stroke adds half its thickness, one pixel, above and below the arrow's own height.
    EXPECT_NEAR (fills[0].bounds.getHeight(), a + 2.0f, 1.0f);
    EXPECT_NEAR (fills[0].bounds.getCentreY(), 12.0f, 0.6f);
    // 194 is the content's right edge, 200 - 1 - 5. The arrow may start no further left of it than
    // its size a, with 1.5 pixels to spare.
    EXPECT_GT (fills[0].bounds.getX(), 194.0f - a - 1.5f);
    EXPECT_EQ (fills[0].getColour(), juce::Colour (0xfff0f0f0));
}

//==============================================================================
TEST_F (MenuLooksTest, MenuFontsByLookAndStyle)
{
    WindowLookAndFeel window;
    PopupMenuLookAndFeel style0 (0), style1 (1), style2 (2);

    // A null typeface stands for JUCE's default sans-serif name, which is looked up when the case
    // is checked.
    struct Case { juce::LookAndFeel* look; const char* typeface; float height; };
    const Case cases[] = {
        { &window, "Arial", 14.5f },
        { &style0, "Arial", 14.5f },
        { &style1, nullptr, 16.0f },
        { &style2, nullptr, 16.0f },
    };

    for (auto& c : cases)
    {
        const auto font = c.look->getPopupMenuFont();
        EXPECT_EQ (font.getTypefaceName(), c.typeface != nullptr ? juce::String (c.typeface)
                                                                  : juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ (font.getHeight(), c.height);
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.04f);
    }
}

TEST_F (MenuLooksTest, MenuWindowsKeepOnePixelOfBorderAndOnlyTheWindowMenusLoseTheShadow)
{
    WindowLookAndFeel window;
    PopupMenuLookAndFeel popup (0);
    // A stock JUCE look as the reference, so the popup look is compared with whatever flags the
    // framework itself returns.
    juce::LookAndFeel_V4 framework;

    EXPECT_EQ (window.getPopupMenuBorderSize(), 1);
    EXPECT_EQ (popup.getPopupMenuBorderSize(), 1);
    EXPECT_EQ (window.getMenuWindowFlags(), 0);
    EXPECT_EQ (popup.getMenuWindowFlags(), framework.getMenuWindowFlags());
}

TEST_F (MenuLooksTest, AWindowMenuBackgroundFollowsTheBrightnessAndItsHighlightDoesNot)
{
    WindowLookAndFeel look;

    // Paints the background and then a highlighted row from y = 20 down, which leaves the strip
    // from 1 to 18 as bare background for the probe. The look is made once, so its colours must
    // follow the brightness when it draws.
    const auto paintMenu = [&]
    {
        return gui::PixelProbe (paintImage (100, 40, [&] (juce::Graphics& g)
        {
            look.drawPopupMenuBackground (g, 100, 40);
            look.drawPopupMenuItem (g, { 1, 20, 98, 18 }, false, true, true, false, false, "Cut", {}, nullptr, nullptr);
        }));
    };

    // The products noted beside the rows give the border column. 0x2d is 45: 45 x 0.75 = 33.75
    // rounds to 34 = 0x22, and 45 x 1.25 = 56.25 to 56 = 0x38.
    struct Case { double slider; juce::uint32 background, border; };
    const Case cases[] = {
        { -50.0, 0xff262626, 0xff222222 },   // 0x2d x 0.75
        { 0.0, 0xff3e3e3e, 0xff383838 },     // 0x2d x 1.25
        { 50.0, 0xff585858, 0xff4f4f4f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.slider);
        BrightnessSetting::apply (c.slider, false);
        const auto probe = paintMenu();

        EXPECT_TRUE (probe.isUniform ({ 1, 1, 98, 18 }, juce::Colour (c.background)));
        // x = 0 is the left edge and, in the next check, y = 0 the top edge; the background probe
        // above starts one pixel further in.
        EXPECT_EQ (probe.at (0, 10), juce::Colour (c.border));
        EXPECT_EQ (probe.at (50, 0), juce::Colour (c.border));

        // The highlight 0xbff0f0f0 over the background: the same light row at every brightness,
        // only the background shows through its quarter transparency.
        const auto row = probe.at (3, 22);
        // The point (3, 22) lies inside the fill but left of the text. Over 0x26 the blend is
        // about 189 and over 0x58 about 202, so the row hardly changes while the background more
        // than doubles. A difference of 1 is allowed for rounding in the blend.
        EXPECT_LE (gui::PixelProbe::difference (row, juce::Colour (c.background).overlaidWith (juce::Colour (0xbff0f0f0))), 1);
    }
}

TEST_F (MenuLooksTest, PanelMenusFrameTheirBackgroundInTheDarkestGrey)
{
    PopupMenuLookAndFeel look (0);
    const auto context = record (80, 30, [&] (juce::Graphics& g) { look.drawPopupMenuBackground (g, 80, 30); });

    const auto fills = context.getFills();
    // The first fill is the background and the others make up the frame. How many pieces the frame
    // is drawn in is left open.
    ASSERT_GE (fills.size(), 2u);
    EXPECT_EQ (fills[0].getColour(), adjusted (0xff262626));
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, 80, 30));

    for (size_t i = 1; i < fills.size(); ++i)
        EXPECT_EQ (fills[i].getColour(), adjusted (0xff222222));

    // Together the frame's pieces reach all four edges of the menu.
    EXPECT_EQ (areaOf ({ fills.begin() + 1, fills.end() }), juce::Rectangle<float> (0, 0, 80, 30));
}

TEST_F (MenuLooksTest, TheMenuBackgroundIsTheLooksOwnColourAdjusted)
{
    PopupMenuLookAndFeel look (0);
    // A half-transparent colour, to show that the adjustment changes the brightness and keeps the
    // alpha of 0x80.
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x80304050));

    const auto context = record (50, 20, [&] (juce::Graphics& g) { look.drawPopupMenuBackground (g, 50, 20); });
    EXPECT_EQ (context.getFills()[0].getColour(), adjusted (0x80304050));
    EXPECT_EQ (context.getFills()[0].getColour().getAlpha(), 0x80);
}

//==============================================================================
TEST_F (MenuLooksTest, TheMenuBarIsOneAdjustedGreyWithHighlightedTitlesLikeMenuRows)
{
    WindowLookAndFeel look;
    juce::MenuBarComponent bar;
    bar.setLookAndFeel (&look);
    bar.setBounds (0, 0, 300, 22);

    const auto background = record (300, 22, [&] (juce::Graphics& g) { look.drawMenuBarBackground (g, 300, 22, true, bar); });
    // One operation in all: the bar has no outline or dividing line of its own.
    ASSERT_EQ (background.getOperations().size(), 1u);
    EXPECT_EQ (background.getFills()[0].getColour(), adjusted (0xff373737));

    // Either the mouse over a title or its open menu is enough for the fill and the dark text.
    struct Case { bool mouseOver, menuOpen; bool filled; juce::uint32 text; };
    const Case cases[] = {
        { false, false, false, 0xfff0f0f0 },
        { true, false, true, 0xff232323 },
        { false, true, true, 0xff232323 },
    };

    for (auto enabled : { true, false })
    {
        // The same table is expected in both states, so disabling the bar must not change how its
        // titles look.
        bar.setEnabled (enabled);

        for (auto& c : cases)
        {
            // Three digits for mouse over, menu open and enabled: "101" is a title under the
            // mouse, closed, in an enabled bar.
            SCOPED_TRACE (juce::String ((int) c.mouseOver) + juce::String ((int) c.menuOpen) + juce::String ((int) enabled));
            const auto context = record (60, 22, [&] (juce::Graphics& g)
            {
                look.drawMenuBarItem (g, 60, 22, 0, "File", c.mouseOver, c.menuOpen, true, bar);
            });

            const auto fills = context.getFills();
            ASSERT_EQ (fills.size(), c.filled ? 1u : 0u);
            if (c.filled)
                EXPECT_EQ (fills[0].getColour(), juce::Colour (0xbff0f0f0));

            const auto glyphs = context.getOperations (Kind::drawGlyph);
            ASSERT_EQ (glyphs.size(), 4u);
            EXPECT_EQ (glyphs[0].getColour(), juce::Colour (c.text));
            EXPECT_EQ (glyphs[0].font.getTypefaceName(), "Arial");
            EXPECT_EQ (glyphs[0].font.getHeight(), 13.5f);
            EXPECT_FLOAT_EQ (glyphs[0].font.getExtraKerningFactor(), 0.04f);

            // Centred in (0, 1, 60, 22): one pixel below the middle of the item.
            EXPECT_NEAR (glyphArea (context).getCentreX(), 30.0f, 1.5f);
        }
    }

    // The bar refers to the look without owning it, so the look is detached while both still
    // exist.
    bar.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (MenuLooksTest, TheTitleBarIsAPlainAdjustedGreyWithoutTitleOrButtons)
{
    WindowLookAndFeel look;
    // The last argument keeps the window off the desktop; it is only used as an argument and to
    // create its buttons.
    juce::DocumentWindow window ("Kaloret", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    window.setLookAndFeel (&look);
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (32);
    window.setBounds (0, 0, 400, 200);

    // allButtons asks for all three, yet the getters return null because this look supplies no
    // title bar buttons.
    EXPECT_EQ (window.getCloseButton(), nullptr);
    EXPECT_EQ (window.getMinimiseButton(), nullptr);
    EXPECT_EQ (window.getMaximiseButton(), nullptr);

    // A real icon is passed so that the check for images shows it is ignored, just as the glyph
    // check does for the window's name.
    const juce::Image icon (juce::Image::ARGB, 16, 16, true);
    const auto context = record (400, 32, [&] (juce::Graphics& g)
    {
        look.drawDocumentWindowTitleBar (window, g, 400, 32, 0, 400, &icon, false);
    });

    EXPECT_TRUE (context.getOperations (Kind::drawGlyph).empty());
    EXPECT_TRUE (context.getOperations (Kind::drawImage).empty());
    ASSERT_EQ (context.getFills().size(), 1u);
    EXPECT_EQ (context.getFills()[0].getColour(), adjusted (0xff373737));
    EXPECT_EQ (context.getFills()[0].bounds, juce::Rectangle<float> (0, 0, 400, 32));

    window.setLookAndFeel (nullptr);
}

TEST_F (MenuLooksTest, TitleBarButtonsSitAtTheRightOnlyWhenThereIsACloseButton)
{
    WindowLookAndFeel look;
    juce::DocumentWindow window ("Kaloret", juce::Colours::black, 0, false);
    juce::TextButton minimise, maximise, close;
    // An unlikely position that marks a button as not moved.
    const juce::Rectangle<int> before (1, 2, 3, 4);

    for (auto titleBarY : { 0, 30 })
    {
        // Reset on each pass, so that the second cannot succeed on positions left by the first.
        for (auto* button : { &minimise, &maximise, &close })
            button->setBounds (before);

        // Close sits at the bar's width less 36, 500 - 36 = 464, and each further button 36 to the
        // left: 32 wide with a gap of 4. The bar's own x of 4 is not added, and both values of
        // titleBarY give y = 6. The last argument asks for buttons at the left, but they stay at
        // the right.
        look.positionDocumentWindowButtons (window, 4, titleBarY, 500, 26, &minimise, &maximise, &close, true);
        EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (464, 6, 32, 20));
        EXPECT_EQ (maximise.getBounds(), juce::Rectangle<int> (428, 6, 32, 20));
        EXPECT_EQ (minimise.getBounds(), juce::Rectangle<int> (392, 6, 32, 20));
    }

    for (auto* button : { &minimise, &maximise })
        button->setBounds (before);

    // Without a close button the other two keep their old bounds.
    look.positionDocumentWindowButtons (window, 0, 0, 500, 26, &minimise, &maximise, nullptr, false);
    EXPECT_EQ (minimise.getBounds(), before);
    EXPECT_EQ (maximise.getBounds(), before);

    // A close button alone moves alone.
    look.positionDocumentWindowButtons (window, 0, 0, 300, 26, nullptr, nullptr, &close, false);
    // Again the width less 36: 300 - 36 = 264.
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (264, 6, 32, 20));
}

TEST_F (MenuLooksTest, TheWindowBackgroundRunsFromTheTitleGreyDownToADarkerGrey)
{
    WindowLookAndFeel look;
    juce::ResizableWindow window ("Kaloret", false);

    setFactor (0.5f);
    const auto context = record (300, 200, [&] (juce::Graphics& g)
    {
        look.fillResizableWindowBackground (g, 300, 200, {}, window);
    });

    const auto fills = context.getFills();
    ASSERT_EQ (fills.size(), 1u);
    // Has to hold before the gradient pointer is dereferenced below.
    ASSERT_TRUE (fills[0].isGradient());

    const auto& gradient = *fills[0].fill.gradient;
    // These literals are already adjusted: the title grey 0x37 = 55 at factor 0.5 gives 41 = 0x29.
    EXPECT_EQ (gradient.getColourAtPosition (0.0), juce::Colour (0xff292929));
    EXPECT_EQ (gradient.getColourAtPosition (1.0), juce::Colour (0xff1e1e1e));
    EXPECT_EQ (gradient.point1, juce::Point<float> (0, 0));
    // The end point is at the full height with x unchanged, so the colours run straight down.
    EXPECT_EQ (gradient.point2, juce::Point<float> (0, 200));
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, 300, 200));
}

TEST_F (MenuLooksTest, TheCornerResizerDrawsFourLightAndDarkDiagonalPairsUnadjusted)
{
    WindowLookAndFeel look;
    // Any factor that changes greys would do: an adjusted colour would then differ from the
    // literals below.
    setFactor (1.5f);
    const auto context = record (20, 20, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 20, 20, true, false); });

    const auto fills = context.getFills();
    ASSERT_EQ (fills.size(), 8u);

    // Light strokes have the even indices and dark ones the odd, so each pair is drawn light
    // first.
    for (size_t i = 0; i < fills.size(); ++i)
        EXPECT_EQ (fills[i].getColour(), juce::Colour (i % 2 == 0 ? 0xff373737 : 0xff191919));

    // The first pair runs from the bottom-left corner to the top-right, 1.5 pixels thick.
    EXPECT_TRUE (fills[0].path.contains (10.5f, 10.5f));
    // The first line is x + y = 20. The point (10.5, 10.5) is 0.71 from it, inside the half
    // thickness of 0.75, while (8, 8) is 2.83 away. The dark stroke lies beside it, towards the
    // bottom-right corner.
    EXPECT_TRUE (fills[1].path.contains (11.5f, 11.5f));
    EXPECT_FALSE (fills[0].path.contains (8.0f, 8.0f));
}

TEST_F (MenuLooksTest, BothMenuLooksFrameResizableWindowsInOneAdjustedPixel)
{
    WindowLookAndFeel window;
    PopupMenuLookAndFeel popup (1);

    // The list type is spelled out because the two pointers have different types, from which a
    // braced list cannot be deduced.
    for (auto* look : std::initializer_list<juce::LookAndFeel*> { &window, &popup })
    {
        const auto probe = gui::PixelProbe (paintImage (30, 20, [&] (juce::Graphics& g)
        {
            look->drawResizableFrame (g, 30, 20, juce::BorderSize<int> (4));
        }));

        EXPECT_EQ (probe.at (0, 0), adjusted (0xff222222));
        EXPECT_EQ (probe.at (29, 10), adjusted (0xff222222));
        EXPECT_EQ (probe.at (15, 19), adjusted (0xff222222));
        // The border passed in is 4 pixels, but only the outermost one is painted. The image
        // starts out transparent, so untouched pixels stay that way.
        EXPECT_TRUE (probe.isUniform ({ 1, 1, 28, 18 }, juce::Colours::transparentBlack));
    }
}

//==============================================================================
TEST_F (MenuLooksTest, APanelLabelAdjustsItsBackgroundAndOutlineButNotItsText)
{
    PopupMenuLookAndFeel look (0);
    juce::Label label ("label", "Tempo");
    label.setLookAndFeel (&look);
    label.setBounds (0, 0, 80, 20);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff303030));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffe0e0e0));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xff404040));

    for (auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled);
        label.setEnabled (enabled);
        const auto context = record (label);
        const auto fills = context.getFills();

        ASSERT_FALSE (fills.empty());
        // The background has the same colour in both passes; only the text and the outline fade
        // when the label is disabled.
        EXPECT_EQ (fills[0].getColour(), adjusted (0xff303030));

        const auto glyphs = context.getOperations (Kind::drawGlyph);
        ASSERT_EQ (glyphs.size(), 5u);
        EXPECT_EQ (glyphs[0].getColour(), juce::Colour (0xffe0e0e0).withMultipliedAlpha (enabled ? 1.0f : 0.5f));

        // Background and outline start from different greys, so picking by colour leaves just the
        // four sides of the outline.
        const auto outline = withColour (fills, adjusted (0xff404040).withMultipliedAlpha (enabled ? 1.0f : 0.5f));
        EXPECT_EQ (outline.size(), 4u);
        EXPECT_EQ (areaOf (outline), juce::Rectangle<float> (0, 0, 80, 20));
    }

    // Detached before the label and the look go out of scope, as the label does not own its look.
    label.setLookAndFeel (nullptr);
}

TEST_F (MenuLooksTest, ATransparentLabelBackgroundStaysTransparent)
{
    PopupMenuLookAndFeel look (0);
    juce::Label label ("label", "x");
    label.setLookAndFeel (&look);
    label.setBounds (0, 0, 20, 20);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);

    // Adjusting must keep an alpha of zero. The corner and a pixel in the bottom row are where an
    // outline would show, as well as the background.
    const auto probe = gui::PixelProbe::ofPainting (label);
    EXPECT_EQ (probe.at (0, 0), juce::Colours::transparentBlack);
    EXPECT_EQ (probe.at (1, 19), juce::Colours::transparentBlack);

    label.setLookAndFeel (nullptr);
}

} // namespace kaloret
