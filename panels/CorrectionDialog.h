#pragma once

#include "commands/ShortcutKey.h"
#include "look/ColouredSliderLookAndFeel.h"
#include "look/SideBarButtonLookAndFeel.h"
#include "look/SideBarSliderLookAndFeel.h"
#include "look/buttons/LabelButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace kaloret
{

class TrackPanel;

//==============================================================================
/** What the automatic pitch and timing correction dialogs share: the title, the amount
    slider, the filter with its count, the deviation range with its value box, the mask
    toggle, "Reset Filter", "Cancel" and "OK", the keys of commands 1285 and 1286 and the
    painting. Each dialog is a child of its canvas while it shows, and every change of a
    control previews the correction there.
*/
class CorrectionDialog : public juce::Component
{
public:
    /** A hidden dialog of a canvas, titled base until it opens. */
    CorrectionDialog (TrackPanel& trackPanel, const juce::String& baseTitle, int height);
    ~CorrectionDialog() override;

    /** Computes the preview of the current settings and shows its count. */
    virtual void updatePreview() = 0;

    /** "OK": applies the correction as one undo step and closes the dialog. */
    virtual void applyCorrection() = 0;

    /** "Cancel": the committed notes show again, nothing is masked, and the dialog closes. */
    virtual void cancel() = 0;

    /** "Reset Filter": the deviation range goes back to 0 - 100 %, then the preview. */
    virtual void resetFilter();

    /** Sets the deviation range box's text from the range slider. */
    void refreshRangeBox();

    /** Reads text typed into the range box into the range slider (asynchronously notified,
        so that the preview follows); text without digits or "-" changes nothing. */
    void readRangeBoxText (const juce::String& text);

    /** The key in force of command 1285 applies, that of 1286 cancels; other keys pass on. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The background, the filter area and the border, through the brightness rule. */
    void paint (juce::Graphics&) override;

    /** The canvas stops taking mouse input while a dialog shows. */
    void visibilityChanged() override;

    //==============================================================================
    TrackPanel& trackPanel;

    SideBarSliderLookAndFeel sliderLook;
    ColouredSliderLookAndFeel rangeLook;
    SideBarButtonLookAndFeel toggleLook { 1 };

    juce::Label title, filterLabel, deviationLabel;
    juce::Slider amountSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    juce::Slider rangeSlider { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
    juce::Label rangeBox;
    juce::ToggleButton maskToggle;
    LabelButton resetButton { 1 }, cancelButton { 0 }, okButton { 0 };

protected:
    /** The settings file of the canvas, or null. */
    juce::PropertiesFile* getSettings() const;

    /** Shows "Filtered Notes: passed/considered". */
    void showCounts (std::pair<int, int> counts);

    /** Gives a slider the dialogs' colours and look; a value box of width, when not 0. */
    void setUpSlider (juce::Slider& slider, juce::LookAndFeel& look, int boxWidth);

    /** Sets up a label of the dialog in its font and colour. */
    void setUpLabel (juce::Label& label, const juce::String& text);

    /** Sets up a toggle of the dialog: its look, no keyboard focus. */
    void setUpToggle (juce::ToggleButton& toggle, const juce::String& text);

    /** Places the range slider with its value box on the right, in one row. */
    void placeRangeSlider (int x, int y, int width);

    /** Places the filter row: the label and "Reset Filter" beside it. */
    void placeFilterRow (int y);

    /** Places "Cancel" and "OK" this far above the bottom. */
    void placeButtons (int fromBottom);

    /** The key in force of a command. */
    ShortcutKey currentKeyOf (int commandId) const;

    const juce::String baseTitle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorrectionDialog)
};

} // namespace kaloret
