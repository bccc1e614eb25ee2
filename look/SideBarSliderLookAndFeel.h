#pragma once

#include "look/LinearSliderGeometry.h"
#include "look/PopupMenuLookAndFeel.h"

namespace kaloret
{

//==============================================================================
/** The look of the option sliders of the side bar and most panels, with their value text
    boxes; its menus and labels are those of PopupMenuLookAndFeel in style 0.

    Each slider's panel sets the slider's own colours. Owned by that panel, and must outlive
    every slider it is set on.
*/
class SideBarSliderLookAndFeel : public PopupMenuLookAndFeel
{
public:
    /** The value text box of a slider: wheeling over it moves the slider, and accessibility
        clients see the slider, not the box. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp();

        /** Passes the wheel on to the nearest enabled parent. */
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

        /** Ignored by accessibility clients. */
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp)
    };

    SideBarSliderLookAndFeel();

    //==============================================================================
    /** A bar style fills up to the value; the other styles draw a track, the value's part of
        it, a round thumb (none for two values) and the minimum and maximum markers. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    /** A SliderLabelComp with centred text, the decimal keyboard and the slider's text-box
        colours. */
    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** "Arial" 13 for every label, the slider text boxes included. */
    juce::Font getLabelFont (juce::Label&) override;

    /** The editor's background colour, adjusted. */
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    /** A 2-pixel focus outline for a focused editable editor, else a 1-pixel adjusted
        outline; none when disabled or in an alert window. */
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    //==============================================================================
    /** The outlines a text editor can get. */
    enum class TextEditorOutline
    {
        none,       ///< disabled, or in an alert window (which frames its own editors)
        focus,      ///< 2 pixels in the focused-outline colour, as it is
        plain       ///< 1 pixel in the outline colour, adjusted
    };

    /** Which outline an editor gets in its state. */
    static TextEditorOutline chooseTextEditorOutline (bool enabled, bool inAlertWindow,
                                                      bool hasKeyboardFocus, bool readOnly) noexcept;

    /** Draws one kind of outline around (0, 0, width, height) in the editor's colours. */
    static void paintTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&, TextEditorOutline);

protected:
    /** Fills a bar style's value part with the slider's track colour, adjusted. */
    static void drawBar (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                         bool horizontal, juce::Slider&);

    /** Strokes the whole track in the slider's background colour, adjusted. */
    static void drawBackgroundTrack (juce::Graphics&, const LinearSliderGeometry&, juce::Slider&);

    /** The round thumb on the value point (none for two values), in the thumb colour. */
    void drawRoundThumb (juce::Graphics&, const LinearSliderGeometry&, juce::Slider&);

    /** The framework's triangular minimum and maximum markers, 2t in size, in the thumb colour. */
    void drawTriangleMarkers (juce::Graphics&, int x, int y, int width, int height,
                              const LinearSliderGeometry&, juce::Slider&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideBarSliderLookAndFeel)
};

} // namespace kaloret
