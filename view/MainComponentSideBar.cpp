/*
 * Connects the side bar to the document and lets command numbers operate its controls. wireSideBar
 * puts the bar in its viewport and installs the callbacks; a table command then arrives through
 * sideBarHooks and changes a toggle or slider with a synchronous notification, so the control's
 * listeners react as they do to a click.
 */
#include "view/MainComponent.h"

#include "commands/ShortcutsPanel.h"
#include "view/GuiScaleCalloutBoxCallback.h"

namespace kaloret
{

void MainComponent::wireSideBar()
{
    // The false leaves ownership with this component: the viewport must not delete the side bar.
    sideBarViewport.setViewedComponent (&sideBar, false);
    sideBar.applyEditMode (trackPanel.editMode);
    // The note-name style is known now; the key box takes it.
    sideBar.fillScaleComboBox();

    sideBar.onShowShortcutsPanel = [this] { showShortcutsPanel(); };
    sideBar.onShowTransferFilesPanel = [this] { showTransferFilesPanel(); };
    sideBar.onShowGuiScaleMenu = [] (juce::Component& button) { openGuiScaleControl (button); };
    // The panel is looked up at each call, so the callback can be installed before a panel exists
    // and does nothing until then.
    commandTableRebuild = [this] {
        if (shortcutsPanel != nullptr)
            shortcutsPanel->buildCommandTable();
    };

    // The keys of the side bar's options act as clicks on its controls.
    sideBarHooks.runTableCommand = [this] (int command) { runSideBarTableCommand (command); };
    sideBarHooks.togglePreviewEditingSound = [this] { sideBar.togglePreviewEditingSound(); };
    sideBarHooks.keyboardFocusOnMouseEnter = [this] { return sideBar.mouseEnterFocusToggle.getToggleState(); };
}

void MainComponent::runSideBarTableCommand (int command)
{
    const auto flipToggle = [] (juce::ToggleButton& toggle) {
        // A disabled toggle ignores its key, just as it ignores a click.
        if (toggle.isEnabled())
            toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
    };
    // Switches a pair: with the first on, the second is turned on; otherwise the first is. Nothing
    // is turned off here.
    const auto turnOnTheOther = [] (juce::ToggleButton& first, juce::ToggleButton& second) {
        (first.getToggleState() ? second : first).setToggleState (true, juce::sendNotificationSync);
    };

    switch (command)
    {
        case 1085: flipToggle (sideBar.sibilantsEditingToggle); break;
        case 1086: flipToggle (sideBar.noSibilantsToggle); break;
        case 1090: flipToggle (sideBar.followCursorToggle); break;
        // The slider limits the value to its own range, so a step from 98 with a maximum of 100
        // ends at 100.
        case 1281: sideBar.brightnessSlider.setValue (sideBar.brightnessSlider.getValue() + 5.0, juce::sendNotificationSync); break;
        case 1282: sideBar.brightnessSlider.setValue (sideBar.brightnessSlider.getValue() - 5.0, juce::sendNotificationSync); break;
        case 1290: turnOnTheOther (sideBar.timeToggle, sideBar.beatsToggle); break;
        case 1300: flipToggle (sideBar.snapCycleToggle); break;
        case 1310: turnOnTheOther (sideBar.chromaticToggle, sideBar.scaleToggle); break;
        case 1320: flipToggle (sideBar.showScaleColorsToggle); break;
        case 1330: flipToggle (sideBar.snapToSemitonesToggle); break;
        case 1340: flipToggle (sideBar.showFormantsToggle); break;
        case 1350: flipToggle (sideBar.followHostSelectionToggle); break;
        case 1360: flipToggle (sideBar.followHostZoomToggle); break;
        case 1370: flipToggle (sideBar.showTrackNameToggle); break;
        case 1380: flipToggle (sideBar.showPitchLinesToggle); break;
        case 1390: flipToggle (sideBar.showTooltipsToggle); break;
        case 1400: flipToggle (sideBar.mouseEnterFocusToggle); break;
        // Unlisted numbers are ignored.
        default: break;
    }
}

void MainComponent::rebuildCommandTableWhenBuilt()
{
    // Calls made during construction are skipped, and so is an unset callback, which could not be
    // invoked.
    if (constructionFinished && commandTableRebuild)
        commandTableRebuild();
}

} // namespace kaloret
