/*
 * Holds a drawn image against the PNG stored under its name and returns the outcome as a value,
 * leaving the asserting to the caller. compare() finds the file, then either rewrites it on
 * request, fails because it is missing or unreadable, or passes both images to compareImages().
 * The pixel work there never touches the disk, so two images in memory can be compared directly
 * too. After a failed pixel comparison compare() puts pictures in the build folder and leaves the
 * golden file alone.
 */
#include "gui/GoldenImage.h"

#include "gui/PixelProbe.h"

namespace kaloret::gui
{

GoldenImage::GoldenImage (juce::File folderOfImages)
    : folder (std::move (folderOfImages))
{
}

GoldenImage GoldenImage::gallery()
{
    // The folder is fixed at compile time. juce::File expects an absolute path, so the macro has
    // to expand to one.
    return GoldenImage (juce::File (KALORET_GOLDEN_DIR));
}

bool GoldenImage::isRegenerationRequested()
{
    // Just the text "1" counts; unset, empty, "0" or "true" leave the golden images alone. The
    // variable is read anew on each call, so a test can switch it while the process runs.
    return juce::SystemStats::getEnvironmentVariable ("KALORET_REGENERATE_GOLDEN", {}) == "1";
}

juce::File GoldenImage::getFile (const juce::String& name) const
{
    return folder.getChildFile (name + ".png");
}

GoldenComparison GoldenImage::compare (const juce::String& name, const juce::Image& image,
                                       GoldenTolerance tolerance) const
{
    const auto file = getFile (name);

    // This comes before the search for the file, so that a first golden image can be made where
    // none exists yet. Nothing is compared on this path.
    if (isRegenerationRequested())
    {
        GoldenComparison result;
        // createDirectory() also succeeds when the folder is already there. If it fails, the write
        // is skipped and both flags stay false.
        result.passed = folder.createDirectory() && writePng (image, file);
        result.rewritten = result.passed;
        result.message = result.passed ? "rewrote " + file.getFullPathName()
                                       : "could not write " + file.getFullPathName();
        return result;
    }

    if (! file.existsAsFile())
    {
        GoldenComparison result;
        result.message = "no golden image " + file.getFullPathName()
                       + "; run the tests with KALORET_REGENERATE_GOLDEN=1 to write it";
        return result;
    }

    const auto expected = juce::ImageFileFormat::loadFrom (file);

    // A file that cannot be decoded loads as an invalid image. It gets its own message here rather
    // than a misleading one about sizes.
    if (! expected.isValid())
    {
        GoldenComparison result;
        result.message = "cannot read the golden image " + file.getFullPathName();
        return result;
    }

    auto result = compareImages (expected, image, tolerance);

    if (! result.passed)
    {
        const auto failures = juce::File (KALORET_BINARY_DIR).getChildFile ("golden-failures");
        const auto drawn = failures.getChildFile (name + ".png");
        failures.createDirectory();

        if (writePng (image, drawn))
            result.message << "; the image drawn is " << drawn.getFullPathName();

        // The difference picture reads both images at the same coordinates, so it is made only for
        // equal bounds. After a size mismatch just the drawn image is kept.
        if (expected.getBounds() == image.getBounds())
            writePng (makeDifferencePicture (expected, image, tolerance.channel),
                      failures.getChildFile (name + "-differences.png"));
    }

    return result;
}

GoldenComparison GoldenImage::compareImages (const juce::Image& expected, const juce::Image& actual,
                                             GoldenTolerance tolerance)
{
    GoldenComparison result;

    // The loop below takes its limits from the expected image and reads both, so unequal sizes
    // must end here. The counts stay 0, and the message alone tells this failure from one of
    // colour.
    if (expected.getBounds() != actual.getBounds())
    {
        result.message << "the image is " << actual.getWidth() << " x " << actual.getHeight()
                       << ", its golden image " << expected.getWidth() << " x " << expected.getHeight();
        return result;
    }

    // Each image is mapped once for the whole loop, where Image::getPixelAt would map it again for
    // each pixel.
    const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < expected.getHeight(); ++y)
    {
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const auto d = PixelProbe::difference (e.getPixelColour (x, y), a.getPixelColour (x, y));
            // Differences within the tolerance count here too, so a passing result still shows how
            // close it came to failing.
            result.largestDifference = juce::jmax (result.largestDifference, d);

            // The limit itself is allowed: with a channel tolerance of 8, a difference of 8 is
            // ignored and 9 is counted.
            if (d > tolerance.channel)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                // The first differing pixel starts the area and later ones widen it: (3, 5)
                // followed by (7, 6) gives x 3, y 5, 5 wide and 2 high.
                result.differingArea = result.differingPixels == 0 ? pixel : result.differingArea.getUnion (pixel);
                ++result.differingPixels;
            }
        }
    }

    result.passed = result.differingPixels <= tolerance.pixels;

    if (! result.passed)
        result.message << result.differingPixels << " pixels differ by more than " << tolerance.channel
                       << " (at most " << tolerance.pixels << " may), within " << result.differingArea.toString()
                       << ", by up to " << result.largestDifference;

    return result;
}

bool GoldenImage::writePng (const juce::Image& image, const juce::File& file)
{
    // Written beside the target and moved over it, so that a failed write keeps the old file.
    juce::TemporaryFile temporary (file);

    {
        // The stream lives in its own block so that it is closed before the file is moved. On an
        // early return the TemporaryFile removes its own file.
        juce::FileOutputStream stream (temporary.getFile());

        if (! stream.openedOk())
            return false;

        juce::PNGImageFormat png;

        if (! png.writeImageToStream (image, stream))
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

juce::Image GoldenImage::makeDifferencePicture (const juce::Image& expected, const juce::Image& actual, int channelTolerance)
{
    // Grey where the images agree, red where a pixel differs beyond the tolerance.
    juce::Image picture (juce::Image::ARGB, expected.getWidth(), expected.getHeight(), true);

    for (int y = 0; y < expected.getHeight(); ++y)
    {
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const auto wanted = expected.getPixelAt (x, y);
            // This is the test compareImages() makes, so the red pixels are exactly those it
            // counted.
            const auto differs = PixelProbe::difference (wanted, actual.getPixelAt (x, y)) > channelTolerance;
            // Half the brightness turns even white into mid grey (1.0 gives 0.5), which lets the
            // red stand out.
            picture.setPixelAt (x, y, differs ? juce::Colours::red
                                              : juce::Colour::greyLevel (wanted.getPerceivedBrightness() * 0.5f));
        }
    }

    return picture;
}

} // namespace kaloret::gui
