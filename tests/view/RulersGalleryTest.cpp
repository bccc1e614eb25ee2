#include "ViewTestSupport.h"

#include "gui/GoldenImage.h"
#include "gui/TestDesktopWindow.h"
#include "look/BaseLookAndFeel.h"
#include "look/BrightnessManager.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The rulers as the program draws them: its default look, with the embedded face, and the
    brightness at factor 1.0. */
struct RulersGallery : ::testing::Test
{
    void SetUp() override
    {
        BaseLookAndFeel::createDefaultInstance();
        BrightnessManager::createInstance();
        document = makeDocument (true, nullptr);
    }

    void TearDown() override
    {
        document.reset();
        BrightnessManager::deleteInstance();
        BaseLookAndFeel::deleteDefaultInstance();
    }

    static juce::Image paint (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
        return image;
    }

    std::unique_ptr<MainComponent> document;
};

TEST_F (RulersGallery, TimeBarInSecondsWithTheCycleAbove)
{
    // The seconds, in the plain face: bold text painted earlier in the same process without
    // the program's look changes how later bold text lands, so bar numbers would make the
    // picture depend on the order the tests run in.
    auto& panel = document->trackPanel;
    panel.showTempoGrid = false;
    panel.pixelsPerSecond = 30.0f;
    document->cycleAboveTimeRuler = true;
    auto& bar = document->timeBar;
    bar.setBounds (0, 0, 720, 34);
    bar.setCycle (2.0f, 5.5f, false);

    const auto result = gui::GoldenImage::gallery().compare ("rulers-time-bar-seconds", paint (bar), { 24, 40 });
    EXPECT_TRUE (result.passed) << result.message;
}

TEST_F (RulersGallery, NoteBarWithAScaleAndADraggedRow)
{
    auto& panel = document->trackPanel;
    panel.pixelsPerSemitone = 18.0f;
    panel.scaleHighlightNotes = { 57, 59, 60, 62, 64, 65, 67 };
    panel.dragPitchRow = 62;
    auto& bar = document->noteBar;
    bar.setBounds (0, 0, 36, 60 * 18);

    // Twenty-five rows down from E4.
    const auto rows = paint (bar).getClippedImage ({ 0, bar.getHeight() - 18 * 35, 36, 18 * 25 });
    const auto result = gui::GoldenImage::gallery().compare ("rulers-note-bar", rows, { 24, 40 });
    EXPECT_TRUE (result.passed) << result.message;
}

} // namespace
} // namespace kaloret
