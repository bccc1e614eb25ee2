/*
 * Builds, places and draws the settings controls and moves their values to and from the settings
 * file. Showing the content refills the controls from the file and, with a host, from the audio
 * device manager. The pitch-label and view handlers write back at once, while the interval and the
 * audio choices wait for applySettings(). The result of an update check is kept in updateStatus,
 * from which the status line and the Download button are both derived. Without a host the audio
 * rows are left out, and without a settings file the controls work but nothing is stored.
 */
#include "panels/SettingsPanelComponent.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/AudioEngineHost.h"
#include "panels/ManualUpdateCheck.h"

namespace kaloret
{

namespace pc = panelconstants;

SettingsPanelComponent::SettingsPanelComponent (MainComponent* doc, AudioEngineHost* audioHost, juce::PropertiesFile* file)
    : document (doc), host (audioHost), settings (file), updateCheck (&getProcessUpdateCheck())
{
    setWantsKeyboardFocus (false);

    if (host != nullptr)
    {
        setUpLabel (audioEngineLabel, "Audio Engine");
        setUpLabel (outputDeviceLabel, "Output Device");
        setUpLabel (sampleRateLabel, "Samplerate");
        setUpLabel (bufferSizeLabel, "Buffer Size");
        setUpLabel (outputChannelsLabel, "Output Channels");
        for (auto* box : { &driverBox, &outputDeviceBox, &sampleRateBox, &bufferSizeBox, &outputChannelsBox })
            setUpCombo (*box);

        // These two handlers form a chain: a new driver refills the device list, and the device
        // selected there refills the rates, buffer sizes and output pairs.
        driverBox.onChange = [this] { fillOutputDevices(); };
        outputDeviceBox.onChange = [this] { fillDeviceOptions(); };

        controlPanelButton.setButtonText ("...");
        // Stays off until fillDeviceOptions() finds a device that has a control panel.
        controlPanelButton.setEnabled (false);
        controlPanelButton.onClick = [this] { showDeviceControlPanel(); };
        addAndMakeVisible (controlPanelButton);
    }

    setUpLabel (intervalLabel, "Update Check Interval");
    setUpCombo (intervalBox);
    setUpLabel (lastCheckLabel, "Last Check: Never");
    setUpLabel (statusLabel, "Status: -");
    checkNowButton.setButtonText ("Check Now");
    checkNowButton.onClick = [this] { checkNow(); };
    downloadButton.setButtonText ("Download");
    downloadButton.setEnabled (false);
    // The pointer is read at the click, so a check set later through setUpdateCheck() is the one
    // used.
    downloadButton.onClick = [this] { updateCheck->openUpdateLink(); };
    addAndMakeVisible (checkNowButton);
    addAndMakeVisible (downloadButton);

    setUpLabel (chromaticLabel, "Chromatic Pitch Labels");
    setUpCombo (chromaticBox);
    chromaticBox.addItem ("Sharp", 1);
    chromaticBox.addItem ("Flat", 2);
    // The default is chosen silently and before the handler is connected, so building the controls
    // writes nothing to the settings file.
    chromaticBox.setSelectedId (1, juce::dontSendNotification);
    chromaticBox.onChange = [this] { pitchLabelsChanged(); };

    setUpLabel (scaleLabel, "Scale Pitch Labels");
    setUpCombo (scaleBox);
    scaleBox.addItem ("Musically", 1);
    scaleBox.addItem ("Sharp", 2);
    scaleBox.addItem ("Flat", 3);
    scaleBox.setSelectedId (1, juce::dontSendNotification);
    scaleBox.onChange = [this] { pitchLabelsChanged(); };

    setUpToggle (latinToggle, "Latin Pitch Labels");
    latinToggle.onClick = [this] { pitchLabelsChanged(); };

    for (int i = 0; i < pc::numViewOptions; ++i)
    {
        auto& toggle = viewToggles[(size_t) i];
        const auto& option = pc::viewOptions[i];
        setUpToggle (toggle, option.text);
        toggle.setToggleState (option.initial, juce::dontSendNotification);
        // The toggle is an element of a member array and can be held by reference, but option is
        // local to the loop pass, so its key pointer is copied into the handler.
        toggle.onClick = [this, &toggle, key = option.key] { writeBool (key, toggle.getToggleState()); };
    }

    // This calls resized() at once and therefore stands last, when the controls exist as children.
    setSize (pc::settingsPanelWidth, host != nullptr ? pc::settingsContentHeightWithAudio : pc::settingsContentHeight);
}

SettingsPanelComponent::~SettingsPanelComponent()
{
    // The looks go before the controls that use them.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

void SettingsPanelComponent::setUpLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (LookFonts::arial (pc::settingsLabelFontHeight));
    label.setColour (juce::Label::textColourId, juce::Colour (pc::settingsTextColour));
    label.setBorderSize ({});
    addAndMakeVisible (label);
}

void SettingsPanelComponent::setUpCombo (juce::ComboBox& box)
{
    box.setLookAndFeel (&comboLook);
    // A focused combo box opens its list on Return. Without focus it leaves that key to the panel,
    // where it means OK.
    box.setWantsKeyboardFocus (false);
    addAndMakeVisible (box);
}

void SettingsPanelComponent::setUpToggle (juce::ToggleButton& toggle, const juce::String& text)
{
    toggle.setButtonText (text);
    toggle.setLookAndFeel (&toggleLook);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colour (pc::settingsTextColour));
    // A focused button would take Return as a click on itself. The next line also keeps a mouse
    // click from moving the focus here.
    toggle.setWantsKeyboardFocus (false);
    toggle.setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (toggle);
}

