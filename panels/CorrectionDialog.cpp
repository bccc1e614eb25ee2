/*
 * Builds the controls, command keys, layout helpers and painting that the two correction dialogs
 * of a track canvas have in common, and leaves the correction itself to subclasses. Moving a
 * slider or clicking the mask toggle calls the subclass's updatePreview, while the buttons and the
 * two command keys lead to applyCorrection, cancel or resetFilter. The range slider holds the
 * deviation range; its text box is a second view that is rewritten from the slider after an edit.
 * A subclass has to place the filter label and the mask toggle before painting, since the filter
 * area is measured from their bounds.
 */
#include "panels/CorrectionDialog.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/CorrectionDialogConstants.h"
#include "panels/CorrectionDialogHelpers.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace cc = correctionconstants;

CorrectionDialog::CorrectionDialog (TrackPanel& panel, const juce::String& base, int height)
    : trackPanel (panel), baseTitle (base)
{
    setUpLabel (title, base);
    setUpLabel (filterLabel, cc::filterText);

    setUpSlider (amountSlider, sliderLook, cc::amountBoxWidth);
    amountSlider.setRange (0.0, cc::amountMaximum, cc::amountStep);
    // Starting values are set without notification: updatePreview is pure virtual in this class,
    // so it must not run before the subclass is constructed.
    amountSlider.setValue (0.0, juce::dontSendNotification);
    amountSlider.setTextValueSuffix (cc::percentSuffix);
    amountSlider.onValueChange = [this] { updatePreview(); };

    // Width 0 leaves the slider without a text box of its own; rangeBox shows both ends of the
    // range instead.
    setUpSlider (rangeSlider, rangeLook, 0);
    rangeSlider.setRange (0.0, cc::rangeMaximum, cc::rangeStep);
    rangeSlider.setMinAndMaxValues (0.0, cc::rangeMaximum, juce::dontSendNotification);
    rangeSlider.onValueChange = [this] { updatePreview(); refreshRangeBox(); };

    rangeBox.setEditable (true);
    rangeBox.setJustificationType (juce::Justification::centred);
    rangeBox.setFont (LookFonts::arial (cc::labelFontHeight));
    rangeBox.setColour (juce::Label::textColourId, juce::Colour (cc::valueBoxTextColour));
    rangeBox.setColour (juce::Label::backgroundColourId, juce::Colour (cc::valueBoxBackgroundColour));
    rangeBox.setColour (juce::Label::outlineColourId, juce::Colour (cc::valueBoxOutlineColour));
    rangeBox.setColour (juce::TextEditor::textColourId, juce::Colour (cc::valueBoxTextColour));
    rangeBox.setColour (juce::TextEditor::highlightColourId, juce::Colour (cc::valueBoxHighlightColour));
    rangeBox.setColour (juce::CaretComponent::caretColourId, juce::Colour (cc::caretColour));
    // Runs after the user has edited the text. refreshRangeBox sets the text without notification,
    // so rewriting the box from within this handler does not call it again.
    rangeBox.onTextChange = [this] { readRangeBoxText (rangeBox.getText()); };
    refreshRangeBox();

    setUpToggle (maskToggle, cc::maskText);
    maskToggle.onClick = [this] { updatePreview(); };

    resetButton.setButtonText (cc::resetFilterText);
    cancelButton.setButtonText (cc::cancelText);
    okButton.setButtonText (cc::okText);
    resetButton.onClick = [this] { resetFilter(); };
    cancelButton.onClick = [this] { cancel(); };
    okButton.onClick = [this] { applyCorrection(); };

    // Later children lie in front of earlier ones, so resetButton has to follow filterLabel, whose
    // bounds run on underneath it.
    for (auto* child : std::initializer_list<juce::Component*> { &title, &amountSlider, &filterLabel, &resetButton,
                                                                 &rangeSlider, &rangeBox, &maskToggle,
                                                                 &cancelButton, &okButton })
        addAndMakeVisible (child);
    addAndMakeVisible (deviationLabel);

    setWantsKeyboardFocus (true);
    setSize (cc::dialogWidth, height);
}

