#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** A small button of a shortcut-list row: white text on a light rounded gradient, its
    outline darker on the rows drawn without a stripe. The accent colour marks the "Learn"
    button of the row whose shortcut is being learned.
*/
class ShortcutButton : public juce::TextButton
{
public:
    /** A row button that never takes the keyboard focus; unstripedRow picks the darker
        outline of rows drawn without a stripe. */
    explicit ShortcutButton (bool unstripedRow);

    /** Shows the text in the accent colour (or back in white) and repaints. */
    void setAccent (bool shouldShowAccent);

    /** True while the text shows the accent colour. */
    bool isAccent() const noexcept   { return accent; }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    const bool unstripedRow;
    bool accent = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutButton)
};

} // namespace kaloret
