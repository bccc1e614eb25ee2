#pragma once

#include "standalone/BaseScaleStandaloneComponent.h"
#include "standalone/StandaloneProcessor.h"
#include "standalone/VocalEditApplication.h"

#include <functional>
#include <memory>
#include <vector>

namespace kaloret
{

//==============================================================================
/** The program's one window: no native title bar (the content draws its own strip), the
    content scaled as one piece, the sound card and the command manager, the bounds and
    full-screen state kept between runs, the logo as its icon. Every quit request ends in
    closeButtonPressed, which the documents may refuse.
*/
class VocalEditApplication::MainWindow : public juce::DocumentWindow
{
public:
    /** What tests change: the settings (the shared settings file when null) and the sound
        card's device types (the platform's when empty). */
    struct Options
    {
        juce::PropertiesFile* settings = nullptr;
        std::vector<std::unique_ptr<juce::AudioIODeviceType>> deviceTypes;
    };

    MainWindow (const juce::String& title, juce::LookAndFeel* windowLook, Options options);

    /** The program's window: the shared settings and the platform's sound cards. */
    MainWindow (const juce::String& title, juce::LookAndFeel* windowLook)
        : MainWindow (title, windowLook, Options {}) {}

    /** The documents go first, each leaving the mix, then the sound card. */
    ~MainWindow() override;

    /** Closes every document; when all closed, quits. */
    void closeButtonPressed() override;

    /** Toggles full screen; leaving it returns to the last normal bounds. */
    void maximiseButtonPressed() override;

    void resized() override;
    void moved() override;

    /** Stores the bounds (unless full screen) and "Fullscreen", once construction is over. */
    void saveWindowState();

    /** Puts the window where the settings say, inside the displays. */
    void restoreWindowBounds();

    FileManagementPanel& getFileManagementPanel() noexcept      { return content->getFileManagementPanel(); }
    BaseScaleStandaloneComponent& getContent() noexcept         { return *content; }
    StandaloneProcessor& getProcessor() noexcept                { return processor; }
    juce::ApplicationCommandManager& getCommandManager() noexcept { return commandManager; }

    /** What quitting does once every document closed; by default the framework's quit. */
    std::function<void()> onQuit;

private:
    juce::LookAndFeel* windowLook = nullptr;
    juce::PropertiesFile* settings = nullptr;
    StandaloneProcessor processor;
    juce::ApplicationCommandManager commandManager;
    BaseScaleStandaloneComponent* content = nullptr;
    bool saveState = false;
    /** Where the window returns when it leaves full screen. */
    juce::Rectangle<int> normalBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};

} // namespace kaloret