CorrectionDialog::~CorrectionDialog()
{
    // The looks are members of this dialog, so the controls let go of them here, while all of them
    // still exist.
    for (auto* slider : { &amountSlider, &rangeSlider })
        slider->setLookAndFeel (nullptr);
    maskToggle.setLookAndFeel (nullptr);
}

juce::PropertiesFile* CorrectionDialog::getSettings() const
{
    return trackPanel.settings;
}

void CorrectionDialog::setUpSlider (juce::Slider& slider, juce::LookAndFeel& look, int boxWidth)
{
    slider.setLookAndFeel (&look);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (cc::sliderThumbColour));
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (cc::sliderTrackColour));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (cc::sliderTrackColour));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (cc::valueBoxTextColour));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (cc::valueBoxOutlineColour));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (cc::valueBoxBackgroundColour));
    slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (cc::valueBoxHighlightColour));
    slider.setColour (juce::CaretComponent::caretColourId, juce::Colour (cc::caretColour));
    // With a width of 0 the text box style given to the slider's constructor stays in force.
    if (boxWidth > 0)
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, boxWidth, cc::valueBoxHeight);
}

void CorrectionDialog::setUpLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (LookFonts::arial (cc::labelFontHeight));
    label.setColour (juce::Label::textColourId, juce::Colour (cc::textColour));
    label.setJustificationType (juce::Justification::centredLeft);
}

void CorrectionDialog::setUpToggle (juce::ToggleButton& toggle, const juce::String& text)
{
    toggle.setButtonText (text);
    toggle.setLookAndFeel (&toggleLook);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colour (cc::textColour));
    // Clicking a toggle leaves the keyboard focus where it is, so a focused dialog goes on
    // receiving the keys for OK and Cancel.
    toggle.setWantsKeyboardFocus (false);
    toggle.setMouseClickGrabsKeyboardFocus (false);
}

//==============================================================================
void CorrectionDialog::resetFilter()
{
    // Both ends move silently, so the preview is computed once below and not again through
    // onValueChange. The amount and the mask toggle keep their values.
    rangeSlider.setMinAndMaxValues (0.0, cc::rangeMaximum, juce::dontSendNotification);
    refreshRangeBox();
    updatePreview();
}

void CorrectionDialog::refreshRangeBox()
{
    rangeBox.setText (formatDeviationRange (rangeSlider.getMinValue(), rangeSlider.getMaxValue()), juce::dontSendNotification);
}

void CorrectionDialog::readRangeBoxText (const juce::String& text)
{
    // "20 - 60 %" gives 20 and 60, and a lone "50" gives 50 for both ends.
    const auto range = parseDeviationRangeText (text);
    if (range.has_value())
    {
        rangeSlider.setMinValue ((double) range->first, juce::sendNotificationAsync);
        rangeSlider.setMaxValue ((double) range->second, juce::sendNotificationAsync);
    }
    // The slider takes its new values at once and only its callback is delayed, so the box can be
    // rewritten here in its standard form. Text that could not be read is replaced by the range
    // still in force.
    refreshRangeBox();
}

// Replaces the plain "Filter" caption: counts of 3 and 12 show as "Filtered Notes: 3/12".
void CorrectionDialog::showCounts (std::pair<int, int> counts)
{
    filterLabel.setText (cc::filteredNotesPrefix + juce::String (counts.first) + "/" + juce::String (counts.second),
                         juce::dontSendNotification);
}

ShortcutKey CorrectionDialog::currentKeyOf (int commandId) const
{
    // When the canvas supplies a lookup its answer is final, even an empty key; the built-in key
    // is used only when there is no lookup.
    if (trackPanel.correctionLink.currentKeyOf)
        return trackPanel.correctionLink.currentKeyOf (commandId);
    return getBuiltInKeyOf (commandId);
}

