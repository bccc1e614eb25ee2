#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret::gui
{

/** How far an image may stray from its golden image and still pass. */
struct GoldenTolerance
{
    int channel = 8;    ///< a pixel differs when one of its channels differs by more than this (0 to 255)
    int pixels = 0;     ///< the image passes while no more pixels than this differ
};

/** The outcome of comparing an image with its golden image. */
struct GoldenComparison
{
    bool passed = false;
    bool rewritten = false;            ///< the golden image was written from the image, on request
    int differingPixels = 0;
    int largestDifference = 0;         ///< the largest channel difference of any pixel
    juce::Rectangle<int> differingArea;
    juce::String message;              ///< what failed, and where the image drawn was kept
};

//==============================================================================
/** A folder of golden images: PNG pictures of how things must look, compared with a
    tolerance.

    A golden image is rewritten from the image drawn only when the environment variable
    KALORET_REGENERATE_GOLDEN is 1; otherwise a missing golden image fails. A failed
    comparison leaves the image drawn and a picture of the differences in the build
    folder's "golden-failures".
*/
class GoldenImage
{
public:
    /** Golden images kept in this folder, as NAME.png. */
    explicit GoldenImage (juce::File folder);

    /** The project's gallery, tests/gui/golden. */
    static GoldenImage gallery();

    /** True when KALORET_REGENERATE_GOLDEN is 1. */
    static bool isRegenerationRequested();

    /** Compares the image with the golden image of that name, or rewrites the golden image
        when regeneration is requested. */
    GoldenComparison compare (const juce::String& name, const juce::Image& image,
                              GoldenTolerance tolerance = {}) const;

    /** Compares two images of the same size pixel by pixel. */
    static GoldenComparison compareImages (const juce::Image& expected, const juce::Image& actual,
                                           GoldenTolerance tolerance);

    /** The file of the golden image of that name. */
    juce::File getFile (const juce::String& name) const;

private:
    static bool writePng (const juce::Image&, const juce::File&);
    static juce::Image makeDifferencePicture (const juce::Image& expected, const juce::Image& actual, int channelTolerance);

    juce::File folder;
};

} // namespace kaloret::gui
