/*
 * Builds the window in a fixed order: look, content, stored bounds, then visibility, with saving
 * switched on last. From then on each move or resize passes through saveWindowState, which writes
 * the settings and keeps normalBounds current for leaving full screen. Closing asks the panel to
 * close its documents first and quits only if all of them went.
 */
#include "standalone/MainWindow.h"

#include "files/GlobalPropertiesFile.h"
#include "look/BrightnessManager.h"
#include "look/ProgramLogo.h"
#include "standalone/StoredWindowBounds.h"
#include "view/GuiScaleRegistry.h"

namespace kaloret
{

namespace
{
// May return null when neither source exists, so the window's own reads and writes check for that.
juce::PropertiesFile* settingsOrShared (juce::PropertiesFile* given)
{
    if (given != nullptr)
        return given;
    if (auto* shared = GlobalPropertiesFile::getInstance())
        return &shared->getProperties();
    return nullptr;
}

constexpr int iconSize = 256;
} // namespace

// The settings member is declared ahead of the processor, whose initialiser reads it; swapping the
// declarations would pass on an unset pointer.
VocalEditApplication::MainWindow::MainWindow (const juce::String& title, juce::LookAndFeel* look, Options options)
    : juce::DocumentWindow (title,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            0, true),
      windowLook (look),
      settings (settingsOrShared (options.settings)),
      processor (settings, std::move (options.deviceTypes))
{
    onQuit = []
    {
        if (auto* application = juce::JUCEApplication::getInstance())
            application->quit();
    };

    if (windowLook != nullptr)
        setLookAndFeel (windowLook);

    setUsingNativeTitleBar (false);
    setTitleBarHeight (0);
    resized();

    BrightnessManager::registerComponent (this);
    setResizeLimits (BaseScaleStandaloneComponent::minimumWidth, BaseScaleStandaloneComponent::minimumHeight, 20000, 20000);
    setWantsKeyboardFocus (false);

    content = new BaseScaleStandaloneComponent (processor, &commandManager, settings, this);
    registerComponentInScaleRegistry (content);
    // The window now owns the content and takes its size from it. The content member is just a
    // plain pointer to the same object.
    setContentOwned (content, true);
    setResizable (true, false);

    restoreWindowBounds();

    if (auto* peer = getPeer())
        peer->setIcon (ProgramLogo::createImage (iconSize));

    setVisible (true);
    // Set last, so the sizes and positions passed through during construction don't overwrite the
    // stored ones.
    saveState = true;
}

VocalEditApplication::MainWindow::~MainWindow()
{
    saveState = false;
    // Needs the content still alive, so it precedes the deletion below.
    removeComponentFromScaleRegistry (content);
    BrightnessManager::unregisterComponent (this);

    // The documents leave the sound card's mix before it goes.
    clearContentComponent();
    content = nullptr;
    setLookAndFeel (nullptr);
}

void VocalEditApplication::MainWindow::closeButtonPressed()
{
    if (! getFileManagementPanel().closeAllDocuments())
        return;

    if (onQuit != nullptr)
        onQuit();
}

void VocalEditApplication::MainWindow::maximiseButtonPressed()
{
    // The copy is needed because setFullScreen can reach saveWindowState, which overwrites
    // normalBounds.
    if (isFullScreen())
    {
        // Leaving full screen passes through the framework's own idea of the old bounds,
        // which is written on the way: the normal bounds win at the end.
        const auto back = normalBounds;
        setFullScreen (false);
        if (! back.isEmpty())
            setBounds (back);
        return;
    }

    normalBounds = getBounds();
    setFullScreen (true);
}

void VocalEditApplication::MainWindow::resized()
{
    juce::DocumentWindow::resized();
    saveWindowState();
}

void VocalEditApplication::MainWindow::moved()
{
    juce::DocumentWindow::moved();
    saveWindowState();
}

void VocalEditApplication::MainWindow::saveWindowState()
{
    if (! saveState || settings == nullptr)
        return;

    // In full screen only the flag is written. A window of 1200 x 700 at (50, 40) keeps those
    // numbers stored while maximised, so the next run can still return to them.
    if (! isFullScreen())
    {
        normalBounds = getBounds();
        settings->setValue ("WindowX", getX());
        settings->setValue ("WindowY", getY());
        settings->setValue ("WindowWidth", getWidth());
        settings->setValue ("WindowHeight", getHeight());
    }
    settings->setValue ("Fullscreen", isFullScreen());
}

void VocalEditApplication::MainWindow::restoreWindowBounds()
{
    if (settings == nullptr || ! settings->containsKey ("WindowX"))
    {
        centreWithSize (getWidth(), getHeight());
        return;
    }

    const juce::Rectangle<int> stored (settings->getIntValue ("WindowX"), settings->getIntValue ("WindowY"),
                                       settings->getIntValue ("WindowWidth"), settings->getIntValue ("WindowHeight"));

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    juce::RectangleList<int> userAreas;
    for (const auto& display : displays.displays)
        userAreas.add (display.userArea);
    const auto* main = displays.getPrimaryDisplay();
    // Without a primary display, the box around all user areas stands in.
    const auto mainArea = main != nullptr ? main->userArea : userAreas.getBounds();

    const auto r = placeStoredWindowBounds (stored, userAreas, mainArea);

    // Set by hand, since saveWindowState does nothing during construction.
    normalBounds = r;
    if (settings->getBoolValue ("Fullscreen", false))
    {
        // The normal bounds are applied first, so that full screen starts from the window's stored
        // place.
        setBounds (r);
        setFullScreen (true);
    }
    else
    {
        setFullScreen (false);
        setBounds (r);
    }
}

} // namespace kaloret
