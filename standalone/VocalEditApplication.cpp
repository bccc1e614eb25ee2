/*
 * Starts and ends the program around one main window. initialise first claims the instance socket;
 * a start that finds another instance hands its command line over and quits before any window
 * exists. Local and received command lines both end in openCommandLineFile, which does nothing
 * while there is no window.
 */
#include "standalone/VocalEditApplication.h"

#include "look/BrightnessManager.h"
#include "platform/WindowManagerAtoms.h"
#include "standalone/CommandLinePath.h"
#include "standalone/MainWindow.h"

namespace kaloret
{

VocalEditApplication::VocalEditApplication() = default;

VocalEditApplication::~VocalEditApplication()
{
    // Left alone, the members would go in reverse order of declaration, wisdom file first and
    // window last; the resets turn this round. After shutdown the pointers are already empty and
    // the resets do nothing.
    instanceSocket.reset();
    mainWindow.reset();
    wisdomFile.reset();
}

void VocalEditApplication::initialise (const juce::String& commandLine)
{
    instanceSocket = std::make_unique<SingleInstanceSocket> (SingleInstanceSocket::getDefaultPath());
    const SingleInstanceSocket::Message message { commandLine, juce::File::getCurrentWorkingDirectory().getFullPathName() };

    // A later start's line is opened on the message thread, while the window is there.
    const bool first = instanceSocket->claimOrHandOver (message, [] (SingleInstanceSocket::Message received)
    {
        // The application is looked up when the message runs, not captured, so a late message
        // holds no pointer to a deleted one.
        juce::MessageManager::callAsync ([received]
        {
            if (auto* application = dynamic_cast<VocalEditApplication*> (juce::JUCEApplication::getInstance()))
                application->openCommandLineFile (received.commandLine, juce::File (received.workingDirectory));
        });
    });

    if (! first)
    {
        instanceSocket.reset();
        quit();
        return;
    }

    // The analysis' plans come from the machine's measured wisdom; lacking plans are
    // measured in the background and kept for the next start.
    wisdomFile = std::make_unique<FFTWisdomFile>();
    wisdomFile->load();
    wisdomFile->startMeasuring();

    ensureWindowManagerAtoms();
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), &windowLookAndFeel);
    BrightnessManager::refreshAll();
    openCommandLineFile (commandLine);
}

void VocalEditApplication::shutdown()
{
    instanceSocket.reset();
    mainWindow.reset();
    wisdomFile.reset();
}

void VocalEditApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    openCommandLineFile (commandLine);
}

void VocalEditApplication::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->closeButtonPressed();
    else
        quit();
}

void VocalEditApplication::openCommandLineFile (const juce::String& commandLine, const juce::File& workingDirectory)
{
    const auto path = getCommandLinePath (commandLine);
    if (path.isEmpty() || mainWindow == nullptr)
        return;

    // getChildFile keeps an absolute path as it is; "take.wav" in /tmp/a becomes /tmp/a/take.wav.
    mainWindow->getFileManagementPanel().openFile (workingDirectory.getChildFile (path).getFullPathName());
}

} // namespace kaloret
