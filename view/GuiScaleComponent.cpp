/*
 * Lets the user change the interface scale with a slider while the pop-up is modal. The
 * constructor sets up the children, places the pop-up and starts a one-shot timer that brings it
 * to the front. Keys and outside clicks only post a close request, and only after the opening
 * delay; handleCommandMessage does the actual closing. The pop-up does not delete itself, which is
 * left to whoever owns it.
 */
#include "view/GuiScaleComponent.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "view/GuiScaleConstants.h"
#include "view/GuiScaleRegistry.h"

namespace kaloret
{

namespace gs = guiscaleconstants;

namespace
{
    /** A pop-up stays above the windows that stay above the others. */
    bool anyWindowAlwaysOnTop()
    {
        // Looks at the components placed directly on the desktop; one always-on-top window is
        // enough.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != nullptr && window->isAlwaysOnTop())
                return true;
        return false;
    }
}

GuiScaleComponent::GuiScaleComponent (juce::Point<int> point, juce::Component& parent, float maximumScale,
                                      MillisecondClock& clockToUse)
    : clock (clockToUse)
{
    setAlwaysOnTop (anyWindowAlwaysOnTop());
    // Keys reach the pop-up itself: any of them closes it.
    setWantsKeyboardFocus (true);

    label.setText (gs::labelText, juce::dontSendNotification);
    label.setFont (LookFonts::arial (gs::labelFontHeight));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (gs::labelColour));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    auto* registry = GuiScaleRegistry::getInstance();
    slider.setLookAndFeel (&sliderLookAndFeel);
    slider.setRange (gs::minimumPercent, gs::maximumPercent, gs::percentStep);
    // The registry holds a factor and the slider shows percent, so 1.25 becomes 125. Without a
    // registry the slider starts at 100.
    slider.setValue (registry != nullptr ? registry->getScale() * 100.0 : 100.0, juce::dontSendNotification);
    slider.setMaximumMarker (maximumScale * 100.0f);
    slider.setTextValueSuffix (gs::percentSuffix);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, gs::textBoxWidth, gs::textBoxHeight);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (gs::thumbColour));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (gs::trackColour));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (gs::textBoxTextColour));
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (gs::backgroundColour));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (gs::textBoxOutlineColour));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (gs::textBoxBackgroundColour));
    slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (gs::textBoxHighlightColour));
    slider.setColour (juce::CaretComponent::caretColourId, juce::Colour (gs::caretColour));
    // Attached after the range and the starting value are set, so that building the slider does
    // not itself change the scale.
    slider.onValueChange = [this] { setUIScale (slider.getValue()); };
    addAndMakeVisible (slider);

    // Centred on the point, moved in where it would reach past the parent's edges.
    const int halfWidth = gs::popupWidth / 2, halfHeight = gs::popupHeight / 2;
    // In a parent 800 wide, point.x 600 gives 476. At 700 the right edge would reach 824, past
    // 798, so x becomes 550 and the edge ends at 798. edgeGapRight is popupWidth plus edgeRoom and
    // must change with them.
    const int x = parent.getWidth() - gs::edgeRoom < point.x + halfWidth ? parent.getWidth() - gs::edgeGapRight
                                                                          : point.x - halfWidth;
    // The same rule downwards: in a parent 600 high, point.y 580 would end at 613, past 598, so y
    // becomes 532.
    const int y = parent.getHeight() - gs::edgeRoom < point.y + halfHeight ? parent.getHeight() - gs::edgeGapBottom
                                                                            : point.y - halfHeight;
    // Also runs resized, which places the label and the slider, and gives getHeight its value for
    // the outline below.
    setBounds (x, y, gs::popupWidth, gs::popupHeight);
    // Inset by half a pixel so that the one-pixel stroke stays wholly inside the bounds. Built
    // once, so it does not follow a later change of size.
    outline.addRoundedRectangle (0.5f, 0.5f, (float) gs::popupWidth - 1.0f, (float) getHeight() - 1.0f, gs::outlineCorner);

    startTimer (gs::bringToFrontMs);
    creationMs = clock.getMilliseconds();
    if (registry != nullptr)
        registry->addRefreshComponent (this);
}

GuiScaleComponent::~GuiScaleComponent()
{
    stopTimer();
    // Asked for again instead of being kept from the constructor, since the registry may be gone
    // by now.
    if (auto* registry = GuiScaleRegistry::getInstance())
        registry->removeRefreshComponent (this);
    // Detaches the slider from the look-and-feel member before either is destroyed.
    slider.setLookAndFeel (nullptr);
}

//==============================================================================
bool GuiScaleComponent::hitTest (int x, int y)
{
    // The last argument is the tolerance for flattening the rounded corners, not a margin around
    // the outline.
    return outline.contains ((float) x, (float) y, 1.0f);
}

void GuiScaleComponent::paint (juce::Graphics& g)
{
    g.setColour (BrightnessManager::adjust (juce::Colour (gs::fillColour)));
    g.fillPath (outline);
    g.setColour (juce::Colour (gs::outlineColour));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void GuiScaleComponent::resized()
{
    label.setBounds (gs::labelX, gs::labelY, getWidth() - gs::labelWidthLess, gs::labelHeight);
    // Measured from the bottom: at height 66 the slider starts at y 30, just under the label,
    // which ends at 27.
    slider.setBounds (gs::sliderX, getHeight() - gs::sliderFromBottom, getWidth() - gs::sliderWidthLess, gs::sliderHeight);
}

//==============================================================================
bool GuiScaleComponent::isPastOpeningClicks()
{
    // Strictly greater, so input exactly 200 ms after creation is still ignored.
    return clock.getMilliseconds() - creationMs > gs::ignoreInputMs;
}

bool GuiScaleComponent::keyPressed (const juce::KeyPress& key)
{
    if (isPastOpeningClicks())
        postGuiScaleClose (*this);
    // Other keys close the pop-up too but are reported as unused, so they can travel on to other
    // key handlers. Escape counts as used even during the opening delay, when it closes nothing.
    return key.getKeyCode() == juce::KeyPress::escapeKey;
}

void GuiScaleComponent::inputAttemptWhenModal()
{
    if (isPastOpeningClicks())
        postGuiScaleClose (*this);
}

void GuiScaleComponent::handleCommandMessage (int commandId)
{
    if (commandId != gs::closeCommandId)
        return;
    // The framework runs the modal callback on a later message, so this object still exists for
    // setVisible even though that callback's end may delete it.
    exitModalState (0);
    setVisible (false);
}

void GuiScaleComponent::timerCallback()
{
    // Makes the timer fire once; otherwise the pop-up would grab the front and the keyboard focus
    // every 100 ms.
    stopTimer();
    toFront (true);
}

} // namespace kaloret
