/*
 * Draws linear sliders, builds their value boxes and paints text editors. drawLinearSlider sends
 * bar styles to drawBar; for the others it computes one LinearSliderGeometry and shares it with
 * the track, thumb and marker helpers, so that they agree on positions. The paint order matters
 * because later layers cover earlier ones: background track, value part, round thumb, markers.
 * Colours come from the slider or editor being painted; tracks, bars, editor backgrounds and plain
 * outlines are adjusted for brightness, while thumbs, markers and the focus outline are not.
 */
#include "look/SideBarSliderLookAndFeel.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"

namespace kaloret
{

SideBarSliderLookAndFeel::SliderLabelComp::SliderLabelComp()
    : juce::Label ({}, {})
{
}

void SideBarSliderLookAndFeel::SliderLabelComp::mouseWheelMove (const juce::MouseEvent& e,
                                                                const juce::MouseWheelDetails& wheel)
{
    // Component's default converts the event to the parent's coordinates and hands it over; a
    // slider's text box is a direct child of the slider, which then applies its own wheel
    // handling.
    juce::Component::mouseWheelMove (e, wheel);
}

std::unique_ptr<juce::AccessibilityHandler> SideBarSliderLookAndFeel::SliderLabelComp::createAccessibilityHandler()
{
    // The slider already exposes its value to screen readers, so a second element for the box
    // would present the same value twice.
    return createIgnoredAccessibilityHandler (*this);
}

//==============================================================================
SideBarSliderLookAndFeel::SideBarSliderLookAndFeel()
    : PopupMenuLookAndFeel (0)
{
}

void SideBarSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float minSliderPos, float maxSliderPos,
                                                 juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Bars leave before any geometry is computed, since they have no separate track, thumb or
    // markers.
    if (LinearSliderGeometry::isBarStyle (style))
    {
        drawBar (g, x, y, width, height, sliderPos, LinearSliderGeometry::isHorizontalStyle (style), slider);
        return;
    }

    const auto geometry = LinearSliderGeometry::of (x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style);
    drawBackgroundTrack (g, geometry, slider);

    // One value fills from the track's start to the value, two values from minimum to maximum,
    // three from minimum to the value. With markers at 20 and 80 and the value at 50, a
    // three-value slider fills 20 to 50; a two-value one fills 20 to 80.
    const auto from = geometry.twoValue || geometry.threeValue ? geometry.minimum : geometry.start;
    const auto to = geometry.twoValue ? geometry.maximum : geometry.value;
    g.setColour (BrightnessManager::adjust (slider.findColour (juce::Slider::trackColourId)));
    g.strokePath (LinearSliderGeometry::line (from, to), geometry.trackStroke());

    drawRoundThumb (g, geometry, slider);

    if (geometry.twoValue || geometry.threeValue)
        drawTriangleMarkers (g, x, y, width, height, geometry, slider);
}

// sliderPos is a pixel position, not a slider value. A horizontal bar fills from its left edge to
// that position, a vertical one from that position down to its bottom edge: y = 0, height = 100
// and sliderPos = 30 fill 70 pixels. Half a pixel is left free along each long side.
void SideBarSliderLookAndFeel::drawBar (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        bool horizontal, juce::Slider& slider)
{
    g.setColour (BrightnessManager::adjust (slider.findColour (juce::Slider::trackColourId)));

    if (horizontal)
        g.fillRect (juce::Rectangle<float> ((float) x, (float) y + 0.5f, sliderPos - (float) x, (float) height - 1.0f));
    else
        g.fillRect (juce::Rectangle<float> ((float) x + 0.5f, sliderPos, (float) width - 1.0f,
                                            (float) (y + height) - sliderPos));
}

void SideBarSliderLookAndFeel::drawBackgroundTrack (juce::Graphics& g, const LinearSliderGeometry& geometry,
                                                    juce::Slider& slider)
{
    g.setColour (BrightnessManager::adjust (slider.findColour (juce::Slider::backgroundColourId)));
    // This is the same stroke that drawLinearSlider gives the value part, so that part covers the
    // track's full thickness.
    g.strokePath (LinearSliderGeometry::line (geometry.start, geometry.end), geometry.trackStroke());
}

void SideBarSliderLookAndFeel::drawRoundThumb (juce::Graphics& g, const LinearSliderGeometry& geometry,
                                               juce::Slider& slider)
{
    // Two-value sliders have no single value point to mark; the triangle markers show their two
    // ends instead.
    if (geometry.twoValue)
        return;

    // The returned number serves as the circle's diameter here: 12 gives a thumb 12 pixels across.
    const auto size = (float) getSliderThumbRadius (slider);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (geometry.value));
}

