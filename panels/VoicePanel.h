#pragma once

#include "look/PopupMenuLookAndFeel.h"
#include "look/SideBarSliderLookAndFeel.h"
#include "look/buttons/VoiceMuteSoloButton.h"
#include "look/buttons/VoicePitchSelectButton.h"
#include "panels/MouseGestureSlider.h"
#include "panels/VoiceParameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kaloret
{

class HarmonizerPanel;

//==============================================================================
/** One row of the harmony voice list: mute and solo toggles, the volume, pan, pitch,
    formants and phase sliders and the pitch menu button. Every change it makes goes to its
    list at once (and from there into the voice settings the renderer copies); a mouse drag
    and a pitch menu choice are recorded as undo steps, a typed value is not.
*/
class VoicePanel : public juce::Component,
                   public juce::Slider::Listener
{
public:
    /** A row of the list with the default parameters. */
    explicit VoicePanel (HarmonizerPanel& owner);
    ~VoicePanel() override;

    /** The five slider values and the solo and mute toggles. */
    VoiceParameters getParameters() const;

    /** Sets the sliders (with an asynchronous notification, so their sliders' ranges and
        steps apply) and the toggles (without one), makes the five values the committed
        values and hands the row to the list. */
    void setParameters (const VoiceParameters& parameters);

    /** Opens the pitch menu at the pitch select button; its choice goes to
        handlePitchMenuResult while the row still exists. */
    void showPitchMenu();

    /** The choice from the pitch menu: item id r stands for r - 13 semitones (0: none),
        recorded as one pitch step from the committed pitch. */
    void handlePitchMenuResult (int result);

    /** The value last recorded of a parameter (0 volume .. 4 phase). */
    float getCommittedValue (int parameter) const;

    /** The slider of a parameter (0 volume .. 4 phase). */
    juce::Slider& getSlider (int parameter);

    /** The pitch menu: 25 items from "+12 st" to "-12 st". */
    const juce::PopupMenu& getPitchMenu() const noexcept   { return pitchMenu; }

    //==============================================================================
    /** The colour of a value at position x (0 .. 1) of its range: grey in the middle,
        towards red above it and towards blue below it. */
    static juce::Colour getValueColour (float x);

    /** Where a value of a parameter lies in its range, 0 .. 1 (phase: from the middle up). */
    static float getValuePosition (int parameter, double value);

    /** The pan text: "0", "L 30" or "30 R". */
    static juce::String getPanText (double value);

    /** The pan typed as "L 30", "30 R" or a plain number. */
    static double getPanFromText (const juce::String& text);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    VoiceMuteSoloButton mute { false };
    VoiceMuteSoloButton solo { true };
    VoicePitchSelectButton pitchSelect { 0 };

private:
    int parameterOf (const juce::Slider*) const;
    void setTextBoxColour (juce::Slider&, juce::Colour);

    HarmonizerPanel& owner;
    SideBarSliderLookAndFeel sliderLook;
    PopupMenuLookAndFeel menuLook { 0 };
    std::array<MouseGestureSlider, 5> sliders;
    std::array<float, 5> committed {};
    juce::PopupMenu pitchMenu;
    bool pitchMenuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicePanel)
};

} // namespace kaloret
