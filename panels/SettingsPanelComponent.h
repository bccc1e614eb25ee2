#pragma once

#include "look/ComboBoxLookAndFeel.h"
#include "look/SettingsButtonLookAndFeel.h"
#include "look/buttons/LabelButton.h"
#include "panels/PanelConstants.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace kaloret
{

class AudioEngineHost;
class MainComponent;
class ManualUpdateCheck;

//==============================================================================
/** The settings panel's scrolling content: in the standalone program the audio engine
    (driver, output device, rate, buffer size, output pair), then the update check interval
    with "Check Now" and "Download", the pitch-label style and seven view options.

    The pitch-label and view options are written to the settings file as they change; the
    interval and the audio engine only by applySettings ("OK" or Return). The audio lists
    are read from the device manager and, for a device that does not run, from a
    temporary device closed again at once: nothing reaches the running device before
    applySettings.
*/
class SettingsPanelComponent  : public juce::Component
{
public:
    /** The content for a document, with the sound card host (null in the plug-ins) and the
        settings file (may be null). */
    SettingsPanelComponent (MainComponent* document, AudioEngineHost* host, juce::PropertiesFile* settings);
    ~SettingsPanelComponent() override;

    /** Reloads every control when the panel is shown; nothing when it was hidden. */
    void loadSettings (bool visible);

    /** "OK": applies the audio engine choices, then stores the update interval. */
    void applySettings();

    /** The interval, "Every Start" written as 0; nothing when no item is chosen. */
    void storeUpdateInterval();

    /** Fills the interval box and selects the stored interval ("1 day" when none is). */
    void fillUpdateIntervalCombo();

    /** "Last Check: " with the stored time, the status line and whether "Download" works. */
    void updateLastCheckText();

    /** Writes all three pitch-label keys. */
    void pitchLabelsChanged();

    /** "Check Now": notes the time, asks the update check, shows its answer. */
    void checkNow();

    /** The update check asked by "Check Now" and "Download"; the process's unless replaced
        (not owned). */
    void setUpdateCheck (ManualUpdateCheck& check)   { updateCheck = &check; }

    //==============================================================================
    // The audio engine group (SettingsPanelComponentAudio.cpp).

    /** Lists the device manager's drivers and selects the current one, which lists its
        devices and the chosen device's options in turn. */
    void updateAudioDeviceControls();

    /** The chosen driver's output devices; selects the current one. */
    void fillOutputDevices();

    /** The chosen device's rates, buffer sizes and output pairs, and whether "..." works. */
    void fillDeviceOptions();

    /** The device manager's type named by the driver box, or null. */
    juce::AudioIODeviceType* getSelectedDeviceType() const;

    /** "...": the chosen device's own control panel. */
    void showDeviceControlPanel();

    /** Applies the chosen driver, device, rate, buffer size and output pair; a refusal is
        shown in an "Error" message box. */
    void applyAudioSettings();

    //==============================================================================
    /** True when the audio engine group is there. */
    bool hasAudioGroup() const noexcept   { return host != nullptr; }

    /** The controls. */
    juce::ComboBox driverBox, outputDeviceBox, sampleRateBox, bufferSizeBox, outputChannelsBox;
    LabelButton controlPanelButton { -1 };
    juce::ComboBox intervalBox, chromaticBox, scaleBox;
    juce::Label lastCheckLabel, statusLabel;
    LabelButton checkNowButton { 0 }, downloadButton { 0 };
    juce::ToggleButton latinToggle;
    std::array<juce::ToggleButton, panelconstants::numViewOptions> viewToggles;

    /** The labels, in the order of their rows. */
    juce::Label audioEngineLabel, outputDeviceLabel, sampleRateLabel, bufferSizeLabel, outputChannelsLabel,
        intervalLabel, chromaticLabel, scaleLabel;

    /** The values behind the rate and buffer size items, in item order. */
    std::vector<double> sampleRates;
    std::vector<int> bufferSizes;

    /** -2 no check since shown, 1 an update, 0 none, other values a failed check. */
    int updateStatus = panelconstants::updateStatusUnknown;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** The device whose options the lists show: the running one when chosen, else a
        temporary one (kept in temporary; opened when asked). */
    juce::AudioIODevice* chooseDevice (std::unique_ptr<juce::AudioIODevice>& temporary, bool openTemporary);
    void setUpLabel (juce::Label& label, const juce::String& text);
    void setUpCombo (juce::ComboBox& box);
    void setUpToggle (juce::ToggleButton& toggle, const juce::String& text);
    void writeBool (const char* key, bool value);

    MainComponent* document;
    AudioEngineHost* host;
    juce::PropertiesFile* settings;
    ManualUpdateCheck* updateCheck;
    ComboBoxLookAndFeel comboLook;
    SettingsButtonLookAndFeel toggleLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanelComponent)
};

} // namespace kaloret
