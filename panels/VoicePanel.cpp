/*
 * Builds one voice's row of sliders, toggles and pitch menu and reports each edit to the
 * HarmonizerPanel that lists it. Two sets of values run side by side: the sliders hold what is
 * heard now, committed holds the start of the next undo step. A slider movement goes through
 * sliderValueChanged to the list at once, and the end of a mouse drag then records one step from
 * the committed value to the new one. A pitch menu choice does both in one go, while setParameters
 * replaces both sets without recording a step.
 */
#include "panels/VoicePanel.h"

#include "look/BrightnessManager.h"
#include "panels/HarmonizerPanel.h"
#include "panels/HarmonyVoiceConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace hv = harmonyvoiceconstants;

namespace
{
    // These numbers index the sliders, the committed values and the local tables of ranges, starts
    // and positions, and go to the list with each undo step, so an order changed here must change
    // in all of them.
    constexpr int volumeParameter = 0, panParameter = 1, pitchParameter = 2, formantsParameter = 3, phaseParameter = 4;

    float toFraction (float channel)
    {
        return std::clamp (channel, 0.0f, 1.0f);
    }

    // Half of 255 is 127.5 and gives 127, not the 128 that rounding would give.
    juce::uint8 toByte (float fraction)
    {
        // Truncated, as the colours were chosen.
        return (juce::uint8) (toFraction (fraction) * 255.0f);
    }
}

//==============================================================================
VoicePanel::VoicePanel (HarmonizerPanel& list)
    : owner (list)
{
    const double ranges[hv::parameterCount][3] = {
        { hv::volumeMinimum, hv::volumeMaximum, hv::volumeStep },
        { hv::panMinimum, hv::panMaximum, hv::panStep },
        { hv::semitonesMinimum, hv::semitonesMaximum, hv::semitonesStep },
        { hv::semitonesMinimum, hv::semitonesMaximum, hv::semitonesStep },
        { hv::phaseMinimum, juce::MathConstants<double>::pi, hv::phaseStep },
    };

    for (int p = 0; p < hv::parameterCount; ++p)
    {
        auto& slider = sliders[(size_t) p];
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, hv::textBoxWidth, hv::textBoxHeight);
        slider.setScrollWheelEnabled (false);
        // The range comes before the start value set below, because setValue fits a value to the
        // range in force.
        slider.setRange (ranges[p][0], ranges[p][1], ranges[p][2]);

        slider.setColour (juce::Slider::backgroundColourId, juce::Colour (hv::sliderTrackColour));
        slider.setColour (juce::Slider::trackColourId, juce::Colour (hv::sliderTrackColour));
        slider.setColour (juce::Slider::thumbColourId, juce::Colour (hv::sliderThumbColour));
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (hv::textBoxOutlineColour));
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (hv::textBoxBackgroundColour));
        slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (hv::textBoxHighlightColour));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (hv::textBoxFirstTextColour));
        slider.setColour (juce::CaretComponent::caretColourId, juce::Colour (hv::textBoxCaretColour));

        if (p == volumeParameter)
            slider.setTextValueSuffix (hv::volumeSuffix);
        else if (p == pitchParameter || p == formantsParameter)
            slider.setTextValueSuffix (hv::semitonesSuffix);
        else if (p == panParameter)
        {
            slider.textFromValueFunction = [] (double value) { return getPanText (value); };
            slider.valueFromTextFunction = [] (const juce::String& text) { return getPanFromText (text); };
        }

        slider.setLookAndFeel (&sliderLook);
        slider.addListener (this);
        addAndMakeVisible (slider);
    }

    const VoiceParameters defaults;
    const float starts[hv::parameterCount] = { defaults.volume, defaults.pan, defaults.pitch, defaults.formants, defaults.phase };
    for (int p = 0; p < hv::parameterCount; ++p)
    {
        // The listener call waits for the message loop, so it does not reach the list while this
        // constructor still runs. A start equal to the value the slider already has sends no call.
        sliders[(size_t) p].setValue (starts[p], juce::sendNotificationAsync);
        committed[(size_t) p] = starts[p];
    }

    mute.setTooltip (hv::muteVoiceTooltip);
    solo.setTooltip (hv::soloVoiceTooltip);
    mute.onClick = [this] { owner.voiceChanged (*this); owner.markDocumentChanged(); };
    solo.onClick = [this] { owner.soloClicked (*this); };
    pitchSelect.onClick = [this] { showPitchMenu(); };
    addAndMakeVisible (mute);
    addAndMakeVisible (solo);
    addAndMakeVisible (pitchSelect);

    pitchMenu.setLookAndFeel (&menuLook);
    for (int n = hv::pitchMenuHighest; n >= hv::pitchMenuLowest; --n)
    {
        juce::PopupMenu::Item item (juce::String::formatted (hv::pitchMenuItemFormat, n));
        // Item ids run from 25 for +12 down to 1 for -12, since JUCE reports 0 for a menu closed
        // without a choice.
        item.itemID = n + hv::pitchMenuIdOffset;
        item.colour = getValueColour ((float) (n - hv::pitchMenuLowest) / (float) (hv::pitchMenuHighest - hv::pitchMenuLowest));
        pitchMenu.addItem (item);
    }
}

