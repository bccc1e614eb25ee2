/*
 * Turns key presses into the document's commands and ends those that last only while their key is
 * held. A press either stops a running preview or is looked up in the command table, whose row id
 * selects an action in one switch, with the note commands as fallback. The held states set there
 * are cleared on a key-up that finds the command no longer held, or all together when the focus
 * leaves the document. In a plug-in the pointer entering can also take the keyboard focus, which
 * shows a notice that fades out.
 */
#include "view/MainComponent.h"

#include "commands/CommandTableConstants.h"
#include "commands/ShortcutsPanel.h"
#include "look/BrightnessManager.h"
#include "platform/KeyCodes.h"
#include "view/BaseScaleComponent.h"
#include "view/FocusNoticeConstants.h"
#include "view/GuiScaleRegistry.h"
#include "view/MouseHold.h"

#include <cmath>

namespace kaloret
{

using fn = FocusNoticeConstants;

namespace
{
    /** Flips a toggle button as a click would. */
    void flip (juce::Button& button, juce::NotificationType notification = juce::sendNotification)
    {
        button.setToggleState (! button.getToggleState(), notification);
    }

    /** The interface scale in force, in percent; 100 without a registry. Rounded to a
        hundredth so that a float scale reads back as the percent it was set from. */
    double currentScalePercent()
    {
        const auto* registry = GuiScaleRegistry::getInstance();
        const double scale = registry != nullptr ? (double) registry->getScale() : 1.0;
        // A scale of 1.1f widens to about 1.10000002; times 10000 and rounded it is 11000, which
        // gives exactly 110.
        return std::round (scale * 100.0 * 100.0) / 100.0;
    }
}

//==============================================================================
const CommandTable& MainComponent::getCommandTable() const
{
    // The table is a member of the shortcuts panel, so attachPanels must have run before a key or
    // a menu asks for it.
    return shortcutsPanel->commandTable;
}

bool MainComponent::areShortcutsLocalized() const
{
    return shortcutsPanel->getLocalizedToggle().getToggleState();
}

// One sign is enough: a marked edit gesture, the panel's own button flag, or a mouse button held
// over it. Several commands ask this first so that they do not switch mode or cursor in the middle
// of a drag.
bool MainComponent::isCanvasGestureRunning() const
{
    return trackPanel.editGestureActive || trackPanel.buttonDown || isMouseButtonHeldOver (trackPanel);
}

// Returning true uses the key up; false lets JUCE offer it to the parent components.
bool MainComponent::keyPressed (const juce::KeyPress& key)
{
    const auto pressed = ShortcutKey::fromKeyPress (key);

    // Space always ends a note preview, whatever it is bound to.
    if (previewActive.load() && pressed.keyCode == KeyCodes::spaceKey)
    {
        resetPreviewState (true, true);
        return true;
    }

    // The table skips the rows that share their key (the correction panels' Return and
    // Escape) and the rows that do not exist here.
    const auto* row = getCommandTable().findCommandForKey (pressed);
    // A row with a negative id is treated like no match, and the key travels on.
    if (row == nullptr || row->id < 0)
        return false;

    return runTableCommand (row->id);
}

// The result says whether the key is used up, not whether something happened: a hook that is not
// set, or a repeat of a held key, can still give true. False lets the key go on, as for the note
// commands while bypassed.
bool MainComponent::runTableCommand (int id)
{
    // Either source of bypass is enough to block the commands that test it.
    const bool isBypassed = bypassed.load() || bypassSettings.bypassed;
    const auto sideBarCommand = [this] (int command)
    {
        if (sideBarHooks.runTableCommand != nullptr)
            sideBarHooks.runTableCommand (command);
        return true;
    };

    switch (id)
    {
        // In a plug-in this is false without calling togglePlayback, so the key is not used up
        // here.
        case 1000: return standalone && togglePlayback();
        case 1010: return stopHostPlayback();

        case 1020:
            if (isBypassed)
                return false;
            // Stays on until endReleasedMomentaryStates finds the key up or the focus leaves the
            // document.
            trackPanel.setPreviewKeyDown (true);
            return true;

        case 1030:
            if (isBypassed)
                return false;
            trackPanel.setHighlightFromAutoCycle();
            return true;

        case 1040: trackPanel.autoZoomVertically(); return true;

        case 1050:
            if (controlBar.cycleButton.isVisible())
                flip (controlBar.cycleButton);
            return true;

        case 1051:
            // In the other modes the key does nothing, and goes nowhere else either.
            trackPanel.toggleAutoCorrectionPanel();
            return true;

        case 1060:
            if (isCanvasGestureRunning())
                return false;
            if (controlBar.historyButton.getToggleState())
                controlBar.closeHistoryPopup (false);
            else
                controlBar.historyButtonClicked();
            return true;

        case 1070:
            if (isBypassed)
                return false;
            // Key repeats find temporaryNotesMode already set and change nothing. When the notes
            // mode button is already on, the flag stays clear, so letting go of the key does not
            // leave a mode that was chosen lastingly.
            if (! isCanvasGestureRunning() && ! controlBar.temporaryNotesMode
                && ! controlBar.notesPlusMinusButton.getToggleState())
            {
                controlBar.temporaryNotesMode = true;
                controlBar.setEditMode (4);
            }
            return true;

        case 1080:
            if (isCanvasGestureRunning())
                return false;
            if (sideBarHooks.togglePreviewEditingSound != nullptr)
                sideBarHooks.togglePreviewEditingSound();
            return true;

        case 1100: trackPanel.setMidiNotesToFront (true); return true;
        case 1110: trackPanel.setReferenceToFront (true); return true;

        case 1120:
        case 1121:
            // At once, so that the zoom fits the new view and its move does not undo the scroll.
            trackViewport.getHorizontalScrollBar().moveScrollbarInSteps (id == 1120 ? -1 : 1, juce::sendNotificationSync);
            if (trackPanel.verticalAutoZoomButton.getToggleState())
                trackPanel.autoZoomVertically();
            return true;

        case 1130:
        case 1131:
            // No zoom depends on this move, so the scroll bar's default notification is enough,
            // unlike the horizontal case.
            trackViewport.getVerticalScrollBar().moveScrollbarInSteps (id == 1130 ? -3 : 3);
            return true;

        case 1132:
            // The flag makes repeats of the held key do nothing, so the hover and the cursor are
            // set only once per press.
            if (! trackPanel.viewDragKeyHeld && ! isCanvasGestureRunning())
            {
                trackPanel.viewDragKeyHeld = true;
                trackPanel.temporaryNoteActive = false;
                trackPanel.clearHover();
                trackPanel.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            }
            return true;

        case 1200: flip (shortcutsPanel->getQuickHelpToggle()); return true;

        case 1210: flip (trackPanel.overviewButton); return true;
        case 1220: flip (controlBar.sideBarButton); return true;

        case 1230: trackPanel.startZoomAnimation (true, true, false); return true;
        case 1240: trackPanel.startZoomAnimation (false, true, false); return true;
        case 1250: trackPanel.startZoomAnimation (true, false, true); return true;
        case 1260: trackPanel.startZoomAnimation (false, false, true); return true;
        case 1270: trackPanel.startZoomAnimation (true, true, true); return true;
        case 1280: trackPanel.startZoomAnimation (false, true, true); return true;

        // The step is added before the limit is applied: with a maximum of 200, a scale of 198
        // becomes 200 and not 203.
        case 1283: setUIScale (std::min (getMaxUIScale(), currentScalePercent() + 5.0)); return true;
        // Here the limit comes first, so a scale above the present maximum shrinks at once: 180
        // with a maximum of 150 gives 145, not 175.
        case 1284: setUIScale (std::min (getMaxUIScale(), currentScalePercent()) - 5.0); return true;

        case 1085: case 1086: case 1090: case 1281: case 1282: case 1290: case 1300: case 1310: case 1320:
        case 1330: case 1340: case 1350: case 1360: case 1370: case 1380: case 1390: case 1400:
            return sideBarCommand (id);

        case 1600:
            // A mouse button held anywhere over the document blocks the switch, yet the key still
            // counts as used.
            if (! isMouseButtonHeldOver (*this))
                flip (controlBar.bypassButton, juce::sendNotificationSync);
            return true;

        case 1610: case 1620: case 1630:
            // Ids 1610, 1620 and 1630 become overlays 1, 2 and 3.
            if (controlBar.hooks.setPitchModesOverlay != nullptr)
                controlBar.hooks.setPitchModesOverlay ((id - 1600) / 10);
            return true;

        case 1640: case 1650:
            // Ids 1640 and 1650 become 1 and 2.
            if (controlBar.hooks.setTimingModeOverlay != nullptr)
                controlBar.hooks.setTimingModeOverlay ((id - 1630) / 10);
            return true;

        case 1660: case 1670:
            if (controlBar.hooks.setOverlayTransparency != nullptr)
                controlBar.hooks.setOverlayTransparency (bypassSettings.overlayTransparency + (id == 1660 ? 5.0 : -5.0), true);
            return true;

        case 2151:
        case 2152:
            // The mode is switched before the tool is chosen. The casts give both branches of the
            // conditional one common type, as the tools may be of different classes.
            controlBar.setEditMode (2);
            (id == 2151 ? static_cast<juce::Button&> (trackPanel.editControlBar.sineTool)
                        : static_cast<juce::Button&> (trackPanel.editControlBar.penTool))
                .setToggleState (true, juce::sendNotification);
            return true;

        case 2153: trackPanel.applyPendingDrawing(); return true;
        case 2154: trackPanel.refreshEditState(); return true;

        default: break;
    }

    // The note commands of the note context menu, for the hovered note when none is selected.
    const auto noteCommand = noteCommandIds.find (id);
    // Reached only by ids that the switch did not handle, so this bypass test concerns the note
    // commands alone.
    if (noteCommand == noteCommandIds.end() || isBypassed)
        return false;

    trackPanel.applyNoteCommand (noteCommand->second, -1, true);
    return true;
}

//==============================================================================
bool MainComponent::keyStateChanged (bool isKeyDown)
{
    // The key event is only watched here; false leaves it for others to handle.
    endReleasedMomentaryStates (isKeyDown);
    return false;
}

// JUCE does not say which key came up, so each momentary command is compared again with the keys
// now held.
void MainComponent::endReleasedMomentaryStates (bool isKeyDown)
{
    if (isKeyDown)
        return;

    // A command counts as released when its key is up or the modifiers held differ from
    // its key's; one without a key is always released.
    const auto held = [this] (int command)
    {
        const auto* row = getCommandTable().findRow (command);
        return row != nullptr && isShortcutHeld (row->currentKey);
    };

    // During a canvas gesture the return to the former mode waits: temporaryNotesMode stays set
    // until a later key-up or a loss of focus finds the canvas idle.
    if (! held (1070) && ! isCanvasGestureRunning() && controlBar.temporaryNotesMode)
    {
        controlBar.temporaryNotesMode = false;
        controlBar.setEditMode (controlBar.lastEditMode);
    }
    if (! held (1110))
        trackPanel.setReferenceToFront (false);
    if (! held (1100))
        trackPanel.setMidiNotesToFront (false);
    if (! held (1020))
        trackPanel.setPreviewKeyDown (false);
    if (! held (1132) && trackPanel.viewDragKeyHeld)
    {
        trackPanel.viewDragKeyHeld = false;
        // The key flag is cleared even during a gesture, but the hover and the cursor are then
        // left to the gesture that is running.
        if (! isCanvasGestureRunning())
        {
            trackPanel.temporaryNoteActive = false;
            trackPanel.clearHover();
            trackPanel.updateMouseCursor();
        }
    }
}

// Compares a shortcut with the live state of the keyboard. An empty function argument falls back
// to JUCE's realtime state, and a key code of 0 means no key, which is never held.
bool MainComponent::isShortcutHeld (const ShortcutKey& key, const std::function<bool (int)>& keyHeld,
                                    const std::function<int()>& modifiersHeld)
{
    if (key.keyCode == 0)
        return false;

    const int modifiers = modifiersHeld != nullptr ? modifiersHeld()
                                                   : KeyCodes::modifiersFromJuce (juce::ModifierKeys::getCurrentModifiersRealtime());
    // Shift, Ctrl and Alt must match exactly and other bits are ignored: Ctrl+Shift+K does not
    // count as holding Ctrl+K.
    if ((modifiers & (KeyCodes::shiftModifier | KeyCodes::ctrlModifier | KeyCodes::altModifier)) != key.modifiers)
        return false;

    return keyHeld != nullptr ? keyHeld (key.keyCode) : juce::KeyPress::isKeyCurrentlyDown (KeyCodes::toJuce (key.keyCode));
}

// Clears the same states as endReleasedMomentaryStates without asking about keys, because once the
// focus is elsewhere their key-up may not arrive here.
void MainComponent::endAllMomentaryStates()
{
    if (! isCanvasGestureRunning() && controlBar.temporaryNotesMode)
    {
        controlBar.temporaryNotesMode = false;
        controlBar.setEditMode (controlBar.lastEditMode);
    }
    trackPanel.setReferenceToFront (false);
    trackPanel.setMidiNotesToFront (false);
    trackPanel.setPreviewKeyDown (false);
    if (trackPanel.viewDragKeyHeld)
    {
        trackPanel.viewDragKeyHeld = false;
        if (! isCanvasGestureRunning())
        {
            trackPanel.temporaryNoteActive = false;
            trackPanel.clearHover();
            trackPanel.updateMouseCursor();
        }
    }
}

void MainComponent::globalFocusChanged (juce::Component* focusedComponent)
{
    // Focus moving between the document's own children keeps the held states. A null component,
    // when nothing has the focus, is neither case and ends them.
    if (focusedComponent == this || isParentOf (focusedComponent))
        return;

    endAllMomentaryStates();
}

//==============================================================================
void MainComponent::mouseEnter (const juce::MouseEvent&)
{
    if (standalone || sideBarHooks.keyboardFocusOnMouseEnter == nullptr || ! sideBarHooks.keyboardFocusOnMouseEnter())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // With the focus already inside, nothing is taken, so moving the pointer from panel to panel
    // does not restart the notice.
    if (focused == this || isParentOf (focused) || ! isShowing())
        return;

    // Focus in our own window is the user's choice; only the host's is taken.
    if (focused != nullptr && focused->getTopLevelComponent() == getTopLevelComponent())
        return;

    grabKeyboardFocus();
    // The grab can fail, and the notice starts only when the focus really is in the document.
    if (hasKeyboardFocus (true))
    {
        focusGrabTime = juce::Time::getMillisecondCounter();
        focusBoxAlpha = 1.0f;
    }
}

// Moves the fade on; now must come from the same millisecond counter as focusGrabTime. The
// unsigned difference stays right when the counter wraps, and a quarter of fadeMilliseconds after
// the grab the alpha is 0.75.
void MainComponent::updateFocusBox (juce::uint32 now)
{
    if (focusBoxAlpha <= 0.0f)
        return;

    focusBoxAlpha = 1.0f - (float) (now - focusGrabTime) / fn::fadeMilliseconds;
    if (focusBoxAlpha <= 0.0f)
        focusBoxAlpha = -1.0f;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != this && ! isParentOf (focused))
        focusBoxAlpha = -1.0f;

