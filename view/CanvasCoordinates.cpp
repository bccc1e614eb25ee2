/*
 * Converts between canvas pixels and seconds or pitches with plain linear formulas that keep no
 * state. Callers must pass the same scale and panel height both ways for a round trip to return
 * its input.
 */
#include "view/CanvasCoordinates.h"

#include "view/ViewConstants.h"

namespace kaloret
{

namespace vc = viewconstants;

double CanvasCoordinates::timeToX (double seconds, double pixelsPerSecond) noexcept
{
    return seconds * pixelsPerSecond;
}

double CanvasCoordinates::xToTime (double x, double pixelsPerSecond) noexcept
{
    return pixelsPerSecond > 0.0 ? x / pixelsPerSecond : 0.0;
}

double CanvasCoordinates::pitchToY (double pitch, double pixelsPerSemitone, double panelHeight) noexcept
{
    // The 0.5 lifts the result from the row's lower edge to its centre, so minPitch lands half a
    // row above the bottom.
    return panelHeight - (pitch - vc::minPitch + 0.5) * pixelsPerSemitone;
}

double CanvasCoordinates::yToPitch (double y, double pixelsPerSemitone, double panelHeight) noexcept
{
    if (pixelsPerSemitone <= 0.0)
        return vc::minPitch;

    return (panelHeight - y) / pixelsPerSemitone + vc::minPitch - 0.5;
}

double CanvasCoordinates::rowLowerEdgeY (double pitch, double pixelsPerSemitone) noexcept
{
    return (vc::maxPitch - pitch) * pixelsPerSemitone;
}

CanvasCoordinates::Span CanvasCoordinates::visibleTimeRange (int panelX, int visibleWidth, double pixelsPerSecond) noexcept
{
    // The panel offset is negated to get canvas x: panelX -200, width 800 and 100 pixels per
    // second give 2 to 10 seconds.
    return { xToTime (-panelX, pixelsPerSecond), xToTime (visibleWidth - panelX, pixelsPerSecond) };
}

CanvasCoordinates::Span CanvasCoordinates::visiblePitchRange (int panelY, int visibleHeight, double pixelsPerSemitone) noexcept
{
    if (pixelsPerSemitone <= 0.0)
        return { (double) vc::maxPitch, (double) vc::minPitch };

    const double top = vc::maxPitch - (-panelY) / pixelsPerSemitone;
    return { top, top - visibleHeight / pixelsPerSemitone };
}

} // namespace kaloret
