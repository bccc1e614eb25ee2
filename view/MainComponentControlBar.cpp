#include "view/MainComponent.h"

#include "panels/ControlBarConstants.h"

namespace kaloret
{

namespace cb = controlbarconstants;

void MainComponent::wireControlBar()
{
    auto& hooks = controlBar.hooks;
    const auto store = [this] (const char* key, const juce::var& value)
    {
        if (settings != nullptr)
            settings->setValue (key, value);
    };

    hooks.setPitchModesOverlay = [this, store] (int overlay)
    {
        bypassSettings.pitchModesOverlay = overlay;
        trackPanel.repaint();
        store (cb::bypassPitchModesOverlayKey, overlay);
    };
    hooks.setTimingModeOverlay = [this, store] (int overlay)
    {
        bypassSettings.timingModeOverlay = overlay;
        trackPanel.repaint();
        store (cb::bypassTimingModeOverlayKey, overlay);
    };
    hooks.setOverlayTransparency = [this, store] (double percent, bool storeIt)
    {
        const auto limited = juce::jlimit (cb::transparencyMinimum, cb::transparencyMaximum, percent);
        bypassSettings.overlayTransparency = limited;
        trackPanel.repaint();
        if (storeIt)
            store (cb::bypassOverlayTransparencyKey, limited);
    };

    // The full bypass switch (hover reset, re-seeking the clip players) comes with the
    // bypass commands; until then the flag, the canvas and the button follow.
    hooks.setBypassState = [this] (bool state, bool propagate)
    {
        bypassSettings.bypassed = state;
        trackPanel.bypassDisplay = state;
        trackPanel.repaint();
        controlBar.bypassButton.setToggleState (state, juce::dontSendNotification);
        if (! standalone && bypassSettings.applyToAllTracks && propagate)
            controlBar.hooks.setBypassForOthers (state);
    };
    hooks.setBypassForOthers = [this] (bool state)
    {
        if (auto* manager = MainComponentManager::getInstance())
            manager->forEachDocumentExcept (this, [state] (DocumentCore& other)
                                            {
                                                if (auto* document = dynamic_cast<MainComponent*> (&other))
                                                    document->controlBar.hooks.setBypassState (state, false);
                                            });
    };

    hooks.stop = [this] { stopHostPlayback(); };
    hooks.rewind = [this] { jumpToPreviousBar(); };
    hooks.togglePlayback = [this] { togglePlayback(); };
    hooks.forward = [this] { jumpToNextBar(); };
    // The audio thread reads the gain, never the slider.
    hooks.setOutputGain = [this] (float gain) { outputGain.store (gain); };
    hooks.setCycle = [this] (bool on)
    {
        {
            // The processing step reads the flag under the slot lock.
            const juce::ScopedLock slots (slotLock);
            cycleEnabled = on;
        }
        timeBar.cycleOn = on;
        timeBar.sendChangeMessage();
        repaint();
    };

    // Host transfer and the plug-ins' main menu join the bar with the plug-in shell.
}

} // namespace kaloret
