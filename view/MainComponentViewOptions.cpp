// The view options the settings file keeps, the view one document hands to the next one
// shown in the same editor, and the scroll to a clip the host selected.

#include "view/MainComponent.h"

#include "panels/ControlBarConstants.h"
#include "view/ViewConstants.h"

namespace kaloret
{

namespace cb = controlbarconstants;
namespace vc = viewconstants;

// Copies stored options into the live view one key at a time. A key missing from the file leaves
// its option as it is. The options that would trigger a button or a repaint are first compared
// with the current value, so an unchanged setting causes no extra work.
void MainComponent::restoreViewOptions()
{
    if (settings == nullptr)
        return;

    // Needed because the getters answer false or 0 for a missing key, which would overwrite the
    // current option as if the user had stored that value.
    const auto has = [this] (const char* key) { return settings->containsKey (key); };

    // The buttons' own actions show or hide their areas.
    if (has (vc::showSidebarKey))
        if (const bool shown = settings->getBoolValue (vc::showSidebarKey); shown != showSidebar)
            controlBar.sideBarButton.setToggleState (shown, juce::sendNotification);
    if (has (vc::showOverviewKey))
        if (const bool shown = settings->getBoolValue (vc::showOverviewKey); shown != showOverview)
            trackPanel.overviewButton.setToggleState (shown, juce::sendNotificationSync);

    auto& labels = pitchLabelOptions;
    if (has (vc::chromaticPitchLabelsKey))
        if (const int value = settings->getIntValue (vc::chromaticPitchLabelsKey); value != labels.chromatic)
        {
            labels.chromatic = value;
            noteBar.repaint();
        }
    if (has (vc::scalePitchLabelsKey))
        if (const int value = settings->getIntValue (vc::scalePitchLabelsKey); value != labels.scale)
        {
            labels.scale = value;
            noteBar.repaint();
        }
    // The flag is stored before the scale box is refilled and the note bar repainted, so both run
    // with the new spelling. The two number options above need just the repaint.
    if (has (vc::latinPitchLabelsKey))
        if (const bool value = settings->getBoolValue (vc::latinPitchLabelsKey); value != labels.latin)
        {
            labels.latin = value;
            sideBar.fillScaleComboBox();
            noteBar.repaint();
        }
    if (has (vc::cycleAboveTimeRulerKey))
        if (const bool value = settings->getBoolValue (vc::cycleAboveTimeRulerKey); value != cycleAboveTimeRuler)
        {
            cycleAboveTimeRuler = value;
            timeBar.repaint();
        }

    // A reference to the member, so the assignments below take effect at once. The first five
    // values are plain copies without a repaint.
    auto& bypass = bypassSettings;
    if (has (cb::bypassPitchModesOverlayKey))
        bypass.pitchModesOverlay = settings->getIntValue (cb::bypassPitchModesOverlayKey);
    if (has (cb::bypassPitchModesHideActualPitchTrackKey))
        bypass.hideActualPitchTrack = settings->getBoolValue (cb::bypassPitchModesHideActualPitchTrackKey);
    if (has (cb::bypassTimingModeOverlayKey))
        bypass.timingModeOverlay = settings->getIntValue (cb::bypassTimingModeOverlayKey);
    if (has (cb::bypassTimingModeHideActualTimingMarkersKey))
        bypass.hideActualTimingMarkers = settings->getBoolValue (cb::bypassTimingModeHideActualTimingMarkersKey);
    if (has (cb::bypassAllTracksKey))
        bypass.applyToAllTracks = settings->getBoolValue (cb::bypassAllTracksKey);

    // The raw stored value decides whether something changed, while the assigned value is limited
    // to the allowed range. A stored number above the maximum therefore ends up at the maximum.
    // The default of 0.0 plays no part, since the key is known to exist.
    if (has (cb::bypassOverlayTransparencyKey))
        if (const double value = settings->getDoubleValue (cb::bypassOverlayTransparencyKey, 0.0); value != bypass.overlayTransparency)
        {
            bypass.overlayTransparency = juce::jlimit (cb::transparencyMinimum, cb::transparencyMaximum, value);
            repaint();
        }
}

//==============================================================================
ViewOptions MainComponent::getViewOptions() const
{
    // Reads the live controls into a plain value, so the result stays usable after this editor's
    // view has moved on. Where a pair of buttons excludes each other, one button's state describes
    // both.
    ViewOptions view;
    view.panelX = trackPanel.getX();
    view.panelY = trackPanel.getY();
    view.horizontalZoom = trackPanel.horizontalZoomSlider.getValue();
    view.verticalZoom = trackPanel.verticalZoomSlider.getValue();
    view.amplitudeZoom = trackPanel.amplitudeZoomSlider.getValue();
    view.editMode = trackPanel.editMode;
    view.noteView = controlBar.noteViewButton.getToggleState() ? 1 : 0;
    // Set only while the edit mode is 1 and was entered temporarily; a temporary flag in another
    // mode is stored as 0.
    view.temporaryTimingMode = trackPanel.editMode == 1 && trackPanel.temporaryEditMode ? 1 : 0;
    view.colourRelativeToNote = trackPanel.colourRelativeToNote ? 1 : 0;
    view.penTool = trackPanel.editControlBar.penTool.getToggleState();
    view.overviewShown = trackPanel.overviewButton.getToggleState();
    view.rightStretch = trackPanel.editControlBar.timingRight.getToggleState() ? 1 : 0;
    view.bypassed = bypassSettings.bypassed ? 1 : 0;
    view.sideBarShown = controlBar.sideBarButton.getToggleState();
    view.sideBarScroll = sideBarViewport.getViewPositionY();
    view.beatsShown = sideBar.beatsToggle.getToggleState();
    view.scaleShown = sideBar.scaleToggle.getToggleState();
    view.keyId = sideBar.keyBox.getSelectedId();
    view.scaleId = sideBar.scaleBox.getSelectedId();
    return view;
}

// Applies a view taken by getViewOptions. The order matters: zoom comes before position, and the
// buttons that show or hide areas come before the final layout.
void MainComponent::restoreViewState (const ViewOptions& view)
{
    controlBar.closeHistoryPopup (false);

    auto& panel = trackPanel;
    // The sliders are set silently so that their listeners don't rescale the canvas three times;
    // the single applyZoom call below takes over all three values.
    panel.horizontalZoomSlider.setValue (view.horizontalZoom, juce::dontSendNotification);
    panel.verticalZoomSlider.setValue (view.verticalZoom, juce::dontSendNotification);
    panel.amplitudeZoomSlider.setValue (view.amplitudeZoom, juce::dontSendNotification);
    panel.applyZoom (false, false);
    // Set after the zoom because the stored position was measured at that zoom; a position set
    // earlier could be moved again by the rescaling.
    panel.setTopLeftPosition (view.panelX, view.panelY);

    panel.colourRelativeToNote = view.colourRelativeToNote != 0;

    // A radio pair changes by turning on the button the stored value names.
    const auto turnOn = [] (juce::Button& on) { on.setToggleState (true, juce::sendNotification); };
    auto& tools = panel.editControlBar;
    // The cast gives both branches of the conditional the common type juce::Button&. The pairs on
    // the side bar need none, as their two buttons already share a type.
    turnOn (view.rightStretch != 0 ? static_cast<juce::Button&> (tools.timingRight) : tools.timingLeft);
    turnOn (view.penTool ? static_cast<juce::Button&> (tools.penTool) : tools.sineTool);
    turnOn (view.beatsShown ? sideBar.beatsToggle : sideBar.timeToggle);
    turnOn (view.scaleShown ? sideBar.scaleToggle : sideBar.chromaticToggle);

    panel.overviewButton.setToggleState (view.overviewShown, juce::sendNotificationSync);

    // An id of 0 is what a combo box reports with nothing selected, and setting it clears the
    // selection again.
    sideBar.keyBox.setSelectedId (view.keyId, juce::sendNotification);
    sideBar.scaleBox.setSelectedId (view.scaleId, juce::sendNotification);

    controlBar.setEditMode (view.editMode);
    turnOn (view.noteView != 0 ? static_cast<juce::Button&> (controlBar.noteViewButton) : controlBar.lineViewButton);
    controlBar.sideBarButton.setToggleState (view.sideBarShown, juce::sendNotification);

    // Only the vertical scroll is part of the stored view, so the current horizontal one is passed
    // back unchanged.
    sideBarViewport.setViewPosition (sideBarViewport.getViewPositionX(), view.sideBarScroll);
    resized();
}

// The region pointer serves purely as a lookup key and is never dereferenced. An unknown region,
// or a side bar toggle that is off, leaves the scroll alone.
void MainComponent::showRegionClip (const void* region)
{
    const auto found = hostPlacementIds.find (region);
    if (found == hostPlacementIds.end() || ! sideBar.followHostSelectionToggle.getToggleState())
        return;

    // The map can name an id for which the model finds no placement; then nothing moves.
    const auto* placement = editModel.findPlacement (found->second);
    if (placement == nullptr)
        return;

    // Puts the clip's start at the left edge by shifting the canvas the other way: a start of 12.5
    // s at 80 pixels per second gives x = -1000. The vertical position stays.
    trackPanel.setTopLeftPosition (-(int) (placement->start * trackPanel.pixelsPerSecond), trackPanel.getY());
    trackPanel.bringClipToFront (found->second, true);
}

} // namespace kaloret
