// The bypass state, its overlay options and the answer of the bypass options menu.

#include "view/MainComponent.h"

#include "panels/ControlBarConstants.h"

#include <cmath>
#include <utility>

namespace kaloret
{

namespace cb = controlbarconstants;

namespace
{
    // Without a settings file nothing is stored; the callers have already changed the value in
    // memory, so it still holds for this document.
    void store (juce::PropertiesFile* settings, const char* key, const juce::var& value)
    {
        if (settings != nullptr)
            settings->setValue (key, value);
    }
}

// The flags are set first because the panel refresh and the seeks below follow them. There is no
// early return for an unchanged state, so a repeated call refreshes and seeks again.
void MainComponent::setBypassState (bool state, bool propagate)
{
    bypassed = state;
    bypassSettings.bypassed = state;
    trackPanel.bypassDisplay = state;

    // The hover of the edited notes means nothing over the unedited ones.
    trackPanel.clearHover();
    trackPanel.hoveredHandle = -1;
    trackPanel.temporaryNoteActive = false;

    trackPanel.updateModeOverlayButton();
    trackPanel.updateHarmonyControlBar();
    trackPanel.setTooltip ({});
    trackPanel.layoutOverlayControls();
    trackPanel.setMouseCursor (juce::MouseCursor::NormalCursor);
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
    trackPanel.repaint();

    {
        // The players move again where they are, so that the new state is heard at once.
        const juce::ScopedLock clips (clipLock);
        // Taken after clipLock, the same order as in loadProjectFile; the reverse order could
        // deadlock against it.
        const juce::ScopedLock slots (slotLock);
        for (auto& [placementId, slot] : renderSlots)
        {
            const auto* placement = editModel.findPlacement (placementId);
            if (placement == nullptr)
                continue;

            // The position is in samples. Standalone it comes from the cursor: 2.5 s at 44100 Hz
            // gives 110250. In a host it is the write position less what still waits in the FIFO:
            // 48000 written with 1024 waiting gives 46976, so the waiting samples are rendered
            // again in the new state.
            const int position = standalone ? (int) std::lround ((double) cursorPosition.load() * sampleRate)
                                            : slot->writePos - slot->outputFifo.getFill();
            seekClipPlayer (*slot, *placement, position, sampleRate, true, true, false);
        }
    }

    // Sends no notification, so the button does not report this change back as a new click.
    controlBar.bypassButton.setToggleState (state, juce::dontSendNotification);

    // The locks taken above are released by now, before the other documents take their own.
    if (! standalone && bypassSettings.applyToAllTracks && propagate)
        setBypassForOthers (state);

    if (isPreviewPlaying() && rangePreviewRunning)
    {
        trackPanel.previewFromPosition (-1.0f, true);
        // The running preview fades over to the new state where it is.
        if (previewRestart)
        {
            // Set before the switch is requested, so that the request finds the new mode.
            previewRangeMode = state ? 1 : 0;
            previewRendering.requestSwitchUnprocessed();
        }
    }
}

void MainComponent::setBypassForOthers (bool state)
{
    if (auto* manager = MainComponentManager::getInstance())
        manager->forEachDocumentExcept (this, [state] (DocumentCore& other)
                                        {
                                            // Passing false ends the round here: with the option
                                            // on in two documents, each would otherwise keep
                                            // calling the other without end.
                                            if (auto* document = dynamic_cast<MainComponent*> (&other))
                                                document->setBypassState (state, false);
                                        });
}

void MainComponent::setBypassOverlayTransparency (double percent, bool storeIt)
{
    const auto limited = juce::jlimit (cb::transparencyMinimum, cb::transparencyMaximum, percent);
    bypassSettings.overlayTransparency = limited;
    trackPanel.repaint();
    // What is stored is the limited value, not the percent passed in; without storeIt the change
    // is only shown.
    if (storeIt)
        store (settings, cb::bypassOverlayTransparencyKey, limited);
}

void MainComponent::setBypassPitchOverlay (int mode)
{
    bypassSettings.pitchModesOverlay = mode;
    trackPanel.repaint();
    store (settings, cb::bypassPitchModesOverlayKey, mode);
}

void MainComponent::setBypassTimingOverlay (int mode)
{
    bypassSettings.timingModeOverlay = mode;
    trackPanel.repaint();
    store (settings, cb::bypassTimingModeOverlayKey, mode);
}

void MainComponent::bypassMenuItemChosen (int itemId)
{
    auto& bypass = bypassSettings;

    if (itemId == cb::applyToAllItem)
    {
        // The exchange flips the option and returns its old value. Switching it on brings the
        // other documents to this one's state at once; switching it off leaves them as they are.
        const bool wasOn = std::exchange (bypass.applyToAllTracks, ! bypass.applyToAllTracks);
        if (! wasOn && ! standalone)
            setBypassForOthers (bypass.bypassed);
        store (settings, cb::bypassAllTracksKey, bypass.applyToAllTracks);
    }
    else if (itemId >= cb::pitchOverlayNotesItem && itemId <= cb::pitchOverlayBothItem)
    {
        // The mode is the item's distance from the base, so the item ids must stay consecutive and
        // in the order of the modes.
        setBypassPitchOverlay (itemId - cb::pitchOverlayItemBase);
    }
    else if (itemId == cb::hideActualPitchTrackItem)
    {
        bypass.hideActualPitchTrack = ! bypass.hideActualPitchTrack;
        trackPanel.repaint();
        store (settings, cb::bypassPitchModesHideActualPitchTrackKey, bypass.hideActualPitchTrack);
    }
    else if (itemId == cb::timingOverlayNotesItem || itemId == cb::timingOverlayMarkersItem)
    {
        setBypassTimingOverlay (itemId - cb::timingOverlayItemBase);
    }
    else if (itemId == cb::hideActualTimingMarkersItem)
    {
        bypass.hideActualTimingMarkers = ! bypass.hideActualTimingMarkers;
        trackPanel.repaint();
        store (settings, cb::bypassTimingModeHideActualTimingMarkersKey, bypass.hideActualTimingMarkers);
    }

    // Reached for an id that matches no branch too.
    triggerAsyncRefresh();
}

} // namespace kaloret
