#pragma once

#include "look/ComboBoxLookAndFeel.h"
#include "panels/CorrectionDialog.h"

namespace kaloret
{

//==============================================================================
/** The dialog that pulls the start of the selected notes (or of every note) toward the
    lines of the canvas's grid, with a live preview. The deviation range is in percent of half
    the spacing of the lines; the grid box chooses the side bar's grid. "Use Midi Onsets"
    (targets from the MIDI reference) is built and wired but never shown.
*/
class AutoTimeCorrectPanel : public CorrectionDialog
{
public:
    /** The hidden dialog of a canvas (290 x 240). */
    explicit AutoTimeCorrectPanel (TrackPanel& trackPanel);
    ~AutoTimeCorrectPanel() override;

    /** Prepares the opening for n selected notes and the canvas's grid id: the title,
        amount 0, the grid, the stored filter settings, then the preview. */
    void showForSelection (int selectedNotes, int gridId);

    /** Previews with the current settings, shows the count and stores the filter settings. */
    void updatePreview() override;

    /** Applies the correction as one undo step and closes. */
    void applyCorrection() override;

    /** Shows the committed timing again with nothing masked and closes; stores nothing. */
    void cancel() override;

    /** Enables "Use Midi Onsets" while the document has a MIDI reference; disabling switches
        it off (and the grid box on again). */
    void setMidiOnsetsEnabled (bool enabled);

    /** The grid box's choice goes to the side bar (or, without one, to the canvas). */
    void gridChosen();

    /** "Use Midi Onsets" switches the grid box off while it is on, then previews. */
    void midiOnsetsClicked();

    void resized() override;

    ComboBoxLookAndFeel comboLook;
    juce::Label gridLabel;
    juce::ComboBox gridBox;
    juce::ToggleButton useMidiOnsetsToggle;

private:
    std::pair<int, int> compute (float amount, bool apply, bool mask);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoTimeCorrectPanel)
};

} // namespace kaloret
