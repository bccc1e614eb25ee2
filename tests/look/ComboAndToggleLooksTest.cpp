/*
 * Checks the looks for combo boxes and for preview, side bar and settings toggles by recording
 * what they draw and comparing each fill and glyph with expected colours, fonts and places. The
 * combo box tests run over a table holding the differences between two looks, while the toggle
 * tests share a factory with three distinct colours. Popup backgrounds and frames are checked on
 * painted pixels instead. The order of fills matters throughout, since the tests pick them by
 * index: the box or its outline comes before the arrow or tick.
 */
#include "look/ComboBoxLookAndFeel.h"
#include "look/PreviewAutoCycleButtonLookAndFeel.h"
#include "look/SettingsButtonLookAndFeel.h"
#include "look/SideBarButtonLookAndFeel.h"

#include "LookTestFixture.h"

#include <memory>

namespace kaloret
{

using namespace looktest;

namespace
{
    /** The two combo-box looks and what sets them apart. */
    struct ComboLook
    {
        const char* name;
        // A factory and not an instance, so that each test gets a look of its own, created while
        // the fixture is in place.
        std::function<std::unique_ptr<juce::LookAndFeel>()> make;
        juce::uint32 body;
        // Both are distances taken off the box width. In a box 150 wide the first look's arrow
        // area starts at 128, where its label also ends (1 + 127). For the preview look they are
        // 132 and 131.
        int arrowFromRight, labelEndFromRight;
        float fontHeight;
        // True means a 1-pixel border with its own edge colour; false leaves the framework's
        // border size and a plain background.
        bool framesItsList;
    };

    const ComboLook comboLooks[] = {
        { "combo box", [] { return std::unique_ptr<juce::LookAndFeel> (new ComboBoxLookAndFeel()); },
          0xff282828, 22, 23, 12.5f, true },
        { "preview", [] { return std::unique_ptr<juce::LookAndFeel> (new PreviewAutoCycleButtonLookAndFeel()); },
          0xff202020, 18, 20, 11.5f, false },
    };

    /** Releases a component's look before the look goes. */
    struct Unset
    {
        // Only a reference is held, so the guard must be declared after both the component and the
        // look. Locals are destroyed in reverse order, which clears the look while both still
        // exist.
        juce::Component& component;
        ~Unset() { component.setLookAndFeel (nullptr); }
    };

    // The toggle does not own the look, so the caller has to keep it alive and unset it. The
    // disabled tick colour is half transparent by itself, which shows whether a look fades it a
    // second time.
    std::unique_ptr<juce::ToggleButton> makeToggle (juce::LookAndFeel& look, const juce::String& text, int w, int h)
    {
        auto toggle = std::make_unique<juce::ToggleButton> (text);
        toggle->setLookAndFeel (&look);
        toggle->setBounds (0, 0, w, h);
        toggle->setColour (juce::ToggleButton::textColourId, juce::Colour (0xffe6e6e6));
        toggle->setColour (juce::ToggleButton::tickColourId, juce::Colour (0xff50c8ff));
        toggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0x80a0a0a0));
        return toggle;
    }

    // Keeps the drawing order but drops fills of other kinds, so that the outline is at index 0
    // and the tick at index 1.
    std::vector<Operation> pathFills (const Recording& context)
    {
        std::vector<Operation> found;
        for (auto& fill : context.getFills())
            if (fill.kind == Kind::fillPath)
                found.push_back (fill);
        return found;
    }

    using ComboAndToggleLooksTest = LookTest;
}

