/*
 * Checks the comparison by painting a pattern in code, holding it against the gallery's stored
 * image, and changing copies of it to find where the tolerance ends. The test that asks for
 * regeneration works in a temporary folder, which keeps it away from the gallery. A
 * RegenerationRequest changes the variable that GoldenImage reads on each call, so it has to be
 * alive during the compare() it is meant for. The gallery test holds no such guard: run with
 * KALORET_REGENERATE_GOLDEN=1, it rewrites the stored image.
 */
#include "gui/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace kaloret::gui
{

namespace
{
    /** Sets or clears KALORET_REGENERATE_GOLDEN for one test and puts it back afterwards. */
    class RegenerationRequest
    {
    public:
        explicit RegenerationRequest (bool requested)
        {
            // The text is copied because the pointer from getenv may not outlive the setenv or
            // unsetenv below. A variable that was not set leaves previous empty, which differs
            // from one set to an empty text.
            if (const auto* value = std::getenv (name))
                previous = value;

            // Clearing matters as much as setting: if the whole run was started with the variable
            // at 1, a test that expects a failure would rewrite the image instead. The last
            // argument of setenv replaces an existing value.
            if (requested)
                setenv (name, "1", 1);
            else
                unsetenv (name);
        }

        ~RegenerationRequest()
        {
            // Guards that overlap unwind in reverse order, so each one puts back what it found.
            if (previous.has_value())
                setenv (name, previous->c_str(), 1);
            else
                unsetenv (name);
        }

    private:
        static constexpr const char* name = "KALORET_REGENERATE_GOLDEN";
        std::optional<std::string> previous;
    };

    /** Gradients, edges and a curve: a picture whose every pixel is known. */
    juce::Image paintPattern()
    {
        // No text is drawn, so the picture does not depend on the fonts installed.
        juce::Image image (juce::Image::ARGB, 64, 48, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff202020), 0.0f, 0.0f,
                                                 juce::Colour (0xff6080a0), 64.0f, 48.0f, false));
        g.fillAll();
        g.setColour (juce::Colour (0xfff0f0f0));
        g.fillRect (4, 4, 20, 12);
        // An alpha of 0xbf (191 of 255) lets the gradient show through the ellipse, so blending is
        // compared as well.
        g.setColour (juce::Colour (0xbfdc5064));
        g.fillEllipse (30.0f, 10.0f, 28.0f, 30.0f);
        g.setColour (juce::Colours::black);
        g.drawLine (0.0f, 47.0f, 63.0f, 20.0f, 1.5f);
        return image;
    }

    /** The image with every channel of one area raised by the amount. */
    juce::Image withAreaChanged (const juce::Image& source, juce::Rectangle<int> area, int amount)
    {
        // A juce::Image is a handle to shared pixels. Without createCopy() the changes would show
        // in the caller's source too.
        auto changed = source.createCopy();

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = changed.getPixelAt (x, y);
                // The sum is an int and is clamped before the cast, so 240 raised by 40 stops at
                // 255 instead of wrapping round to 24.
                const auto raise = [amount] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, v + amount); };
                changed.setPixelAt (x, y, juce::Colour (raise (c.getRed()), raise (c.getGreen()), raise (c.getBlue()), c.getAlpha()));
            }
        }

        return changed;
    }

    class GoldenImageTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // createTempFile() only picks an unused name, which leaves the path free for a folder.
            folder = juce::File::createTempFile ("kaloret-golden");
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override   { folder.deleteRecursively(); }

        juce::File folder;
    };
}

TEST (GoldenImage, TheGalleryPatternPassesWithinItsTolerance)
{
    // A difference of 3 in one channel of a single pixel is enough to fail here.
    const auto result = GoldenImage::gallery().compare ("rig-pattern", paintPattern(), { 2, 0 });
    EXPECT_TRUE (result.passed) << result.message;
}

