#pragma once

#include "look/ToolTipLookAndFeel.h"
#include "platform/WrapperKind.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** The program's tooltip window, one per editor window. Tips show after the mouse rests
    1200 ms, and only while the current document's "Show Tooltips" option is on; components
    whose ID contains "alwaysToolTip" show theirs in any case. No tip shows while another
    program's window is in front or a mouse button is held.
*/
class ToolTip  : public juce::TooltipWindow
{
public:
    /** The tooltip window of the parent's components, following the document's option
        (null: only "alwaysToolTip" components show tips). */
    ToolTip (juce::Component* parent, MainComponent* document);
    ~ToolTip() override;

    /** The document whose option governs the tips; null for none. */
    void setDocument (MainComponent* document);
    MainComponent* getDocument() const noexcept;

    /** While set, no tip shows (an editor window without the keyboard focus). */
    void setDisabled (bool shouldBeDisabled) noexcept   { disabled = shouldBeDisabled; }
    bool isDisabled() const noexcept                    { return disabled; }

    /** The AAX editor's step of the document registry's tick, given where the mouse is on
        screen (juce::Desktop::getMousePosition): while the editor shows, its tips may show
        only while the mouse is over it (its children lie within it); elsewhere the window is
        disabled and a tip that shows hides at once. Nothing under another wrapper or while
        the editor does not show. */
    void followEditorMouse (juce::Component& editor, WrapperKind wrapper, juce::Point<int> mouseOnScreen);

    /** The tip for a component, or empty when none may show. */
    juce::String getTipFor (juce::Component& component) override;

protected:
    /** True while a window of this program is the system's foreground window. */
    virtual bool isProgramInFront (juce::Component& component) const;

private:
    ToolTipLookAndFeel look;
    bool disabled = false;
    juce::Component::SafePointer<MainComponent> document;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolTip)
};

} // namespace kaloret