//==============================================================================
TEST_F (ComboAndToggleLooksTest, TheComboArrowTakesItsOwnAlphaWhateverTheColoursAlpha)
{
    // A factor away from the default makes a colour drawn without adjustment stand out. The
    // arrow's ff8000 already has a channel at 255, so brightening cannot alter it.
    setFactor (1.5f);

    for (auto& kind : comboLooks)
    {
        auto look = kind.make();
        juce::ComboBox box;
        Unset unset { box };
        box.setLookAndFeel (look.get());
        box.setBounds (0, 0, 150, 24);

        for (auto arrowAlpha : { 0x40u, 0xffu })
        {
            // The alpha is shifted into the top byte, so 0x40 gives 0x40ff8000, and only the alpha
            // differs between the two rounds.
            box.setColour (juce::ComboBox::arrowColourId, juce::Colour ((arrowAlpha << 24) | 0x00ff8000u));
            // Filled in the enabled round and read in the disabled one, so the loop below has to
            // take true first.
            std::vector<Operation> enabledBody;

            for (auto enabled : { true, false })
            {
                SCOPED_TRACE (juce::String (kind.name) + (enabled ? " enabled" : " disabled"));
                box.setEnabled (enabled);
                const auto context = record (150, 24, [&] (juce::Graphics& g) { box.paint (g); });
                const auto fills = context.getFills();
                ASSERT_EQ (fills.size(), 3u);

                EXPECT_EQ (fills[0].getColour(), adjusted (kind.body));
                EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, 150, 24));
                EXPECT_EQ (fills[1].getColour(), adjusted (0xff232323));

                // Alpha is forced to opaque here so that only the colour is compared. The next
                // check covers the alpha, which must be 0.9 or 0.2 for either alpha that was set.
                EXPECT_EQ (fills[2].getColour().withAlpha ((juce::uint8) 0xff), juce::Colour (0xffff8000));
                EXPECT_NEAR (fills[2].getColour().getFloatAlpha(), enabled ? 0.9f : 0.2f, 0.005f);

                // The arrow: 10 pixels wide from x0 + 3, 5 pixels deep around the middle row.
                const auto x0 = 150.0f - (float) kind.arrowFromRight;
                // For the first look x0 is 128, so the arrow runs from 131 to 141; for the preview
                // look x0 is 132 and it runs from 135 to 145.
                EXPECT_NEAR (fills[2].bounds.getX(), x0 + 3.0f, 1.0f);
                EXPECT_NEAR (fills[2].bounds.getRight(), x0 + 13.0f, 1.0f);
                EXPECT_NEAR (fills[2].bounds.getY(), 10.0f, 1.0f);
                EXPECT_NEAR (fills[2].bounds.getBottom(), 15.0f, 1.5f);

                if (enabled)
                {
                    enabledBody = { fills[0], fills[1] };
                }
                else
                {
                    // Disabling a box may fade its arrow only; the body and the second fill must
                    // stay as they were.
                    EXPECT_EQ (fills[0].bounds, enabledBody[0].bounds);
                    EXPECT_EQ (fills[1].path.getBounds(), enabledBody[1].path.getBounds());
                    EXPECT_EQ (fills[1].getColour(), enabledBody[1].getColour());
                }
            }
        }
    }
}

TEST_F (ComboAndToggleLooksTest, TheComboTextEndsBeforeTheArrowInTheLooksFont)
{
    for (auto& kind : comboLooks)
    {
        SCOPED_TRACE (kind.name);
        auto look = kind.make();
        juce::ComboBox box;
        Unset unset { box };
        box.setLookAndFeel (look.get());

        // The narrow width shows that the label follows the box's size: at 60 it is 37 wide for
        // the first look and 40 for the preview one.
        for (auto width : { 150, 60 })
        {
            box.setBounds (0, 0, width, 22);

            // The combo box keeps its label private, so it is found among the child components by
            // its type.
            juce::Label* label = nullptr;
            for (auto* child : box.getChildren())
                if (auto* found = dynamic_cast<juce::Label*> (child))
                    label = found;
            ASSERT_NE (label, nullptr);

            // The label starts 1 pixel in from the left and top, and its height of 20 is the box's
            // 22 less a pixel on both sides.
            EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, width - kind.labelEndFromRight, 20));
            EXPECT_EQ (label->getFont().getTypefaceName(), "Arial");
            EXPECT_EQ (label->getFont().getHeight(), kind.fontHeight);
            EXPECT_FLOAT_EQ (label->getFont().getExtraKerningFactor(), 0.04f);
        }

        // The popup list is written in the box's font, without a native shadow.
        EXPECT_EQ (look->getPopupMenuFont(), look->getComboBoxFont (box));
        EXPECT_EQ (look->getMenuWindowFlags(), 0);
    }
}

