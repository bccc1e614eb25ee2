#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

/** The canvas's zoom and scroll arithmetic: the sliders' mappings, the scales' limits, the
    time line's length, the canvas's size and the positions that zooming and following keep.
    "nearest" rounds halves away from zero, "trunc" drops the fraction.
*/
namespace ZoomMath
{
    /** The time line's length for the latest clip end T: T + min(5, T / 10) + 0.3 s, or 60 s
        for an empty time line (T = 0). */
    float timelineLengthFor (double latestEnd) noexcept;

    /** The smallest time scale: the whole time line in the viewport less its scroll bar, but
        never below the scale floor nor above the largest time scale. */
    float minimumPixelsPerSecond (int viewportWidth, float timelineLength) noexcept;

    /** The smallest pitch scale: the whole pitch range in the document's height, but never
        below the scale floor nor above the largest pitch scale. */
    float minimumPixelsPerSemitone (int documentHeight) noexcept;

    /** The horizontal slider's mapping, min + (max - min) (h / 1000)^2, and its inverse;
        the inverse is not a number for a scale outside min .. max. */
    float pixelsPerSecondFor (double slider, float minimum, float maximum) noexcept;
    double horizontalSliderFor (double pixelsPerSecond, float minimum, float maximum) noexcept;

    /** The vertical slider's mapping, min + (max - min) v / 1000, and its inverse. */
    float pixelsPerSemitoneFor (double slider, float minimum, float maximum) noexcept;
    double verticalSliderFor (double pixelsPerSemitone, float minimum, float maximum) noexcept;

    /** The amplitude slider's mapping: (2 a / 1000 + 0.35) pixels per semitone. */
    float noteAmplitudeScaleFor (double slider, float pixelsPerSemitone) noexcept;

    /** Pixels per unit of the amplitude curve: the loudest frame M reaches 0.36 of the
        visible height, or every curve is scaled by 0.36 of it while M is 0.05 or less. */
    float amplitudeCurveScaleFor (int visibleHeight, float maxAmplitude) noexcept;

    /** The canvas's size: nearest(length * pixels per second) by nearest(60 * pixels per
        semitone). */
    juce::Point<int> panelSizeFor (float timelineLength, float pixelsPerSecond, float pixelsPerSemitone) noexcept;

    /** Where an anchor sits in the visible area as a fraction of half its size: 1 for the
        centre, or 2 * clamp((position + pointer) / visibleSize, 0, 1) for the pointer at a
        canvas coordinate. The centre when the visible area is empty. */
    float anchorFraction (int panelPosition, int pointer, int visibleSize) noexcept;

    /** The canvas's new position along one axis after its size changed from oldSize to
        newSize, keeping the point under the anchor (visibleSize * 0.5 * fraction) in place:
        nearest(x0 - (anchor - x0) / oldSize * (newSize - oldSize)). The old position when
        the old size is not positive. */
    int anchoredPosition (int oldPosition, int oldSize, int newSize, int visibleSize, float fraction) noexcept;

    /** The vertical slider value that fits the pitches lowest .. highest into visibleHeight
        (not limited to the slider's range). */
    double verticalSliderToFit (int visibleHeight, double highest, double lowest, float minimum, float maximum) noexcept;

    /** The canvas y that puts pitch row edge p in the middle of the visible height:
        -trunc((maxPitch - p) * S - visibleHeight / 2). */
    int positionCentringPitch (double pitch, float pixelsPerSemitone, int visibleHeight) noexcept;

    /** The canvas x that puts a time at the left edge (-trunc(pps * time)), or in the middle
        of the visible width (visibleWidth / 2 - trunc(pps * time)). */
    int positionShowingTime (double seconds, float pixelsPerSecond, int visibleWidth, bool centre) noexcept;

    /** Whether a cursor moving from previous to time leaves the visible seconds left .. right
        far enough to be followed: outside them at all, or, forward only, crossing the right
        edge from before it to after it. */
    bool shouldFollowCursor (double previous, double time, double left, double right, bool forwardOnly) noexcept;

    /** The strip a moving play cursor repaints: from min(a, b) - 1 to max(a, b) + 1 plus 30
        pixels, a and b the floors of the old and new x, over the visible height. */
    juce::Rectangle<int> playCursorStrip (double previous, double time, float pixelsPerSecond, int top, int height) noexcept;
} // namespace ZoomMath

} // namespace kaloret