void SettingsPanelComponent::writeBool (const char* key, bool value)
{
    if (settings != nullptr)
        settings->setValue (key, value);
}

//==============================================================================
void SettingsPanelComponent::loadSettings (bool visible)
{
    if (! visible)
        return;

    if (host != nullptr)
        updateAudioDeviceControls();

    // The result of an earlier check is forgotten at each showing. This has to precede
    // updateLastCheckText(), which turns the value into the status line and the Download state.
    updateStatus = pc::updateStatusUnknown;
    updateLastCheckText();
    fillUpdateIntervalCombo();

    // The rest reads the file. Without one the controls keep the values they already show.
    if (settings == nullptr)
        return;

    // A missing key leaves the box as it is, at first on the constructor's default. The selection
    // is silent because pitchLabelsChanged() writes all three keys together: a notification from
    // the first box would overwrite stored values that the other two controls have not loaded yet.
    const auto selectStored = [this] (juce::ComboBox& box, const char* key)
    {
        if (settings->containsKey (key))
            box.setSelectedId (settings->getIntValue (key), juce::dontSendNotification);
    };
    selectStored (chromaticBox, pc::chromaticPitchLabelsKey);
    selectStored (scaleBox, pc::scalePitchLabelsKey);

    const auto setStored = [this] (juce::ToggleButton& toggle, const char* key)
    {
        if (settings->containsKey (key))
            toggle.setToggleState (settings->getBoolValue (key), juce::dontSendNotification);
    };
    setStored (latinToggle, pc::latinPitchLabelsKey);
    for (int i = 0; i < pc::numViewOptions; ++i)
        setStored (viewToggles[(size_t) i], pc::viewOptions[i].key);
}

void SettingsPanelComponent::fillUpdateIntervalCombo()
{
    intervalBox.clear (juce::sendNotificationAsync);
    for (size_t i = 0; i < std::size (pc::updateIntervalIds); ++i)
        intervalBox.addItem (pc::updateIntervalTexts[i], pc::updateIntervalIds[i]);

    auto id = pc::defaultUpdateIntervalId;
    if (settings != nullptr && settings->containsKey (pc::updateIntervalKey))
    {
        const auto stored = settings->getIntValue (pc::updateIntervalKey);
        // The file holds 0 for "Every Start", but a combo box uses 0 for no selection, so the item
        // has an id of its own. storeUpdateInterval() makes the opposite exchange.
        id = stored == 0 ? pc::everyStartIntervalId : stored;
    }
    intervalBox.setSelectedId (id, juce::sendNotificationAsync);
}

void SettingsPanelComponent::storeUpdateInterval()
{
    // A stored interval the list does not offer shows no item; it is kept rather than
    // turned into "Every Start".
    const auto id = intervalBox.getSelectedId();
    if (settings == nullptr || id == 0)
        return;

    settings->setValue (pc::updateIntervalKey, id == pc::everyStartIntervalId ? 0 : id);
}

void SettingsPanelComponent::updateLastCheckText()
{
    if (settings != nullptr && settings->containsKey (pc::lastUpdateCheckKey))
    {
        // The time is kept as milliseconds since 1970, which do not fit into 32 bits, hence the
        // large integer on reading and the int64 in checkNow().
        const juce::Time time (settings->getValue (pc::lastUpdateCheckKey).getLargeIntValue());
        // The flags ask for date, time and seconds on a 12-hour clock.
        lastCheckLabel.setText ("Last Check: " + time.toString (true, true, true, false), juce::dontSendNotification);
    }
    else
    {
        lastCheckLabel.setText ("Last Check: Never", juce::dontSendNotification);
    }

    // The chain below replaces this text for the three named values, so any other answer from the
    // check reads as a connection error.
    const char* status = "Status: Connection Error";
    if (updateStatus == pc::updateStatusUnknown)        status = "Status: -";
    else if (updateStatus == pc::updateStatusAvailable) status = "Status: Available";
    else if (updateStatus == pc::updateStatusNone)      status = "Status: No update available";
    statusLabel.setText (status, juce::dontSendNotification);

    // Button and status text come from the same value here, so they cannot disagree after a reload
    // or a check.
    downloadButton.setEnabled (updateStatus == pc::updateStatusAvailable);
}