TEST_F (ComboAndToggleLooksTest, ComboPopupListsHaveTheirOwnColoursAndOnlyTheComboBoxFramesIt)
{
    // Supplies the framework's own border size for the look that does not change it, so no number
    // has to be assumed here.
    juce::LookAndFeel_V4 framework;

    for (auto& kind : comboLooks)
    {
        SCOPED_TRACE (kind.name);
        auto look = kind.make();

        EXPECT_EQ (look->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (kind.body));
        EXPECT_EQ (look->findColour (juce::PopupMenu::textColourId), juce::Colour (0xfff0f0f0));
        EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xbff0f0f0));
        EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xff232323));
        EXPECT_EQ (look->getPopupMenuBorderSize(), kind.framesItsList ? 1 : framework.getPopupMenuBorderSize());

        const auto probe = gui::PixelProbe (paintImage (60, 40, [&] (juce::Graphics& g) { look->drawPopupMenuBackground (g, 60, 40); }));
        // Three points tell frame and body apart: the centre, the left edge and the bottom row.
        // Without a frame all three have the body colour.
        EXPECT_EQ (probe.at (30, 20), adjusted (kind.body));
        EXPECT_EQ (probe.at (0, 20), kind.framesItsList ? adjusted (0xff232323) : adjusted (kind.body));
        EXPECT_EQ (probe.at (30, 39), kind.framesItsList ? adjusted (0xff232323) : adjusted (kind.body));

        const auto frame = gui::PixelProbe (paintImage (60, 40, [&] (juce::Graphics& g) { look->drawResizableFrame (g, 60, 40, {}); }));
        EXPECT_EQ (frame.at (0, 0), adjusted (0xff222222));
        // The middle stays transparent, so the frame does not paint over what it surrounds.
        EXPECT_EQ (frame.at (30, 20), juce::Colours::transparentBlack);
    }
}

