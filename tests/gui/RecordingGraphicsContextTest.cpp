/*
 * Paints small components into a RecordingGraphicsContext and compares the log with positions
 * worked out by hand. Most expectations rest on a scene with a child at (10, 20), so local
 * coordinates must come back shifted by that much, and with a second child outside the parent that
 * must leave no trace until it is moved. Text is tested apart, with a font set up for that test.
 */
#include "gui/RecordingGraphicsContext.h"

#include "look/BaseLookAndFeel.h"

#include <gtest/gtest.h>

namespace kaloret::gui
{

namespace
{
    using Kind = RecordingGraphicsContext::Kind;

    /** Paints one of each kind of drawing, at a known place. */
    struct Painter : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            // fillAll fills the bounds of the current clip, so the logged rectangle shows what the
            // context reports from getClipBounds.
            g.fillAll (juce::Colour (0xff373737));

            g.setColour (juce::Colour (0x80ff0000));
            g.fillRect (2, 3, 10, 5);

            g.setGradientFill (juce::ColourGradient (juce::Colours::red, 0.0f, 0.0f,
                                                     juce::Colours::blue, 30.0f, 0.0f, false));
            g.fillEllipse (0.0f, 0.0f, 30.0f, 20.0f);

            g.setColour (juce::Colours::white);
            // Has to follow setColour, which would bring back the full alpha of white.
            g.setOpacity (0.25f);
            g.drawLine (0.0f, 0.0f, 30.0f, 20.0f);
        }
    };

    struct Background : juce::Component
    {
        void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (0xff202020)); }
    };

    /** A background with the painter as a child at (10, 20), and a child lying outside. */
    struct Scene
    {
        Scene()
        {
            background.setBounds (0, 0, 100, 60);
            painter.setBounds (10, 20, 30, 20);
            // Starts at x = 150, beyond the parent's width of 100, so it is skipped entirely.
            outside.setBounds (150, 0, 30, 20);
            background.addAndMakeVisible (painter);
            background.addAndMakeVisible (outside);
        }

        RecordingGraphicsContext record()
        {
            // The background's local area serves as the device, so a child's offset on the device
            // is simply its position in the parent.
            RecordingGraphicsContext context (background.getLocalBounds());
            juce::Graphics g (context);
            background.paintEntireComponent (g, false);
            return context;
        }

        Background background, outside;
        Painter painter;
    };
}

TEST (RecordingGraphicsContext, EachFillCarriesItsColourOrGradientAtItsPlaceOnTheDevice)
{
    Scene scene;
    const auto context = scene.record();
    const auto fills = context.getFills();

    // One fill from the background and three from the painter: its fillAll, the rectangle and the
    // ellipse. The line is not a fill, and the outside child adds nothing.
    ASSERT_EQ (fills.size(), 4u);

    EXPECT_EQ (fills[0].getColour(), juce::Colour (0xff202020));
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, 100, 60));

    EXPECT_EQ (fills[1].getColour(), juce::Colour (0xff373737));
    EXPECT_EQ (fills[1].bounds, juce::Rectangle<float> (10, 20, 30, 20));

    EXPECT_EQ (fills[2].kind, Kind::fillRect);
    EXPECT_EQ (fills[2].getColour(), juce::Colour (0x80ff0000));
    // The local (2, 3) moved by the child's (10, 20).
    EXPECT_EQ (fills[2].bounds, juce::Rectangle<float> (12, 23, 10, 5));

    EXPECT_EQ (fills[3].kind, Kind::fillPath);
    // Asserted rather than expected, because the gradient pointer is dereferenced below.
    ASSERT_TRUE (fills[3].isGradient());
    EXPECT_EQ (fills[3].getColour(), juce::Colours::transparentBlack);
    EXPECT_EQ (fills[3].fill.gradient->getColourAtPosition (0.0), juce::Colours::red);
    EXPECT_EQ (fills[3].fill.gradient->getColourAtPosition (1.0), juce::Colours::blue);
    // The gradient keeps its local points; the shift to the device sits in the fill's transform,
    // so the two must be combined to get the place.
    EXPECT_EQ (fills[3].fill.gradient->point1.transformedBy (fills[3].fill.transform), juce::Point<float> (10, 20));
    EXPECT_EQ (fills[3].bounds, juce::Rectangle<float> (10, 20, 30, 20));
}

