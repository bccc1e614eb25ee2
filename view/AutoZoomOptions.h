#pragma once

#include "view/ViewConstants.h"

#include <juce_core/juce_core.h>

#include <array>

namespace kaloret
{

/** The vertical auto-zoom options as the settings file stores them: the indices of the
    options that are on, ascending, written as decimal numbers joined by commas. */
namespace AutoZoomOptions
{
    using States = std::array<bool, viewconstants::autoZoomOptionCount>;

    /** "0,3,7" for the first, fourth and last option on; empty when none is. */
    juce::String toText (const States& states);

    /** The states a stored text switches on: every comma-separated piece counts as the
        number it starts with, a piece that is no number as 0, numbers without an option
        as nothing. An empty text switches every option off. */
    States fromText (const juce::String& text);
} // namespace AutoZoomOptions

} // namespace kaloret
