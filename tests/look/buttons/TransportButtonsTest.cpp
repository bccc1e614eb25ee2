/*
 * Verifies the glyphs of the transport buttons: their geometry, their colours in each state and
 * whether a plate lies beneath them. Most checks read the recorded painting operations, whose
 * order and number are part of the expectation; the play button is also probed in pixels, so that
 * its two glyphs cannot be confused. The last test leaves the buttons aside and examines the paths
 * of drawTransportGlyph directly, comparing the left form with a mirrored right form point by
 * point. That works only because both forms list their elements in the same order.
 */
#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/ButtonTestSupport.h"
#include "look/buttons/CycleButton.h"
#include "look/buttons/ForwardButton.h"
#include "look/buttons/LinkPlaybackButton.h"
#include "look/buttons/PlayButton.h"
#include "look/buttons/RecordButton.h"
#include "look/buttons/RewindButton.h"
#include "look/buttons/StopButton.h"

#include "gui/PixelProbe.h"

namespace kaloret::buttontest
{

namespace
{
    using TransportButtonsTest = ButtonLookTest;

    /** The points of a path, element by element (a close counts as one point at the origin). */
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        // For a curve the iterator's first pair is a control point, not the end point. That is
        // enough to compare two paths built from the same elements, but it is not a trace of the
        // outline.
        juce::Path::Iterator it (path);

        while (it.next())
        {
            // A close has no coordinates of its own; the placeholder keeps the indices of both
            // lists in step.
            if (it.elementType == juce::Path::Iterator::closePath)
                points.push_back ({});
            else
                points.push_back ({ it.x1, it.y1 });
        }

        return points;
    }
}

TEST_F (TransportButtonsTest, PlayShowsThePauseBarsWhileOnAndTheTriangleWhileOff)
{
    PlayButton play;
    play.setBounds (0, 0, 37, 35);

    play.setToggleState (true, juce::dontSendNotification);
    const auto on = fillsAndGlyphs (recordPainting (play));
    // The count is asserted before indexing, and it also rules out a plate beneath the bars.
    ASSERT_EQ (on.size(), 2u);

    // Outlines of thickness 1.3 around (12, 10, 4, 14) and (19, 10, 4, 14).
    EXPECT_TRUE (nearlyEqual (on[0].bounds, juce::Rectangle<float> (12.0f, 10.0f, 4.0f, 14.0f).expanded (0.65f)));
    // A stroke reaches half its thickness, 0.65, to either side. The first bar thus ends at 16.65
    // and the second covers 18.35 to 23.65, which fixes the pixels probed below.
    EXPECT_TRUE (nearlyEqual (on[1].bounds, juce::Rectangle<float> (19.0f, 10.0f, 4.0f, 14.0f).expanded (0.65f)));

    play.setToggleState (false, juce::dontSendNotification);
    const auto off = fillsAndGlyphs (recordPainting (play));
    ASSERT_EQ (off.size(), 1u);
    // The flat side lies at x = 14 and its stroke starts at 13.35.
    EXPECT_NEAR (off[0].bounds.getX(), 14.0f - 0.65f, 0.05f);
    EXPECT_GT (off[0].bounds.getRight(), 25.0f);

    // In pixels: the bars' left edges and an empty gap between them, nothing out at the
    // triangle's tip; the triangle's flat side where the first bar's gap was.
    const auto lit = [] (juce::Colour c) { return c.getAlpha() > 128; };
    play.setToggleState (true, juce::dontSendNotification);
    const auto bars = gui::PixelProbe::ofPainting (play);
    // Column 12 is covered from 12 to 12.65, about 65 per cent, which is enough for an alpha above
    // 128.
    EXPECT_TRUE (lit (bars.at (12, 17)));
    EXPECT_TRUE (lit (bars.at (19, 17)));
    // The gap runs from 16.65 to 18.35, so column 17 is the one that lies wholly inside it.
    EXPECT_EQ (bars.at (17, 17).getAlpha(), 0);
    // The second bar ends at 23.65, so columns 24 and 25 stay empty here, whereas the triangle's
    // tip reaches into them.
    EXPECT_EQ (bars.count ({ 24, 10, 2, 15 }, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);

    play.setToggleState (false, juce::dontSendNotification);
    const auto triangle = gui::PixelProbe::ofPainting (play);
    // The triangle's stroke starts at 13.35, so column 12, lit by the first bar before, must now
    // be empty.
    EXPECT_EQ (triangle.at (12, 17).getAlpha(), 0);
    EXPECT_TRUE (lit (triangle.at (14, 17)));
    EXPECT_TRUE (lit (triangle.at (25, 17)));
}

TEST_F (TransportButtonsTest, TransportGlyphsWhitenUnderThePointerAndGreyWhenDisabled)
{
    struct Case { bool enabled; juce::Button::ButtonState state; juce::uint32 colour; };
    // Being disabled outranks the pointer: the grey stays the same while hovered.
    const Case cases[] = { { true, juce::Button::buttonNormal, 0xfffafafa },
                           { true, juce::Button::buttonOver, 0xffffffff },
                           { true, juce::Button::buttonDown, 0xffffffff },
                           { false, juce::Button::buttonNormal, 0xff787878 },
                           { false, juce::Button::buttonOver, 0xff787878 } };

    PlayButton play;
    StopButton stop;
    RewindButton rewind;
    ForwardButton forward;
    juce::Button* const buttons[] = { &play, &stop, &rewind, &forward };
    play.setBounds (0, 0, 37, 35);
    stop.setBounds (0, 0, 30, 24);
    rewind.setBounds (0, 0, 35, 24);
    forward.setBounds (0, 0, 37, 24);

    for (auto* button : buttons)
    {
        for (auto& c : cases)
        {
            // Enabling or disabling makes juce work out the button state anew, so the state of the
            // case has to be set afterwards.
            button->setEnabled (c.enabled);
            button->setState (c.state);

            // Only the glyph: no plate and no frame in any state.
            for (auto colour : paintedColours (*button))
                EXPECT_EQ (colour, c.colour) << "state " << (int) c.state << " enabled " << c.enabled;
        }
    }
}

TEST_F (TransportButtonsTest, TheCycleLoopGreysLessWhenOnThanWhenOffOnlyWhileDisabled)
{
    struct Case { bool enabled, on; juce::Button::ButtonState state; juce::uint32 colour; };
    // While enabled, neither the pointer nor the toggle changes the loop's colour. The toggle
    // matters only when disabled, where on gives 0xffa0a0a0 and off the darker 0xff787878.
    const Case cases[] = { { true, false, juce::Button::buttonNormal, 0xfffafafa },
                           { true, false, juce::Button::buttonOver, 0xfffafafa },
                           { true, true, juce::Button::buttonOver, 0xfffafafa },
                           { false, true, juce::Button::buttonNormal, 0xffa0a0a0 },
                           { false, false, juce::Button::buttonNormal, 0xff787878 },
                           { false, false, juce::Button::buttonOver, 0xff787878 } };

    CycleButton cycle;
    cycle.setBounds (0, 0, 30, 24);

    for (auto& c : cases)
    {
        // The enablement comes before the state, since changing it would reset the state.
        cycle.setEnabled (c.enabled);
        cycle.setToggleState (c.on, juce::dontSendNotification);
        cycle.setState (c.state);
        auto colours = paintedColours (cycle);

        // The plate's fill and outline come first while on; the loop and its two heads last.
        ASSERT_EQ (colours.size(), c.on ? 5u : 3u);
        // With the plate, the five colours are checked from index 2 on; without it, the three from
        // index 0. The assertion above keeps the unsigned subtraction from wrapping around.
        for (size_t i = colours.size() - 3; i < colours.size(); ++i)
            EXPECT_EQ (colours[i], c.colour) << "case " << (&c - cases);
    }
}

TEST_F (TransportButtonsTest, RecordAndLinkKeepTheirGlyphColoursUnderThePointer)
{
    RecordButton record;
    LinkPlaybackButton link;
    record.setBounds (0, 0, 30, 24);
    link.setBounds (0, 0, 30, 24);

    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver })
    {
        record.setState (state);
        link.setState (state);
        EXPECT_EQ (paintedColours (record), std::vector<juce::uint32> { 0xffe6e6e6 });
        // The link glyph consists of two parts in the same colour, hence the repeated value.
        EXPECT_EQ (paintedColours (link), (std::vector<juce::uint32> { 0xfffafafa, 0xfffafafa }));
    }

    // On shows only as the plate beneath the same glyph.
    record.setToggleState (true, juce::dontSendNotification);
    // The loop leaves the button hovered, so this covers on and hovered together.
    EXPECT_EQ (paintedColours (record), (std::vector<juce::uint32> { 0xff646464, 0xff6c6c6c, 0xffe6e6e6 }));
}