TEST (GoldenImage, ARegionChangedBeyondTheToleranceFails)
{
    const auto golden = GoldenImage::gallery();
    const auto file = golden.getFile ("rig-pattern");
    ASSERT_TRUE (file.existsAsFile());
    // The stored image is compared with a fresh painting, so the cases of 8 and 9 below, one step
    // apart, leave hardly any room for the two to differ inside the area.
    const auto expected = juce::ImageFileFormat::loadFrom (file);
    const juce::Rectangle<int> area (40, 30, 6, 6);

    struct Case { int raise; GoldenTolerance tolerance; bool passes; };

    // The area holds 6 x 6 = 36 pixels. The first two cases put the raise at the channel tolerance
    // and one past it; the last two allow exactly 36 pixels and then one too few.
    for (auto c : { Case { 8, { 8, 0 }, true },  Case { 9, { 8, 0 }, false },
                    Case { 40, { 8, 36 }, true }, Case { 40, { 8, 35 }, false } })
    {
        const auto result = GoldenImage::compareImages (expected, withAreaChanged (paintPattern(), area, c.raise), c.tolerance);

        EXPECT_EQ (result.passed, c.passes) << "raised by " << c.raise << ": " << result.message;

        // A raise of 8 under a tolerance of 8 counts no pixels, so there is no area to check. The
        // passing case of 40 is checked, as pixels are counted even when they are allowed.
        if (c.raise > c.tolerance.channel)
        {
            EXPECT_EQ (result.differingPixels, area.getWidth() * area.getHeight());
            EXPECT_EQ (result.differingArea, area);
        }
    }
}

TEST (GoldenImage, AnImageOfAnotherSizeFails)
{
    const auto pattern = paintPattern();
    const auto result = GoldenImage::compareImages (pattern, pattern.rescaled (32, 24), {});

    EXPECT_FALSE (result.passed);
    EXPECT_TRUE (result.message.contains ("32 x 24")) << result.message;
}

TEST_F (GoldenImageTest, AMissingGoldenImageFailsAndIsWrittenOnlyOnRequest)
{
    const GoldenImage golden (folder);
    const auto pattern = paintPattern();

    {
        // Each block ends its guard before the next one starts, so the variable is back to its old
        // value in between.
        const RegenerationRequest notRequested (false);
        const auto result = golden.compare ("scratch-pattern", pattern);

        EXPECT_FALSE (result.passed);
        EXPECT_TRUE (result.message.contains ("KALORET_REGENERATE_GOLDEN=1")) << result.message;
        EXPECT_FALSE (golden.getFile ("scratch-pattern").exists());
    }

    {
        const RegenerationRequest requested (true);
        const auto result = golden.compare ("scratch-pattern", pattern);

        EXPECT_TRUE (result.passed);
        EXPECT_TRUE (result.rewritten);
        EXPECT_TRUE (golden.getFile ("scratch-pattern").existsAsFile());
    }

    // With the request gone for the rest of the test, compare() has to read the file written just
    // above.
    const RegenerationRequest notRequested (false);
    // Sixteen pixels raised by 50 go well past the default tolerance of 8 with no pixels to spare.
    const auto changed = withAreaChanged (pattern, { 0, 0, 4, 4 }, 50);
    EXPECT_TRUE (golden.compare ("scratch-pattern", pattern).passed);

    const auto result = golden.compare ("scratch-pattern", changed);
    EXPECT_FALSE (result.passed);
    EXPECT_FALSE (result.rewritten);

    // The golden image stays as it was; the failed image is kept for a look.
    EXPECT_TRUE (golden.compare ("scratch-pattern", pattern).passed);
    // This picture lies in the build folder, not in the fixture's folder, so TearDown() does not
    // remove it.
    EXPECT_TRUE (juce::File (KALORET_BINARY_DIR).getChildFile ("golden-failures/scratch-pattern.png").existsAsFile());
}

} // namespace kaloret::gui
