// The hovered note's handles and buttons, and the value labels of a drag.

#include "view/TrackPanel.h"

#include "commands/CommandTableContext.h"
#include "look/BrightnessManager.h"
#include "view/CanvasPaintConstants.h"
#include "view/MainComponent.h"
#include "view/NoteHandles.h"

namespace kaloret
{

namespace pc = paintconstants;

namespace
{
    // Theme colours pass through the brightness setting. The hover fill and the icon and label
    // text colours are used directly and stay the same at any brightness.
    juce::Colour adjustedColour (unsigned int argb)
    {
        return BrightnessManager::adjust (juce::Colour (argb));
    }

    void paintButton (juce::Graphics& g, juce::Rectangle<float> area, bool hovered)
    {
        g.setColour (hovered ? juce::Colour (pc::handleHoverFillColour) : adjustedColour (pc::handleFillColour));
        g.fillRoundedRectangle (area, pc::buttonCorner);
        g.setColour (adjustedColour (pc::handleOutlineColour));
        g.drawRoundedRectangle (area, pc::buttonCorner, 1.0f);
        // Leaves the context in the icon colour for the icon drawn next, so the button must be
        // painted before its icon.
        g.setColour (juce::Colour (pc::handleIconColour));
    }
} // namespace

// Paints from hoverArea, so updateHoverArea must have run for the current note. The compact form
// leaves out the handles and draws only the buttons.
void TrackPanel::paintHoveredNote (juce::Graphics& g, juce::Rectangle<int>, bool compact)
{
    const auto area = hoverArea;
    const auto x = (float) area.getX(), y = (float) area.getY();
    const float w = (float) std::max (0, area.getWidth());

    if (! compact)
    {
        // Uses the same area, band height and gap as layoutNoteHandles, which keeps the drawn
        // shapes in line with the rectangles the pointer is tested against. Each path has its
        // handle code at the same index in codes.
        const auto shapes = NoteHandles::buildShapes (area, handleBandHeight, handleGap);
        for (size_t i = 0; i < shapes.paths.size(); ++i)
            if (! shapes.paths[i].isEmpty())
            {
                g.setColour (shapes.codes[i] == hoveredHandle ? juce::Colour (pc::handleHoverFillColour) : adjustedColour (pc::handleFillColour));
                g.fillPath (shapes.paths[i]);
            }
        const juce::PathStrokeType outline (pc::handleOutlineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        // Outlines get a second pass after all fills, so a neighbouring fill can't cover part of
        // an outline.
        for (size_t i = 0; i < shapes.paths.size(); ++i)
        {
            g.setColour (adjustedColour (shapes.codes[i] == hoveredHandle ? pc::handleHoverOutlineColour : pc::handleOutlineColour));
            g.strokePath (shapes.paths[i], outline);
        }

        const float third = w / 3.0f;
        const float lowerBand = std::max (0.0f, (float) area.getHeight() - handleBandHeight);
        const float upperMiddle = y + 7.0f, lowerMiddle = y + lowerBand + 7.0f;
        // The outer icons are moved 4 pixels outwards from the centres of their thirds. For a
        // width of 90 the icons sit 11, 45 and 79 pixels from the left edge.
        const float middle = x + w / 2.0f, leftIcon = x + third / 2.0f - 4.0f, rightIcon = x + 2.5f * third + 4.0f;
        const float iconWidth = pc::handleIconWidth;

        g.setColour (juce::Colour (pc::handleIconColour));
        // Holding Shift flips the current sibilant setting for as long as it is held. The lower
        // middle icon is then a ring instead of a disc, by the same test that picks the tooltip in
        // updateHoveredHandle.
        const bool sibilantLook = sibilantsEditing != shiftHeld;
        if (sibilantLook)
            g.drawEllipse (middle - 3.25f, lowerMiddle - 3.25f, 6.5f, 6.5f, 1.8f);
        else
            g.fillEllipse (middle - 3.5f, lowerMiddle - 3.5f, 7.0f, 7.0f);
        // Since y grows downwards, the upper row reads as a rising stroke, a flat bar and a
        // falling stroke. The lower row has an upright stroke on the left and two parallel bars on
        // the right.
        g.drawLine (middle - 5.0f, upperMiddle, middle + 5.0f, upperMiddle, iconWidth);
        g.drawLine (leftIcon - 4.0f, upperMiddle + 3.0f, leftIcon + 4.0f, upperMiddle - 3.0f, iconWidth);
        g.drawLine (rightIcon - 4.5f, upperMiddle - 3.0f, rightIcon + 4.5f, upperMiddle + 3.0f, iconWidth);
        g.drawLine (leftIcon, lowerMiddle - 4.0f, leftIcon, lowerMiddle + 4.0f, iconWidth);
        g.drawLine (rightIcon - 4.5f, lowerMiddle - 2.0f, rightIcon + 4.5f, lowerMiddle - 2.0f, iconWidth);
        g.drawLine (rightIcon - 4.5f, lowerMiddle + 2.0f, rightIcon + 4.5f, lowerMiddle + 2.0f, iconWidth);
    }

    CommandTableContext host;
    host.standalone = document->setup.standalone;
    host.araTrack = document->hasAraTrack();
    host.hostKind = document->hostKind;
    // The layout is told the centre, whether the host has a limitation text, and whether the panel
    // runs standalone or with an ARA track. Its flags alone decide which buttons are painted
    // below.
    const auto buttons = NoteHandles::layoutButtons (x + w / 2.0f, host.getHostLimitationText().isNotEmpty(),
                                                     host.standalone || host.araTrack);
    const float size = noteButtonSize;
    const float top = y + (float) area.getHeight() - size + (compact ? pc::compactButtonOffset : pc::pitchButtonOffset);

    if (buttons.previewShown)
    {
        paintButton (g, { buttons.previewLeft, top, size, size }, hoveredHandle == NoteHandles::previewSound);
        NoteHandles::drawPreviewSoundIcon (g, buttons.previewLeft + 5.0f, top + 5.5f);
    }
    if (buttons.cycleShown)
    {
        paintButton (g, { buttons.cycleLeft, top, size, size }, hoveredHandle == NoteHandles::autoCycle);
        NoteHandles::drawCycleArrowIcon (g, buttons.cycleLeft + size / 2.0f, top + size / 2.0f);
    }
}

// An index of -1 means the temporary note. Lower values and indices past the last box draw
// nothing.
void TrackPanel::paintValueLabel (juce::Graphics& g, int boxIndex, bool hover)
{
    if (boxIndex < -1 || boxIndex >= (int) noteBoxes.size())
        return;

    const auto box = (boxIndex == -1 ? temporaryNoteBox : noteBoxes[(size_t) boxIndex]).toFloat();
    // The bubble has two fixed widths chosen by text length, so it doesn't change size with each
    // digit during a drag.
    const float width = valueLabel.length() <= pc::valueLabelShortLength ? pc::valueLabelShortWidth : pc::valueLabelLongWidth;
    // Centred above the note: over a box at 100 that is 40 wide, a bubble 30 wide runs from 105 to
    // 135. The hover form sits higher by an extra rise.
    const juce::Rectangle<float> bubble (box.getX() + box.getWidth() / 2.0f - width / 2.0f,
                                         box.getY() - pc::valueLabelRise - (hover ? pc::valueLabelHoverRise : 0.0f),
                                         width, pc::valueLabelHeight);

    g.setColour (adjustedColour (pc::valueLabelColour));
    g.fillRoundedRectangle (bubble, pc::valueLabelCorner);
    g.setColour (juce::Colour (pc::valueLabelTextColour));
    g.setFont (labelFont);
    // Text too long for the bubble is shortened with an ellipsis.
    g.drawText (valueLabel, bubble, juce::Justification::centred, true);
}

} // namespace kaloret
