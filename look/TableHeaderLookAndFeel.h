#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The column header of the transfer-files list: a dark gradient with light column names
    and a small arrow on the sorted column; nothing marks the column under the mouse.
    Owned by the panel, and must outlive the header.
*/
class TableHeaderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TableHeaderLookAndFeel();

    /** The gradient and a one-pixel frame. */
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;

    /** The name, the sort arrow of a sorted column and the column's dark right edge. */
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableHeaderLookAndFeel)
};

} // namespace kaloret
