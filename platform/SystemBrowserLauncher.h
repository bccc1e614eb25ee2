#pragma once

#include "platform/BrowserLauncher.h"

namespace kaloret
{

/** Opens addresses with the desktop's opener, "xdg-open" found on the PATH.

    The address goes to the program as its one argument, never through a shell, so no
    character in it is ever read as a command. The program runs detached: it is started
    by a short-lived helper process, so it is never left behind as a zombie and never
    waited for. Addresses that are empty or start with "-" (an option to the opener) are
    refused.
*/
class SystemBrowserLauncher final  : public BrowserLauncher
{
public:
    /** Launches "xdg-open". */
    SystemBrowserLauncher();

    /** Launches the given program (a name looked up on the PATH, or a path) instead. */
    explicit SystemBrowserLauncher (juce::String programToRun);

    bool openAddress (const juce::String& address) override;

private:
    juce::String program;

    JUCE_DECLARE_NON_COPYABLE (SystemBrowserLauncher)
};

} // namespace kaloret
