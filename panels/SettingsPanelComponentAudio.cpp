// The settings panel's audio engine group: SettingsPanelComponent's members that list the
// sound card host's drivers, devices and device options, and apply the user's choice.

#include "panels/SettingsPanelComponent.h"

#include "panels/AudioEngineHost.h"
#include "view/MainComponent.h"

namespace kaloret
{

namespace pc = panelconstants;

namespace
{

/** Selects the item with that text; false when there is none. */
bool selectItemWithText (juce::ComboBox& box, const juce::String& text, juce::NotificationType notification)
{
    // The whole text must match, and the first match wins. The item is selected by its own id, not
    // by its position, because lists that skip nameless entries have gaps in their ids.
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        if (box.getItemText (i) == text)
        {
            box.setSelectedId (box.getItemId (i), notification);
            return true;
        }
    }
    return false;
}

} // namespace

void SettingsPanelComponent::updateAudioDeviceControls()
{
    if (host == nullptr)
        return;

    auto& manager = host->getDeviceManager();
    const auto& types = manager.getAvailableDeviceTypes();   // rescans when it needs to

    // A synchronous clear could run fillOutputDevices() while the box is still empty.
    driverBox.clear (juce::sendNotificationAsync);
    // Ids are the index plus one, since 0 means no selection. Nameless types are skipped but still
    // use up their number: if the second of three has no name, the ids are 1 and 3.
    for (int i = 0; i < types.size(); ++i)
        if (const auto name = types[i]->getTypeName(); name.isNotEmpty())
            driverBox.addItem (name, i + 1);

    // Selected at once: the devices and their options follow before this returns.
    if (! selectItemWithText (driverBox, manager.getCurrentAudioDeviceType(), juce::sendNotificationSync) && ! types.isEmpty())
        driverBox.setSelectedId (1, juce::sendNotificationSync);
}

juce::AudioIODeviceType* SettingsPanelComponent::getSelectedDeviceType() const
{
    if (host == nullptr)
        return nullptr;

    // The type returned belongs to the device manager, so callers must not delete it.
    for (auto* type : host->getDeviceManager().getAvailableDeviceTypes())
        if (type->getTypeName() == driverBox.getText())
            return type;

    return nullptr;
}

void SettingsPanelComponent::fillOutputDevices()
{
    // Cleared before the driver is looked up, so that an unknown driver leaves an empty list
    // instead of the previous driver's devices.
    outputDeviceBox.clear (juce::sendNotificationAsync);

    auto* type = getSelectedDeviceType();
    if (type == nullptr)
        return;

    // JUCE requires a scan before the names of a device type may be read. The false below asks for
    // outputs, not inputs.
    type->scanForDevices();
    const auto names = type->getDeviceNames (false);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].isNotEmpty())
            outputDeviceBox.addItem (names[i], i + 1);

    // This name comes from the current setup. When the user has picked another driver that does
    // not list it, the first device is taken. The notification is synchronous, so the options are
    // filled before this returns.
    const auto current = host->getDeviceManager().getAudioDeviceSetup().outputDeviceName;
    if (! selectItemWithText (outputDeviceBox, current, juce::sendNotificationSync) && ! names.isEmpty())
        outputDeviceBox.setSelectedId (1, juce::sendNotificationSync);
}

// The result is either the manager's running device or the one held in temporary. It is therefore
// valid only as long as the caller keeps temporary, and the caller must close that one but never
// the running device.
juce::AudioIODevice* SettingsPanelComponent::chooseDevice (std::unique_ptr<juce::AudioIODevice>& temporary, bool openTemporary)
{
    auto& manager = host->getDeviceManager();
    // Type and name must both match, since two drivers can offer the same hardware under one name.
    if (auto* running = manager.getCurrentAudioDevice();
        running != nullptr && running->getTypeName() == driverBox.getText() && running->getName() == outputDeviceBox.getText())
        return running;

    auto* type = getSelectedDeviceType();
    if (type == nullptr)
        return nullptr;

    // The new device belongs to the caller. The empty second name leaves out an input device.
    temporary.reset (type->createDevice (outputDeviceBox.getText(), {}));
    if (temporary != nullptr && openTemporary)
    {
        // Asked for its options only; an error opening it is of no interest here.
        const auto setup = manager.getAudioDeviceSetup();
        temporary->open (setup.inputChannels, setup.outputChannels, setup.sampleRate, setup.bufferSize);
    }
    return temporary.get();
}

