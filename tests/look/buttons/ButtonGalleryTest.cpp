/*
 * Paints each button family and a set of volume sliders into images and compares them with stored
 * golden pictures. The family tests leave the painting to paintFamily and differ in the list, the
 * picture name and the tolerance; the volume test lays out its own rows. The fixture supplies the
 * look and brightness that the pictures depend on.
 */
#include "look/buttons/ButtonFamilies.h"
#include "look/buttons/VolumeSlider.h"

#include "gui/GoldenImage.h"

namespace kaloret::buttontest
{

namespace
{
    using ButtonGalleryTest = ButtonLookTest;

    /** Text is rasterised by the embedded face, the same everywhere; a few edge pixels may
        still differ between builds of the framework's renderer. */
    constexpr gui::GoldenTolerance glyphTolerance { 8, 0 };
    // Looser than glyphTolerance in both figures; the voice and text strips use it.
    constexpr gui::GoldenTolerance textTolerance { 24, 12 };

    // A mismatch is reported with the comparison's message and does not stop the test. The name
    // selects the stored picture.
    void expectMatches (const char* name, const juce::Image& image, gui::GoldenTolerance tolerance)
    {
        const auto result = gui::GoldenImage::gallery().compare (name, image, tolerance);
        EXPECT_TRUE (result.passed) << result.message;
    }
}

TEST_F (ButtonGalleryTest, Transport)
{
    expectMatches ("buttons-transport", paintFamily (transportFamily()), glyphTolerance);
}

TEST_F (ButtonGalleryTest, ModesAndTools)
{
    expectMatches ("buttons-modes-and-tools", paintFamily (modesAndToolsFamily()), glyphTolerance);
}

TEST_F (ButtonGalleryTest, VoiceAndHarmony)
{
    expectMatches ("buttons-voice-and-harmony", paintFamily (voiceAndHarmonyFamily()), textTolerance);
}

TEST_F (ButtonGalleryTest, TextAndTabs)
{
    expectMatches ("buttons-text-and-tabs", paintFamily (textAndTabsFamily()), textTolerance);
}

TEST_F (ButtonGalleryTest, Canvas)
{
    expectMatches ("buttons-canvas", paintFamily (canvasFamily()), glyphTolerance);
}

TEST_F (ButtonGalleryTest, VolumeMeter)
{
    // Rows of volume and level: off (no level) above, on (playing) below.
    struct Row { double volume; float level; };
    const Row rows[] = { { 1.0, 0.0f }, { 0.0, 0.0f }, { 1.0, 0.35f }, { 1.2, 1.0f }, { 0.5, 0.8f } };

    constexpr int gap = 4;
    // Five rows of 14 with gaps of 4 give 5 * 18 + 4 = 94 in height, and the width is 120 + 8 =
    // 128.
    juce::Image image (juce::Image::ARGB, 120 + 2 * gap, (int) std::size (rows) * (14 + gap) + gap, true);
    juce::Graphics g (image);
    g.fillAll (adjusted (0xff373737));

    for (size_t i = 0; i < std::size (rows); ++i)
    {
        VolumeSlider slider;
        // The range has to be set before the value, because setValue clamps to the current range;
        // 1.2 is its top end.
        slider.setRange (0.0, 1.2);
        slider.setValue (rows[i].volume, juce::dontSendNotification);
        slider.setBounds (0, 0, 120, 14);
        slider.setLevel (rows[i].level);

        // setOrigin is relative to the current origin, so without this restore the row offsets
        // would add up.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (gap, gap + (int) i * (14 + gap));
        g.reduceClipRegion (0, 0, 120, 14);
        slider.paintEntireComponent (g, false);
    }

    expectMatches ("buttons-volume-meter", image, glyphTolerance);
}

} // namespace kaloret::buttontest
