/*
 * Drives three long-press buttons with simulated mouse events and checks when they click, toggle
 * or ask for their options. Each test builds a new Bench for each button, which puts it in a
 * headless window and counts its callbacks. Event times are passed in by hand and the long-press
 * timer is fired by a direct call, so the tests do not wait for real time. The last test needs no
 * window and checks only the line mode curve.
 */
#include "look/buttons/ButtonTestSupport.h"
#include "look/buttons/BypassButton.h"
#include "gui/HeadlessWindow.h"
#include "look/buttons/LineModeButton.h"
#include "look/buttons/VerticalZoomButton.h"

#include "gui/PixelProbe.h"

namespace kaloret::buttontest
{

using gui::FocusHolder;
using gui::HeadlessWindow;

namespace
{
    using LongPressButtonTest = ButtonLookTest;

    /** One long-press button in a window, with counts of what it asked for. */
    struct Bench
    {
        explicit Bench (int which)
        {
            // Follows the order of the names array below; any value other than 0 or 1 picks the
            // zoom button.
            if (which == 0)      wire (bypass, 26, 24);
            else if (which == 1) wire (lineMode, 28, 24);
            else                 wire (zoom, 20, 36);
        }

        template <typename ButtonClass>
        void wire (ButtonClass& button, int w, int h)
        {
            button.onOptionsRequested = [this] { ++optionsOpened; };
            button.onClick = [this] { ++clicks; };
            window.addAndMakeVisible (button);
            button.setBounds (10, 10, w, h);
            // Both pointers lead to the same object through two of its base classes: one for the
            // button state, the other for the timer calls.
            target = &button;
            timer = &button;
            // Read after the button has its parent and bounds, since the centre depends on both.
            centre = window.centreOf (button);
        }

        HeadlessWindow window { { 0, 0, 100, 60 } };
        BypassButton bypass;
        LineModeButton lineMode;
        VerticalZoomButton zoom;
        juce::Button* target = nullptr;
        juce::Timer* timer = nullptr;
        juce::Point<float> centre;
        int optionsOpened = 0, clicks = 0;
    };

    const char* const names[] = { "BypassButton", "LineModeButton", "VerticalZoomButton" };

