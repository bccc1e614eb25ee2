#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kaloret
{

/** The program's name drawn in light strokes: an SVG document of 2650 x 600 units. */
class ProgramWordMark
{
public:
    /** The word mark's SVG text. */
    static const char* getSvgText() noexcept;

    /** The word mark as a drawable, or null when it cannot be parsed. */
    static std::unique_ptr<juce::Drawable> createDrawable();
};

} // namespace kaloret
