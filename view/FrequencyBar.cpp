/*
 * Draws a vertical kHz scale from the overtone panel's current frequency range. paint reads that
 * range afresh each time and no copy is kept here, so a change shows only after a repaint, which
 * both listener callbacks request. The panel pointer is used in paint without a null check, so it
 * must be valid whenever the ruler is painted.
 */
#include "view/FrequencyBar.h"

#include "look/BrightnessManager.h"
#include "view/OvertonePanel.h"
#include "view/RulerMath.h"
#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

FrequencyBar::FrequencyBar (OvertonePanel* panel)
    : overtonePanel (panel),
      labelFont (juce::Font ("Arial", vc::frequencyBarFontHeight, juce::Font::plain).withExtraKerningFactor (vc::frequencyBarFontKerning))
{
}

FrequencyBar::~FrequencyBar() = default;

void FrequencyBar::componentMovedOrResized (juce::Component& watched, bool, bool)
{
    // Takes over the watched component's y unchanged, which lines up only if both share the same
    // parent coordinates.
    setBounds (0, watched.getY(), vc::rulerWidth, watched.getHeight());
    repaint();
}

void FrequencyBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void FrequencyBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill ({ BrightnessManager::adjust (juce::Colour (vc::frequencyBarGradientLeft)), 0.0f, 0.0f,
                         BrightnessManager::adjust (juce::Colour (vc::frequencyBarGradientRight)), vc::rulerGradientShare * w, 0.0f,
                         false });
    g.fillRect (g.getClipBounds());

    const auto lowest = overtonePanel->lowestFrequency, span = overtonePanel->frequencySpan;
    // Written as a negated comparison so that a NaN span is rejected too, along with zero and
    // negative ones, before the divisions below.
    if (! (span > 0.0f) || ! std::isfinite (span) || ! std::isfinite (lowest))
        return;

    const auto kiloHertz = span / 1000.0f;
    // More lines than pixels could not be told apart; the cap also keeps a huge span finite.
    const auto lines = (int) std::min ((double) std::floor (kiloHertz), (double) getHeight());
    const auto perKiloHertz = h / kiloHertz;
    // The height at which 0 Hz lies, below the bottom edge when lowest is positive. With h 200,
    // lowest 0 and span 10000, a kHz takes 20 pixels and y0 is 200.
    const auto y0 = h + lowest / 1000.0f * perKiloHertz;

    g.setFont (labelFont);
    for (int i = 1; i <= lines; ++i)
    {
        const auto y = (float) RulerMath::nearest (y0 - (float) i * perKiloHertz) - 0.5f;
        g.setColour (juce::Colour (vc::frequencyBarLabelColour));
        g.drawText (juce::String::formatted (vc::frequencyLabelFormat, i),
                    juce::Rectangle<int> (0, RulerMath::nearest (y) - 18, vc::rulerWidth, 20),
                    juce::Justification::centred, true);
        g.setColour (juce::Colour (vc::frequencyBarLineColour));
        g.drawLine (1.0f, y, w - 1.0f, y, 1.0f);
    }
}

} // namespace kaloret
