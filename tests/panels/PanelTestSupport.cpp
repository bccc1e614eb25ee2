/*
 * Gives the panel tests a message loop that runs for a set time, a document to test in and key
 * presses made from the program's own key codes.
 */
#include "PanelTestSupport.h"

#include "platform/KeyCodes.h"

namespace kaloret::paneltest
{

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

std::unique_ptr<MainComponent> makeDocument (bool standalone, juce::ApplicationCommandManager* commands)
{
    MainComponent::Setup setup;
    setup.commandManager = commands;
    setup.standalone = standalone;
    setup.showMenuButton = ! standalone;
    return std::make_unique<MainComponent> (setup);
}

juce::KeyPress keyOf (int keyCode, int modifiers)
{
    // The text character stays 0, even for letters.
    return juce::KeyPress (KeyCodes::toJuce (keyCode), KeyCodes::modifiersToJuce (modifiers), 0);
}

} // namespace kaloret::paneltest
