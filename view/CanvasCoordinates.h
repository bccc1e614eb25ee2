#pragma once

namespace kaloret
{

/** The mapping between the canvas's pixels and time-line seconds and pitches.

    The canvas's origin is the start of the time line at its top edge, the highest pitch.
    Drawing, hovering and the curves put pitch v at the centre of its semitone row,
    y = H - (v - minPitch + 0.5) * S for a canvas H high at S pixels per semitone; the
    scroll formulas work with the row's lower edge, (maxPitch - p) * S.
*/
namespace CanvasCoordinates
{
    /** A stretch of seconds or of semitones. */
    struct Span
    {
        double start = 0.0, end = 0.0;
    };

    /** The canvas x of a time-line time. */
    double timeToX (double seconds, double pixelsPerSecond) noexcept;

    /** The time-line time of a canvas x; 0 when the scale is not positive. */
    double xToTime (double x, double pixelsPerSecond) noexcept;

    /** The centre of pitch v's row on a canvas panelHeight high. */
    double pitchToY (double pitch, double pixelsPerSemitone, double panelHeight) noexcept;

    /** The pitch whose row centre is at y, the inverse of pitchToY; minPitch when the scale
        is not positive. */
    double yToPitch (double y, double pixelsPerSemitone, double panelHeight) noexcept;

    /** The lower edge of pitch p's row, as the scroll formulas place it. */
    double rowLowerEdgeY (double pitch, double pixelsPerSemitone) noexcept;

    /** The seconds visible in a viewport visibleWidth wide with the canvas at panelX (zero
        or negative while scrolled). */
    Span visibleTimeRange (int panelX, int visibleWidth, double pixelsPerSecond) noexcept;

    /** The pitches visible in a viewport visibleHeight high with the canvas at panelY: the
        pitch at the top edge first, then the one at the bottom edge. */
    Span visiblePitchRange (int panelY, int visibleHeight, double pixelsPerSemitone) noexcept;
} // namespace CanvasCoordinates

} // namespace kaloret
