/*
 * Builds the export form, keeps its resolution and rate lists in step with the format, and hands
 * the final choice to the document. A format change runs updateFormatOptions, which refills both
 * boxes together with the vectors that translate item positions back into bits and hertz. The
 * constructor restores the last export's positions, prepareToOpen fits the channel box and the
 * toggles to the current document, and startExport closes the panel, stores the positions and
 * starts the export. Box and vector must be changed together, or a chosen item would stand for the
 * wrong value.
 */
#include "panels/ExportDialog.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/ExportDialogConstants.h"
#include "view/MainComponent.h"

#include <algorithm>
#include <iterator>

namespace kaloret
{

namespace ec = exportdialogconstants;

namespace
{
    template <typename Array>
    bool holds (const Array& values, int value)
    {
        return std::find (std::begin (values), std::end (values), value) != std::end (values);
    }

    // For example, 16 becomes "16 Bit" and 32 becomes "32 Bit (Float)".
    juce::String bitDepthText (int bits)
    {
        auto text = juce::String::formatted (ec::bitDepthFormat, bits);
        if (bits == ec::floatBitDepth)
            text << ec::floatSuffix;
        return text;
    }

    // Dividing as a double keeps the fraction: 22050 becomes "22.050 kHz".
    juce::String sampleRateText (int rate)
    {
        return juce::String::formatted ("%.3f kHz", (double) rate / 1000.0);
    }

    /** The value of the selected item, 0 when none is selected. */
    int chosenValue (const juce::ComboBox& box, const std::vector<int>& values)
    {
        // The index is -1 without a selection. No list contains 0, so callers can take 0 as
        // "nothing chosen".
        const auto index = box.getSelectedItemIndex();
        return index >= 0 && index < (int) values.size() ? values[(size_t) index] : 0;
    }