// Shared by both boxes and the toggle. One change stores all three values, so the two untouched
// ones are written too, even if they were still defaults without a key.
void SettingsPanelComponent::pitchLabelsChanged()
{
    if (settings == nullptr)
        return;

    settings->setValue (pc::chromaticPitchLabelsKey, chromaticBox.getSelectedId());
    settings->setValue (pc::scalePitchLabelsKey, scaleBox.getSelectedId());
    settings->setValue (pc::latinPitchLabelsKey, latinToggle.getToggleState());
}

void SettingsPanelComponent::checkNow()
{
    if (updateCheck->exists())
    {
        // Noted first, so that a failed check counts as one too.
        if (settings != nullptr)
            settings->setValue (pc::lastUpdateCheckKey, (juce::int64) juce::Time::currentTimeMillis());
        // The answer is the return value of the call, so the handler goes on only when the check
        // has finished.
        updateStatus = updateCheck->runUpdateCheck();
    }
    else
    {
        // With no check to ask, the status reads "No update available" and the stored time of the
        // last check is left alone.
        updateStatus = pc::updateStatusNone;
    }

    updateLastCheckText();
}

void SettingsPanelComponent::applySettings()
{
    // applyAudioSettings() reports a refusal itself and returns nothing, so the interval below is
    // stored even when the device rejects the setup.
    if (host != nullptr)
        applyAudioSettings();

    storeUpdateInterval();
}

//==============================================================================
void SettingsPanelComponent::resized()
{
    const auto w = getWidth();
    const auto row = 18;

    if (host != nullptr)
    {
        audioEngineLabel.setBounds (14, 16, w - 40, row);
        driverBox.setBounds (w - 200, 16, 182, row);
        outputDeviceLabel.setBounds (14, 46, w - 40, row);
        outputDeviceBox.setBounds (w - 200, 46, 160, row);
        // Box, gap and button together end where the wider boxes end. At a width of 350 the box
        // spans 150 to 310 and the button 316 to 332, the same right edge as 150 + 182.
        controlPanelButton.setBounds (outputDeviceBox.getRight() + 6, 46, 16, row);
        sampleRateLabel.setBounds (14, 76, w - 40, row);
        sampleRateBox.setBounds (w - 200, 76, 182, row);
        bufferSizeLabel.setBounds (14, 106, w - 40, row);
        bufferSizeBox.setBounds (w - 200, 106, 182, row);
        outputChannelsLabel.setBounds (14, 136, w - 40, row);
        outputChannelsBox.setBounds (w - 200, 136, 182, row);
    }

    // All rows below are offsets from this top, so one set of numbers serves the layout with and
    // without the audio group.
    const auto y0 = host != nullptr ? pc::settingsGeneralTopWithAudio : pc::settingsGeneralTop;
    intervalLabel.setBounds (14, y0, w - 40, row);
    intervalBox.setBounds (w - 170, y0, 152, row);
    lastCheckLabel.setBounds (14, y0 + 30, 220, row);
    checkNowButton.setBounds (w - 98, y0 + 28, 80, 20);
    statusLabel.setBounds (14, y0 + 60, 220, row);
    downloadButton.setBounds (w - 98, y0 + 58, 80, 20);
    chromaticLabel.setBounds (15, y0 + 104, 150, row);
    chromaticBox.setBounds (w - 170, y0 + 104, 152, row);
    scaleLabel.setBounds (15, y0 + 129, 150, row);
    scaleBox.setBounds (w - 170, y0 + 129, 152, row);
    latinToggle.setBounds (15, y0 + 156, 130, 20);

    // Rows are 25 pixels apart, so the toggle with index 3 starts at y0 + 277. The content does
    // not grow by itself: a further option also needs room in the height constants used by the
    // constructor.
    for (int i = 0; i < pc::numViewOptions; ++i)
        viewToggles[(size_t) i].setBounds (15, y0 + 202 + 25 * i, pc::viewOptions[i].width, 20);
}

void SettingsPanelComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    // The frame is derived from the placed controls, 8 pixels above the first and below the last,
    // so it follows any change in resized(). For the audio group that gives 16 - 8 = 8 to 136 + 18
    // + 8 = 162.
    const auto group = [&] (const juce::Component& first, const juce::Component& last)
    {
        const auto top = (float) first.getY() - 8.0f, bottom = (float) last.getBottom() + 8.0f;
        const juce::Rectangle<float> area (11.0f, top, w - 22.0f, bottom - top);
        g.setColour (BrightnessManager::adjust (juce::Colour (pc::settingsGroupColour)));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (BrightnessManager::adjust (juce::Colour (pc::settingsGroupOutlineColour)));
        g.drawRoundedRectangle (area, 4.0f, 0.8f);
    };

    if (host != nullptr)
        group (audioEngineLabel, outputChannelsBox);
    group (intervalLabel, statusLabel);
    group (chromaticLabel, latinToggle);
    group (viewToggles.front(), viewToggles.back());
}

} // namespace kaloret
