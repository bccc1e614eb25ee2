/*
 * Draws a label's background, its text wrapped inside the border, and an outline, leaving the text
 * out while the label is being edited because the open editor shows it.
 */
#include "look/TextLayoutLabelLookAndFeel.h"

namespace kaloret
{

TextLayoutLabelLookAndFeel::TextLayoutLabelLookAndFeel() = default;

void TextLayoutLabelLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();

        juce::AttributedString text;
        text.setJustification (label.getJustificationType());
        text.append (label.getText(), getLabelFont (label),
                     label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));

        juce::TextLayout layout;
        // Just the width is fixed here: the number of lines follows from the text, and the font is
        // not shrunk to fit the height.
        layout.createLayout (text, textArea.getWidth());
        layout.draw (g, textArea);

        // The branches choose a colour for the drawRect at the end, which both outlined cases
        // share.
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    else
    {
        // Being edited while disabled: no outline colour applies.
        return;
    }

    g.drawRect (label.getLocalBounds());
}

} // namespace kaloret
