/*
 * Runs the popup and keeps the hover preview in step with it. showPopup() readies the items, opens
 * the menu and starts the timer; each tick runs followHighlights() until popupFinished() stops it,
 * undoes a preview still shown and applies the choice. The items list and the menu refer to the
 * same item objects, so the highlight polled here is the one on screen.
 */
#include "panels/ScaleComboBox.h"

namespace kaloret
{

ScaleComboBox::ScaleComboBox() = default;

ScaleComboBox::~ScaleComboBox()
{
    stopTimer();
}

void ScaleComboBox::addScaleItem (SideBar* owner, int itemId, const juce::String& text, bool isKey)
{
    auto item = std::make_unique<ScaleMenuItem> (owner, itemId, text, isKey);
    // Takes its reference before the move below empties the pointer; the menu then shares
    // ownership by reference count.
    items.emplace_back (item.get());
    getRootMenu()->addCustomItem (itemId, std::move (item), nullptr, text);
}

void ScaleComboBox::clearScaleItems (juce::NotificationType notification)
{
    stopTimer();
    items.clear();
    clear (notification);
}

ScaleMenuItem* ScaleComboBox::findScaleItem (int itemId) const
{
    for (const auto& item : items)
        if (item->getItemId() == itemId)
            return item.get();
    return nullptr;
}

void ScaleComboBox::showPopup()
{
    const int selectedId = getSelectedId();
    for (const auto& item : items)
    {
        item->setCurrent (item->getItemId() == selectedId);
        item->resetHighlight();
    }

    if (getNumItems() == 0)
    {
        juce::ComboBox::showPopup();
        return;
    }

    // The box's own text label is its only label child; the look places the popup by it.
    juce::Label* label = nullptr;
    for (auto* child : getChildren())
        if (auto* childLabel = dynamic_cast<juce::Label*> (child))
            label = childLabel;
    if (label == nullptr)
    {
        juce::ComboBox::showPopup();
        return;
    }

    auto& lookAndFeel = getLookAndFeel();
    // The copy refers to the same custom items, so polling them still works.
    auto menu = *getRootMenu();
    menu.setLookAndFeel (&lookAndFeel);
    menu.showMenuAsync (lookAndFeel.getOptionsForComboBoxPopupMenu (*this, *label),
                        [box = juce::Component::SafePointer<ScaleComboBox> (this)] (int result)
                        {
                            // The box may be deleted while the menu is open; the pointer is then
                            // null.
                            if (box != nullptr)
                                box->popupFinished (result);
                        });
    startTimer (highlightFollowIntervalMs);
}

void ScaleComboBox::popupFinished (int result)
{
    stopTimer();
    hidePopup();
    repaint();

    // A closed popup highlights nothing: undo the preview before the choice is applied.
    bool previewing = false;
    for (const auto& item : items)
    {
        previewing = previewing || item->wasHighlighted();
        item->resetHighlight();
    }
    // Restoring acts on the side bar, so the first item serves; a true flag means there is one.
    if (previewing)
        items.front()->restore();

    // Notifying asynchronously lets onPopupResult run before listeners hear of the selection.
    if (result != 0)
        setSelectedId (result, juce::sendNotificationAsync);

    if (onPopupResult)
        onPopupResult (result);
}

void ScaleComboBox::followHighlights()
{
    ScaleMenuItem* entered = nullptr;
    bool left = false;
    // Moving from item 3 to item 4 between two ticks gives a leave and an entry in one pass, so
    // only the new preview runs.
    for (const auto& item : items)
    {
        const bool before = item->wasHighlighted();
        if (! item->followHighlight())
            continue;
        if (before)
            left = true;
        else
            entered = item.get();
    }

    // followHighlight has already previewed the entered item; a lone leave restores.
    if (entered == nullptr && left)
        items.front()->restore();
}

} // namespace kaloret