//==============================================================================
TEST_F (ComboAndToggleLooksTest, APreviewToggleWithoutTextHasItsBoxAtTheLeft)
{
    PreviewAutoCycleButtonLookAndFeel look;
    auto toggle = makeToggle (look, {}, 60, 16);
    Unset unset { *toggle };

    const auto context = record (*toggle);
    EXPECT_TRUE (context.getOperations (Kind::drawGlyph).empty());

    const auto fills = context.getFills();
    // The toggle is off, so the outline is the only fill. It has the tick colour even then.
    ASSERT_EQ (fills.size(), 1u);
    EXPECT_EQ (fills[0].getColour(), juce::Colour (0xff50c8ff));
    // The outline reaches x = 0 and takes the full height of 16, with no space kept for the
    // missing text.
    EXPECT_NEAR (fills[0].bounds.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (fills[0].bounds.getWidth(), 16.0f, 0.01f);
    EXPECT_NEAR (fills[0].bounds.getHeight(), 16.0f, 0.01f);
}

TEST_F (ComboAndToggleLooksTest, APreviewToggleWithTextHasItsBoxAtTheRightAndTheTextEndingSixPixelsBefore)
{
    PreviewAutoCycleButtonLookAndFeel look;
    auto toggle = makeToggle (look, "Auto-cycle", 120, 16);
    Unset unset { *toggle };
    toggle->setToggleState (true, juce::dontSendNotification);

    const auto context = record (*toggle);
    const auto glyphs = context.getOperations (Kind::drawGlyph);
    ASSERT_FALSE (glyphs.empty());
    EXPECT_EQ (context.getText(), "Auto-cycle");
    EXPECT_EQ (glyphs[0].font.getTypefaceName(), "Arial");
    EXPECT_EQ (glyphs[0].font.getHeight(), 12.5f);
    EXPECT_EQ (glyphs[0].font.getExtraKerningFactor(), 0.0f);
    EXPECT_EQ (glyphs[0].getColour(), juce::Colour (0xffe6e6e6));

    // Box 16 wide at the right; the text right-aligned to end at 120 - 16 - 6.
    const auto text = glyphArea (context);
    // The ink of the last letter can stop a little short of the text's end, so up to 2 pixels are
    // allowed on that side but only rounding beyond 98.
    EXPECT_LE (text.getRight(), 98.01f);
    EXPECT_GT (text.getRight(), 96.0f);

    const auto fills = pathFills (context);
    ASSERT_EQ (fills.size(), 2u);
    // The outline is one pixel away from the right edge: 120 - 16 - 1 = 103 up to 119. Its line is
    // one pixel thick, so its middle runs from 103.5 to 118.5, and the tick is measured from
    // there.
    EXPECT_NEAR (fills[0].bounds.getX(), 120.0f - 16.0f - 1.0f, 0.01f);
    EXPECT_NEAR (fills[0].bounds.getRight(), 119.0f, 0.01f);

    // The tick fills the box less 3.2 left and right and 4 top and bottom, stretched.
    EXPECT_EQ (fills[1].getColour(), juce::Colour (0xff50c8ff));
    // This gives a tick from x = 106.7, 8.6 wide, and from y = 4.5, 7 high.
    EXPECT_NEAR (fills[1].bounds.getX(), 103.5f + 3.2f, 0.01f);
    EXPECT_NEAR (fills[1].bounds.getWidth(), 15.0f - 6.4f, 0.01f);
    EXPECT_NEAR (fills[1].bounds.getY(), 0.5f + 4.0f, 0.01f);
    EXPECT_NEAR (fills[1].bounds.getHeight(), 15.0f - 8.0f, 0.01f);
}

TEST_F (ComboAndToggleLooksTest, ADisabledPreviewToggleUsesTheDisabledTickColourAndHalfAlphaText)
{
    PreviewAutoCycleButtonLookAndFeel look;
    juce::Component parent;
    auto toggle = makeToggle (look, "Preview", 100, 16);
    Unset unset { *toggle };
    parent.addAndMakeVisible (*toggle);
    // Disabling the parent is enough: a child counts as disabled when its parent is, although its
    // own flag is still set. A look that read only the toggle's own state would fail here.
    parent.setEnabled (false);
    toggle->setToggleState (true, juce::dontSendNotification);

    const auto context = record (*toggle);
    for (auto& glyph : context.getOperations (Kind::drawGlyph))
        EXPECT_EQ (glyph.getColour(), juce::Colour (0xffe6e6e6).withAlpha (0.5f));

    const auto fills = pathFills (context);
    ASSERT_EQ (fills.size(), 2u);
    // The disabled colour is used as it was set; only the text is halved.
    EXPECT_EQ (fills[0].getColour(), juce::Colour (0x80a0a0a0));
    EXPECT_EQ (fills[1].getColour(), juce::Colour (0x80a0a0a0));
}

//==============================================================================
TEST_F (ComboAndToggleLooksTest, SideBarTogglesComeInTwoSizes)
{
    struct Case { int style; float fontHeight, box, textX; };
    // Style 0 is the larger size and other values give the smaller one, for which 5 stands in
    // beside 1. The text starts 10 pixels further right than the box is wide: 15 + 10 = 25 and 14
    // + 10 = 24.
    const Case cases[] = {
        { 0, 13.0f, 15.0f, 25.0f },
        { 1, 12.0f, 14.0f, 24.0f },
        { 5, 12.0f, 14.0f, 24.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        SideBarButtonLookAndFeel look (c.style);
        auto toggle = makeToggle (look, "Snap", 120, 24);
        Unset unset { *toggle };

        const auto context = record (*toggle);
        const auto glyphs = context.getOperations (Kind::drawGlyph);
        ASSERT_EQ (glyphs.size(), 4u);
        EXPECT_EQ (glyphs[0].font.getTypefaceName(), "Arial");
        EXPECT_EQ (glyphs[0].font.getHeight(), c.fontHeight);
        EXPECT_FLOAT_EQ (glyphs[0].font.getExtraKerningFactor(), 0.04f);
        EXPECT_FLOAT_EQ (glyphs[0].glyphOrigin.x, c.textX);
        EXPECT_EQ (glyphs[0].getColour(), juce::Colour (0xffe6e6e6));

        // The box outline, 1 pixel thick around (4, (24 - t) / 2, t, t).
        const auto fills = context.getFills();
        ASSERT_EQ (fills.size(), 1u);
        EXPECT_EQ (fills[0].getColour(), juce::Colour (0xb2dcdcdc));
        // Half of the 1-pixel line lies outside the box, so the fill starts at 4 - 0.5 = 3.5 and
        // is one pixel wider than the box: 16 or 15.
        EXPECT_NEAR (fills[0].bounds.getX(), 3.5f, 0.01f);
        EXPECT_NEAR (fills[0].bounds.getWidth(), c.box + 1.0f, 0.01f);
        EXPECT_NEAR (fills[0].bounds.getCentreY(), 12.0f, 0.01f);
    }
}

TEST_F (ComboAndToggleLooksTest, ADisabledTickedSideBarToggleHalvesItsTickButNotItsOutline)
{
    SideBarButtonLookAndFeel look (0);
    // A low factor shows that the toggle's colours are drawn as set. Adjusted, the outline's 0xdc
    // = 220 would become 220 x 0.75 = 165 = 0xa5.
    setFactor (0.5f);

    for (auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled);
        auto toggle = makeToggle (look, "Snap", 120, 24);
        Unset unset { *toggle };
        toggle->setToggleState (true, juce::dontSendNotification);
        toggle->setEnabled (enabled);

        const auto context = record (*toggle);
        const auto fills = context.getFills();
        ASSERT_EQ (fills.size(), 2u);
        // The same outline colour is expected in both rounds, while the tick and the glyphs below
        // drop to half alpha.
        EXPECT_EQ (fills[0].getColour(), juce::Colour (0xb2dcdcdc));
        EXPECT_EQ (fills[1].getColour().withAlpha ((juce::uint8) 0xff), juce::Colour (0xff50c8ff));
        EXPECT_NEAR (fills[1].getColour().getFloatAlpha(), enabled ? 1.0f : 0.5f, 0.005f);

        // The tick stretched into (x + 3.5, y + 4.5, t - 7, t - 9) with y = 4.5.
        EXPECT_NEAR (fills[1].bounds.getX(), 7.5f, 0.01f);
        EXPECT_NEAR (fills[1].bounds.getY(), 9.0f, 0.01f);
        EXPECT_NEAR (fills[1].bounds.getWidth(), 8.0f, 0.01f);
        EXPECT_NEAR (fills[1].bounds.getHeight(), 6.0f, 0.01f);

        for (auto& glyph : context.getOperations (Kind::drawGlyph))
            EXPECT_NEAR (glyph.getColour().getFloatAlpha(), enabled ? 1.0f : 0.5f, 0.005f);
    }
}

TEST_F (ComboAndToggleLooksTest, EverySideBarLookGivesTextButtonsTheSameThirteenPixelFont)
{
    juce::TextButton button ("Reset");

    for (auto style : { 0, 1 })
    {
        SideBarButtonLookAndFeel look (style);

        // Two very different heights show that the font does not grow with the button, as the
        // framework's own button font does.
        for (auto height : { 16, 40 })
        {
            const auto font = look.getTextButtonFont (button, height);
            EXPECT_EQ (font.getTypefaceName(), "Arial");
            EXPECT_EQ (font.getHeight(), 13.0f);
            EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
            EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.04f);
        }
    }
}

