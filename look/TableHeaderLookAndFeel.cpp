/*
 * Paints a table header in two stages: the background once across the whole header, then each
 * column on top of it. A column is painted in its own coordinates, from 0 to width, and its name,
 * sort arrow and right edge divide that width between them. The colours are constants; the dark
 * ones are adjusted for brightness, the light text and arrow are not.
 */
#include "look/TableHeaderLookAndFeel.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"

namespace kaloret
{

TableHeaderLookAndFeel::TableHeaderLookAndFeel() = default;

void TableHeaderLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const auto w = header.getWidth(), h = header.getHeight();

    // The gradient ends at half the height, and the lower half keeps the second colour because a
    // gradient holds its end colour past its end point.
    g.setGradientFill (juce::ColourGradient (BrightnessManager::adjust (juce::Colour (0xff313131)), 0.0f, 0.0f,
                                             BrightnessManager::adjust (juce::Colour (0xff2e2e2e)), 0.0f, (float) h * 0.5f,
                                             false));
    g.fillRect (0, 0, w, h);

    g.setColour (BrightnessManager::adjust (juce::Colour (0xff232323)));
    g.drawRect (0, 0, w, h, 1);
}

void TableHeaderLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                                    const juce::String& columnName, int, int width, int height,
                                                    bool, bool, int columnFlags)
{
    using Header = juce::TableHeaderComponent;

    // For a sorted column with width = 100 and height = 20, textWidth starts at 92 and the arrow
    // takes min(92, 10) = 10 of it. The text then ends at x = 86 and the arrow's area spans 88 to
    // 94.
    auto textWidth = juce::jmax (0, width - 8);

    if ((columnFlags & (Header::sortedForwards | Header::sortedBackwards)) != 0)
    {
        const auto arrowWidth = juce::jmin (textWidth, height / 2);
        textWidth -= arrowWidth;

        juce::Path arrow;
        // y grows downwards, so -0.8 puts the tip above the base: sorted forwards points up,
        // backwards down. The unit size doesn't matter, as the shape is scaled to arrowArea with
        // its proportions kept.
        arrow.addTriangle (0.0f, 0.0f,
                           0.5f, (columnFlags & Header::sortedForwards) != 0 ? -0.8f : 0.8f,
                           1.0f, 0.0f);

        const juce::Rectangle<float> arrowArea ((float) (textWidth + 6), 2.0f,
                                                (float) juce::jmax (0, arrowWidth - 4), (float) juce::jmax (0, height - 4));
        g.setColour (juce::Colour (0xfffafafa));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (arrowArea, true, juce::Justification::centred));
    }

    g.setColour (juce::Colour (0xfffafafa));
    g.setFont (LookFonts::arial (13.0f));
    g.drawFittedText (columnName, { 5, 1, juce::jmax (0, textWidth - 1), juce::jmax (0, height - 1) },
                      juce::Justification::centredLeft, 1);

    g.setColour (BrightnessManager::adjust (juce::Colour (0xff1e1e1e)));
    g.fillRect (width - 1, 0, 1, height);
}

} // namespace kaloret
