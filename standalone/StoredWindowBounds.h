#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

/** Where a stored window rectangle is shown: as it is while at least 200 pixels of its width
    lie on the displays' user areas, otherwise fitted into the main display's user area. */
juce::Rectangle<int> placeStoredWindowBounds (juce::Rectangle<int> stored, const juce::RectangleList<int>& userAreas,
                                              juce::Rectangle<int> mainUserArea);

/** The width of a stored window that must stay visible for it to keep its place. */
constexpr int minimumVisibleWindowWidth = 200;

} // namespace kaloret