TEST_F (ComboAndToggleLooksTest, SettingsTogglesUseTheFrameworksTickBoxAndTextFromX25)
{
    SettingsButtonLookAndFeel look;
    auto toggle = makeToggle (look, "Show tips", 160, 25);
    Unset unset { *toggle };
    toggle->setToggleState (true, juce::dontSendNotification);

    const auto context = record (*toggle);
    const auto glyphs = context.getOperations (Kind::drawGlyph);
    ASSERT_FALSE (glyphs.empty());
    // The text position is fixed at 25, which leaves room for a box that ends at 19.5 with its
    // outline.
    EXPECT_FLOAT_EQ (glyphs[0].glyphOrigin.x, 25.0f);
    EXPECT_EQ (glyphs[0].font.getTypefaceName(), "Arial");
    EXPECT_EQ (glyphs[0].font.getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (glyphs[0].font.getExtraKerningFactor(), 0.04f);

    const auto fills = context.getFills();
    ASSERT_EQ (fills.size(), 2u);
    // The framework draws the outline in the disabled tick colour even for an enabled toggle; only
    // the tick has the tick colour.
    EXPECT_EQ (fills[0].getColour(), juce::Colour (0x80a0a0a0));
    // The box is 15 wide at x = 4 and centred at y = (25 - 15) / 2 = 5. Its 1-pixel outline
    // reaches half a pixel further, hence 3.5, 4.5 and a width of 16.
    EXPECT_NEAR (fills[0].bounds.getX(), 3.5f, 0.01f);
    EXPECT_NEAR (fills[0].bounds.getWidth(), 16.0f, 0.01f);
    EXPECT_NEAR (fills[0].bounds.getY(), 4.5f, 0.01f);
    EXPECT_EQ (fills[1].getColour(), juce::Colour (0xff50c8ff));
}

} // namespace kaloret
