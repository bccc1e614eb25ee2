/*
 * Draws the pitch rows beside the canvas and keeps them level with it. The ruler holds no pitch
 * data of its own: paint reads the range, row height, dragged row and scale highlight from the
 * canvas, so a change message needs no more than a repaint. Alignment comes from copying the
 * canvas's y and height whenever it moves or resizes. Both pointers are borrowed and must stay
 * valid while the ruler is in use.
 */
#include "view/NoteBar.h"

#include "look/BrightnessManager.h"
#include "view/MainComponent.h"
#include "view/RulerMath.h"
#include "view/ViewConstants.h"

#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

NoteBar::NoteBar (TrackPanel* panel, juce::Viewport* trackViewport)
    : trackPanel (panel), viewport (trackViewport)
{
}

NoteBar::~NoteBar() = default;

void NoteBar::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Works on a copy without the sideways part, so a diagonal swipe over the ruler scrolls the
    // canvas vertically only.
    auto upright = wheel;
    upright.deltaX = 0.0f;
    viewport->mouseWheelMove (e.getEventRelativeTo (viewport), upright);
}

void NoteBar::componentMovedOrResized (juce::Component& watched, bool, bool)
{
    setBounds (0, watched.getY(), vc::rulerWidth, watched.getHeight());
    repaint();
}

void NoteBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void NoteBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto ppst = trackPanel->pixelsPerSemitone;
    const auto line = BrightnessManager::adjust (juce::Colour (vc::rulerLineColour));
    const auto clip = g.getClipBounds();

    g.setGradientFill ({ BrightnessManager::adjust (juce::Colour (vc::noteBarGradientLeft)), 0.0f, 0.0f,
                         BrightnessManager::adjust (juce::Colour (vc::noteBarGradientRight)), vc::rulerGradientShare * w, 0.0f,
                         false });
    g.fillRect (clip);

    g.setColour (line);
    g.drawLine (0.0f, 0.0f, 0.0f, h, vc::rulerEdgeLineWidth);
    g.drawLine (w, 0.0f, w, h, vc::rulerEdgeLineWidth);
    g.drawLine (0.0f, 0.0f, w, 0.0f, vc::rulerEdgeLineWidth);
    g.drawLine (0.0f, h, w, h, vc::rulerEdgeLineWidth);
    // The ruler can be taller than its parent, which puts its own frame out of sight. These extra
    // lines follow the visible part: at y = -300 the upper one is drawn at local 300.
    if (auto* parent = getParentComponent())
    {
        const auto visibleTop = (float) -getY();
        const auto visibleBottom = (float) (parent->getHeight() + parent->getY() - getY());
        g.drawLine (0.0f, visibleTop, w, visibleTop, vc::rulerEdgeLineWidth);
        g.drawLine (0.0f, visibleBottom, w, visibleBottom, vc::rulerEdgeLineWidth);
    }

    // A row height of zero would be a divisor in rowAt below.
    if (ppst <= 0.0f)
        return;

    // The rows the clip reaches; the lowest pitch sits at the bottom.
    const auto minPitch = trackPanel->minPitch;
    // Inverts the row formula in the loop. With h = 1200, rows of 20 and a lowest pitch of 36, y =
    // 1170 gives floor (29.5 / 20) = 1, so pitch 37, whose row starts at 1159.5.
    const auto rowAt = [&] (float y) { return minPitch + (int) std::floor ((h - 0.5f - y) / ppst); };
    const auto lo = std::max (minPitch, rowAt ((float) clip.getBottom()));
    const auto hi = std::min (trackPanel->maxPitch, rowAt ((float) clip.getY()));

    g.setFont (juce::Font ("Arial", ppst > vc::noteBarLargeFontAbove ? vc::noteBarLargeFontHeight : vc::noteBarSmallFontHeight,
                           juce::Font::plain)
                   .withExtraKerningFactor (vc::noteBarFontKerning));

    const auto& highlighted = trackPanel->scaleHighlightNotes;
    const bool scaleHighlighted = ! highlighted.empty();
    const auto& options = trackPanel->document->pitchLabelOptions;

    for (int i = lo; i <= hi; ++i)
    {
        const auto y = h - ppst - 0.5f - (float) (i - minPitch) * ppst;

        if (i == trackPanel->dragPitchRow)
        {
            g.setColour (juce::Colour (vc::noteBarDraggedRowColour));
            g.fillRoundedRectangle (3.0f, y + 5.0f, w - 6.0f, ppst - 10.0f, 2.0f);
        }

        g.setColour (line);
        g.drawLine (0.0f, y, w, y, 1.0f);

        const auto name = RulerMath::pitchName (i, options, scaleHighlighted, trackPanel->scaleHighlightNames, minPitch);
        // A five-letter name without the latin option starts at 5 + 2 - 3 = 4 when the ruler is at
        // x = 0.
        auto x0 = 5 - getX() + (options.latin ? 0 : 2);
        if (name.length() >= 5)
            x0 -= 3;

        g.setColour (juce::Colour (scaleHighlighted && highlighted.count (i) == 0 ? vc::noteBarOutOfScaleColour
                                                                                   : vc::noteBarLabelColour));
        g.drawText (name, juce::Rectangle<int> (x0, RulerMath::nearest (y + 1.0f), getWidth() - x0, RulerMath::nearest (ppst)),
                    juce::Justification::centredLeft, true);
    }
}

} // namespace kaloret
