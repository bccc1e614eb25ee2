/*
 * Starts a preview of one placement in two steps: a request is recorded and numbered, then a
 * delayed call checks that number and hands the placement's render slot and clip to
 * previewRendering. The same number keeps a late reset from clearing the markers of a newer
 * preview. Modifier key changes are passed on to the canvas and to the momentary states.
 */
#include "view/MainComponent.h"

#include "model/EditModel.h"
#include "view/ViewConstants.h"

namespace kaloret
{

namespace vc = viewconstants;

void MainComponent::schedulePreview (int placementId, int playFrame, int startFrame, int endFrame, bool immediate,
                                     bool loop, bool keepOnMouseUp)
{
    // While a start is waiting, further requests are dropped, not queued, so the first one's
    // frames are the ones played.
    if (previewPending)
        return;

    previewPending = true;
    previewCancelled = false;
    previewPlacement = -1;
    previewKeepOnMouseUp = keepOnMouseUp;
    // If the last number was 5, this start carries 6, and a start still holding 5 returns without
    // touching the newer request's state.
    const auto token = ++previewStartToken;

    // The start may outlive the document and may come after a reset: it checks both.
    auto start = [document = getSafePointer(), token, placementId, playFrame, startFrame, endFrame, loop]
    {
        if (auto* target = document.getComponent())
            target->startScheduledPreview (token, placementId, playFrame, startFrame, endFrame, loop);
    };
    juce::Timer::callAfterDelay (immediate ? 0 : vc::previewStartDelayMs, std::move (start));
}

void MainComponent::startScheduledPreview (std::uint32_t token, int placementId, int playFrame, int startFrame,
                                           int endFrame, bool loop)
{
    if (token != previewStartToken || previewCancelled || ! previewPending)
        return;

    // Cleared before the checks below, so that a start refused by them does not block the next
    // request.
    previewPending = false;
    const auto slot = renderSlots.find (placementId);
    const auto* placement = editModel.findPlacement (placementId);
    // Main playback takes precedence over a preview, and both the slot and the placement must
    // still exist after the delay.
    if (playing.load() != 0 || slot == renderSlots.end() || slot->second == nullptr || placement == nullptr)
        return;

    previewActive = true;
    previewPlacement = placementId;
    const auto* clip = editModel.findNoteModel (placement->clipId);
    if (clip == nullptr)
        return;

    // The control bar's volume joins the main voice's when the control bar comes.
    const float volume = bypassed.load() ? 1.0f : mainVolume.load() / 100.0f;
    previewRendering.prepare (slot->second.get(), placement, clip, playFrame, startFrame, endFrame, volume,
                              mainPitchShift.load(), mainFormantShift.load(), mainPan.load() / 100.0f, sampleRate, loop,
                              bypassed.load(), sibilantDefault.load(), 0);

    // Asked only after prepare, since the range state belongs to a preview that is really playing.
    if (isPreviewPlaying())
    {
        rangePreviewRunning = true;
        previewRangeMode = bypassed.load() ? 1 : 0;
    }
}

void MainComponent::previewStateWasReset()
{
    const auto clearMarkers = [] (TrackPanel& panel)
    {
        panel.previewPlacementId = panel.previewFirstBox = panel.previewLastBox = -1;
    };

    // Component state is changed directly only on the message thread; other callers post the
    // change.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        clearMarkers (trackPanel);
        return;
    }

    // The preview thread ends a preview that ran out; the markers are the message thread's.
    juce::MessageManager::callAsync ([document = getSafePointer(), token = previewStartToken.load(), clearMarkers]
                                     {
                                         // If a newer preview was requested before this runs, the
                                         // numbers differ and its markers stay.
                                         if (auto* target = document.getComponent())
                                             if (target->previewStartToken.load() == token)
                                                 clearMarkers (target->trackPanel);
                                     });
}

void MainComponent::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    trackPanel.setShiftHeld (modifiers.isShiftDown());
    // A momentary command bound to a modifier ends when the modifier is let go.
    endReleasedMomentaryStates (false);
}

} // namespace kaloret
