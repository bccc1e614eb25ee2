#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** How a document shows the user a message box ("Error" and the like). The editor opens
    its own message box; headless documents keep the last message for whoever asks.
*/
class InfoWindowPresenter
{
public:
    virtual ~InfoWindowPresenter() = default;

    /** Shows a message with a title and one of the message box's button layouts. */
    virtual void showInfoWindow (const juce::String& title, const juce::String& message, int buttonLayout) = 0;
};

//==============================================================================
/** A presenter that shows nothing and keeps the last message. */
class HeadlessInfoWindowPresenter  : public InfoWindowPresenter
{
public:
    void showInfoWindow (const juce::String& newTitle, const juce::String& newMessage, int layout) override
    {
        title = newTitle;
        message = newMessage;
        buttonLayout = layout;
        ++count;
    }

    juce::String title, message;
    int buttonLayout = 0;
    int count = 0;
};

} // namespace kaloret
