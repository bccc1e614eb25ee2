#pragma once

#include <cstdint>

namespace kaloret
{

//==============================================================================
/** The view one document hands to the next document shown in the same plug-in editor:
    where the canvas is scrolled and zoomed, the edit mode and the view controls around it.
    A flat record, in the order the editor keeps it.
*/
struct ViewOptions
{
    /** The canvas's position inside its viewport (its scroll position, both <= 0). */
    std::int32_t panelX = 0, panelY = 0;
    /** The canvas's horizontal, vertical and amplitude zoom slider values. */
    double horizontalZoom = 0.0, verticalZoom = 0.0, amplitudeZoom = 0.0;
    std::int32_t editMode = 0;
    /** The control bar's note view is chosen rather than the pitch-track view. */
    std::uint8_t noteView = 1;
    /** The Timing mode was entered only while its key was held; set only in that mode. */
    std::uint8_t temporaryTimingMode = 0;
    /** The pitch track is coloured relative to the note rather than to the pitch. */
    std::uint8_t colourRelativeToNote = 1;
    /** The Pitch Drawing pen rather than the sine tool; the overview is shown. */
    bool penTool = true, overviewShown = false;
    /** The Timing tool's right stretch rather than the left one. */
    std::uint8_t rightStretch = 0;
    /** The document is bypassed. */
    std::uint8_t bypassed = 0;
    /** The control bar's side-bar button. */
    bool sideBarShown = false;
    /** The side bar's vertical scroll position. */
    std::int32_t sideBarScroll = 0;
    /** The side bar's time ruler in beats rather than time; its pitch ruler by scale. */
    bool beatsShown = true, scaleShown = false;
    /** The ids the side bar's key and scale boxes show. */
    std::int32_t keyId = 1, scaleId = 1;
};

} // namespace kaloret
