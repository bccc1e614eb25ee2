/*
 * Turns an output level into a count of lit meter bars and paints them over the slider's volume
 * wedge. setLevel does the arithmetic and asks for a repaint only when the count changes; paint
 * then reads the count.
 */
#include "look/buttons/VolumeSlider.h"

#include "look/BrightnessManager.h"
#include "look/LookConstants.h"

#include <cmath>

namespace kaloret
{

VolumeSlider::VolumeSlider()
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

VolumeSlider::~VolumeSlider() = default;

void VolumeSlider::setLevel (float newLevel)
{
    // Compares the level as received, before clamping; NaN equals nothing, so it always goes on to
    // the next step.
    if (newLevel == lastRawLevel)
        return;

    level = std::isnan (newLevel) ? 0.0f : juce::jlimit (0.0f, 1.0f, newLevel);
    const auto slot = (float) getMaximum() / (float) lookconstants::volumeMeterSegments;
    // With a maximum of 1.2 and 28 segments a slot is about 0.043, so a level of 0.5 gives 11.67
    // and lights 12 bars.
    litSegments = juce::roundToInt (level / slot);

    if (litSegments != litSegmentsLastShown)
        repaint();

    litSegmentsLastShown = litSegments;
    lastRawLevel = newLevel;
}

void VolumeSlider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto maximum = (float) getMaximum();

    if (w <= 0.0f || h <= 0.0f)
        return;

    juce::Path wedge;
    wedge.addTriangle (0.0f, h, w, h, w, 0.0f);
    g.setColour (BrightnessManager::adjust (juce::Colour (0xff232323)));
    g.fillPath (wedge);

    const auto xv = w * (float) getValue() / maximum;
    juce::Path volume;
    // The top corner lies on the wedge's slope: at w = 280, h = 20 and xv = 140 it is at y = 10.
    volume.addTriangle (0.0f, h, xv, h, xv, h - xv * h / w);
    g.setColour (juce::Colour (0xcc969696));
    g.fillPath (volume);

    // The colours lie across the whole width, so a bar's colour says where it stands.
    juce::ColourGradient meter (juce::Colour (0xcc1eb45a), 0.0f, 0.0f, juce::Colour (0xccc81428), w, 0.0f, false);
    meter.addColour (0.5, juce::Colour (0xccfafa5a));
    g.setGradientFill (meter);

    const auto slot = w / (float) lookconstants::volumeMeterSegments;

    for (int i = 0; i < litSegments; ++i)
    {
        // Keeps each bar just under the slope; the lower limit stops the leftmost heights from
        // going negative.
        const auto barHeight = juce::jmax (0.0f, (h / w) * (float) i * slot - 0.75f);
        g.fillRect (juce::Rectangle<float> ((float) i * slot, h - barHeight - 0.5f, slot / 2.0f, barHeight));
    }
}

} // namespace kaloret
