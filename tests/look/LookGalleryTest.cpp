/*
 * Paints two small images and compares each with a stored golden image: the recurring greys at
 * three brightness factors, and sample text in three fonts. The fixture creates the default look
 * and the brightness manager before each test and deletes them afterwards. Both painters need that
 * manager in place, because the adjusting calls take no factor and use the shared one. Painting
 * the swatches leaves the factor at 1.5, a change that ends when the manager is deleted.
 */
#include "look/BaseLookAndFeel.h"
#include "look/BrightnessManager.h"

#include "gui/GoldenImage.h"
#include "gui/PixelProbe.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    /** The program's default look and a brightness manager, as when the program runs. */
    class LookGalleryTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            BaseLookAndFeel::createDefaultInstance();
            BrightnessManager::createInstance();
        }

        void TearDown() override
        {
            // Undoes SetUp in reverse order: the manager goes first, then the look created before
            // it.
            BrightnessManager::deleteInstance();
            BaseLookAndFeel::deleteDefaultInstance();
        }
    };

    constexpr int swatch = 12;
    const float factors[] = { 0.5f, 1.0f, 1.5f };
    const juce::uint32 greys[] = { 0xff202020, 0xff222222, 0xff232323, 0xff262626, 0xff282828, 0xff2d2d2d,
                                   0xff2e2e2e, 0xff313131, 0xff323232, 0xff373737, 0xff646464, 0xffbebebe };

    /** The recurring greys adjusted, one row per factor, and last the pressed toggle's plate. */
    juce::Image paintSwatches()
    {
        // One column more than there are greys, for the toggle plate: 12 + 1 = 13 columns, so the
        // image is 156 x 36 pixels.
        const int columns = (int) std::size (greys) + 1;
        juce::Image image (juce::Image::ARGB, columns * swatch, (int) std::size (factors) * swatch, true);
        juce::Graphics g (image);

        for (int row = 0; row < (int) std::size (factors); ++row)
        {
            // Must come before the row's colours are worked out, or they would take the brightness
            // of the row above.
            BrightnessManager::getInstance()->setFactor (factors[row]);

            for (int column = 0; column < (int) std::size (greys); ++column)
            {
                g.setColour (BrightnessManager::adjust (juce::Colour (greys[column])));
                g.fillRect (column * swatch, row * swatch, swatch, swatch);
            }

            // Same base grey as column 10, but scaled by the toggle plate's own multiplier instead
            // of the general one.
            g.setColour (BrightnessManager::adjustWith (juce::Colour (0xff646464),
                                                        BrightnessManager::getTogglePlateMultiplier()));
            g.fillRect ((columns - 1) * swatch, row * swatch, swatch, swatch);
        }

        return image;
    }

    /** Text as the looks write it, on a panel background. */
    juce::Image paintText()
    {
        juce::Image image (juce::Image::ARGB, 180, 66, true);
        juce::Graphics g (image);
        g.fillAll (BrightnessManager::adjust (juce::Colour (0xff323232)));
        // Only the background goes through adjust; the text colour is used as it stands.
        g.setColour (juce::Colour (0xfff0f0f0));

        g.setFont (juce::Font ("Arial", 13.0f, juce::Font::plain).withExtraKerningFactor (0.04f));
        g.drawText ("Arial 13: Tempo 120.0 BPM", 4, 2, 172, 20, juce::Justification::centredLeft, true);

        g.setFont (juce::Font ("Helvetica", 12.5f, juce::Font::plain).withExtraKerningFactor (0.04f));
        g.drawText ("Helvetica 12.5: A4 = 440 Hz", 4, 22, 172, 20, juce::Justification::centredLeft, true);

        // With no typeface name given, JUCE picks its default sans-serif face.
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText ("Sans-serif bold: 1.1 2.1 3.1", 4, 42, 172, 20, juce::Justification::centredLeft, true);
        return image;
    }
}

TEST_F (LookGalleryTest, TheRecurringGreysAtThreeBrightnesses)
{
    const auto image = paintSwatches();

    // The first row at factor 0.5, the second at 1.0: 0xff373737 becomes 0x29 and 0x45.
    const gui::PixelProbe probe (image);
    // Column 9 holds 0x37 = 55. The expected values fit multipliers of 0.75 and 1.25: 41.25 rounds
    // to 41 = 0x29, and 68.75 to 69 = 0x45.
    EXPECT_TRUE (probe.isUniform ({ 9 * swatch, 0, swatch, swatch }, juce::Colour (0xff292929)));
    EXPECT_TRUE (probe.isUniform ({ 9 * swatch, swatch, swatch, swatch }, juce::Colour (0xff454545)));

    const auto result = gui::GoldenImage::gallery().compare ("brightness-greys", image, { 0, 0 });
    EXPECT_TRUE (result.passed) << result.message;
}

TEST_F (LookGalleryTest, TextInTheEmbeddedFace)
{
    const auto result = gui::GoldenImage::gallery().compare ("text-liberation-sans", paintText(), { 24, 12 });
    EXPECT_TRUE (result.passed) << result.message;
}

} // namespace kaloret
