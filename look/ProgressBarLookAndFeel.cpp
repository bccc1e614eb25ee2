/*
 * Paints trough, fill and text in that order, with the sign of the progress choosing between the
 * look's own text and the one passed in. At exactly zero there is no fill, but the passed text
 * still shows.
 */
#include "look/ProgressBarLookAndFeel.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

ProgressBarLookAndFeel::ProgressBarLookAndFeel (const juce::String& indeterminateText)
    : text (indeterminateText)
{
}

void ProgressBarLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                              double progress, const juce::String& textToShow)
{
    const auto barWidth = (float) bar.getWidth(), barHeight = (float) bar.getHeight();

    g.setColour (BrightnessManager::adjust (juce::Colour (0xff232323)));
    g.fillRoundedRectangle (0.0f, 0.0f, barWidth, barHeight, 5.0f);

    // A negative (indeterminate) progress has no filled part.
    if (progress > 0.0)
    {
        g.setGradientFill (juce::ColourGradient (BrightnessManager::adjust (juce::Colour (0xcc646464)), 0.0f, 0.0f,
                                                 BrightnessManager::adjust (juce::Colour (0xcc505050)), 0.0f, (float) height,
                                                 false));
        // The width is not limited here, so progress is expected to be at most 1: 0.25 of a bar
        // 200 wide fills 50 pixels.
        g.fillRoundedRectangle (0.0f, 0.0f, (float) progress * barWidth, barHeight, 5.0f);
    }

    g.setColour (juce::Colour (0xfff0f0f0));
    // The text scales with the bar: a height of 20 gives a 12-pixel font.
    g.setFont (juce::Font ((float) height * 0.6f));
    g.drawText (progress < 0.0 ? text : textToShow, 0, 0, width, height, juce::Justification::centred, false);
}

} // namespace kaloret
