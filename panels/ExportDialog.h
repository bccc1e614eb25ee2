#pragma once

#include "look/ComboBoxLookAndFeel.h"
#include "look/SideBarButtonLookAndFeel.h"
#include "look/buttons/LabelButton.h"
#include "panels/OverlayPanel.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kaloret
{

//==============================================================================
/** The audio export dialog, one of the document's overlay panels: format, sample rate,
    resolution and channel count, whether the background track is mixed in and whether only
    the cycle area is exported. Return or "Export" starts the export, Escape or "Cancel"
    closes it; a click outside leaves it open. The choices of the last export come back
    through the settings.
*/
class ExportDialog  : public OverlayPanel
{
public:
    /** Builds the controls on the first format, or on the format, resolution and rate of
        the last export stored in the settings (which may be null). */
    ExportDialog (MainComponent& document, juce::PropertiesFile* settings);
    ~ExportDialog() override;

    /** Fills the resolution and rate boxes for the chosen format, keeping the bit depth and
        the rate chosen before when the format has them, else taking the second item. */
    void updateFormatOptions();

    /** Closes the dialog, stores the choices and asks the document to export with them. */
    void startExport();

    /** The bit depth and the rate of the chosen items; 0 when nothing is chosen. */
    int getChosenBitDepth() const;
    int getChosenSampleRate() const;

    /** Whether a toggle counts: enabled, shown and on. */
    static bool counts (const juce::ToggleButton& toggle);

    juce::ComboBox& getFormatBox() noexcept               { return formatBox; }
    juce::ComboBox& getSampleRateBox() noexcept           { return sampleRateBox; }
    juce::ComboBox& getResolutionBox() noexcept           { return resolutionBox; }
    juce::ComboBox& getChannelBox() noexcept              { return channelBox; }
    juce::ToggleButton& getIncludeBackgroundToggle() noexcept { return includeBackgroundToggle; }
    juce::ToggleButton& getCycleAreaOnlyToggle() noexcept { return cycleAreaOnlyToggle; }
    LabelButton& getExportButton() noexcept               { return exportButton; }
    LabelButton& getCancelButton() noexcept               { return cancelButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    /** The document's options: stereo for a stereo take (or none), the background toggle
        only with a background track, the cycle toggle only with a cycle; a toggle that is
        disabled is also switched off. */
    void prepareToOpen() override;

    /** Return exports; a click outside does nothing. */
    bool returnPressed() override;
    void clickedOutside() override {}

private:
    /** Selects the item at a stored index, when the index names one. */
    static void selectStoredIndex (juce::ComboBox& box, int index, juce::NotificationType notification);

    static void setEnabledOrOff (juce::ToggleButton& toggle, bool enabled);

    juce::PropertiesFile* settings = nullptr;
    ComboBoxLookAndFeel comboLook;
    SideBarButtonLookAndFeel buttonLook { 1 };

    juce::Label formatLabel, sampleRateLabel, resolutionLabel, channelLabel;
    juce::ComboBox formatBox, sampleRateBox, resolutionBox, channelBox;
    juce::ToggleButton includeBackgroundToggle, cycleAreaOnlyToggle;
    LabelButton exportButton { 0 }, cancelButton { 0 };

    /** The bits per sample and the rate in Hz of each item, in item order. */
    std::vector<int> bitDepths, sampleRates;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportDialog)
};

} // namespace kaloret