    // Also runs in the call that ends the fade, which wipes the box from the screen; later calls
    // return at the top.
    repaint (controlBar.getBounds());
}

void MainComponent::paintOverChildren (juce::Graphics& g)
{
    if (focusBoxAlpha <= 0.0f)
        return;

    // The box is opaque while the value is above fadeStart. Past that point the value is
    // multiplied by five, so 0.1 is drawn at half opacity.
    const float alpha = focusBoxAlpha > fn::fadeStart ? 1.0f : focusBoxAlpha * 5.0f;
    const int left = getWidth() - fn::rightOffset;
    const juce::Rectangle<float> box ((float) left + 0.5f, fn::boxY, fn::boxWidth, fn::boxHeight);

    g.setColour (BrightnessManager::adjust (juce::Colour (fn::fillColour)).withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (box, fn::cornerRadius);
    g.setColour (BrightnessManager::adjust (juce::Colour (fn::outlineColour)).withMultipliedAlpha (fn::outlineAlpha * alpha));
    g.drawRoundedRectangle (box, fn::cornerRadius, fn::outlineThickness);

    g.setColour (juce::Colour (fn::textColour).withMultipliedAlpha (alpha));
    g.setFont (juce::Font ("Arial", fn::fontHeight, juce::Font::plain));
    g.drawText (fn::text, juce::Rectangle<int> (left, fn::textY, fn::textWidth, fn::textHeight), juce::Justification::centred, true);
}

//==============================================================================
double MainComponent::getMaxUIScale() const
{
    // The container's limit is a factor and is returned as percent: 1.5 gives 150.
    if (const auto* container = findParentComponentOfClass<BaseScaleComponent>())
        return (double) container->getMaximumFitScale() * 100.0;

    return 200.0;
}

} // namespace kaloret
