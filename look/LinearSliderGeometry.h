#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** Where the parts of a linear slider lie, from the area and positions the framework gives
    drawLinearSlider: shared by every slider look.

    The track runs along the middle line of the area, left to right or bottom to top, and
    is t = min(6, a quarter of the area's height, or width when vertical) thick.
*/
struct LinearSliderGeometry
{
    bool horizontal = true;
    bool twoValue = false;                  ///< a two-value style (minimum and maximum only)
    bool threeValue = false;                ///< a three-value style (value between minimum and maximum)
    float trackWidth = 0.0f;
    juce::Point<float> start, end;          ///< the track's ends
    juce::Point<float> value;               ///< the value's point on the track
    juce::Point<float> minimum, maximum;    ///< the minimum's and maximum's points on the track

    /** The geometry of a slider area (x, y, w, h) with the value, minimum and maximum at the
        pixel positions p, pmin and pmax along it. */
    static LinearSliderGeometry of (int x, int y, int w, int h, float p, float pmin, float pmax,
                                    juce::Slider::SliderStyle style);

    /** True for the linear bar styles, which show the value as a filled bar. */
    static bool isBarStyle (juce::Slider::SliderStyle style) noexcept;

    /** True for the styles laid out left to right. */
    static bool isHorizontalStyle (juce::Slider::SliderStyle style) noexcept;

    /** A straight path from one point to another, for stroking a track. */
    static juce::Path line (juce::Point<float> from, juce::Point<float> to);

    /** The stroke of the tracks: curved joints, rounded ends. */
    juce::PathStrokeType trackStroke() const   { return { trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded }; }
};

} // namespace kaloret
