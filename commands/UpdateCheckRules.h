#pragma once

#include "commands/UpdateAnswer.h"

#include <optional>

namespace kaloret
{

/** Whether the automatic check at start-up asks the server, from "UpdateCheckInterval" in
    days (-1 or any negative never, 0 at every start, absent as 1) and "LastUpdateCheck" in
    milliseconds since 1970 (absent as never). A last check later than now, left by a clock
    that was once wrong, counts as never: it would otherwise stop the checks until then. */
bool shouldCheckAutomatically (std::optional<int> intervalDays, std::optional<juce::int64> lastCheckMs,
                               juce::int64 nowMs);

/** The answer in a reply of the update server, or nothing when the reply is none: a status
    other than 200, an empty body or one over 64 KiB, text that is not UTF-8 or not XML, a
    document type declaration, or a root element without "responseType". Attributes the root
    lacks read as empty text; link, version and change log are read only from "Available". */
std::optional<UpdateAnswer> readUpdateAnswer (int status, const juce::MemoryBlock& body);

/** The update notice's message for the offered version (which may be empty). */
juce::String getUpdateNoticeMessage (const juce::String& updateVersion);

/** True when link may be opened: an absolute https:// address, in the strict form of
    HttpsAddress, on the host and port of the server's base address. */
bool isAcceptedDownloadLink (const juce::String& link, const juce::String& serverBaseAddress);

} // namespace kaloret
