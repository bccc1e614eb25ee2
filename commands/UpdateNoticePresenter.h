#pragma once

#include "commands/UpdateNotice.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

/** How a document shows the update notice. The editor opens its own message box over the
    document with the buttons "Download" and "Skip This Version", runs the notice's action
    of the button pressed and closes; tests record what would have been shown. */
class UpdateNoticePresenter
{
public:
    virtual ~UpdateNoticePresenter() = default;

    /** Shows the notice over the document, which exists for the length of the call. */
    virtual void showUpdateNotice (juce::Component& document, const UpdateNotice& notice) = 0;
};

} // namespace kaloret
