/*
 * Lets the user tune an automatic pitch correction and see its effect before applying it. Changes
 * to the controls lead to updatePreview(), which runs compute() without applying, shows the
 * resulting counts and stores the filter settings. applyCorrection() runs the same computation for
 * real, while cancel() runs it once more with a zero amount before closing. The two snap toggles
 * exclude each other, and each can be used only while its reference is available.
 */
#include "panels/AutoPitchCorrectPanel.h"

#include "model/ScaleTables.h"
#include "panels/CorrectionDialogConstants.h"
#include "panels/CorrectionDialogHelpers.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace cc = correctionconstants;

AutoPitchCorrectPanel::AutoPitchCorrectPanel (TrackPanel& panel)
    : CorrectionDialog (panel, cc::pitchTitle, cc::pitchDialogHeight)
{
    setUpLabel (deviationLabel, cc::pitchDeviationText);
    setUpLabel (minLengthLabel, cc::minNoteLengthText);

    setUpSlider (minLengthSlider, sliderLook, cc::rangeBoxWidth);
    minLengthSlider.setRange (0.0, cc::minLengthMaximum, cc::minLengthStep);
    // The start value is set silently and before onValueChange is assigned, so no preview runs
    // during construction.
    minLengthSlider.setValue (0.0, juce::dontSendNotification);
    minLengthSlider.setTextValueSuffix (cc::secondsSuffix);
    minLengthSlider.onValueChange = [this] { updatePreview(); };

    setUpToggle (snapToScaleToggle, cc::snapToScaleText);
    setUpToggle (snapToMidiReferenceToggle, cc::snapToMidiReferenceText);
    // Both toggles start disabled. updateSnapToScaleLabel() and setMidiReferenceEnabled() switch
    // them on once there is something to snap to.
    snapToScaleToggle.setEnabled (false);
    snapToMidiReferenceToggle.setEnabled (false);
    snapToScaleToggle.onClick = [this] { snapToggleClicked (&snapToScaleToggle); };
    snapToMidiReferenceToggle.onClick = [this] { snapToggleClicked (&snapToMidiReferenceToggle); };

    addAndMakeVisible (snapToScaleToggle);
    addAndMakeVisible (snapToMidiReferenceToggle);
    addAndMakeVisible (minLengthLabel);
    addAndMakeVisible (minLengthSlider);
    // Virtual calls made while the base class is being constructed do not reach this class's
    // resized(), so the layout is done here, when all controls exist.
    resized();
}

AutoPitchCorrectPanel::~AutoPitchCorrectPanel()
{
    // The controls let go of any custom look first, so that none still refers to a look object
    // when that is destroyed.
    minLengthSlider.setLookAndFeel (nullptr);
    snapToScaleToggle.setLookAndFeel (nullptr);
    snapToMidiReferenceToggle.setLookAndFeel (nullptr);
}

void AutoPitchCorrectPanel::showForSelection (int selectedNotes)
{
    title.setText (makeCorrectionTitle (baseTitle, selectedNotes), juce::dontSendNotification);
    // The amount is not among the stored settings: each showing starts at zero, while the filter
    // below comes back as it was last used.
    amountSlider.setValue (0.0, juce::dontSendNotification);

    if (auto* settings = getSettings())
    {
        // Each key is tested on its own, so a value that was never stored leaves its control as it
        // stands.
        if (settings->containsKey (cc::pitchMinKey))
            rangeSlider.setMinValue (settings->getDoubleValue (cc::pitchMinKey), juce::dontSendNotification);
        if (settings->containsKey (cc::pitchMaxKey))
            rangeSlider.setMaxValue (settings->getDoubleValue (cc::pitchMaxKey), juce::dontSendNotification);
        // This has to stay silent: a notification would run updatePreview(), which writes the
        // current mask toggle to the settings before the stored one is read below.
        if (settings->containsKey (cc::pitchLengthKey))
            minLengthSlider.setValue (settings->getDoubleValue (cc::pitchLengthKey), juce::dontSendNotification);
        if (settings->containsKey (cc::pitchMaskKey))
            maskToggle.setToggleState (settings->getBoolValue (cc::pitchMaskKey), juce::dontSendNotification);
    }

    refreshRangeBox();
    // The label comes before the preview because it may clear the scale toggle, which compute()
    // reads.
    updateSnapToScaleLabel();
    updatePreview();
}

std::pair<int, int> AutoPitchCorrectPanel::compute (bool apply, bool mask)
{
    // The sliders hold percentages: the deviation limits are divided down to semitones, and an
    // amount of 50 becomes 0.5.
    return trackPanel.computeAutoPitchCorrection ((float) rangeSlider.getMinValue() / cc::pitchPercentPerSemitone,
                                                  (float) rangeSlider.getMaxValue() / cc::pitchPercentPerSemitone,
                                                  (float) minLengthSlider.getValue(),
                                                  (float) amountSlider.getValue() / 100.0f, true,
                                                  snapToScaleToggle.getToggleState(),
                                                  snapToMidiReferenceToggle.getToggleState(), -1, apply, mask);
}

