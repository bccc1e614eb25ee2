/*
 * Turns the painting of components into data that tests can check. One path logs the drawing
 * operations through a recording context, and the filters then narrow that log down to fills,
 * glyphs or colours in painting order. The other path, paintFamily, makes the buttons from their
 * recipes and draws them into one image.
 */
#include "look/buttons/ButtonTestSupport.h"

namespace kaloret::buttontest
{

//==============================================================================
std::vector<Operation> recordPainting (juce::Component& component)
{
    gui::RecordingGraphicsContext context (component.getLocalBounds());

    {
        juce::Graphics g (context);
        component.paintEntireComponent (g, false);
    }

    return context.getOperations();
}

// Thin lines and other kinds drop out, so a test that needs them must read the full log.
std::vector<Operation> fillsAndGlyphs (const std::vector<Operation>& operations)
{
    std::vector<Operation> found;

    for (auto& operation : operations)
        if (operation.kind == Kind::fillRect || operation.kind == Kind::fillPath || operation.kind == Kind::drawGlyph)
            found.push_back (operation);

    return found;
}

std::vector<Operation> glyphsOf (const std::vector<Operation>& operations)
{
    std::vector<Operation> found;

    for (auto& operation : operations)
        if (operation.kind == Kind::drawGlyph)
            found.push_back (operation);

    return found;
}

std::vector<juce::uint32> paintedColours (juce::Component& component)
{
    std::vector<juce::uint32> colours;

    for (auto& operation : fillsAndGlyphs (recordPainting (component)))
        colours.push_back (operation.getColour().getARGB());

    return colours;
}

// Compares edges, not sizes: with a tolerance of 0.02, right edges of 10 and 10.01 agree, while 10
// and 10.03 do not.
bool nearlyEqual (juce::Rectangle<float> a, juce::Rectangle<float> b, float tolerance)
{
    return std::abs (a.getX() - b.getX()) <= tolerance && std::abs (a.getY() - b.getY()) <= tolerance
        && std::abs (a.getRight() - b.getRight()) <= tolerance && std::abs (a.getBottom() - b.getBottom()) <= tolerance;
}

//==============================================================================
juce::Image paintFamily (const std::vector<ButtonMaker>& family)
{
    constexpr int gap = 4;
    int width = gap, height = 0;

    for (auto& maker : family)
    {
        width += maker.width + gap;
        height = juce::jmax (height, maker.height);
    }

    // Two rows and three gaps; an empty family still gives a valid image of 4 by 12.
    juce::Image image (juce::Image::ARGB, width, 2 * height + 3 * gap, true);
    juce::Graphics g (image);
    g.fillAll (adjusted (0xff373737));

    for (int row = 0; row < 2; ++row)
    {
        int x = gap;

        for (auto& maker : family)
        {
            // A new button for each row keeps state from the off row out of the on row.
            auto button = maker.make();
            button->setBounds (0, 0, maker.width, maker.height);
            button->setToggleState (row == 1, juce::dontSendNotification);

            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, gap + row * (height + gap));
            // Keeps a button that paints beyond its bounds from spilling into its neighbours.
            g.reduceClipRegion (0, 0, maker.width, maker.height);
            button->paintEntireComponent (g, false);
            x += maker.width + gap;
        }
    }

    return image;
}

} // namespace kaloret::buttontest
