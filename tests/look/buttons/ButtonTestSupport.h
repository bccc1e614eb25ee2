#pragma once

#include "look/LookTestFixture.h"

#include "gui/RecordingGraphicsContext.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace kaloret::buttontest
{

using Operation = gui::RecordingGraphicsContext::Operation;
using Kind = gui::RecordingGraphicsContext::Kind;

//==============================================================================
/** The program's default look (fonts) and a brightness manager at factor 1, as when the
    program runs. */
class ButtonLookTest : public looktest::LookTest
{
protected:
    /** Sets the brightness factor (0.5 to 1.5). */
    static void setBrightness (float factor)   { setFactor (factor); }
};

//==============================================================================
/** Everything a component paints, logged. */
std::vector<Operation> recordPainting (juce::Component& component);

/** The fills (rectangles and paths) and glyphs among logged operations. */
std::vector<Operation> fillsAndGlyphs (const std::vector<Operation>& operations);

/** The glyphs of text among logged operations. */
std::vector<Operation> glyphsOf (const std::vector<Operation>& operations);

/** The solid colours of the fills and glyphs painted, in order. */
std::vector<juce::uint32> paintedColours (juce::Component& component);

using looktest::adjusted;

/** True when two rectangles agree within a tolerance on every edge. */
bool nearlyEqual (juce::Rectangle<float> a, juce::Rectangle<float> b, float tolerance = 0.02f);

//==============================================================================
/** A button made fresh for a test, with the size its bar gives it. */
struct ButtonMaker
{
    const char* name;
    std::function<std::unique_ptr<juce::Button>()> make;
    int width, height;
};

/** Paints a family of buttons side by side in two rows, off above and on below, on the
    control bar's background: a picture for the golden gallery. */
juce::Image paintFamily (const std::vector<ButtonMaker>& family);

} // namespace kaloret::buttontest