// Dismissing closes every active JUCE menu, so it is done only while this row's own menu is open.
// A result that arrives later finds the SafePointer of showPitchMenu empty.
VoicePanel::~VoicePanel()
{
    // A menu still open must not outlive its look.
    if (pitchMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();

    for (auto& slider : sliders)
        slider.setLookAndFeel (nullptr);
}

//==============================================================================
VoiceParameters VoicePanel::getParameters() const
{
    VoiceParameters parameters;
    parameters.volume = (float) sliders[volumeParameter].getValue();
    parameters.pan = (float) sliders[panParameter].getValue();
    parameters.pitch = (float) sliders[pitchParameter].getValue();
    parameters.formants = (float) sliders[formantsParameter].getValue();
    parameters.phase = (float) sliders[phaseParameter].getValue();
    parameters.solo = solo.getToggleState();
    parameters.mute = mute.getToggleState();
    return parameters;
}

// setValue changes a slider at once and defers only the listener call, so the hand-over at the end
// already carries the new values. The deferred calls then colour the text boxes and hand the row
// over again.
void VoicePanel::setParameters (const VoiceParameters& parameters)
{
    const float values[hv::parameterCount] = { parameters.volume, parameters.pan, parameters.pitch, parameters.formants,
                                               parameters.phase };
    for (int p = 0; p < hv::parameterCount; ++p)
    {
        auto& slider = sliders[(size_t) p];
        slider.setValue (values[p], juce::sendNotificationAsync);
        // Read back from the slider, which has fitted the value to its range and step, so the next
        // undo step starts from the value really shown.
        committed[(size_t) p] = (float) slider.getValue();
    }

    // Without a notification the onClick handlers stay silent, so setting the toggles calls
    // neither soloClicked nor markDocumentChanged.
    solo.setToggleState (parameters.solo, juce::dontSendNotification);
    mute.setToggleState (parameters.mute, juce::dontSendNotification);

    // The renderer hears the row at once, not when the notification arrives.
    owner.voiceChanged (*this);
}

// An index outside 0 to 4 gives 0, whereas getSlider, which must return a reference, takes the
// nearest valid index: -1 gives the volume slider, 7 the phase slider.
float VoicePanel::getCommittedValue (int parameter) const
{
    return parameter >= 0 && parameter < hv::parameterCount ? committed[(size_t) parameter] : 0.0f;
}

juce::Slider& VoicePanel::getSlider (int parameter)
{
    return sliders[(size_t) std::clamp (parameter, 0, hv::parameterCount - 1)];
}

//==============================================================================
void VoicePanel::showPitchMenu()
{
    // showMenuAsync returns before a choice is made, and the row may be deleted meanwhile; the
    // SafePointer then turns null and the result is dropped.
    juce::Component::SafePointer<VoicePanel> self (this);
    pitchMenuOpen = true;
    pitchMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&pitchSelect),
                             [self] (int result)
                             {
                                 if (self == nullptr)
                                     return;
                                 self->pitchMenuOpen = false;
                                 self->handlePitchMenuResult (result);
                             });
}

void VoicePanel::handlePitchMenuResult (int result)
{
    // Id 25 gives 12 and id 1 gives -12; the 0 of a menu closed without a choice would give -13
    // and is turned away.
    const int semitones = result - hv::pitchMenuIdOffset;
    if (result == 0 || semitones < hv::pitchMenuLowest || semitones > hv::pitchMenuHighest)
        return;

    // The step must be recorded first, while the committed pitch still holds the old value. No
    // drag ends here, so the new value is committed by hand below.
    owner.setVoiceParameter (*this, pitchParameter, committed[pitchParameter], (float) semitones);
    sliders[pitchParameter].setValue (semitones, juce::sendNotificationAsync);
    committed[pitchParameter] = (float) semitones;
    owner.voiceChanged (*this);
}

//==============================================================================
void VoicePanel::sliderValueChanged (juce::Slider* slider)
{
    const int p = parameterOf (slider);
    if (p < 0)
        return;

    setTextBoxColour (*slider, getValueColour (getValuePosition (p, slider->getValue())));
    owner.voiceChanged (*this);
}

// A drag from 50 by way of 60 to 70 is recorded once, as 50 to 70. If 80 is then typed and the
// slider dragged on to 90, the step runs from 70 to 90, because typing left 70 committed.
void VoicePanel::sliderDragEnded (juce::Slider* slider)
{
    const int p = parameterOf (slider);
    if (p < 0)
        return;

    // A typed value also ends a "drag": it is heard, but it is no undo step and leaves the
    // committed value.
    if (! sliders[(size_t) p].isInMouseGesture())
    {
        owner.markDocumentChanged();
        return;
    }

    const auto value = (float) slider->getValue();
    owner.setVoiceParameter (*this, p, committed[(size_t) p], value);
    committed[(size_t) p] = value;
}

