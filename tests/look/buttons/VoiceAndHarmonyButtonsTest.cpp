/*
 * Tests the small one-character buttons for voices and harmonies: which character they draw, in
 * which font, and how the colours of character and body change with the state. A single painting
 * is reduced to its text, glyph colour and upper gradient colour, and those are compared across
 * the normal, pressed, on and disabled states. The two variants of the pitch choice are compared
 * in pixels instead, since their difference lies in the gradient between its ends.
 */
#include "look/buttons/ButtonTestSupport.h"
#include "look/buttons/HarmonizerClearButton.h"
#include "look/buttons/HarmonizerMinusButton.h"
#include "look/buttons/HarmonizerPlusButton.h"
#include "look/buttons/VoiceMinusButton.h"
#include "look/buttons/VoiceMuteSoloButton.h"
#include "look/buttons/VoicePitchSelectButton.h"
#include "look/buttons/VoicePlusButton.h"

#include "gui/GoldenImage.h"
#include "gui/PixelProbe.h"

namespace kaloret::buttontest
{

namespace
{
    using VoiceAndHarmonyButtonsTest = ButtonLookTest;

    // A member keeps the default, fully transparent colour when the painting has no glyph or does
    // not start with a gradient, so such a button fails a comparison instead of crashing the test.
    struct Painted
    {
        juce::String text;
        juce::Colour glyph, gradientTop;
    };

