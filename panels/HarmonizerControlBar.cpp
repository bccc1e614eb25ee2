/*
 * Pairs add and subtract as two exclusive toggles, whose state is read through isAddOn, and lets
 * clear and expand act at once. Those two take the row from the track panel's harmonyRow, change
 * it through the panel's edit model and then have the canvas redrawn.
 */
#include "panels/HarmonizerControlBar.h"

#include "look/BrightnessManager.h"
#include "model/EditModel.h"
#include "panels/ControlBarConstants.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace cb = controlbarconstants;

HarmonizerControlBar::HarmonizerControlBar (TrackPanel& canvas)
    : trackPanel (canvas)
{
    subtract.setTooltip (cb::harmonySubtractTooltip);
    add.setTooltip (cb::harmonyAddTooltip);
    clear.setTooltip (cb::harmonyClearTooltip);
    expand.setTooltip (cb::harmonyExpandTooltip);

    for (auto* toggle : { static_cast<juce::Button*> (&subtract), static_cast<juce::Button*> (&add) })
    {
        toggle->setClickingTogglesState (true);
        // In a JUCE radio group, switching one button on switches its siblings off, and a click on
        // the lit one leaves it lit, so a click can't leave both off.
        toggle->setRadioGroupId (cb::harmonyRadioGroup);
    }

    clear.onClick = [this] { clearCurrentRow(); };
    expand.onClick = [this] { expandCurrentRow(); };

    for (auto* child : std::initializer_list<juce::Component*> { &subtract, &add, &clear, &expand })
        addAndMakeVisible (child);

    // Comes after the buttons were added, since a radio group works among the children of one
    // parent.
    add.setToggleState (true, juce::sendNotification);
    setVisible (false);
}

HarmonizerControlBar::~HarmonizerControlBar() = default;

void HarmonizerControlBar::clearCurrentRow()
{
    const int row = trackPanel.harmonyRow;
    // A negative row means that none is current; the model is not touched then.
    if (row < 0)
        return;

    trackPanel.editModel->clearHarmonyRow (row);
    refreshCanvas();
}

void HarmonizerControlBar::expandCurrentRow()
{
    const int row = trackPanel.harmonyRow;
    if (row < 0)
        return;

    trackPanel.editModel->setHarmonyRow (row, true);
    refreshCanvas();
}

void HarmonizerControlBar::refreshCanvas()
{
    trackPanel.repaint();
    // Set before the message goes out, so that listeners find the flag already raised. JUCE
    // delivers the message later, on the message thread.
    trackPanel.viewChanged = true;
    trackPanel.viewChangedBroadcaster.sendChangeMessage();
}

void HarmonizerControlBar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (BrightnessManager::adjust (juce::Colour (cb::harmonyBarColour)));
    g.fillRoundedRectangle (bounds, cb::harmonyBarCorner);
    g.setColour (BrightnessManager::adjust (juce::Colour (cb::harmonyBarOutlineColour)));
    g.drawRoundedRectangle (bounds, cb::harmonyBarCorner, 1.0f);
}

void HarmonizerControlBar::resized()
{
    const int y = cb::harmonyButtonY, size = cb::harmonyButtonSize;
    clear.setBounds (cb::harmonyClearX, y, size, size);
    subtract.setBounds (cb::harmonySubtractX, y, size, size);
    add.setBounds (cb::harmonyAddX, y, size, size);
    expand.setBounds (cb::harmonyExpandX, y, size, size);
}

} // namespace kaloret
