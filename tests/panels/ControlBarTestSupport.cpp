/*
 * Builds the document a control bar test works on, shows it in a test window, and sends it
 * simulated clicks stamped from a clock that the fixture itself moves forward.
 */
#include "ControlBarTestSupport.h"

namespace kaloret::controlbartest
{

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

ShownDocument::ShownDocument (DocumentKind kind)
{
    MainComponent::Setup setup;
    setup.standalone = kind.standalone;
    setup.settings = settings.properties.get();
    setup.showMenuButton = kind.showMenuButton;
    document = std::make_unique<MainComponent> (setup);
    window = std::make_unique<gui::TestDesktopWindow> (*document, juce::Rectangle<int> (0, 0, 1000, 600));
    runMessageLoop (20);
}

ShownDocument::~ShownDocument()
{
    // The window was built on a reference to the document, so it goes first.
    window.reset();
    document.reset();
}

void ShownDocument::click (juce::Component& target, bool right)
{
    now += 1000;
    window->click (target, now, right);
}

} // namespace kaloret::controlbartest
