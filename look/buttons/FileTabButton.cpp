/*
 * Paints a document tab and holds the close button as a child laid out in resized. The tab and its
 * close button both keep the document pointer, and setDocument is where the two are set together.
 * Background and frame follow the brightness setting, while the title keeps one fixed colour.
 */
#include "look/buttons/FileTabButton.h"

#include "look/BrightnessManager.h"
#include "look/buttons/ButtonGlyphs.h"

namespace kaloret
{

FileTabButton::FileTabButton()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (closeButton);
}

FileTabButton::~FileTabButton() = default;

void FileTabButton::setDocument (juce::Component* newDocument) noexcept
{
    // Update both pointers together, or the close button would name another document than its tab.
    document = newDocument;
    closeButton.setDocument (newDocument);
}

void FileTabButton::setTabTitle (const juce::String& title)
{
    // An unchanged title causes no repaint.
    if (tabTitle != title)
    {
        tabTitle = title;
        repaint();
    }
}

void FileTabButton::resized()
{
    closeButton.setBounds (4, 4, 16, 16);
}

void FileTabButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto adjusted = [] (juce::uint32 colour) { return BrightnessManager::adjust (juce::Colour (colour)); };
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (getToggleState() || pressed)
        g.setGradientFill ({ adjusted (0xff414141), 0.0f, 0.0f, adjusted (0xff373737), 4.0f, 20.0f, false });
    else
        g.setGradientFill ({ adjusted (0xff323232), 0.0f, 0.0f, adjusted (0xff282828), 0.0f, h, false });

    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 1.0f);

    // Top and sides only: the tab stays open towards its document.
    g.setColour (adjusted (0xff282828));
    // Strokes are centred on the edges, so clipping to the component leaves about 0.8 px of each
    // visible.
    g.drawLine (0.0f, 0.0f, w, 0.0f, 1.6f);
    g.drawLine (0.0f, 0.0f, 0.0f, h, 1.6f);
    g.drawLine (w, 0.0f, w, h, 1.6f);

    g.setColour (juce::Colour (0xfff0f0f0));
    // The text starts just right of the close button, which ends at x = 20; a 120-px tab gives it
    // x = 21 to 111.
    drawGlyphText (g, tabTitle, 12.5f, { 21.0f, 1.0f, w - 30.0f, h });
}

} // namespace kaloret
