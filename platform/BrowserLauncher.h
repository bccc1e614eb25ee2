#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** Opens a web address in the user's browser: the seam that lets tests see what would be
    opened without a browser starting. */
class BrowserLauncher
{
public:
    virtual ~BrowserLauncher() = default;

    /** Hands the address to the browser; false when it could not be started. */
    virtual bool openAddress (const juce::String& address) = 0;
};

} // namespace kaloret
