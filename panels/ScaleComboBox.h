#pragma once

#include "panels/ScaleMenuItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kaloret
{

class SideBar;

/** The side bar's key and scale boxes: a combo box whose popup items are ScaleMenuItems, so
    that hovering an item previews it on the canvas. The box shows the chosen item's text as
    any combo box does.

    While the popup is open a timer follows the items' highlight; leaving one item and
    entering another is one preview, never a restore in between. Message thread only.
*/
class ScaleComboBox : public juce::ComboBox,
                      private juce::Timer
{
public:
    ScaleComboBox();
    ~ScaleComboBox() override;

    /** Appends one item whose hover previews through owner (which may be null). */
    void addScaleItem (SideBar* owner, int itemId, const juce::String& text, bool isKey);

    /** Removes every item (and its preview), as clear with the given notification. */
    void clearScaleItems (juce::NotificationType notification);

    /** Marks the selected item current, unhighlights all and shows the popup asynchronously;
        its result goes to popupFinished. */
    void showPopup() override;

    /** The popup's result: ends the popup state, restores a preview still shown, selects a
        non-zero result with asynchronous notification and tells onPopupResult. */
    void popupFinished (int result);

    /** Follows the items' highlight once: a newly highlighted item previews; when none
        is highlighted any more, the side bar's scale is restored. */
    void followHighlights();

    /** The item with this id, or null. */
    ScaleMenuItem* findScaleItem (int itemId) const;

    /** Told the result of every popup that ends while the box exists (0: dismissed). */
    std::function<void (int result)> onPopupResult;

    /** How often the open popup's highlight is followed, ms. */
    static constexpr int highlightFollowIntervalMs = 20;

private:
    void timerCallback() override   { followHighlights(); }

    std::vector<juce::ReferenceCountedObjectPtr<ScaleMenuItem>> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleComboBox)
};

} // namespace kaloret
