#pragma once

namespace kaloret
{

//==============================================================================
/** What a bypassed document shows over its canvas, and whether its bypass state reaches the
    other documents; the settings file keeps each value under its own key.
*/
struct BypassSettings
{
    /** The document is bypassed. */
    bool bypassed = false;
    /** In a plug-in, a change of the bypass state reaches every other document. */
    bool applyToAllTracks = false;
    /** What the pitch modes draw over a bypassed canvas: 1 notes, 2 pitch track, 3 both. */
    int pitchModesOverlay = 3;
    /** The edited pitch track is hidden under the overlay. */
    bool hideActualPitchTrack = true;
    /** What the Timing mode draws: 1 notes, 2 notes and timing markers. */
    int timingModeOverlay = 1;
    /** The edited timing markers are hidden under the overlay. */
    bool hideActualTimingMarkers = false;
    /** The overlay's opacity in percent, 10 to 90. */
    double overlayTransparency = 50.0;
};

} // namespace kaloret
