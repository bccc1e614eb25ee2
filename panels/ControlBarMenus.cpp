/*
 * Builds, shows and handles the options popups of the pitch-track view and bypass buttons. Each
 * show method makes a fresh menu, so the ticks match the state at that moment, opens it
 * asynchronously and returns; the chosen id reaches the matching handler later. The line-mode
 * handler updates the button and track panel itself, while the bypass handler leaves the choice to
 * the document. The transparency slider sits inside the bypass menu but reports through a hook,
 * not through a menu result.
 */
#include "panels/ControlBar.h"

#include "panels/ControlBarConstants.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace cb = controlbarconstants;

//==============================================================================
juce::PopupMenu ControlBar::buildLineModeMenu() const
{
    juce::PopupMenu menu;
    // Both ticks come from one flag and its negation, so exactly one is set.
    menu.addItem (cb::colourRelativeToNoteItem, cb::colourRelativeToNoteText, true, trackPanel.colourRelativeToNote);
    menu.addItem (cb::colourRelativeToPitchItem, cb::colourRelativeToPitchText, true, ! trackPanel.colourRelativeToNote);
    return menu;
}

void ControlBar::handleLineModeResult (int result)
{
    // 0 means the menu closed without a choice, and the view stays as it is. The button changes
    // silently, so the track panel is told directly below.
    if (result != 0)
        // Its radio group turns the note view off.
        lineViewButton.setToggleState (true, juce::dontSendNotification);

    // The button is already on here, so the first argument is true; item 1 then passes true for
    // colour relative to note, item 2 false.
    if (result == cb::colourRelativeToNoteItem || result == cb::colourRelativeToPitchItem)
        trackPanel.setDisplayOption (lineViewButton.getToggleState(), result == cb::colourRelativeToNoteItem);

    document.triggerAsyncRefresh();
}

void ControlBar::showLineModeMenu()
{
    auto menu = buildLineModeMenu();
    menu.setLookAndFeel (&menuLookAndFeel);
    // The bar may be deleted while the menu is open; the safe pointer then yields null and the
    // result is dropped.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&lineViewButton),
                        [safe = juce::Component::SafePointer<ControlBar> (this)] (int result)
                        {
                            if (auto* bar = safe.getComponent())
                                bar->handleLineModeResult (result);
                        });
}

//==============================================================================
juce::PopupMenu ControlBar::buildBypassOptionsMenu()
{
    const auto& bypass = document.bypassSettings;
    juce::PopupMenu menu;

    if (isPlugin)
    {
        menu.addItem (cb::applyToAllItem, cb::applyToAllText, true, bypass.applyToAllTracks);
        menu.addSeparator();
    }

    juce::PopupMenu pitchOverlay;
    // The overlay ticks exclude each other; a value outside 1 to 3 ticks none.
    pitchOverlay.addItem (cb::pitchOverlayNotesItem, cb::pitchOverlayNotesText, true, bypass.pitchModesOverlay == 1);
    pitchOverlay.addItem (cb::pitchOverlayPitchTrackItem, cb::pitchOverlayPitchTrackText, true, bypass.pitchModesOverlay == 2);
    pitchOverlay.addItem (cb::pitchOverlayBothItem, cb::pitchOverlayBothText, true, bypass.pitchModesOverlay == 3);
    pitchOverlay.addSeparator();
    pitchOverlay.addItem (cb::hideActualPitchTrackItem, cb::hideActualPitchTrackText, true, bypass.hideActualPitchTrack);
    // The submenu is passed by value, so it has to be complete by now.
    menu.addSubMenu (cb::pitchOverlayMenuText, pitchOverlay);

    juce::PopupMenu timingOverlay;
    timingOverlay.addItem (cb::timingOverlayNotesItem, cb::timingOverlayNotesText, true, bypass.timingModeOverlay == 1);
    timingOverlay.addItem (cb::timingOverlayMarkersItem, cb::timingOverlayMarkersText, true, bypass.timingModeOverlay == 2);
    timingOverlay.addSeparator();
    timingOverlay.addItem (cb::hideActualTimingMarkersItem, cb::hideActualTimingMarkersText, true, bypass.hideActualTimingMarkers);
    menu.addSubMenu (cb::timingOverlayMenuText, timingOverlay);

    menu.addSeparator();
    // Set quietly, so that opening the menu does not count as a change by the user.
    transparencySlider.setValue (bypass.overlayTransparency, juce::dontSendNotification);
    // The menu refers to this member without owning it. The false keeps a click on the item from
    // choosing it and closing the menu.
    menu.addCustomItem (cb::transparencyItem, transparencyItem, cb::transparencyItemWidth, cb::transparencyItemHeight,
                        false, nullptr, {});
    return menu;
}

void ControlBar::handleBypassOptionsResult (int result)
{
    // Passed on unfiltered, including 0 for a dismissed menu.
    document.bypassMenuItemChosen (result);
}

void ControlBar::showBypassOptionsMenu()
{
    auto menu = buildBypassOptionsMenu();
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&bypassButton),
                        [safe = juce::Component::SafePointer<ControlBar> (this)] (int result)
                        {
                            if (auto* bar = safe.getComponent())
                                bar->handleBypassOptionsResult (result);
                        });
}

void ControlBar::transparencyChanged()
{
    // Calling an empty std::function would throw. The true asks for the percentage to be stored as
    // well.
    if (hooks.setOverlayTransparency)
        hooks.setOverlayTransparency (transparencySlider.getValue(), true);
}

} // namespace kaloret
