#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace kaloret
{

/** The fixed texts and numbers of the update check. */
struct UpdateCheckConstants
{
    /** The program's version, sent as "version". */
    static constexpr const char* programVersion = "1.1-beta1";

    /** Our operating system, sent as "os". The server knows "w" for Windows; "l" is Linux,
        the only system this program is built for. */
    static constexpr const char* operatingSystemCode = "l";

    /** Appended to the server's base address. */
    static constexpr const char* requestPath = "updateCheck";

    /** Form fields. */
    static constexpr const char* versionField = "version";
    static constexpr const char* operatingSystemField = "os";

    /** Attributes of the answer's root element. */
    static constexpr const char* responseTypeAttribute = "responseType";
    static constexpr const char* linkAttribute = "link";
    static constexpr const char* updateVersionAttribute = "updateVersion";
    static constexpr const char* changeLogAttribute = "changeLog";

    /** The responseType that announces an update, and the two we set when no answer came. */
    static constexpr const char* availableResponse = "Available";
    static constexpr const char* noInternetConnectionResponse = "NoInternetConnection";
    static constexpr const char* serverUnavailableResponse = "ServerUnavailable";

    /** Settings keys. */
    static constexpr const char* intervalKey = "UpdateCheckInterval";
    static constexpr const char* lastCheckKey = "LastUpdateCheck";
    static constexpr const char* skipVersionKey = "SkipUpdateVersion";

    /** Days between automatic checks when the settings hold none. */
    static constexpr int defaultIntervalDays = 1;

    /** Time-outs of a whole check. */
    static constexpr int manualTimeoutMs = 3000;
    static constexpr int automaticTimeoutMs = 5000;

    /** A longer answer is no answer of our server. */
    static constexpr size_t maxAnswerBytes = 64 * 1024;

    /** How often the message thread looks for the automatic result. */
    static constexpr int automaticResultPollMs = 50;

    /** The notice. */
    static constexpr const char* noticeTitle = "Update Available";
    static constexpr const char* noticeMessage = "There is a Kaloret update available.";
    static constexpr const char* downloadButton = "Download";
    static constexpr const char* skipButton = "Skip This Version";
};

/** The update server's base address, "updateCheck" is appended to it. Set when building
    with the CMake cache variable KALORET_UPDATE_SERVER; it ends with "/". */
juce::String getUpdateServerBaseAddress();

} // namespace kaloret
