#pragma once

namespace kaloret
{

/** What one layer repaints of one placement: the clip frames to draw, how many frames share a
    pixel, the horizontal pixel span and the pitch rows.
*/
struct VisibleRange
{
    /** The clip's first and last analysis frame to draw. */
    int firstFrame = 0, lastFrame = 0;
    /** Analysis frames that share one pixel, at least 1. */
    int frameStep = 1;
    /** The pixel span to repaint. */
    int leftX = 0, rightX = 0;
    /** The pitch rows to repaint. */
    int lowestRow = 0, highestRow = 0;
};

} // namespace kaloret
