#pragma once

#include "standalone/TitleBarButton.h"

namespace kaloret
{

/** The title strip's maximise button: one frame, or two overlapping ones while the window
    is full screen. */
class MaximizeButton : public TitleBarButton
{
public:
    /** The window whose full-screen state the glyph shows. */
    explicit MaximizeButton (juce::ResizableWindow* window = nullptr) : window (window) {}

    void setWindow (juce::ResizableWindow* newWindow) noexcept   { window = newWindow; }

protected:
    void paintGlyph (juce::Graphics& g, bool highlighted) override;

private:
    juce::ResizableWindow* window = nullptr;
};

} // namespace kaloret
