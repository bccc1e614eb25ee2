/*
 * Checks that the program's look becomes the framework's default and that Arial, Helvetica and the
 * default sans-serif font resolve to its embedded typefaces. The fixture creates the shared
 * instance before a test and deletes it afterwards, even when the test has already deleted it. Two
 * tests then paint a label, one into pixels and one into a recording of drawing operations, to
 * follow the fonts through to what is drawn.
 */
#include "look/BaseLookAndFeel.h"

#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    /** The program's default look in place, as the shared objects put it there. */
    class BaseLookAndFeelTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            BaseLookAndFeel::createDefaultInstance();
            look = BaseLookAndFeel::getDefaultInstance();
            ASSERT_NE (look, nullptr);
        }

        void TearDown() override   { BaseLookAndFeel::deleteDefaultInstance(); }

        /** A label as the panels build them: white text on nothing. */
        static std::unique_ptr<juce::Label> makeLabel (const juce::Font& font)
        {
            auto label = std::make_unique<juce::Label> ("label", "Kaloret 440");
            label->setFont (font);
            label->setColour (juce::Label::textColourId, juce::Colours::white);
            label->setBounds (0, 0, 120, 24);
            return label;
        }

        BaseLookAndFeel* look = nullptr;
    };
}

TEST_F (BaseLookAndFeelTest, TheDefaultInstanceIsTheFrameworksDefaultLook)
{
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), look);

    // A repeated create must keep the existing instance, or the pointer taken in SetUp would go
    // stale.
    BaseLookAndFeel::createDefaultInstance();
    EXPECT_EQ (BaseLookAndFeel::getDefaultInstance(), look);

    BaseLookAndFeel::deleteDefaultInstance();
    EXPECT_EQ (BaseLookAndFeel::getDefaultInstance(), nullptr);
    // The object is gone by now, so look serves only as an address to compare and must not be
    // dereferenced.
    EXPECT_NE (dynamic_cast<BaseLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), look);
}

TEST_F (BaseLookAndFeelTest, ArialHelveticaAndTheDefaultSansSerifAreTheEmbeddedLiberationSans)
{
    struct Style { int flags; bool bold, italic; const char* name; };
    const Style styles[] = {
        { juce::Font::plain, false, false, "Regular" },
        { juce::Font::bold, true, false, "Bold" },
        { juce::Font::italic, false, true, "Italic" },
        { juce::Font::bold | juce::Font::italic, true, true, "Bold Italic" },
    };

    // The lower-case spelling checks that the mapping does not depend on case.
    for (auto* name : { "Arial", "Helvetica", "arial" })
    {
        for (auto& style : styles)
        {
            const juce::Font font (name, 13.0f, style.flags);
            const auto face = font.getTypefacePtr();

            // This compares pointers: the font must hand out the very typeface the look keeps, not
            // an equal second copy.
            EXPECT_EQ (face, look->getLiberationSans (style.bold, style.italic)) << name << " " << style.name;
            ASSERT_NE (face, nullptr);
            EXPECT_EQ (face->getName(), "Liberation Sans");
            EXPECT_EQ (face->getStyle(), style.name);
        }
    }

    // A font built without a name asks for the default sans-serif one, which must end at the same
    // faces.
    EXPECT_EQ (juce::Font (13.0f).getTypefacePtr(), look->getLiberationSans (false, false));
    EXPECT_EQ (juce::Font (13.0f, juce::Font::bold).getTypefacePtr(), look->getLiberationSans (true, false));

    EXPECT_TRUE (BaseLookAndFeel::isMappedToLiberationSans (juce::Font::getDefaultSansSerifFontName()));
    EXPECT_FALSE (BaseLookAndFeel::isMappedToLiberationSans ("Courier New"));
    // Monospaced names stay unmapped, since text relying on equal character widths would lose its
    // alignment in Liberation Sans.
    EXPECT_FALSE (BaseLookAndFeel::isMappedToLiberationSans (juce::Font::getDefaultMonospacedFontName()));
}

TEST_F (BaseLookAndFeelTest, ALabelAskingForArialDrawsVisibleGlyphs)
{
    // Whatever look the label itself has: fonts resolve through the default look.
    juce::LookAndFeel_V4 otherLook;

    // A null look makes the label fall back to the default look; the other is a plain framework
    // look that knows nothing of the embedded fonts.
    for (auto* labelLook : { static_cast<juce::LookAndFeel*> (nullptr), static_cast<juce::LookAndFeel*> (&otherLook) })
    {
        auto label = makeLabel (juce::Font ("Arial", 13.0f, juce::Font::plain));
        label->setLookAndFeel (labelLook);

        const auto probe = gui::PixelProbe::ofPainting (*label, juce::Colours::black);
        const auto lit = probe.count (label->getLocalBounds(),
                                      [] (juce::Colour c) { return c.getPerceivedBrightness() > 0.5f; });
        const auto drawn = probe.findDrawnArea (juce::Colours::black, 16);

        // The limits are loose because exact pixels depend on antialiasing. They still catch empty
        // output and, through the height of at most 13, a font drawn too large.
        EXPECT_GT (lit, 60);
        EXPECT_GT (drawn.getWidth(), 50);
        EXPECT_GE (drawn.getHeight(), 8);
        EXPECT_LE (drawn.getHeight(), 13);

        label->setLookAndFeel (nullptr);
    }
}

TEST_F (BaseLookAndFeelTest, TheLabelsGlyphsAreRecordedWithTheirFontAndColour)
{
    // The kerning factor is a share of the font height, here 0.04 x 13 = 0.52 pixels per
    // character.
    const auto font = juce::Font ("Arial", 13.0f, juce::Font::plain).withExtraKerningFactor (0.04f);
    auto label = makeLabel (font);
    label->setColour (juce::Label::textColourId, juce::Colour (0xfff0f0f0));

    gui::RecordingGraphicsContext context (label->getLocalBounds());
    {
        // The Graphics object ends with this inner scope, before the recording is read.
        juce::Graphics g (context);
        label->paintEntireComponent (g, false);
    }

    const auto glyphs = context.getOperations (gui::RecordingGraphicsContext::Kind::drawGlyph);
    ASSERT_FALSE (glyphs.empty());
    // The space in the label's text leaves no glyph behind, which is also why a path can be
    // demanded of each recorded glyph below.
    EXPECT_EQ (context.getText(), "Kaloret440");

    for (auto& glyph : glyphs)
    {
        EXPECT_EQ (glyph.font.getTypefaceName(), "Arial");
        EXPECT_FLOAT_EQ (glyph.font.getHeight(), 13.0f);
        EXPECT_FLOAT_EQ (glyph.font.getExtraKerningFactor(), 0.04f);
        EXPECT_EQ (glyph.getColour(), juce::Colour (0xfff0f0f0));
        EXPECT_FALSE (glyph.path.isEmpty());
        EXPECT_TRUE (label->getLocalBounds().toFloat().contains (glyph.bounds));
    }
}

} // namespace kaloret