bool CorrectionDialog::keyPressed (const juce::KeyPress& key)
{
    const auto pressed = ShortcutKey::fromKeyPress (key);
    // A command without a key yields an empty key, which must not match any press.
    const auto matches = [&pressed] (const ShortcutKey& current) { return ! current.isEmpty() && current == pressed; };

    // OK is tested first, so it wins if both commands have the same key.
    if (matches (currentKeyOf (cc::okCommandId)))
    {
        applyCorrection();
        return true;
    }

    if (matches (currentKeyOf (cc::cancelCommandId)))
    {
        cancel();
        return true;
    }

    return false;
}

void CorrectionDialog::visibilityChanged()
{
    // Looks at both dialogs and not just at this one, so hiding one while the other is visible
    // keeps the flag set. The flag is only brought up to date by a change of visibility, which is
    // why closing a dialog must also hide it.
    trackPanel.correctionPanelVisible = trackPanel.autoPitchCorrectPanel.isVisible()
                                        || trackPanel.autoTimeCorrectPanel.isVisible();
}

//==============================================================================
void CorrectionDialog::placeRangeSlider (int x, int y, int width)
{
    // The box keeps its full width and the slider takes the rest: a width of 200 gives 134 for the
    // slider and 66 for the box. Below 66 the slider shrinks to nothing instead of getting a
    // negative width.
    const int sliderWidth = std::max (0, width - cc::rangeBoxWidth);
    rangeSlider.setBounds (x, y, sliderWidth, cc::rowHeight);
    // Centres the box on the row. It is 22 high in a row of 18, so it starts 2 pixels above y and
    // ends 2 below the row.
    rangeBox.setBounds (x + sliderWidth, y + (cc::rowHeight - cc::valueBoxHeight) / 2, cc::rangeBoxWidth, cc::valueBoxHeight);
}

void CorrectionDialog::placeFilterRow (int y)
{
    const int w = getWidth();
    filterLabel.setBounds (18, y, w - 18, cc::rowHeight);
    resetButton.setBounds (w - cc::resetButtonFromRight, y + 2, cc::resetButtonWidth, cc::rowHeight);
}

// The distance is measured to the top edge of the buttons: with 28, buttons 20 high leave 8 pixels
// free beneath them. In a dialog 290 wide, Cancel covers x 148 to 208 and OK 218 to 278.
void CorrectionDialog::placeButtons (int fromBottom)
{
    const int w = getWidth(), h = getHeight();
    cancelButton.setBounds (w - cc::cancelFromRight, h - fromBottom, cc::buttonWidth, cc::buttonHeight);
    okButton.setBounds (w - cc::okFromRight, h - fromBottom, cc::buttonWidth, cc::buttonHeight);
}

void CorrectionDialog::paint (juce::Graphics& g)
{
    const auto colour = [] (unsigned int argb) { return BrightnessManager::adjust (juce::Colour (argb)); };

    g.fillAll (colour (cc::backgroundColour));

    // The area spans from 6 pixels above the filter label to 8 below the mask toggle, whatever
    // rows lie between. With the label at y 80 and the toggle ending at 170, it starts at 74 and
    // is 90 + 14 = 104 high.
    const int top = filterLabel.getY() - cc::filterAreaAbove;
    const int height = maskToggle.getBottom() - filterLabel.getY() + cc::filterAreaAbove + cc::filterAreaBelow;
    const juce::Rectangle<float> area ((float) cc::filterAreaX, (float) top, (float) (getWidth() - 2 * cc::filterAreaX),
                                       (float) height);
    g.setColour (colour (cc::filterAreaColour));
    g.fillRoundedRectangle (area, cc::filterAreaCorner);
    g.setColour (colour (cc::filterAreaOutlineColour));
    g.drawRoundedRectangle (area, cc::filterAreaCorner, cc::filterAreaOutlineThickness);

    g.setColour (colour (cc::borderColour));
    g.drawRect (getLocalBounds(), 1);
}

} // namespace kaloret
