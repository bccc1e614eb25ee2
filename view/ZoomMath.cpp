/*
 * Turns zoom slider values into pixel scales and back, and scales into canvas sizes, scroll
 * positions and repaint strips. The functions keep no state, so a caller passes the same minimum
 * and maximum to a mapping and its inverse. A time line length sets the smallest time scale, the
 * slider picks a scale above it, and length and scale give the canvas size. anchorFraction and
 * anchoredPosition form a pair that holds one point still while that size changes.
 */
#include "view/ZoomMath.h"

#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaloret
{

namespace vc = viewconstants;

float ZoomMath::timelineLengthFor (double latestEnd) noexcept
{
    if (latestEnd == 0.0)
        return vc::emptyTimelineLength;

    // A latest end of 20 s gives 20 + 2 + 0.3 = 22.3 s; from 50 s on the added share stays at 5 s.
    return (float) (latestEnd + std::min (vc::timelineEndLimit, vc::timelineEndShare * latestEnd)) + vc::timelineEndMargin;
}

float ZoomMath::minimumPixelsPerSecond (int viewportWidth, float timelineLength) noexcept
{
    // A viewport narrower than its scroll bar (or not laid out yet) would give no scale
    // or a negative one, and a time line that the viewport holds many times over a scale
    // above the largest: both would break the slider's mapping.
    const float fitted = timelineLength > 0.0f ? (float) (viewportWidth - vc::scrollBarThickness) / timelineLength : 0.0f;
    return std::clamp (fitted, vc::minimumScaleFloor, vc::maxPixelsPerSecond);
}

float ZoomMath::minimumPixelsPerSemitone (int documentHeight) noexcept
{
    return std::clamp ((float) documentHeight / (float) vc::pitchSpan, vc::minimumScaleFloor, vc::maxPixelsPerSemitone);
}

float ZoomMath::pixelsPerSecondFor (double slider, float minimum, float maximum) noexcept
{
    // Squaring gives finer steps at the low end: with scales 10 to 410, slider 500 gives 10 + 400
    // * 0.25 = 110.
    const double share = slider / vc::zoomSliderMaximum;
    return (float) (minimum + (maximum - minimum) * share * share);
}

double ZoomMath::horizontalSliderFor (double pixelsPerSecond, float minimum, float maximum) noexcept
{
    if (maximum <= minimum)
        return std::numeric_limits<double>::quiet_NaN();

    // A scale below the minimum makes the root's argument negative and yields NaN; one above the
    // maximum yields a value past the slider's end.
    return vc::zoomSliderMaximum * std::sqrt ((pixelsPerSecond - minimum) / (maximum - minimum));
}

float ZoomMath::pixelsPerSemitoneFor (double slider, float minimum, float maximum) noexcept
{
    return (float) (minimum + (maximum - minimum) * slider / vc::zoomSliderMaximum);
}

double ZoomMath::verticalSliderFor (double pixelsPerSemitone, float minimum, float maximum) noexcept
{
    if (maximum <= minimum)
        return 0.0;

    return vc::zoomSliderMaximum * (pixelsPerSemitone - minimum) / (maximum - minimum);
}

float ZoomMath::noteAmplitudeScaleFor (double slider, float pixelsPerSemitone) noexcept
{
    return (float) ((2.0 * slider / vc::zoomSliderMaximum + vc::amplitudeZoomOffset) * pixelsPerSemitone);
}

float ZoomMath::amplitudeCurveScaleFor (int visibleHeight, float maxAmplitude) noexcept
{
    // Dividing by a peak near zero would blow silence up to a huge curve, hence the limit. With
    // height 500 and peak 0.5 the scale is 360, so the peak draws 180 pixels high.
    const float share = maxAmplitude > vc::amplitudeCurveQuietLimit ? vc::amplitudeCurveLoudestShare / maxAmplitude
                                                                     : vc::amplitudeCurveLoudestShare;
    return (float) visibleHeight * share * vc::amplitudeCurveHeightShare;
}

juce::Point<int> ZoomMath::panelSizeFor (float timelineLength, float pixelsPerSecond, float pixelsPerSemitone) noexcept
{
    return { (int) std::lround ((double) timelineLength * pixelsPerSecond),
             (int) std::lround ((double) vc::pitchSpan * pixelsPerSemitone) };
}

float ZoomMath::anchorFraction (int panelPosition, int pointer, int visibleSize) noexcept
{
    if (visibleSize <= 0)
        return 1.0f;

    // Canvas position plus canvas coordinate is a viewport coordinate: -300 + 500 = 200, which in
    // a view of 800 gives 0.5.
    return 2.0f * std::clamp ((float) (panelPosition + pointer) / (float) visibleSize, 0.0f, 1.0f);
}

int ZoomMath::anchoredPosition (int oldPosition, int oldSize, int newSize, int visibleSize, float fraction) noexcept
{
    if (oldSize <= 0)
        return oldPosition;

    const double anchor = visibleSize * 0.5 * fraction;
    // The quotient is the share of the canvas before the anchor. From -300 with anchor 200,
    // growing 1000 to 2000 gives -300 - 0.5 * 1000 = -800. The result is not limited to the scroll
    // range.
    return (int) std::lround (oldPosition - (anchor - oldPosition) / oldSize * (newSize - oldSize));
}

double ZoomMath::verticalSliderToFit (int visibleHeight, double highest, double lowest, float minimum, float maximum) noexcept
{
    if (highest <= lowest || maximum <= minimum)
        return std::numeric_limits<double>::quiet_NaN();

    return (visibleHeight / (highest - lowest) - minimum) / (maximum - minimum) * vc::zoomSliderMaximum;
}

int ZoomMath::positionCentringPitch (double pitch, float pixelsPerSemitone, int visibleHeight) noexcept
{
    // Higher pitches lie nearer the top, so y grows as pitch falls; a pitch near the top can give
    // a positive position.
    return -(int) std::trunc ((vc::maxPitch - pitch) * pixelsPerSemitone - visibleHeight / 2.0);
}

int ZoomMath::positionShowingTime (double seconds, float pixelsPerSecond, int visibleWidth, bool centre) noexcept
{
    const int offset = (int) std::trunc (seconds * pixelsPerSecond);
    return centre ? visibleWidth / 2 - offset : -offset;
}

bool ZoomMath::shouldFollowCursor (double previous, double time, double left, double right, bool forwardOnly) noexcept
{
    // Only the step across the edge counts: with right at 20, 19.9 to 20.1 follows, but 20.1 to
    // 20.3 does not.
    if (forwardOnly)
        return previous < right && time > right;

    return time < left || time > right;
}

juce::Rectangle<int> ZoomMath::playCursorStrip (double previous, double time, float pixelsPerSecond, int top, int height) noexcept
{
    const int a = (int) std::floor (pixelsPerSecond * previous);
    const int b = (int) std::floor (pixelsPerSecond * time);
    // Ordering the two keeps the width positive when the cursor moves backwards.
    const int low = std::min (a, b), high = std::max (a, b);
    return { low - 1, top, high - low + 2 + vc::playCursorStripExtra, height };
}

} // namespace kaloret