TEST (RecordingGraphicsContext, OpacityReplacesTheAlphaOfTheColourAndLinesLieOnTheDevice)
{
    Scene scene;
    // Taking the operations of one kind returns a copy, which outlives the temporary context; the
    // reference from getOperations without an argument would not.
    const auto lines = scene.record().getOperations (Kind::drawLine);

    ASSERT_EQ (lines.size(), 1u);
    // 0.25 x 255 = 63.75, which rounds to 64.
    EXPECT_EQ (lines[0].getColour(), juce::Colours::white.withAlpha ((juce::uint8) 64));
    EXPECT_EQ (lines[0].line.getStart(), juce::Point<float> (10, 20));
    EXPECT_EQ (lines[0].line.getEnd(), juce::Point<float> (40, 40));
}

TEST (RecordingGraphicsContext, WhatLiesOutsideTheClipIsNotLogged)
{
    Scene scene;

    // A child reaching out of its parent is logged for the part inside it only.
    scene.outside.setTopLeftPosition (90, 0);
    const auto fills = scene.record().getFills();
    // The four fills from before and that of the moved child, which comes last because it was
    // added after the painter.
    ASSERT_EQ (fills.size(), 5u);
    EXPECT_EQ (fills.back().getColour(), juce::Colour (0xff202020));
    // Of the child's 30 columns, 10 lie inside the parent. The rectangle is this narrow because
    // fillAll asks for the clip bounds; record itself does not trim.
    EXPECT_EQ (fills.back().bounds, juce::Rectangle<float> (90, 0, 10, 20));

    RecordingGraphicsContext clipped ({ 0, 0, 100, 60 });
    {
        juce::Graphics g (clipped);
        // Reduced before painting, to a corner that neither child reaches, so the background's
        // fill is the only one left.
        g.reduceClipRegion (0, 0, 5, 5);
        scene.background.paintEntireComponent (g, false);
    }

    ASSERT_EQ (clipped.getFills().size(), 1u);
    EXPECT_EQ (clipped.getFills()[0].bounds, juce::Rectangle<float> (0, 0, 5, 5));
}

TEST (RecordingGraphicsContext, GlyphsAreLoggedWithTheirFontCharacterAndBaseline)
{
    struct Text : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::yellow);
            g.setFont (juce::Font (20.0f, juce::Font::bold));
            g.drawSingleLineText ("Hz", 5, 30);
        }
    };

    // The program's own face, so that the glyphs' sizes are known.
    struct ProgramLook
    {
        // Tied to the scope, so the instance is deleted even when a failed assertion leaves the
        // test early. Declared before the component and the context, it is also destroyed after
        // them.
        ProgramLook()    { BaseLookAndFeel::createDefaultInstance(); }
        ~ProgramLook()   { BaseLookAndFeel::deleteDefaultInstance(); }
    } programLook;

    Text text;
    text.setBounds (0, 0, 60, 40);
    RecordingGraphicsContext context (text.getLocalBounds());
    {
        juce::Graphics g (context);
        text.paintEntireComponent (g, false);
    }

    const auto glyphs = context.getOperations (Kind::drawGlyph);
    ASSERT_EQ (glyphs.size(), 2u);
    EXPECT_EQ (context.getText(), "Hz");
    EXPECT_EQ (glyphs[0].character, (juce::juce_wchar) 'H');
    // The component is painted as the root, so no offset is added and the origin is the baseline
    // point given to drawSingleLineText.
    EXPECT_EQ (glyphs[0].glyphOrigin, juce::Point<float> (5, 30));
    EXPECT_TRUE (glyphs[0].font.isBold());
    EXPECT_FLOAT_EQ (glyphs[0].font.getHeight(), 20.0f);
    EXPECT_EQ (glyphs[0].getColour(), juce::Colours::yellow);

    // The capital stands on the baseline and is about three quarters of the height tall.
    EXPECT_NEAR (glyphs[0].bounds.getBottom(), 30.0f, 0.5f);
    EXPECT_NEAR (glyphs[0].bounds.getHeight(), 14.0f, 2.0f);
    // The second letter starts to the right of the first; one pixel of slack allows for the
    // glyphs' side spacing.
    EXPECT_GT (glyphs[1].glyphOrigin.x, glyphs[0].bounds.getRight() - 1.0f);
}

} // namespace kaloret::gui