    Painted paintedLook (juce::Button& button)
    {
        // Text, glyphs and fills are all read from this one recording, so they describe the same
        // painting.
        gui::RecordingGraphicsContext context (button.getLocalBounds());
        {
            // The graphics object lives only in this inner scope, so painting is over before the
            // recording is read.
            juce::Graphics g (context);
            button.paintEntireComponent (g, false);
        }

        const auto glyphs = context.getOperations (Kind::drawGlyph);
        const auto fills = context.getFills();
        return { context.getText(),
                 glyphs.empty() ? juce::Colour() : glyphs[0].getColour(),
                 fills.empty() || ! fills[0].isGradient() ? juce::Colour() : fills[0].fill.gradient->getColour (0) };
    }
}

TEST_F (VoiceAndHarmonyButtonsTest, MuteAndSoloShowTheirLettersAndDimWhenOn)
{
    VoiceMuteSoloButton mute (false), solo (true);

    for (auto* button : { &mute, &solo })
    {
        button->setBounds (0, 0, 20, 20);
        const auto off = paintedLook (*button);
        EXPECT_EQ (off.glyph, juce::Colour (0xfffafafa));
        EXPECT_EQ (off.gradientTop, adjusted (0xff373737));

        // Turning the button on darkens both letter and body but must leave the letter itself
        // unchanged.
        button->setToggleState (true, juce::dontSendNotification);
        const auto on = paintedLook (*button);
        EXPECT_EQ (on.text, off.text);
        EXPECT_EQ (on.glyph, juce::Colour (0xffc8c8c8));
        EXPECT_EQ (on.gradientTop, adjusted (0xff2d2d2d));
    }

    EXPECT_EQ (paintedLook (mute).text, "M");
    EXPECT_EQ (paintedLook (solo).text, "S");
}

TEST_F (VoiceAndHarmonyButtonsTest, EachButtonDrawsItsCharacterInItsScheme)
{
    // The table holds factories because the buttons have different types and constructor
    // arguments, and each case needs a fresh one.
    struct Case { std::function<std::unique_ptr<juce::Button>()> make; const char* text; juce::uint32 idle, onOrPressed; float height; };
    // There are two schemes: the voice buttons go from 0xfffafafa to 0xffc8c8c8, the harmony ones
    // from 0xffdcdcdc to 0xffb4b4b4. Only the pitch choice uses the smaller font.
    const Case cases[] = {
        { [] { return std::make_unique<VoicePlusButton>(); }, "+", 0xfffafafa, 0xffc8c8c8, 15.5f },
        { [] { return std::make_unique<VoiceMinusButton> (3); }, "-", 0xfffafafa, 0xffc8c8c8, 15.5f },
        { [] { return std::make_unique<VoicePitchSelectButton> (0); }, "<", 0xfffafafa, 0xffc8c8c8, 12.0f },
        { [] { return std::make_unique<HarmonizerPlusButton>(); }, "+", 0xffdcdcdc, 0xffb4b4b4, 15.5f },
        { [] { return std::make_unique<HarmonizerMinusButton>(); }, "-", 0xffdcdcdc, 0xffb4b4b4, 15.5f },
        { [] { return std::make_unique<HarmonizerClearButton>(); }, "x", 0xffdcdcdc, 0xffb4b4b4, 15.5f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto button = c.make();
        button->setBounds (0, 0, 22, 22);

        auto glyphs = glyphsOf (recordPainting (*button));
        // Exactly one glyph may be painted, which also makes index 0 valid below.
        ASSERT_EQ (glyphs.size(), 1u);
        EXPECT_EQ (glyphs[0].character, (juce::juce_wchar) c.text[0]);
        EXPECT_EQ (glyphs[0].getColour(), juce::Colour (c.idle));
        EXPECT_EQ (glyphs[0].font.getTypefaceName(), "Arial");
        EXPECT_FLOAT_EQ (glyphs[0].font.getHeight(), c.height);

        button->setState (juce::Button::buttonDown);
        EXPECT_EQ (glyphsOf (recordPainting (*button))[0].getColour(), juce::Colour (c.onOrPressed));

        // The press is undone first, so that the dimmed colour below can come only from the
        // toggle.
        button->setState (juce::Button::buttonNormal);
        button->setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (glyphsOf (recordPainting (*button))[0].getColour(), juce::Colour (c.onOrPressed));
    }
}

TEST_F (VoiceAndHarmonyButtonsTest, ADisabledPitchChoiceIsGreyInEveryState)
{
    VoicePitchSelectButton button (0);
    button.setBounds (0, 0, 18, 18);
    button.setEnabled (false);

    for (auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);

        for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        {
            // The state is set directly on the disabled button, so the grey is checked in all six
            // combinations of toggle and pointer state.
            button.setState (state);
            EXPECT_EQ (paintedLook (button).glyph, juce::Colour (0xff8c8c8c));
        }
    }
}

TEST_F (VoiceAndHarmonyButtonsTest, TheSideBarsPitchChoiceVariantIsLighterOnlyWhileIdle)
{
    VoicePitchSelectButton first (0), second (1);
    first.setBounds (0, 0, 18, 18);
    second.setBounds (0, 0, 18, 18);

    const auto idleFirst = gui::PixelProbe::ofPainting (first);
    const auto idleSecond = gui::PixelProbe::ofPainting (second);
    EXPECT_GT (idleSecond.at (3, 9).getBrightness(), idleFirst.at (3, 9).getBrightness());
    // Row 9 has its centre at 9.5 of 18 pixels, a proportion of 0.53 along the gradient. Before
    // adjustment that lies between 60 and 50 at about 55; the tolerance of 2 absorbs rounding.
    EXPECT_LE (gui::PixelProbe::difference (idleSecond.at (3, 9),
                                            adjusted (0xff3c3c3c).interpolatedWith (adjusted (0xff323232), 9.5f / 18.0f)), 2);

    first.setState (juce::Button::buttonDown);
    second.setState (juce::Button::buttonDown);
    // Pressed, the two variants must match exactly, with no tolerance.
    const auto result = gui::GoldenImage::compareImages (gui::PixelProbe::ofPainting (first).getImage(),
                                                         gui::PixelProbe::ofPainting (second).getImage(), { 0, 0 });
    EXPECT_TRUE (result.passed) << result.message;
}

} // namespace kaloret::buttontest
