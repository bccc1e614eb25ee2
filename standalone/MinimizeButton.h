#pragma once

#include "standalone/TitleBarButton.h"

namespace kaloret
{

/** The title strip's minimise button: a short bar. */
class MinimizeButton : public TitleBarButton
{
protected:
    void paintGlyph (juce::Graphics& g, bool highlighted) override;
};

} // namespace kaloret