void SideBarSliderLookAndFeel::drawTriangleMarkers (juce::Graphics& g, int x, int y, int width, int height,
                                                    const LinearSliderGeometry& geometry, juce::Slider& slider)
{
    // Placed as the framework's own two- and three-value sliders place them.
    const auto t = geometry.trackWidth;
    // Caps one marker's offset at 40% of the slider's thickness: t = 6 gives 4 in a height of 10
    // and stays 6 in a height of 30.
    const auto sr = juce::jmin (t, (geometry.horizontal ? (float) height : (float) width) * 0.4f);
    const auto colour = slider.findColour (juce::Slider::thumbColourId);

    if (geometry.horizontal)
    {
        const auto pmin = geometry.minimum.x, pmax = geometry.maximum.x;
        // The minimum marker goes above the centre line and the maximum below it, so they stay
        // apart at equal values if the height is at least 4t. The limits matter on thin sliders:
        // with y = 0, height = 20 and t = 6 the tops are max(0, 10 - 12) = 0 and min(20 - 12, 10)
        // = 8.
        drawPointer (g, pmin - sr, juce::jmax (0.0f, (float) y + (float) height * 0.5f - t * 2.0f), t * 2.0f, colour, 2);
        drawPointer (g, pmax - t, juce::jmin ((float) (y + height) - t * 2.0f, (float) y + (float) height * 0.5f),
                     t * 2.0f, colour, 4);
    }
    else
    {
        const auto pmin = geometry.minimum.y, pmax = geometry.maximum.y;
        // The same layout turned on its side: the minimum marker lies left of the centre line, the
        // maximum right of it. The directions 1 and 3, like 2 and 4 above, are half a turn apart,
        // so the markers of a pair point opposite ways.
        drawPointer (g, juce::jmax (0.0f, (float) x + (float) width * 0.5f - t * 2.0f), pmin - t, t * 2.0f, colour, 1);
        drawPointer (g, juce::jmin ((float) (x + width) - t * 2.0f, (float) x + (float) width * 0.5f), pmax - sr,
                     t * 2.0f, colour, 3);
    }
}

//==============================================================================
juce::Label* SideBarSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    const auto isBar = LinearSliderGeometry::isBarStyle (slider.getSliderStyle());
    // The slider that asks for the box takes ownership of it; this look keeps no pointer.
    auto* label = new SliderLabelComp();

    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    // The Label colours style the box at rest, the TextEditor colours the editor it opens for
    // typing. They are copies, so this label keeps them if the slider's colours change later.
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // A bar's box lies over the bar itself, so it stays transparent at rest, and the editor's
    // background below is 70% opaque to let the bar show through.
    label->setColour (juce::Label::backgroundColourId,
                      isBar ? juce::Colours::transparentBlack : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (isBar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));

    return label;
}

juce::Font SideBarSliderLookAndFeel::getLabelFont (juce::Label&)
{
    // The label argument is not consulted, so a font set on the label itself is not what this
    // returns.
    return LookFonts::arial (13.0f);
}

void SideBarSliderLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    // fillAll covers the whole clip region, which is why the size arguments go unused.
    g.fillAll (BrightnessManager::adjust (editor.findColour (juce::TextEditor::backgroundColourId)));
}

void SideBarSliderLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Checks the direct parent alone: an editor nested deeper within an alert window is treated
    // like any other.
    const auto inAlertWindow = dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr;
    paintTextEditorOutline (g, width, height, editor,
                            chooseTextEditorOutline (editor.isEnabled(), inAlertWindow,
                                                     editor.hasKeyboardFocus (true), editor.isReadOnly()));
}

SideBarSliderLookAndFeel::TextEditorOutline SideBarSliderLookAndFeel::chooseTextEditorOutline (
    bool enabled, bool inAlertWindow, bool hasKeyboardFocus, bool readOnly) noexcept
{
    // Tested first, so that a disabled or alert-window editor gets no outline even with the focus.
    // A focused read-only editor ends up with the plain one, as it accepts no typing.
    if (! enabled || inAlertWindow)
        return TextEditorOutline::none;

    return hasKeyboardFocus && ! readOnly ? TextEditorOutline::focus : TextEditorOutline::plain;
}

void SideBarSliderLookAndFeel::paintTextEditorOutline (juce::Graphics& g, int width, int height,
                                                       juce::TextEditor& editor, TextEditorOutline outline)
{
    switch (outline)
    {
        case TextEditorOutline::none:
            break;

        case TextEditorOutline::focus:
            g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
            // drawRect thickens inwards from the given bounds, so both pixels of the outline stay
            // inside the editor.
            g.drawRect (0, 0, width, height, 2);
            break;

        case TextEditorOutline::plain:
            g.setColour (BrightnessManager::adjust (editor.findColour (juce::TextEditor::outlineColourId)));
            g.drawRect (0, 0, width, height, 1);
            break;
    }
}

} // namespace kaloret
