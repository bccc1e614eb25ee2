#include "view/MainComponent.h"

#include "panels/ControlBarConstants.h"

namespace kaloret
{

namespace cb = controlbarconstants;

void MainComponent::wireControlBar()
{
    auto& hooks = controlBar.hooks;

    // The bypass and its overlays are the document's own (view/MainComponentBypass.cpp).
    hooks.setPitchModesOverlay = [this] (int overlay) { setBypassPitchOverlay (overlay); };
    hooks.setTimingModeOverlay = [this] (int overlay) { setBypassTimingOverlay (overlay); };
    hooks.setOverlayTransparency = [this] (double percent, bool storeIt) { setBypassOverlayTransparency (percent, storeIt); };
    hooks.setBypassState = [this] (bool state, bool propagate) { setBypassState (state, propagate); };
    hooks.setBypassForOthers = [this] (bool state) { setBypassForOthers (state); };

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

    hooks.setHostTransferRecording = [this] (bool on) { setHostTransferRecording (on, true); };
    // The canvas takes no edits while a take is being recorded.
    trackPanel.isRecordingTransfer = [this] { return hostTransferRecording.load(); };
}

} // namespace kaloret
