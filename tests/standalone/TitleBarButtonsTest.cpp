#include "gui/PixelProbe.h"
#include "look/BrightnessManager.h"
#include "standalone/CloseButton.h"
#include "standalone/MaximizeButton.h"
#include "standalone/MinimizeButton.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

const juce::Colour background (0xff202020);
const juce::Colour hover (0xff6e6e6e);

/** The button painted in its 32 x 20 area over a dark ground, as the title strip shows it. */
gui::PixelProbe paintButton (TitleBarButton& button, bool highlighted)
{
    button.setSize (32, 20);
    juce::Image image (juce::Image::ARGB, 32, 20, true);
    juce::Graphics g (image);
    g.fillAll (background);
    button.paintButton (g, highlighted, false);
    return gui::PixelProbe (image);
}

TEST (TitleBarButtons, ThePlateShowsOnlyUnderThePointerAndTheGlyphsSitWhereTheyBelong)
{
    CloseButton close;
    MinimizeButton minimise;
    MaximizeButton maximise;

    for (TitleBarButton* button : { static_cast<TitleBarButton*> (&close), static_cast<TitleBarButton*> (&minimise),
                                    static_cast<TitleBarButton*> (&maximise) })
    {
        EXPECT_FALSE (button->getWantsKeyboardFocus());
        EXPECT_TRUE (paintButton (*button, false).at (2, 2) == background);
        EXPECT_TRUE (paintButton (*button, true).at (2, 2) == hover);
    }

    // The close cross crosses at (16.5, 10); the minimise bar lies on y = 11.5.
    const auto cross = paintButton (close, false);
    EXPECT_GT (cross.at (16, 9).getBrightness(), 0.5f);
    EXPECT_TRUE (cross.isUniform ({ 0, 0, 10, 20 }, background));

    const auto bar = paintButton (minimise, false);
    EXPECT_GT (bar.at (16, 11).getBrightness(), 0.5f);
    EXPECT_TRUE (bar.isUniform ({ 0, 0, 32, 10 }, background));
    EXPECT_EQ (bar.findDrawnArea (background), juce::Rectangle<int> (12, 11, 9, 1));

    // Not full screen: one frame of 12 x 10 at (10, 5), empty inside.
    const auto frame = paintButton (maximise, false);
    EXPECT_EQ (frame.findDrawnArea (background), juce::Rectangle<int> (10, 5, 12, 10));
    EXPECT_TRUE (frame.at (15, 10) == background);
}

TEST (TitleBarButtons, InFullScreenTheMaximiseButtonShowsTwoOverlappingFrames)
{
    BrightnessManager::createInstance();
    juce::DocumentWindow window ("full", juce::Colours::black, 0, true);
    window.setBounds (0, 0, 400, 300);
    window.setVisible (true);
    window.setFullScreen (true);
    ASSERT_TRUE (window.isFullScreen());

    MaximizeButton maximise (&window);
    const auto frames = paintButton (maximise, false);
    EXPECT_EQ (frames.findDrawnArea (background), juce::Rectangle<int> (9, 4, 11, 10));
    // The front frame's inside is the adjusted dark grey, the back frame's top edge shows.
    EXPECT_TRUE (frames.at (12, 10) == BrightnessManager::adjust (juce::Colour (0xff373737)));
    EXPECT_GT (frames.at (15, 4).getBrightness(), 0.8f);
    EXPECT_TRUE (paintButton (maximise, true).at (12, 10) == hover);
    BrightnessManager::deleteInstance();
}

} // namespace
} // namespace kaloret
