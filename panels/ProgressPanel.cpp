/*
 * Builds the box from a centred label above a bar, both spanning the same width between equal side
 * margins. The bar keeps a reference to the caller's progress value and polls it on its own timer,
 * so no method here pushes progress; only the message text is set by a call. Background and
 * outline colours pass through the brightness adjustment at each paint.
 */
#include "panels/ProgressPanel.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/PanelConstants.h"

namespace kaloret
{

namespace pc = panelconstants;

ProgressPanel::ProgressPanel (double& progress, const juce::String& messageText, const juce::String& indeterminateText)
    : look (indeterminateText),
      dropShadow (juce::DropShadow (juce::Colour (pc::dropShadowColour), pc::dropShadowRadius, {})),
      bar (progress)
{
    dropShadow.setOwner (this);

    message.setFont (LookFonts::arial (pc::progressMessageFontHeight));
    message.setColour (juce::Label::textColourId, juce::Colour (pc::progressTextColour));
    message.setJustificationType (juce::Justification::centred);
    message.setText (messageText, juce::dontSendNotification);
    addAndMakeVisible (message);

    bar.setLookAndFeel (&look);
    addAndMakeVisible (bar);

    // Triggers the first resized(), which places the label and the bar.
    setSize (pc::progressPanelWidth, pc::progressPanelHeight);
}

ProgressPanel::~ProgressPanel()
{
    // The bar does not own look, so it lets go of it before the members are destroyed.
    bar.setLookAndFeel (nullptr);
}

void ProgressPanel::setMessage (const juce::String& text)
{
    message.setText (text, juce::dontSendNotification);
}

void ProgressPanel::paint (juce::Graphics& g)
{
    g.fillAll (BrightnessManager::adjust (juce::Colour (pc::progressBackgroundColour)));
    g.setColour (BrightnessManager::adjust (juce::Colour (pc::progressOutlineColour)));
    g.drawRect (getLocalBounds(), 1);
}

void ProgressPanel::resized()
{
    const auto width = getWidth() - 2 * pc::progressContentX;
    message.setBounds (pc::progressContentX, pc::progressMessageY, width, pc::progressRowHeight);
    bar.setBounds (pc::progressContentX, pc::progressBarY, width, pc::progressRowHeight);
}

} // namespace kaloret
