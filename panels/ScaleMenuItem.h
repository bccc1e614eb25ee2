#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class SideBar;

/** One item of the side bar's key or scale popup: hovering it previews that key (with the
    current scale) or that scale (with the current key) on the editor canvas.

    The framework's highlight is not observable when it changes, so the owning ScaleComboBox
    follows it (followHighlight) while its popup is open; mouse and keyboard moves both
    change it. The side bar is held by a safe pointer: a popup that outlives its document
    previews nothing.
*/
class ScaleMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    /** An item with its box id and text; isKey tells the key box's items from the scale box's. */
    ScaleMenuItem (SideBar* owner, int itemId, const juce::String& text, bool isKey);

    /** The size of a normal menu item with this text, at the standard item height of 18. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** Draws the item as an active menu item, highlighted as the framework says and ticked
        while it is the box's current item. */
    void paint (juce::Graphics& g) override;

    /** Compares the framework's highlight with the last one seen and previews when it came
        on; true when it changed. Leaving is left to the box, which sees all items. */
    bool followHighlight();

    /** Forgets the highlight seen, so that the next popup starts from none. */
    void resetHighlight();

    /** The highlight last seen by followHighlight. */
    bool wasHighlighted() const noexcept    { return seenHighlight; }

    /** Previews this item's key or scale; the item "-" restores. */
    void preview();

    /** Shows the side bar's own key and scale on the canvas again. */
    void restore();

    /** Marks the item as the box's selected one (drawn ticked). */
    void setCurrent (bool shouldBeCurrent);
    bool isCurrent() const noexcept         { return current; }

    int getItemId() const noexcept          { return itemId; }
    const juce::String& getText() const noexcept { return text; }
    bool isKeyItem() const noexcept         { return isKey; }

    /** The standard height of a menu item. */
    static constexpr int standardItemHeight = 18;

private:
    juce::Component::SafePointer<SideBar> owner;
    const int itemId;
    const juce::String text;
    const bool isKey;
    bool current = false, seenHighlight = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleMenuItem)
};

} // namespace kaloret