TEST_F (TransportButtonsTest, TheLeftTransportGlyphMirrorsTheRightOneInTheSameBox)
{
    struct Box { float x1, y1, x2, y2, d; };
    // The boxes differ in size, proportions and inset, so a constant baked into the glyph for one
    // of them would fail on another.
    const Box boxes[] = { { 14.0f, 10.5f, 25.0f, 24.5f, 2.5f },
                          { 7.0f, 7.0f, 14.0f, 17.0f, 2.0f },
                          { 8.5f, 5.0f, 12.5f, 10.0f, 0.5f } };

    for (auto& b : boxes)
    {
        const auto right = drawTransportGlyph (b.x1, b.y1, b.x2, b.y2, b.d, false);
        const auto left = drawTransportGlyph (b.x1, b.y1, b.x2, b.y2, b.d, true);

        // Both fill the box: flat side on one edge, tip on the other.
        EXPECT_TRUE (nearlyEqual (right.getBounds(), { b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1 }, 0.05f));
        EXPECT_TRUE (nearlyEqual (left.getBounds(), right.getBounds(), 0.001f));

        auto mirroredPath = right;
        // Mirrors about the middle of the box: x becomes x1 + x2 - x. In the first box the flat
        // side at 14 moves to 39 - 14 = 25 and the tip at 25 moves to 14.
        mirroredPath.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (b.x1 + b.x2, 0.0f));
        const auto mirrored = pointsOf (mirroredPath);
        const auto leftPoints = pointsOf (left);
        // Equal bounds do not prove equal shapes, so the points are compared too, and this
        // assertion keeps the index valid for both lists.
        ASSERT_EQ (leftPoints.size(), mirrored.size());

        for (size_t i = 0; i < leftPoints.size(); ++i)
            EXPECT_LT (leftPoints[i].getDistanceFrom (mirrored[i]), 1e-4f) << "point " << i;

        // The flat side starts d below the top and ends d above the bottom.
        EXPECT_EQ (pointsOf (right)[0], juce::Point<float> (b.x1, b.y1 + b.d));
        // In the first box the flat side runs from 10.5 + 2.5 = 13 down to 24.5 - 2.5 = 22.
        EXPECT_EQ (pointsOf (right)[1], juce::Point<float> (b.x1, b.y2 - b.d));
        // The path returns to its start with an element of its own. A trailing close would give
        // the origin here and fail.
        EXPECT_EQ (pointsOf (right).back(), juce::Point<float> (b.x1, b.y1 + b.d));
    }
}

} // namespace kaloret::buttontest