void SettingsPanelComponent::fillDeviceOptions()
{
    if (host == nullptr)
        return;

    std::unique_ptr<juce::AudioIODevice> temporary;
    auto* device = chooseDevice (temporary, true);
    if (device == nullptr)
        return;

    // The vector and the box are filled in step, so the item with id n stands for element n - 1.
    // applyAudioSettings() relies on this when it uses the item index as a vector index.
    sampleRates.clear();
    sampleRateBox.clear (juce::sendNotificationAsync);
    for (const auto rate : device->getAvailableSampleRates())
    {
        sampleRates.push_back (rate);
        // The item shows a rounded rate, while the vector keeps the exact value that is applied
        // later.
        sampleRateBox.addItem (juce::String (juce::roundToInt (rate)), (int) sampleRates.size());
        if (juce::approximatelyEqual (rate, device->getCurrentSampleRate()))
            sampleRateBox.setSelectedId ((int) sampleRates.size(), juce::dontSendNotification);
    }
    // Reached with no selection when the device's current rate is not among those listed. The
    // fallback rate is tried next, then the first item. The buffer sizes below follow the same
    // three steps.
    if (sampleRateBox.getSelectedId() == 0 && ! sampleRates.empty()
        && ! selectItemWithText (sampleRateBox, pc::fallbackSampleRateText, juce::dontSendNotification))
        sampleRateBox.setSelectedId (1, juce::dontSendNotification);

    bufferSizes.clear();
    bufferSizeBox.clear (juce::sendNotificationAsync);
    for (const auto size : device->getAvailableBufferSizes())
    {
        bufferSizes.push_back (size);
        bufferSizeBox.addItem (juce::String (size), (int) bufferSizes.size());
        if (size == device->getCurrentBufferSizeSamples())
            bufferSizeBox.setSelectedId ((int) bufferSizes.size(), juce::dontSendNotification);
    }
    if (bufferSizeBox.getSelectedId() == 0 && ! bufferSizes.empty()
        && ! selectItemWithText (bufferSizeBox, pc::fallbackBufferSizeText, juce::dontSendNotification))
        bufferSizeBox.setSelectedId (1, juce::dontSendNotification);

    outputChannelsBox.clear (juce::sendNotificationAsync);
    const auto outputs = device->getOutputChannelNames().size();
    // The ids count pairs while j counts channels: six outputs give "1 + 2", "3 + 4" and "5 + 6"
    // with the ids 1, 2 and 3.
    for (int j = 1, id = 1; j <= outputs; j += 2, ++id)
        outputChannelsBox.addItem (juce::String::formatted ("%i + %i", j, j + 1), id);

    // The pair whose second channel is the setup's highest; a setup that ends on an even
    // channel, or has none, plays on the first pair rather than on nothing.
    const auto highest = host->getDeviceManager().getAudioDeviceSetup().outputChannels.getHighestBit();
    // The highest bit counts channels from zero. Channels 3 and 4 are bits 2 and 3, so highest is
    // 3 and (3 + 1) / 2 selects item 2. A highest bit of 2, or -1 for no channel, gives item 1.
    const auto pairId = highest >= 1 && highest % 2 == 1 ? (highest + 1) / 2 : 1;
    // The setup may name a pair that the chosen device does not have, and then the first pair is
    // used.
    if (pairId <= outputChannelsBox.getNumItems())
        outputChannelsBox.setSelectedId (pairId, juce::sendNotificationAsync);
    else if (outputChannelsBox.getNumItems() > 0)
        outputChannelsBox.setSelectedId (1, juce::sendNotificationAsync);

    controlPanelButton.setEnabled (device->hasControlPanel());

    // Set only if chooseDevice() had to create a device, so the running one stays open.
    if (temporary != nullptr)
        temporary->close();
}

void SettingsPanelComponent::showDeviceControlPanel()
{
    if (host == nullptr)
        return;

    std::unique_ptr<juce::AudioIODevice> temporary;
    // The device is not opened for this, as nothing but its control panel is wanted.
    if (auto* device = chooseDevice (temporary, false); device != nullptr && device->hasControlPanel())
        device->showControlPanel();

    if (temporary != nullptr)
        temporary->close();
}

void SettingsPanelComponent::applyAudioSettings()
{
    if (host == nullptr)
        return;

    auto& manager = host->getDeviceManager();
    // The driver is switched first because JUCE changes the device setup along with it. A setup
    // read before the switch would still describe the old driver.
    if (driverBox.getText().isNotEmpty() && driverBox.getText() != manager.getCurrentAudioDeviceType())
        manager.setCurrentAudioDeviceType (driverBox.getText(), true);

    // This is a copy to be edited, so whatever is not assigned below, such as the input device,
    // goes back unchanged.
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = outputDeviceBox.getText();

    const auto bufferIndex = bufferSizeBox.getSelectedItemIndex();
    // An index of -1, for no selection, fails the test above and keeps the size already in the
    // setup. The rate is treated the same way.
    if (bufferIndex >= 0 && bufferIndex < (int) bufferSizes.size())
        setup.bufferSize = bufferSizes[(size_t) bufferIndex];

    const auto rateIndex = sampleRateBox.getSelectedItemIndex();
    if (rateIndex >= 0 && rateIndex < (int) sampleRates.size())
        setup.sampleRate = sampleRates[(size_t) rateIndex];

    if (const auto pair = outputChannelsBox.getSelectedItemIndex(); pair >= 0)
    {
        // JUCE ignores the channel bits while the default flag is on, so it must be cleared for
        // the chosen pair to count. Item index 1 sets bits 2 and 3, which are channels 3 and 4,
        // the reverse of the sum in fillDeviceOptions().
        setup.useDefaultOutputChannels = false;
        setup.outputChannels.clear();
        setup.outputChannels.setRange (2 * pair, 2, true);
    }
    else if (setup.outputChannels.isZero())
    {
        // Never a setup that plays on no channel: the device's own default then.
        setup.useDefaultOutputChannels = true;
    }

    const auto error = host->applyAudioDeviceSetup (setup);
    if (error.isNotEmpty() && document != nullptr)
        document->showInfoWindow (0, "Error", error, false);
}

} // namespace kaloret
