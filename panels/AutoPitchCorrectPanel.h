#pragma once

#include "panels/CorrectionDialog.h"

namespace kaloret
{

//==============================================================================
/** The dialog that pulls the pitch of the selected notes (or of every note) toward the
    nearest semitone, the side bar's scale or the MIDI reference under each note, with a live
    preview on its canvas. The deviation range is in percent of half a semitone; the filter
    settings are kept in the settings file, the amount starts at 0 % at every opening.
*/
class AutoPitchCorrectPanel : public CorrectionDialog
{
public:
    /** The hidden dialog of a canvas (290 x 292). */
    explicit AutoPitchCorrectPanel (TrackPanel& trackPanel);
    ~AutoPitchCorrectPanel() override;

    /** Prepares the opening for n selected notes: the title, amount 0, the stored filter
        settings, the "Snap To Scale" text, then the preview. */
    void showForSelection (int selectedNotes);

    /** Previews with the current settings, shows the count and stores the filter settings. */
    void updatePreview() override;

    /** Applies the correction as one undo step and closes. */
    void applyCorrection() override;

    /** Shows the committed pitches again with nothing masked and closes; stores nothing. */
    void cancel() override;

    /** "Reset Filter": also the minimum note length goes back to 0. */
    void resetFilter() override;

    /** Keeps the two snap toggles from being on together, then previews. */
    void snapToggleClicked (juce::Button* clicked);

    /** "Snap To Scale" follows the side bar's scale: its name in the text, disabled and off
        without one. Previews when the dialog shows. */
    void updateSnapToScaleLabel();

    /** Enables "Snap To Midi Reference" while the document has a MIDI reference; disabling
        switches it off. */
    void setMidiReferenceEnabled (bool enabled);

    void resized() override;

    juce::ToggleButton snapToScaleToggle, snapToMidiReferenceToggle;
    juce::Label minLengthLabel;
    juce::Slider minLengthSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };

private:
    std::pair<int, int> compute (bool apply, bool mask);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoPitchCorrectPanel)
};

} // namespace kaloret
