/*
 * Feeds the dialog's slider, range, mask and onset settings into one canvas call that either
 * previews or applies a timing correction. Preview, apply and cancel all go through compute() and
 * differ only in the amount and the two flags they hand it. Opening sets the widgets without
 * notifications, so the preview runs once, at the end, with the whole state in place. A grid
 * choice takes another route: it goes to a link callback when there is one, else straight to the
 * canvas.
 */
#include "panels/AutoTimeCorrectPanel.h"

#include "panels/CorrectionDialogConstants.h"
#include "panels/CorrectionDialogHelpers.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace cc = correctionconstants;

AutoTimeCorrectPanel::AutoTimeCorrectPanel (TrackPanel& panel)
    : CorrectionDialog (panel, cc::timingTitle, cc::timingDialogHeight)
{
    setUpLabel (deviationLabel, cc::timeDeviationText);
    setUpLabel (gridLabel, cc::gridText);

    for (const auto& item : cc::gridItems)
        gridBox.addItem (item.text, item.id);
    gridBox.setLookAndFeel (&comboLook);
    gridBox.setWantsKeyboardFocus (false);
    gridBox.onChange = [this] { gridChosen(); };

    setUpToggle (useMidiOnsetsToggle, cc::useMidiOnsetsText);
    useMidiOnsetsToggle.setEnabled (false);
    useMidiOnsetsToggle.onClick = [this] { midiOnsetsClicked(); };

    addAndMakeVisible (gridLabel);
    addAndMakeVisible (gridBox);
    // "Use Midi Onsets" stays out of the visible children: timing always targets the grid.
    resized();
}

AutoTimeCorrectPanel::~AutoTimeCorrectPanel()
{
    // A component only refers to its look-and-feel, so the box lets go of comboLook before the
    // members are destroyed.
    gridBox.setLookAndFeel (nullptr);
    useMidiOnsetsToggle.setLookAndFeel (nullptr);
}

void AutoTimeCorrectPanel::showForSelection (int selectedNotes, int gridId)
{
    title.setText (makeCorrectionTitle (baseTitle, selectedNotes), juce::dontSendNotification);
    amountSlider.setValue (0.0, juce::dontSendNotification);
    gridBox.setSelectedId (gridId, juce::dontSendNotification);

    if (auto* settings = getSettings())
    {
        // A value without a stored key leaves its control as it stands, so the first opening works
        // with what the controls already hold.
        if (settings->containsKey (cc::timingMinKey))
            rangeSlider.setMinValue (settings->getDoubleValue (cc::timingMinKey), juce::dontSendNotification);
        if (settings->containsKey (cc::timingMaxKey))
            rangeSlider.setMaxValue (settings->getDoubleValue (cc::timingMaxKey), juce::dontSendNotification);
        if (settings->containsKey (cc::timingMaskKey))
            maskToggle.setToggleState (settings->getBoolValue (cc::timingMaskKey), juce::dontSendNotification);
    }

    // The range was set without callbacks, so the box is brought up to date by hand.
    refreshRangeBox();
    updatePreview();
}

// The range goes from percent to a fraction here, so thumbs at 20 and 80 pass 0.2 and 0.8. The
// amount must already be a fraction when it comes in.
std::pair<int, int> AutoTimeCorrectPanel::compute (float amount, bool apply, bool mask)
{
    return trackPanel.computeAutoTimingCorrection ((float) rangeSlider.getMinValue() / 100.0f,
                                                   (float) rangeSlider.getMaxValue() / 100.0f, amount,
                                                   useMidiOnsetsToggle.getToggleState(), apply, mask);
}

void AutoTimeCorrectPanel::updatePreview()
{
    showCounts (compute ((float) amountSlider.getValue() / 100.0f, false, maskToggle.getToggleState()));

    if (auto* settings = getSettings())
    {
        settings->setValue (cc::timingMinKey, rangeSlider.getMinValue());
        settings->setValue (cc::timingMaxKey, rangeSlider.getMaxValue());
        settings->setValue (cc::timingMaskKey, maskToggle.getToggleState());
    }
}

void AutoTimeCorrectPanel::applyCorrection()
{
    compute ((float) amountSlider.getValue() / 100.0f, true, false);
    closeCorrectionDialog (*this);
}

// Goes to compute() directly, since updatePreview() would also write the settings. What earlier
// previews stored stays stored.
void AutoTimeCorrectPanel::cancel()
{
    compute (0.0f, false, false);
    clearPendingPreviewRanges (trackPanel);
    closeCorrectionDialog (*this);
}

void AutoTimeCorrectPanel::setMidiOnsetsEnabled (bool enabled)
{
    useMidiOnsetsToggle.setEnabled (enabled);
    if (! enabled)
    {
        // compute() reads the toggle even while it is disabled, so it has to be off. The silent
        // change skips midiOnsetsClicked(), which is why the grid box is enabled here.
        useMidiOnsetsToggle.setToggleState (false, juce::dontSendNotification);
        gridBox.setEnabled (true);
    }
}

void AutoTimeCorrectPanel::gridChosen()
{
    const int id = gridBox.getSelectedId();
    if (id == 0)
        return;

    // With a link callback the panel leaves the canvas's grid and the preview alone and returns.
    if (trackPanel.correctionLink.chooseGrid)
    {
        trackPanel.correctionLink.chooseGrid (id);
        return;
    }

    trackPanel.gridType = id;
    trackPanel.repaint();
    updatePreview();
}

void AutoTimeCorrectPanel::midiOnsetsClicked()
{
    gridBox.setEnabled (! useMidiOnsetsToggle.getToggleState());
    updatePreview();
}

void AutoTimeCorrectPanel::resized()
{
    const int w = getWidth();
    title.setBounds (9, 9, w - 18, cc::rowHeight);
    amountSlider.setBounds (16, 37, w - 36, cc::rowHeight);
    gridLabel.setBounds (14, 69, 50, cc::rowHeight);
    gridBox.setBounds (50, 69, 75, cc::rowHeight);
    useMidiOnsetsToggle.setBounds (138, 69, 120, cc::rowHeight);
    placeFilterRow (107);
    deviationLabel.setBounds (19, 131, 150, cc::rowHeight);
    placeRangeSlider (18, 147, w - 40);
    maskToggle.setBounds (18, 173, w - 38, cc::rowHeight);
    placeButtons (cc::timingButtonsFromBottom);
}

} // namespace kaloret
