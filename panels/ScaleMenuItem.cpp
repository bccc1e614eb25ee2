/*
 * Turns highlight changes of a popup item into preview calls on the side bar. The box polls
 * followHighlight(), which compares the framework's flag with the one last seen and previews when
 * it has come on; restoring after a leave is a separate call by the box. With a null owner,
 * previewing and restoring do nothing.
 */
#include "panels/ScaleMenuItem.h"

#include "panels/SideBar.h"

namespace kaloret
{

ScaleMenuItem::ScaleMenuItem (SideBar* ownerToUse, int id, const juce::String& itemText, bool keyItem)
    : juce::PopupMenu::CustomComponent (true), owner (ownerToUse), itemId (id), text (itemText), isKey (keyItem)
{
}

void ScaleMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSize (text, false, standardItemHeight, idealWidth, idealHeight);
}

void ScaleMenuItem::paint (juce::Graphics& g)
{
    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, true, isItemHighlighted(), current, false, text,
                                        {}, nullptr, nullptr);
}

bool ScaleMenuItem::followHighlight()
{
    const bool highlighted = isItemHighlighted();
    if (highlighted == seenHighlight)
        return false;

    seenHighlight = highlighted;
    if (highlighted)
        preview();
    return true;
}

void ScaleMenuItem::restore()
{
    if (owner != nullptr)
        owner->restoreScalePreview();
}

void ScaleMenuItem::resetHighlight()
{
    // Clearing both flags together keeps the next followHighlight() from reporting a change by
    // itself.
    seenHighlight = false;
    setHighlighted (false);
}

// Key item 5 calls previewScale (3, -2); scale item 5 calls previewScale (-2, 3).
void ScaleMenuItem::preview()
{
    if (owner == nullptr)
        return;

    // -2 stands for the other box's current choice; "-" (id 1) gives -1, which restores.
    owner->previewScale (isKey ? itemId - 2 : -2, isKey ? -2 : itemId - 2);
}

void ScaleMenuItem::setCurrent (bool shouldBeCurrent)
{
    current = shouldBeCurrent;
    repaint();
}

} // namespace kaloret
