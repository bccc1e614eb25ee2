#pragma once

#include "commands/CommandEntry.h"
#include "look/buttons/ShortcutButton.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace kaloret
{

class ShortcutsPanel;

//==============================================================================
/** One row of the shortcuts panel's list: a category header, or a command with its name,
    its key, the quick-help check box and the buttons that change its key. A row shows a
    copy of the table row taken when it was made and never changes; the list makes a new
    one at every refresh.

    Its buttons act through posted calls that name the command by id, because the action
    refreshes the list, which deletes the row whose button is still being clicked.
*/
class ShortcutListBoxComponent  : public juce::Component
{
public:
    ShortcutListBoxComponent (ShortcutsPanel& panel, const CommandEntry& row, bool stripe, bool quickHelpOn,
                              bool inQuickHelp, bool localized);
    ~ShortcutListBoxComponent() override;

    /** Shows the row's comment in a bubble over the panel, pointing at "?". */
    void showHelpBubble();

    const CommandEntry& getRow() const noexcept          { return row; }
    juce::Label& getNameLabel() noexcept                 { return nameLabel; }
    juce::Label& getKeyLabel() noexcept                  { return keyLabel; }
    juce::ToggleButton& getQuickHelpBox() noexcept       { return quickHelpBox; }
    ShortcutButton& getHelpButton() noexcept             { return helpButton; }
    ShortcutButton& getLearnButton() noexcept            { return learnButton; }
    ShortcutButton& getRemoveButton() noexcept           { return removeButton; }
    juce::BubbleMessageComponent& getHelpBubble() noexcept   { return helpBubble; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** Runs the action on the panel after the click has finished, when the panel is still there. */
    void post (std::function<void (ShortcutsPanel&)> action);

    juce::Component::SafePointer<ShortcutsPanel> panel;
    const CommandEntry row;
    const bool stripe;

    juce::Label nameLabel, keyLabel;
    juce::ToggleButton quickHelpBox;
    ShortcutButton helpButton, learnButton, removeButton;
    juce::BubbleMessageComponent helpBubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutListBoxComponent)
};

} // namespace kaloret