    /** True when the toggle plate shows at a pixel left of the glyph. */
    bool showsPlate (juce::Button& button)
    {
        // For a button 24 high this reads the pixel at 4, 12 and asks for the exact plate colour.
        return gui::PixelProbe::ofPainting (button).at (4, button.getHeight() / 2) == juce::Colour (0xff646464);
    }
}

TEST_F (LongPressButtonTest, ARightClickOpensTheOptionsOnReleaseAndNeverClicks)
{
    for (int which = 0; which < 3; ++which)
    {
        SCOPED_TRACE (names[which]);
        Bench bench (which);
        bench.window.moveTo (bench.centre, 1000);
        bench.window.press (bench.centre, 1010, true);

        // The right press by itself does nothing visible: no options yet, no down state and no
        // running timer.
        EXPECT_EQ (bench.optionsOpened, 0);
        EXPECT_FALSE (bench.target->isDown());
        EXPECT_FALSE (bench.timer->isTimerRunning());

        // The plate check covers the bypass and line mode buttons only.
        if (which < 2)
            EXPECT_FALSE (showsPlate (*bench.target));

        bench.window.release (bench.centre, 1500);
        EXPECT_EQ (bench.optionsOpened, 1);
        EXPECT_EQ (bench.clicks, 0);
        EXPECT_FALSE (bench.target->getToggleState());

        // Held past the long-press time, a right press still opens only once, on release.
        bench.window.press (bench.centre, 2000, true);
        bench.window.release (bench.centre, 3500);
        // The count runs on over both presses, so 2 means one opening for each.
        EXPECT_EQ (bench.optionsOpened, 2);
        EXPECT_EQ (bench.clicks, 0);
    }
}

TEST_F (LongPressButtonTest, ALeftClickShorterThanTheLongPressIsANormalClick)
{
    for (int which = 0; which < 3; ++which)
    {
        SCOPED_TRACE (names[which]);
        Bench bench (which);
        // Lets the toggle state show whether a click went through, as a second sign beside the
        // click count.
        bench.target->setClickingTogglesState (true);
        bench.window.moveTo (bench.centre, 1000);
        bench.window.press (bench.centre, 1010);

        EXPECT_TRUE (bench.target->isDown());
        EXPECT_TRUE (bench.timer->isTimerRunning());
        EXPECT_EQ (bench.timer->getTimerInterval(), 800);

        // Released 290 ms after the press, well below the interval of 800, so the click counts and
        // the timer stops.
        bench.window.release (bench.centre, 1300);
        EXPECT_EQ (bench.clicks, 1);
        EXPECT_TRUE (bench.target->getToggleState());
        EXPECT_EQ (bench.optionsOpened, 0);
        EXPECT_FALSE (bench.timer->isTimerRunning());
    }
}

TEST_F (LongPressButtonTest, AHeldPressOpensTheOptionsWhileHeldAndItsReleaseDoesNotClick)
{
    for (int which = 0; which < 3; ++which)
    {
        SCOPED_TRACE (names[which]);
        Bench bench (which);
        bench.target->setClickingTogglesState (true);
        bench.window.moveTo (bench.centre, 1000);
        bench.window.press (bench.centre, 1010);

        // The timer's 800 ms, fired by hand.
        bench.timer->timerCallback();
        // The options open during the hold, and the timer stops so that it cannot open them again.
        // The button stays down until the release.
        EXPECT_EQ (bench.optionsOpened, 1);
        EXPECT_TRUE (bench.target->isDown());
        EXPECT_FALSE (bench.timer->isTimerRunning());

        bench.window.release (bench.centre, 1900);
        EXPECT_EQ (bench.optionsOpened, 1);
        // The long press has used up this gesture, so its release must neither click nor toggle.
        EXPECT_EQ (bench.clicks, 0);
        EXPECT_FALSE (bench.target->getToggleState());
        EXPECT_FALSE (bench.target->isDown());
        EXPECT_TRUE (bench.target->isOver());

        // The next short press clicks again.
        bench.window.press (bench.centre, 3000);
        bench.window.release (bench.centre, 3100);
        // Shows that the suppressed click was for one release only and does not carry over to the
        // next press.
        EXPECT_EQ (bench.clicks, 1);
        EXPECT_TRUE (bench.target->getToggleState());
        EXPECT_EQ (bench.optionsOpened, 1);
    }
}

TEST_F (LongPressButtonTest, TheChevronShowsOnlyUnderThePointer)
{
    // Where each chevron lies, clear of the glyph.
    const juce::Rectangle<int> corners[] = { { 2, 16, 5, 7 }, { 15, 14, 5, 6 }, { 1, 30, 7, 5 } };

    for (int which = 0; which < 3; ++which)
    {
        SCOPED_TRACE (names[which]);
        Bench bench (which);
        const auto glyphColour = which == 2 ? juce::Colour (0xffc8c8c8) : juce::Colour (0xffffffff);
        // Paints the button anew on each call, so the count reflects the pointer position at that
        // moment. The allowance of 40 also accepts pixels close to the glyph colour, such as
        // softened edges.
        const auto inCorner = [&]
        {
            return gui::PixelProbe::ofPainting (*bench.target)
                .count (corners[which], [&] (juce::Colour c) { return gui::PixelProbe::difference (c, glyphColour) < 40; });
        };

        EXPECT_EQ (inCorner(), 0);
        bench.window.moveTo (bench.centre, 1000);
        EXPECT_GT (inCorner(), 2);
        // Outside all three buttons: they start at 10, 10 and the widest ends at x 38.
        bench.window.moveTo ({ 80.0f, 5.0f }, 1100);
        EXPECT_EQ (inCorner(), 0);
    }
}

TEST_F (LongPressButtonTest, TheLineModeCurveKeepsItsMarginsAtEverySize)
{
    LineModeButton button;

    for (auto size : { juce::Point<int> (28, 24), juce::Point<int> (40, 30), juce::Point<int> (22, 20) })
    {
        button.setSize (size.x, size.y);
        // At 28 by 24, b is 10, so the curve should run from x 7 to 7 + 19 * 14 / 20 = 20.3 and
        // from y 7.00335 to 16.99665. The top and bottom offsets scale with b, while the margin of
        // 7 is the same at each size.
        const auto w = (float) size.x, h = (float) size.y, b = h - 14.0f;
        const auto curve = button.getCurve().getBounds();

        EXPECT_FLOAT_EQ (curve.getX(), 7.0f);
        EXPECT_NEAR (curve.getRight(), 7.0f + 19.0f * (w - 14.0f) / 20.0f, 1e-4f);
        EXPECT_NEAR (curve.getY(), 7.0f + b * 0.000335f, 1e-3f);
        EXPECT_NEAR (curve.getBottom(), h - 7.0f - b * 0.000335f, 1e-3f);
    }
}

} // namespace kaloret::buttontest
