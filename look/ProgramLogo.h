#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kaloret
{

/** The program's logo: three note bars under a sung pitch line on a dark rounded square,
    an SVG document of 1024 x 1024 units. */
class ProgramLogo
{
public:
    /** The logo's SVG text. */
    static const char* getSvgText() noexcept;

    /** The logo as a drawable, or null when it cannot be parsed. */
    static std::unique_ptr<juce::Drawable> createDrawable();

    /** The logo drawn into a cleared square ARGB image, scaled to fit and centred. */
    static juce::Image createImage (int size);
};

} // namespace kaloret
