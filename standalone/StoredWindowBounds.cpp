/*
 * Decides whether a stored window rectangle still shows enough width, and otherwise shrinks and
 * shifts it.
 */
#include "standalone/StoredWindowBounds.h"

#include <algorithm>

namespace kaloret
{

juce::Rectangle<int> placeStoredWindowBounds (juce::Rectangle<int> r, const juce::RectangleList<int>& userAreas,
                                              juce::Rectangle<int> u)
{
    auto visible = userAreas;
    visible.clipTo (r);
    if (! visible.isEmpty() && visible.getBounds().getWidth() >= minimumVisibleWindowWidth)
        return r;

    const int width = std::min (r.getWidth(), u.getWidth());
    const int height = std::min (r.getHeight(), u.getHeight());
    // Width is capped first, so a stored x of 3000 and width of 800 on a 0 to 1920 area gives
    // 1120.
    const int x = r.getX() < u.getX() ? u.getX() : std::min (r.getX(), u.getRight() - width);
    const int y = r.getY() < u.getY() ? u.getY() : std::min (r.getY(), u.getBottom() - height);
    return { x, y, width, height };
}

} // namespace kaloret
