#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** What the update server last told us. Every field is empty until a check has returned. */
struct UpdateAnswer
{
    juce::String responseType;      ///< the answer's "responseType", or why no answer came
    juce::String link;              ///< the download link of an "Available" answer
    juce::String updateVersion;     ///< the version it offers
    juce::String changeLog;         ///< what changed in it

    bool operator== (const UpdateAnswer& other) const
    {
        return responseType == other.responseType && link == other.link
            && updateVersion == other.updateVersion && changeLog == other.changeLog;
    }
};

} // namespace kaloret
