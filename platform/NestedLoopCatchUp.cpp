#include "platform/NestedLoopCatchUp.h"

#if defined(__linux__)
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_gui_basics/juce_gui_basics.h>

#if defined(__linux__)
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace kaloret
{

void catchUpAfterNestedLoop()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || ! messages->isThisTheMessageThread())
        return;

   #if defined(__linux__)
    if (auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        if (auto* display = windowing->getDisplay())
        {
            bool queued = false;
            {
                juce::XWindowSystemUtilities::ScopedXLock locked;
                queued = XQLength (display) > 0;
            }
            if (queued)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
        }
    }
   #endif

    juce::MessageManager::callAsync ([] {});
    messages->runDispatchLoopUntil (0);
}

} // namespace kaloret