int VoicePanel::parameterOf (const juce::Slider* slider) const
{
    for (int p = 0; p < hv::parameterCount; ++p)
        if (slider == &sliders[(size_t) p])
            return p;
    return -1;
}

void VoicePanel::setTextBoxColour (juce::Slider& slider, juce::Colour colour)
{
    // Set on the text box itself: a slider colour would rebuild the box, which may be the
    // very label whose typed text brought this change.
    for (auto* child : slider.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            label->setColour (juce::Label::textColourId, colour);
            label->setColour (juce::TextEditor::textColourId, colour);
        }
    }
}

//==============================================================================
juce::Colour VoicePanel::getValueColour (float x)
{
    // The exact comparison works because middle values give exactly 0.5: volume 50 of 100, pan 0,
    // or 0 semitones between -12 and 12.
    if (x == 0.5f)
        return juce::Colour (hv::middleValueColour);

    if (x > 0.5f)
    {
        // Green and blue fade as x rises: 0.75 gives 0.25 plus the offset. The case below mirrors
        // this, with an x of 0.25 giving red and green the same share.
        const auto other = toByte (1.0f + hv::valueColourOffset - x);
        return juce::Colour (toByte (1.0f), other, other);
    }

    const auto other = toByte (x + hv::valueColourOffset);
    return juce::Colour (other, other, toByte (1.0f));
}

float VoicePanel::getValuePosition (int parameter, double value)
{
    // Pan -50 gives 50 / 200 = 0.25 and 6 semitones give 18 / 24 = 0.75. Phase has no lower side:
    // 0 gives 0.5, half of pi gives 0.75 and pi gives 1.
    switch (parameter)
    {
        case volumeParameter:   return (float) (value / hv::volumeMaximum);
        case panParameter:      return (float) ((value - hv::panMinimum) / (hv::panMaximum - hv::panMinimum));
        case pitchParameter:
        case formantsParameter: return (float) ((value - hv::semitonesMinimum) / (hv::semitonesMaximum - hv::semitonesMinimum));
        case phaseParameter:    return (float) (value / juce::MathConstants<double>::pi * 0.5 + 0.5);
        default:                return 0.5f;
    }
}

juce::String VoicePanel::getPanText (double value)
{
    if (value < 0.0)
        return hv::panLeftPrefix + juce::String::formatted ("%.0f", -value);
    if (value > 0.0)
        return juce::String::formatted ("%.0f", value) + hv::panRightSuffix;
    return "0";
}

double VoicePanel::getPanFromText (const juce::String& text)
{
    const auto t = text.trim().toUpperCase();
    // The letter alone decides the side, so a sign typed with it is ignored: L -30 is still -30.
    // Text without a number gives 0, and limiting the result to the range is left to the slider.
    if (t.startsWithChar ('L'))
        return -std::abs (t.substring (1).trim().getDoubleValue());
    if (t.endsWithChar ('R'))
        return std::abs (t.dropLastCharacters (1).trim().getDoubleValue());
    return t.getDoubleValue();
}

//==============================================================================
void VoicePanel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (BrightnessManager::adjust (juce::Colour (hv::rowTopColour)), 0.0f, 0.0f,
                                             BrightnessManager::adjust (juce::Colour (hv::rowBottomColour)), 0.0f,
                                             (float) getHeight(), false));
    g.fillRoundedRectangle (area, hv::rowCorner);
    g.setColour (BrightnessManager::adjust (juce::Colour (hv::rowOutlineColour)));
    g.drawRoundedRectangle (area, hv::rowCorner, 1.0f);
}

void VoicePanel::resized()
{
    const int w = getWidth();
    // s is the width shared by the five sliders, e one slider and f the gap after it. Five columns
    // of e + f fill w - buttonsRoom, to within the rounding.
    const int s = (int) std::lround (hv::controlsShare * w) - hv::buttonsRoom;
    const int e = (int) std::lround (s / 5.0);
    const int f = (int) std::lround ((w - s - hv::buttonsRoom) / 5.0);

    mute.setBounds (hv::muteX, hv::toggleY, hv::toggleSize, hv::toggleSize);
    solo.setBounds (hv::soloX, hv::toggleY, hv::toggleSize, hv::toggleSize);

    // The last two columns start from their own offset, as the pitch button stands between the
    // pitch and formants sliders.
    const int xs[hv::parameterCount] = { hv::sliderX, hv::sliderX + (e + f), hv::sliderX + 2 * (e + f),
                                         hv::sliderXAfterPitch + 3 * (e + f), hv::sliderXAfterPitch + 4 * (e + f) };
    for (int p = 0; p < hv::parameterCount; ++p)
        sliders[(size_t) p].setBounds (xs[p], hv::sliderY, e, hv::sliderHeight);

    pitchSelect.setBounds (xs[pitchParameter] + e + hv::pitchSelectGap, hv::sliderY, hv::pitchSelectSize, hv::pitchSelectSize);
}

} // namespace kaloret
