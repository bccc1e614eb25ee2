#pragma once

#include "files/FFTWisdomFile.h"
#include "look/WindowLookAndFeel.h"
#include "platform/SingleInstanceSocket.h"
#include "view/SharedSingletons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kaloret
{

//==============================================================================
/** The standalone program: holds the shared objects and the look of its windows for its
    whole life, makes the one main window, keeps itself to one running instance per user
    and opens the file its command line names.
*/
class VocalEditApplication : public juce::JUCEApplication
{
public:
    class MainWindow;

    VocalEditApplication();
    ~VocalEditApplication() override;

    const juce::String getApplicationName() override       { return "Kaloret"; }
    const juce::String getApplicationVersion() override    { return "1.1-beta1"; }

    /** The framework's own check is left out: on Linux it drops a second start's file. The
        instance socket keeps the program to one instance instead. */
    bool moreThanOneInstanceAllowed() override             { return true; }

    /** Hands the command line to a running instance and ends, or makes the main window and
        opens the command line's file. */
    void initialise (const juce::String& commandLine) override;

    /** Deletes the main window. */
    void shutdown() override;

    /** A second start's command line opens here. */
    void anotherInstanceStarted (const juce::String& commandLine) override;

    /** The main window's close, which may be refused by a document. */
    void systemRequestedQuit() override;

    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}
    bool backButtonPressed() override                      { return false; }

    /** Opens the file a command line names, resolving a relative path in the folder the
        start was made in. */
    void openCommandLineFile (const juce::String& commandLine,
                              const juce::File& workingDirectory = juce::File::getCurrentWorkingDirectory());

    /** The main window, or null before initialise and after shutdown. */
    MainWindow* getMainWindow() const noexcept            { return mainWindow.get(); }

private:
    SharedSingletonsHolder sharedObjects;
    WindowLookAndFeel windowLookAndFeel;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<SingleInstanceSocket> instanceSocket;
    std::unique_ptr<FFTWisdomFile> wisdomFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VocalEditApplication)
};

} // namespace kaloret
