/*
 * Computes the geometry of a note's edit handles and buttons and strokes the two button icons,
 * without keeping state. Each path built here belongs to the code at the same index in Shapes, so
 * the upper row left to right and then the lower row must keep that order, or a handle would be
 * drawn under another one's code.
 */
#include "view/NoteHandles.h"

#include "view/CanvasPaintConstants.h"

namespace kaloret
{

namespace pc = paintconstants;

NoteHandles::Shapes NoteHandles::buildShapes (juce::Rectangle<int> hoverArea, float b, float gap)
{
    const auto x = (float) hoverArea.getX(), y = (float) hoverArea.getY();
    const float w = (float) std::max (0, hoverArea.getWidth());
    // An area lower than one band gives 0 here, so the two rows of bands coincide instead of
    // crossing. Otherwise bottom is the area's own lower edge.
    const float lower = (float) std::max (0.0f, (float) hoverArea.getHeight() - b);
    const float third = w / 3.0f, r = pc::handleCornerRadius;
    const float bottom = y + lower + b;
    const float halfPi = juce::MathConstants<float>::halfPi, pi = juce::MathConstants<float>::pi;

    Shapes shapes;
    auto& leftSlope = shapes.paths[0];
    leftSlope.startNewSubPath (x, y + r);
    leftSlope.lineTo (x + third - gap, y + r);
    leftSlope.lineTo (x + third - gap, y);
    leftSlope.lineTo (x + r, y);
    // Arc angles run clockwise from twelve o'clock. 0 to -halfPi therefore leads from the top of
    // the corner circle back to its left side; the lower corners start at pi, the bottom of the
    // circle.
    leftSlope.addCentredArc (x + r, y + r, r, r, 0.0f, 0.0f, -halfPi);
    leftSlope.lineTo (x, y + r);
    leftSlope.closeSubPath();

    // The middle handles keep their full third and the full band height; the gaps are taken from
    // the outer ones.
    shapes.paths[1].addRectangle (x + third, y, third, b);

    auto& rightSlope = shapes.paths[2];
    rightSlope.startNewSubPath (x + 2.0f * third + gap, y);
    rightSlope.lineTo (x + w - r, y);
    rightSlope.addCentredArc (x + w - r, y + r, r, r, 0.0f, 0.0f, halfPi);
    rightSlope.lineTo (x + 2.0f * third + gap, y + r);
    rightSlope.closeSubPath();

    auto& formantHandle = shapes.paths[3];
    formantHandle.startNewSubPath (x, bottom - r);
    formantHandle.lineTo (x + third - gap, bottom - r);
    formantHandle.lineTo (x + third - gap, bottom);
    formantHandle.lineTo (x + r, bottom);
    formantHandle.addCentredArc (x + r, bottom - r, r, r, 0.0f, pi, pi + halfPi);
    formantHandle.lineTo (x, bottom - r);
    formantHandle.closeSubPath();

    shapes.paths[4].addRectangle (x + third, bottom - b, third, b);

    auto& vibratoHandle = shapes.paths[5];
    vibratoHandle.startNewSubPath (x + 2.0f * third + gap, bottom);
    vibratoHandle.lineTo (x + w - r, bottom);
    vibratoHandle.addCentredArc (x + w - r, bottom - r, r, r, 0.0f, pi, halfPi);
    vibratoHandle.lineTo (x + 2.0f * third + gap, bottom - r);
    vibratoHandle.closeSubPath();
    return shapes;
}

// With both buttons shown they sit as a pair around the centre; a lone one takes the single
// offset. A left edge is meaningful only when its shown flag is set.
NoteHandles::Buttons NoteHandles::layoutButtons (float centreX, bool hostLimited, bool standaloneOrHostTrack)
{
    Buttons buttons;
    buttons.previewShown = ! hostLimited;
    buttons.previewLeft = centreX - (standaloneOrHostTrack ? pc::buttonPairOffset : pc::buttonSingleOffset);
    buttons.cycleShown = standaloneOrHostTrack;
    buttons.cycleLeft = hostLimited ? centreX - pc::buttonSingleOffset : centreX + pc::buttonSecondOffset;
    return buttons;
}

void NoteHandles::drawPreviewSoundIcon (juce::Graphics& g, float a, float c)
{
    const float halfPi = juce::MathConstants<float>::halfPi;
    juce::Path band;
    band.startNewSubPath (a, c + 6.75f);
    band.addCentredArc (a + 4.75f, c + 4.5f, 4.75f, 4.5f, 0.0f, -halfPi, halfPi);
    band.lineTo (a + 9.5f, c + 6.75f);
    g.strokePath (band, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillRoundedRectangle (a + 0.6f, c + 4.25f, 2.0f, 5.0f, 0.75f);
    g.fillRoundedRectangle (a + 6.9f, c + 4.25f, 2.0f, 5.0f, 0.75f);
}

void NoteHandles::drawCycleArrowIcon (juce::Graphics& g, float a, float c)
{
    juce::Path arrows;
    // Starting each arc as a new sub-path avoids a line joining them. Both sweep 2.2416 radians,
    // about 128 degrees, leaving two equal openings.
    arrows.addCentredArc (a, c, 4.0f, 4.0f, 0.0f, -0.3354f, 1.9062f, true);
    arrows.addCentredArc (a, c, 4.0f, 4.0f, 0.0f, -1.2354f, -3.4770f, true);
    g.strokePath (arrows, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace kaloret