    /** Refills a box with the allowed values of a format, keeping the value chosen before. */
    template <typename Possible, typename Allowed>
    void refill (juce::ComboBox& box, std::vector<int>& values, const Possible& possible, const Allowed& allowed,
                 juce::String (*textOf) (int))
    {
        // Has to be read before the box and its values are emptied below.
        const auto previous = chosenValue (box, values);
        box.clear (juce::dontSendNotification);
        values.clear();

        for (const auto value : possible)
        {
            if (! holds (allowed, value))
                continue;
            // Adding the value first makes the new size the item's id, so ids count from 1 and
            // item i belongs to values[i]. An id of 0 would mean no selection to the combo box.
            values.push_back (value);
            box.addItem (textOf (value), (int) values.size());
        }

        // The value is kept, not the position. Going from Aiff at 24 bits (third item) to Flac
        // finds 24 as the second item, so id 2. Going from Wav at 32 bits to Flac finds nothing
        // and falls back to id 2, which is 24 bits. The first fill has no previous value and also
        // takes id 2, so each list needs at least two allowed values.
        const auto kept = std::find (values.begin(), values.end(), previous);
        const int id = previous != 0 && kept != values.end() ? (int) std::distance (values.begin(), kept) + 1 : ec::fallbackItemId;
        // Only the change callback is delayed; the selection itself is in place at once and can be
        // read by the next statement.
        box.setSelectedId (id, juce::sendNotificationAsync);
    }
} // namespace

//==============================================================================
ExportDialog::ExportDialog (MainComponent& doc, juce::PropertiesFile* settingsFile)
    : OverlayPanel (doc), settings (settingsFile)
{
    // Both arrays follow the order of rowTexts, and resized() lists the rows in the same order.
    juce::Label* labels[] = { &formatLabel, &sampleRateLabel, &resolutionLabel, &channelLabel };
    juce::ComboBox* boxes[] = { &formatBox, &sampleRateBox, &resolutionBox, &channelBox };
    for (int i = 0; i < 4; ++i)
    {
        labels[i]->setText (ec::rowTexts[i], juce::dontSendNotification);
        labels[i]->setFont (LookFonts::arial (ec::labelFontHeight));
        labels[i]->setColour (juce::Label::textColourId, juce::Colour (ec::textColour));
        labels[i]->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (labels[i]);

        boxes[i]->setLookAndFeel (&comboLook);
        boxes[i]->setWantsKeyboardFocus (false);
        addAndMakeVisible (boxes[i]);
    }

    // The ids come from the position in the text arrays, so the texts must stay in the order of
    // aiffId, wavId and flacId, and of the channel counts.
    for (int i = 0; i < 3; ++i)
        formatBox.addItem (ec::formatTexts[i], i + 1);
    for (int i = 0; i < 2; ++i)
        channelBox.addItem (ec::channelTexts[i], i + 1);

    // The handler is set before the first selection, whose synchronous notification fills the
    // resolution and rate boxes. They would otherwise start empty.
    formatBox.onChange = [this] { updateFormatOptions(); };
    formatBox.setSelectedId (ec::aiffId, juce::sendNotificationSync);
    channelBox.setSelectedId (ec::monoId, juce::dontSendNotification);

    for (auto [toggle, text] : { std::pair { &includeBackgroundToggle, ec::includeBackgroundText },
                                 std::pair { &cycleAreaOnlyToggle, ec::cycleAreaOnlyText } })
    {
        toggle->setButtonText (text);
        toggle->setLookAndFeel (&buttonLook);
        toggle->setColour (juce::ToggleButton::textColourId, juce::Colour (ec::textColour));
        toggle->setWantsKeyboardFocus (false);
        toggle->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (toggle);
    }

    exportButton.setButtonText (ec::exportText);
    cancelButton.setButtonText (ec::cancelText);
    exportButton.onClick = [this] { startExport(); };
    cancelButton.onClick = [this] { close(); };
    for (auto* button : { &exportButton, &cancelButton })
    {
        button->setLookAndFeel (&buttonLook);
        addAndMakeVisible (button);
    }

    // The format comes first and synchronously, because the stored resolution is a position in
    // that format's list. Position 1 is 24 bits for Flac but 16 bits for Aiff. A missing
    // resolution or rate reads as -1, which selectStoredIndex ignores, leaving the choice made by
    // the refill.
    if (settings != nullptr && settings->containsKey (ec::lastFormatKey))
    {
        selectStoredIndex (formatBox, settings->getIntValue (ec::lastFormatKey), juce::sendNotificationSync);
        selectStoredIndex (resolutionBox, settings->getIntValue (ec::lastResolutionKey, -1), juce::sendNotificationAsync);
        selectStoredIndex (sampleRateBox, settings->getIntValue (ec::lastSampleRateKey, -1), juce::sendNotificationAsync);
    }

    setWantsKeyboardFocus (true);
    setSize (ec::dialogWidth, ec::dialogHeight);
}

ExportDialog::~ExportDialog()
{
    // The controls only borrow comboLook and buttonLook, which are members of the dialog too.
    // Detaching them here means that no control still refers to a look when the members are
    // destroyed.
    for (auto* box : { &formatBox, &sampleRateBox, &resolutionBox, &channelBox })
        box->setLookAndFeel (nullptr);
    for (juce::Button* button : { (juce::Button*) &includeBackgroundToggle, (juce::Button*) &cycleAreaOnlyToggle,
                                  (juce::Button*) &exportButton, (juce::Button*) &cancelButton })
        button->setLookAndFeel (nullptr);
}

void ExportDialog::selectStoredIndex (juce::ComboBox& box, int index, juce::NotificationType notification)
{
    // A stored index the box has no item for (a damaged or older settings file) keeps the
    // built-in choice: selecting it would leave the box without any.
    if (index >= 0 && index < box.getNumItems())
        box.setSelectedItemIndex (index, notification);
}

//==============================================================================
void ExportDialog::updateFormatOptions()
{
    switch (formatBox.getSelectedId())
    {
        case ec::aiffId:
            refill (resolutionBox, bitDepths, ec::aiffBitDepths, ec::allowedBitDepths, bitDepthText);
            break;
        case ec::wavId:
            refill (resolutionBox, bitDepths, ec::wavBitDepths, ec::allowedBitDepths, bitDepthText);
            break;
        // Covers Flac and also an empty selection, so the lists are filled in either case.
        default:
            refill (resolutionBox, bitDepths, ec::flacBitDepths, ec::allowedBitDepths, bitDepthText);
            break;
    }

    // Every format writes the same rates.
    refill (sampleRateBox, sampleRates, ec::exportRates, ec::allowedRates, sampleRateText);
}

int ExportDialog::getChosenBitDepth() const
{
    return chosenValue (resolutionBox, bitDepths);
}

int ExportDialog::getChosenSampleRate() const
{
    return chosenValue (sampleRateBox, sampleRates);
}

bool ExportDialog::counts (const juce::ToggleButton& toggle)
{
    // isVisible() reads the toggle's own flag and not that of its parents, so startExport can
    // still ask after the dialog has closed.
    return toggle.isEnabled() && toggle.isVisible() && toggle.getToggleState();
}

void ExportDialog::setEnabledOrOff (juce::ToggleButton& toggle, bool enabled)
{
    toggle.setEnabled (enabled);
    // The earlier state is not remembered: a toggle enabled again later starts off.
    if (! enabled)
        toggle.setToggleState (false, juce::dontSendNotification);
}

void ExportDialog::prepareToOpen()
{
    auto& document = getDocument();

    // Only a take with two channels asks for stereo: a document without one keeps the
    // box as it is, so that the mono take opened into it later is not exported in stereo.
    const auto* slot = document.getFirstClip();
    // Without a clip or a reader the channel count is unknown and the box stays as it is.
    const auto* reader = slot != nullptr ? slot->getSourceReader() : nullptr;
    if (reader != nullptr && reader->numChannels > 1)
        channelBox.setSelectedId (ec::stereoId, juce::sendNotificationAsync);

    // A negative start means no cycle, while 0 is a valid start at the very beginning.
    setEnabledOrOff (cycleAreaOnlyToggle, document.cycleStart >= 0.0f);
    setEnabledOrOff (includeBackgroundToggle, document.hasBackgroundTrack());
}

bool ExportDialog::returnPressed()
{
    startExport();
    return true;
}

void ExportDialog::startExport()
{
    close();

    // Stored even when the export is given up below. A box without a selection stores -1, which
    // the next dialog ignores. The channel count and the toggles are not stored.
    if (settings != nullptr)
    {
        settings->setValue (ec::lastFormatKey, formatBox.getSelectedItemIndex());
        settings->setValue (ec::lastResolutionKey, resolutionBox.getSelectedItemIndex());
        settings->setValue (ec::lastSampleRateKey, sampleRateBox.getSelectedItemIndex());
    }

    const auto bits = getChosenBitDepth();
    const auto rate = getChosenSampleRate();
    // A missing resolution or rate ends here, with the dialog closed and nothing exported.
    if (bits == 0 || rate == 0)
        return;

    // The format travels as its item text, such as "Wav", so changing formatTexts also changes
    // what the document receives. The channel ids double as channel counts, and an empty selection
    // (0) becomes mono.
    getDocument().exportAudio (formatBox.getText(), (double) rate, bits, std::max (1, channelBox.getSelectedId()),
                               counts (includeBackgroundToggle), counts (cycleAreaOnlyToggle));
}

//==============================================================================
void ExportDialog::paint (juce::Graphics& g)
{
    const auto adjusted = [] (unsigned int colour) { return BrightnessManager::adjust (juce::Colour (colour)); };

    g.fillAll (adjusted (ec::backgroundColour));

    const auto band = getLocalBounds().removeFromTop (ec::titleBandHeight);
    g.setColour (adjusted (ec::titleBandColour));
    g.fillRect (band);

    g.setColour (adjusted (ec::titleTextColour));
    g.setFont (LookFonts::arial (ec::titleFontHeight));
    g.drawText (ec::titleText, band, juce::Justification::centred, false);

    // Drawn last, so that the title band does not cover the outline's top edge.
    g.setColour (adjusted (ec::outlineColour));
    g.drawRect (getLocalBounds(), 1);
}

void ExportDialog::resized()
{
    // Boxes and buttons are measured from the right and bottom edges. At 300 by 250 the boxes span
    // x 150 to 290, the fourth row lies at y 132, and both buttons at y 220, with "Export" at x
    // 230 and "Cancel" at x 160.
    const auto w = getWidth(), h = getHeight();
    juce::Label* labels[] = { &formatLabel, &sampleRateLabel, &resolutionLabel, &channelLabel };
    juce::ComboBox* boxes[] = { &formatBox, &sampleRateBox, &resolutionBox, &channelBox };
    for (int i = 0; i < 4; ++i)
    {
        const auto y = ec::rowTop + ec::rowStep * i;
        labels[i]->setBounds (ec::labelX, y, ec::labelWidth, ec::rowHeight);
        boxes[i]->setBounds (w - ec::boxFromRight, y, ec::boxWidth, ec::rowHeight);
    }

    includeBackgroundToggle.setBounds (ec::toggleX, ec::includeBackgroundY, ec::toggleWidth, ec::toggleHeight);
    cycleAreaOnlyToggle.setBounds (ec::toggleX, ec::cycleAreaOnlyY, ec::toggleWidth, ec::toggleHeight);
    exportButton.setBounds (w - ec::exportFromRight, h - ec::buttonsFromBottom, ec::buttonWidth, ec::buttonHeight);
    cancelButton.setBounds (w - ec::cancelFromRight, h - ec::buttonsFromBottom, ec::buttonWidth, ec::buttonHeight);
}

} // namespace kaloret
