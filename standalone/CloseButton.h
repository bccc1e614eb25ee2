#pragma once

#include "standalone/TitleBarButton.h"

namespace kaloret
{

/** The title strip's close button: a thin cross. */
class CloseButton : public TitleBarButton
{
protected:
    void paintGlyph (juce::Graphics& g, bool highlighted) override;
};

} // namespace kaloret
