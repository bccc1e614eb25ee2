#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

/** The "Keyboard Focus Grabbed" notice a plug-in's document shows after taking the focus. */
struct FocusNoticeConstants
{
    static constexpr const char* text = "Keyboard Focus Grabbed";
    /** The notice's box: its left edge this far from the document's right edge. */
    static constexpr int rightOffset = 177;
    static constexpr float boxY = 11.5f;
    static constexpr float boxWidth = 166.0f, boxHeight = 29.0f, cornerRadius = 7.0f, outlineThickness = 1.25f;
    static constexpr int textY = 12, textWidth = 166, textHeight = 30;
    static constexpr float fontHeight = 14.5f;
    static constexpr juce::uint32 fillColour = 0xff2a2a2a;
    static constexpr juce::uint32 outlineColour = 0xffe6e6e6;
    static constexpr float outlineAlpha = 0.9f;
    static constexpr juce::uint32 textColour = 0xfff0f0f0;
    /** Below this opacity the notice fades by five times it; above, it shows fully. */
    static constexpr float fadeStart = 0.2f;
    /** How long the notice takes to vanish, ms. */
    static constexpr float fadeMilliseconds = 1500.0f;
};

} // namespace kaloret
