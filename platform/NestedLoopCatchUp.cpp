/*
 * Runs window events and messages that a nested loop left waiting. catchUpAfterNestedLoop first
 * passes Xlib's held events on through handOverHeldWindowEvents, then runs the dispatch loop
 * briefly; both return at once off the message thread.
 */
#include "platform/NestedLoopCatchUp.h"

#if defined(__linux__)
 // Must be defined before the JUCE header below, which reads it to decide whether to include the
 // X11 headers.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_gui_basics/juce_gui_basics.h>

#if defined(__linux__)
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace kaloret
{

namespace
{
    bool isOnMessageThread()
    {
        // Asking this way creates no message manager; before one exists the answer is false.
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        return messages != nullptr && messages->isThisTheMessageThread();
    }
}

void handOverHeldWindowEvents()
{
    if (! isOnMessageThread())
        return;

   #if defined(__linux__)
    if (auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        if (auto* display = windowing->getDisplay())
        {
            bool held = false;
            {
                // The lock covers only the queue check and ends with this scope, before the
                // callback runs.
                juce::XWindowSystemUtilities::ScopedXLock locked;
                held = XQLength (display) > 0;
            }
            if (held)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
        }
    }
   #endif
}

void catchUpAfterNestedLoop()
{
    if (! isOnMessageThread())
        return;

    handOverHeldWindowEvents();
    juce::MessageManager::callAsync ([] {});
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}

} // namespace kaloret
