#pragma once

#include "look/PreviewAutoCycleButtonLookAndFeel.h"
#include "look/buttons/PreviewAutoCycleButton.h"
#include "panels/PreviewAutoCycleImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kaloret
{

class MainComponent;
class SideBar;

//==============================================================================
/** The popup below the side bar's "Set Preview-Sound / Auto-Cycle" button: how far the
    preview sound of a click, the auto cycle and the sound while editing reach around a note,
    one column of five ranges each (the note, the note with either margin of the two range
    boxes, the beat, the bar), and whether editing plays at all.

    Each click stores its choice in the side bar and the settings file at once. While open it
    is a child of the side bar and a mouse listener of the desktop: a press elsewhere in any
    document closes it, a press outside every document (a range box's list) does not.
*/
class PreviewAutoCycleChooser : public juce::Component
{
public:
    /** The popup of a side bar and its document (neither owned), 200 x 115 until shown. */
    PreviewAutoCycleChooser (SideBar& sideBar, MainComponent& document);

    /** Leaves the desktop's mouse listeners, in case it goes while open. */
    ~PreviewAutoCycleChooser() override;

    /** Opens below the button (a child of the side bar), as wide as it, moved up when it
        would end less than 20 px above the document's bottom. */
    void showBelow (juce::Component& button);

    /** Shows the side bar's values; a stored row outside 0 .. 4 leaves its column. */
    void refresh();

    /** The side bar's values changed: an open popup shows them, unless the change is its own. */
    void sideBarValuesChanged();

    /** Enables the columns this document can use and gives the others their reasons. */
    void updateAvailability();

    /** "Editing Sound" or a column-3 option was clicked. */
    void editingOptionsChanged();

    /** Hides the popup, leaves the desktop's listeners and tells the side bar. */
    void close();

    /** The host that cannot preview ("GarageBand", "Logic Pro without ARA"); empty otherwise. */
    juce::String getUnsupportedHostText() const;

    /** Auto-cycle needs the standalone program or a host track. */
    bool isAutoCycleAvailable() const;

    /** The row of the first option on in a column; -1 when none is. */
    static int findSelectedOption (const std::array<PreviewAutoCycleButton, 5>& column);

    /** The range items: 1 to 5 notes, a separator, then 0.25, 0.5, 1, 2 and 3 seconds. */
    static void fillRangeComboBox (juce::ComboBox& box);

    /** The headphones symbol with its top left at (x, y), in the current colour. */
    static void drawHeadphonesIcon (juce::Graphics& g, float x, float y);

    /** A press anywhere while open. */
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** Escape closes. */
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    //==============================================================================
    /** The side bar holding the values, and its document. */
    SideBar& sideBar;
    MainComponent& document;

    /** The look of the toggles and range boxes; outlives them. */
    PreviewAutoCycleButtonLookAndFeel look;
    /** The tooltip carriers of the three column symbols. */
    std::array<PreviewAutoCycleImageComponent, 3> pictures;
    /** "Editing Sound": whether editing plays at all. */
    juce::ToggleButton editingSoundToggle;
    /** "Arial" 12.5 of the row labels. */
    juce::Font font;
    /** "Notes", "Notes", "Notes", "Beats", "Bars". */
    std::array<juce::Label, 5> rowLabels;
    /** The three columns: preview sound, auto cycle, sound while editing. */
    std::array<std::array<PreviewAutoCycleButton, 5>, 3> options;
    /** The margins of rows 1 and 2: range codes 1 to 5 notes, -1 to -5 seconds. */
    juce::ComboBox firstRangeBox, secondRangeBox;
    /** The option under the pointer, or null. */
    PreviewAutoCycleButton* hoveredButton = nullptr;

private:
    void columnClicked (int column);
    void storeValue (const char* key, const juce::var& value);
    void publish();

    /** Set while the popup hands its own change to the side bar. */
    bool applyingChange = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreviewAutoCycleChooser)
};

} // namespace kaloret
