/*
 * Runs the floating bar's two pairs of radio toggles and its confirm and discard buttons. Clicks
 * on the drawing controls end in a hook or in storeDrawingTool, while the timing toggles only hold
 * a state that others read. updateButtons derives visibility and enablement afresh from the
 * canvas's edit mode and the pending strokes, so it has to be called after either of them changes.
 */
#include "panels/EditControlBar.h"

#include "look/BrightnessManager.h"
#include "panels/ControlBarConstants.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace cb = controlbarconstants;

EditControlBar::EditControlBar (TrackPanel& canvas)
    : trackPanel (canvas)
{
    confirm.setTooltip (cb::confirmTooltip);
    discard.setTooltip (cb::discardTooltip);
    sineTool.setTooltip (cb::sineToolTooltip);
    penTool.setTooltip (cb::penToolTooltip);

    for (auto* toggle : { static_cast<juce::Button*> (&timingLeft), static_cast<juce::Button*> (&timingRight) })
    {
        toggle->setClickingTogglesState (true);
        toggle->setRadioGroupId (cb::timingRadioGroup);
    }
    // Both tools share one handler, which reads the pen's state instead of asking which button was
    // clicked.
    for (auto* toggle : { static_cast<juce::Button*> (&sineTool), static_cast<juce::Button*> (&penTool) })
    {
        toggle->setClickingTogglesState (true);
        toggle->setRadioGroupId (cb::toolRadioGroup);
        toggle->onClick = [this] { storeDrawingTool(); };
    }
    // Silent on purpose: a notification from the sine tool would run storeDrawingTool here and
    // overwrite the stored tool before it could be applied.
    timingLeft.setToggleState (true, juce::dontSendNotification);
    sineTool.setToggleState (true, juce::dontSendNotification);

    // The hooks are looked up at click time, because they are still empty while the constructor
    // runs.
    confirm.onClick = [this] { if (hooks.commitPendingDrawing) hooks.commitPendingDrawing(); };
    discard.onClick = [this] { if (hooks.refreshEditState) hooks.refreshEditState(); };

    // The children start hidden, and updateButtons picks the ones to show.
    for (auto* child : std::initializer_list<juce::Component*> { &confirm, &discard, &timingLeft, &timingRight, &sineTool, &penTool })
        addChildComponent (child);

    setVisible (false);
}

EditControlBar::~EditControlBar() = default;

void EditControlBar::updateButtons()
{
    const bool timing = trackPanel.editMode == cb::timingMode;
    for (auto* drawing : std::initializer_list<juce::Component*> { &confirm, &discard, &sineTool, &penTool })
        drawing->setVisible (! timing);
    timingLeft.setVisible (timing);
    timingRight.setVisible (timing);

    const bool pending = hooks.hasPendingStrokes != nullptr && hooks.hasPendingStrokes();
    confirm.setEnabled (pending);
    discard.setEnabled (pending);
}

void EditControlBar::storeDrawingTool()
{
    // The strokes are dropped before updateButtons asks for pending ones, so confirm and discard
    // show the state after the switch.
    if (penTool.getToggleState() && hooks.refreshEditState)
        hooks.refreshEditState();

    // Without a settings file the choice lives only in the toggles.
    if (auto* settings = trackPanel.settings)
        settings->setValue (cb::freeDrawEditModeKey, penTool.getToggleState() ? cb::penTool : cb::sineTool);

    updateButtons();
}

void EditControlBar::applyStoredDrawingTool (int tool)
{
    auto& toggle = tool == cb::penTool ? static_cast<juce::Button&> (penTool) : static_cast<juce::Button&> (sineTool);
    // The notification leads to storeDrawingTool, but only if the toggle changes; applying the
    // tool that is already on does nothing.
    toggle.setToggleState (true, juce::sendNotification);
}

void EditControlBar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (BrightnessManager::adjust (juce::Colour (cb::floatingBarColour)));
    g.fillRoundedRectangle (bounds, cb::floatingBarCorner);

    g.setColour (BrightnessManager::adjust (juce::Colour (cb::floatingBarOutlineColour)));
    // The half-pixel inset keeps the one-pixel line inside the bar: at width 200 its centre runs
    // from 0.5 to 199.5 and its ink from 0 to 200. The lower limit of 0 covers a bar that has no
    // size yet.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f), juce::jmax (bounds.getHeight() - 1.0f, 0.0f),
                            cb::floatingBarCorner, 1.0f);
}

void EditControlBar::resized()
{
    timingLeft.setBounds (cb::timingLeftX, cb::timingToggleY, cb::timingToggleWidth, cb::timingToggleHeight);
    timingRight.setBounds (cb::timingRightX, cb::timingToggleY, cb::timingToggleWidth, cb::timingToggleHeight);
    sineTool.setBounds (cb::sineToolX, cb::toolY, cb::toolWidth, cb::toolHeight);
    penTool.setBounds (cb::penToolX, cb::toolY, cb::toolWidth, cb::toolHeight);
    discard.setBounds (cb::discardX, cb::editButtonY, cb::editButtonSize, cb::editButtonSize);
    confirm.setBounds (cb::confirmX, cb::editButtonY, cb::editButtonSize, cb::editButtonSize);
}

} // namespace kaloret
