#pragma once

#include "look/BaseLookAndFeel.h"
#include "look/BrightnessManager.h"

#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <functional>

namespace kaloret::looktest
{

using Recording = gui::RecordingGraphicsContext;
using Kind = gui::RecordingGraphicsContext::Kind;
using Operation = gui::RecordingGraphicsContext::Operation;

//==============================================================================
/** The program's default look and a brightness manager at factor 1.0, as when it runs. */
class LookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BaseLookAndFeel::createDefaultInstance();
        BrightnessManager::createInstance();
    }

    void TearDown() override
    {
        BrightnessManager::deleteInstance();
        BaseLookAndFeel::deleteDefaultInstance();
    }

    static void setFactor (float factor)   { BrightnessManager::getInstance()->setFactor (factor); }
};

/** What a painting function asks to draw in a w x h area. */
inline Recording record (int w, int h, const std::function<void (juce::Graphics&)>& paint)
{
    Recording context ({ 0, 0, w, h });
    {
        juce::Graphics g (context);
        paint (g);
    }
    return context;
}

/** What a component paints, itself and its children. */
inline Recording record (juce::Component& component)
{
    return record (component.getWidth(), component.getHeight(),
                   [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

/** The pixels a painting function draws into a w x h image over a background. */
inline juce::Image paintImage (int w, int h, const std::function<void (juce::Graphics&)>& paint,
                               juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

/** The operations whose solid colour is the given one. */
inline std::vector<Operation> withColour (const std::vector<Operation>& operations, juce::Colour colour)
{
    std::vector<Operation> found;

    for (auto& operation : operations)
        if (! operation.isGradient() && operation.getColour() == colour)
            found.push_back (operation);

    return found;
}

/** The union of the areas of the glyphs drawn (empty when none). */
inline juce::Rectangle<float> glyphArea (const Recording& context)
{
    juce::Rectangle<float> area;

    for (auto& glyph : context.getOperations (Kind::drawGlyph))
        if (! glyph.path.isEmpty())
            area = area.isEmpty() ? glyph.bounds : area.getUnion (glyph.bounds);

    return area;
}

/** The adjusted form of a colour literal at the current brightness. */
inline juce::Colour adjusted (juce::uint32 argb)   { return BrightnessManager::adjust (juce::Colour (argb)); }

} // namespace kaloret::looktest
