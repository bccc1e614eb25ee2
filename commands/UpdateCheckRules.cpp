/*
 * Decides when an automatic check is due, what a reply means, what the notice says and which links
 * may be opened. Nothing here reads the settings, the clock or the network: callers pass these
 * values in, so each decision rests on its arguments and the fixed constants.
 */
#include "commands/UpdateCheckRules.h"

#include "commands/UntrustedXml.h"
#include "commands/UpdateCheckConstants.h"
#include "platform/HttpsAddress.h"

namespace kaloret
{

bool shouldCheckAutomatically (std::optional<int> intervalDays, std::optional<juce::int64> lastCheckMs,
                               juce::int64 nowMs)
{
    const int interval = intervalDays.value_or (UpdateCheckConstants::defaultIntervalDays);

    if (interval < 0)
        return false;

    if (interval == 0)
        return true;

    juce::int64 last = lastCheckMs.value_or (0);
    if (last > nowMs)
        last = 0;

    // With an interval of 1, a check exactly 86400000 ms ago gives 1.0 and is not yet due; one
    // millisecond more makes it due. An absent last check counts from 1970, which exceeds any
    // ordinary interval.
    const double elapsedDays = (double) (nowMs - last) / 1000.0 / 86400.0;
    return elapsedDays > (double) interval;
}

std::optional<UpdateAnswer> readUpdateAnswer (int status, const juce::MemoryBlock& body)
{
    using C = UpdateCheckConstants;

    if (status != 200)
        return std::nullopt;

    const auto root = parseUntrustedXml (body.getData(), body.getSize(), C::maxAnswerBytes);

    if (root == nullptr || ! root->hasAttribute (C::responseTypeAttribute))
        return std::nullopt;

    UpdateAnswer answer;
    answer.responseType = root->getStringAttribute (C::responseTypeAttribute);

    if (answer.responseType == C::availableResponse)
    {
        answer.link = root->getStringAttribute (C::linkAttribute);
        answer.updateVersion = root->getStringAttribute (C::updateVersionAttribute);
        answer.changeLog = root->getStringAttribute (C::changeLogAttribute);
    }

    return answer;
}

juce::String getUpdateNoticeMessage (const juce::String& updateVersion)
{
    juce::String message (UpdateCheckConstants::noticeMessage);

    // Version "2.0" adds " (New Version: 2.0, Your Version: 1.1-beta1)"; without a version the
    // plain sentence stands alone.
    if (updateVersion.isNotEmpty())
        message << " (New Version: " << updateVersion << ", Your Version: "
                << UpdateCheckConstants::programVersion << ")";

    return message;
}

bool isAcceptedDownloadLink (const juce::String& link, const juce::String& serverBaseAddress)
{
    const auto target = HttpsAddress::parse (link);
    const auto server = HttpsAddress::parse (serverBaseAddress);

    // If either address fails to parse, the link is rejected.
    return target && server && target->isSameServer (*server);
}

} // namespace kaloret