void AutoPitchCorrectPanel::updatePreview()
{
    // The counts come from a run that applies nothing. Only this preview run passes the mask on;
    // the applying run switches it off.
    showCounts (compute (false, maskToggle.getToggleState()));

    // Storing at each preview keeps the filter even when the dialog is cancelled later. Without a
    // settings object the preview still works.
    if (auto* settings = getSettings())
    {
        settings->setValue (cc::pitchMinKey, rangeSlider.getMinValue());
        settings->setValue (cc::pitchMaxKey, rangeSlider.getMaxValue());
        settings->setValue (cc::pitchLengthKey, minLengthSlider.getValue());
        settings->setValue (cc::pitchMaskKey, maskToggle.getToggleState());
    }
}

void AutoPitchCorrectPanel::applyCorrection()
{
    compute (true, false);
    closeCorrectionDialog (*this);
}

void AutoPitchCorrectPanel::cancel()
{
    // The amount of 0 makes this a run without correction, and apply is false, so the last preview
    // is replaced without an edit. The pending ranges are cleared after it, since the run comes
    // first and may leave new ones.
    trackPanel.computeAutoPitchCorrection (0.0f, 1.0f, 0.0f, 0.0f, true, snapToScaleToggle.getToggleState(),
                                           snapToMidiReferenceToggle.getToggleState(), -1, false, false);
    clearPendingPreviewRanges (trackPanel);
    closeCorrectionDialog (*this);
}

void AutoPitchCorrectPanel::resetFilter()
{
    // The length is cleared before the base class resets the rest, so anything computed from there
    // on already sees 0.
    minLengthSlider.setValue (0.0, juce::dontSendNotification);
    CorrectionDialog::resetFilter();
}

void AutoPitchCorrectPanel::snapToggleClicked (juce::Button* clicked)
{
    // Only switching a toggle on clears the other one. Switching it off leaves both off, which
    // means no snapping. The other toggle is cleared silently, so one click leads to one preview.
    if (clicked == &snapToScaleToggle && snapToScaleToggle.getToggleState())
        snapToMidiReferenceToggle.setToggleState (false, juce::dontSendNotification);
    else if (clicked == &snapToMidiReferenceToggle && snapToMidiReferenceToggle.getToggleState())
        snapToScaleToggle.setToggleState (false, juce::dontSendNotification);

    updatePreview();
}

void AutoPitchCorrectPanel::updateSnapToScaleLabel()
{
    // Without a callback the pair is (-1, -1), and the negative scale index alone makes it invalid
    // below.
    const auto scale = trackPanel.correctionLink.selectedScale ? trackPanel.correctionLink.selectedScale()
                                                               : std::pair<int, int> { -1, -1 };
    const auto keyName = getKeyNoteName (scale.first, trackPanel.document->pitchLabelOptions.latin, false);
    // The upper bound protects the access to scaleTypes further down, so it must stay part of this
    // test.
    const bool valid = keyName.isNotEmpty() && scale.second >= 0 && scale.second < (int) scaleTypes.size();

    if (! valid)
    {
        snapToScaleToggle.setButtonText (cc::snapToScaleText);
        snapToScaleToggle.setEnabled (false);
        // Disabling is not enough: compute() reads the toggle state alone, so a disabled toggle
        // left on would still snap.
        snapToScaleToggle.setToggleState (false, juce::dontSendNotification);
    }
    else
    {
        snapToScaleToggle.setButtonText (juce::String (cc::snapToScaleText) + " (" + keyName + " - "
                                         + scaleTypes[(size_t) scale.second].name + ")");
        snapToScaleToggle.setEnabled (true);
    }

    // While hidden, the panel only updates its label; showForSelection() runs the preview when it
    // opens.
    if (isVisible())
        updatePreview();
}

void AutoPitchCorrectPanel::setMidiReferenceEnabled (bool enabled)
{
    // As with the scale toggle, losing the reference also clears the state that compute() reads.
    // No preview is started from here.
    snapToMidiReferenceToggle.setEnabled (enabled);
    if (! enabled)
        snapToMidiReferenceToggle.setToggleState (false, juce::dontSendNotification);
}

void AutoPitchCorrectPanel::resized()
{
    // The rows are placed from the top at fixed heights, with each slider 16 pixels below its
    // label (145 and 161, 185 and 201). The buttons are placed from the bottom instead, so a
    // change of the dialog's height moves them but not the rows.
    const int w = getWidth();
    title.setBounds (9, 9, w - 18, cc::rowHeight);
    amountSlider.setBounds (16, 34, w - 36, cc::rowHeight);
    snapToScaleToggle.setBounds (16, 62, w - 38, cc::rowHeight);
    snapToMidiReferenceToggle.setBounds (16, 85, w - 38, cc::rowHeight);
    placeFilterRow (121);
    deviationLabel.setBounds (19, 145, 150, cc::rowHeight);
    placeRangeSlider (18, 161, w - 40);
    minLengthLabel.setBounds (19, 185, 150, cc::rowHeight);
    minLengthSlider.setBounds (18, 201, w - 40, cc::rowHeight);
    maskToggle.setBounds (18, 229, w - 38, cc::rowHeight);
    placeButtons (cc::pitchButtonsFromBottom);
}

} // namespace kaloret
