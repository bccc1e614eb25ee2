#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

/** A button of the window's own title strip (32 x 20): a grey plate under the pointer, the
    glyph drawn by the derived button. Never takes the keyboard focus. */
class TitleBarButton : public juce::Button
{
public:
    TitleBarButton();

    /** The plate under the pointer, then the glyph. */
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

    /** The plate's colour. */
    static constexpr juce::uint32 hoverColour = 0xff6e6e6e;

protected:
    /** Draws the button's glyph over the plate. */
    virtual void paintGlyph (juce::Graphics& g, bool highlighted) = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleBarButton)
};

} // namespace kaloret
