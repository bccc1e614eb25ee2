#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace kaloret
{

/** What the update notice shows and what its two buttons, "Download" and "Skip This
    Version", do. The presenter closes the notice after running either action. */
struct UpdateNotice
{
    juce::String title;                     ///< "Update Available"
    juce::String message;                   ///< the sentence, with the versions when known
    juce::String changeLog;                 ///< shown below the message in a text field unless empty
    std::function<void()> download;         ///< "Download": opens the download link
    std::function<void()> skipThisVersion;  ///< "Skip This Version": silences this version
};

} // namespace kaloret
