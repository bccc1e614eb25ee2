/*
 * Runs an exchange with the update server in two halves: fetch talks to the network and changes no
 * stored answer, while apply stores what came back and turns it into 1, 0 or -1. A manual check
 * runs both in a row on the message thread. The automatic check runs fetch on its own thread and
 * leaves the Outcome in pendingOutcome, where timerCallback picks it up, joins the thread, applies
 * it, writes the settings and shows the notice. instanceMutex guards the singleton pointer,
 * pendingMutex the handover, and answerMutex the stored answer and automatic result.
 */
#include "commands/UpdateCheck.h"

#include "commands/UpdateCheckConstants.h"
#include "commands/UpdateCheckRules.h"
#include "files/GlobalPropertiesFile.h"
#include "platform/CurlHttpsRequest.h"
#include "platform/SystemBrowserLauncher.h"

#include <algorithm>

namespace kaloret
{

using C = UpdateCheckConstants;

namespace
{
    // Guards the pointer, not the object's lifetime: what getInstance returned dangles after
    // deleteInstance, so it must not be kept.
    std::mutex instanceMutex;
    std::unique_ptr<UpdateCheck> instance;

    /** Once per process, whichever instance is alive. */
    std::atomic<bool> automaticCheckStarted { false };

    juce::PropertiesFile* getSettings()
    {
        auto* file = GlobalPropertiesFile::getInstance();
        return file != nullptr ? &file->getProperties() : nullptr;
    }
}

/** What one exchange with the server came to. */
struct UpdateCheck::Outcome
{
    enum class Kind
    {
        answered,       ///< the server's answer is in answer
        unreachable,    ///< no reply; networkUp says whether the machine had a network
        unreadable,     ///< a reply, but not one of our server's answers
        cancelled       ///< stopped because the object is going
    };

    // The starting value covers a refused or oversized reply and a body that cannot be read, so
    // fetch sets kind only for the other cases.
    Kind kind = Kind::unreadable;
    UpdateAnswer answer;
    bool networkUp = false;
};

//==============================================================================
void UpdateCheck::createInstance()
{
    createInstance (Options {});
}

void UpdateCheck::createInstance (Options options)
{
    const std::lock_guard<std::mutex> lock (instanceMutex);

    // When an instance exists, the given options are dropped unused. Plain new is needed because
    // std::make_unique cannot reach the private constructor.
    if (instance == nullptr)
        instance.reset (new UpdateCheck (std::move (options)));
}

UpdateCheck* UpdateCheck::getInstance() noexcept
{
    const std::lock_guard<std::mutex> lock (instanceMutex);
    return instance.get();
}

void UpdateCheck::deleteInstance()
{
    std::unique_ptr<UpdateCheck> deleted;

    {
        const std::lock_guard<std::mutex> lock (instanceMutex);
        deleted = std::move (instance);
    }

    // The destructor joins the automatic check, outside the lock so that getInstance
    // never waits for the network.
    deleted.reset();
}

void UpdateCheck::allowAnotherAutomaticCheckForTesting()
{
    // Resets only the flag. An earlier check's thread must have been joined before the next start,
    // since assigning to a joinable std::thread ends the program.
    automaticCheckStarted = false;
}

// A missing final slash is added here because fetch appends requestPath directly.
UpdateCheck::UpdateCheck (Options options)
    : serverBaseAddress (options.serverBaseAddress.isNotEmpty()
                             ? (options.serverBaseAddress.endsWithChar ('/') ? options.serverBaseAddress
                                                                             : options.serverBaseAddress + "/")
                             : getUpdateServerBaseAddress()),
      request (options.request != nullptr ? std::move (options.request) : std::make_unique<CurlHttpsRequest>()),
      launcher (options.launcher != nullptr ? std::move (options.launcher) : std::make_unique<SystemBrowserLauncher>())
{
}

UpdateCheck::~UpdateCheck()
{
    // The cancel flag must be set before the join, or the join could wait for the request's whole
    // time-out. The thread uses members of this object, so it has to end before they are
    // destroyed.
    stopTimer();
    cancel = true;

    if (automaticThread.joinable())
        automaticThread.join();
}

//==============================================================================
int UpdateCheck::runUpdateCheck (bool manual)
{
    JUCE_ASSERT_MESSAGE_THREAD
    return apply (fetch (manual ? C::manualTimeoutMs : C::automaticTimeoutMs), manual);
}

bool UpdateCheck::openUpdateLink()
{
    // Works on a copy, so the link that was checked is the one that is opened.
    const auto link = getLastAnswer().link;

    if (link.isEmpty() || ! isAcceptedDownloadLink (link, serverBaseAddress))
        return false;

    return launcher->openAddress (link);
}

void UpdateCheck::startAutomaticCheck (juce::Component& document, UpdateNoticePresenter& presenter)
{
    JUCE_ASSERT_MESSAGE_THREAD
    forgetNoticeTarget (document);
    // The document's old entry was removed first, so asking twice replaces its presenter and never
    // lists it twice.
    noticeTargets.push_back ({ &document, &presenter });

    // The flag is set before the settings are read, so when they forbid the check, later documents
    // do not try again. Those documents are still registered as places for the notice.
    if (automaticCheckStarted.exchange (true))
        return;

    // Left empty when the key is absent, because an interval of 0 is a valid setting and means a
    // check at every start.
    std::optional<int> interval;
    std::optional<juce::int64> lastCheck;

    if (auto* settings = getSettings())
    {
        if (settings->containsKey (C::intervalKey))
            interval = settings->getIntValue (C::intervalKey);
        // Milliseconds since 1970, such as 1700000000000, do not fit in an int, hence the 64-bit
        // read.
        if (settings->containsKey (C::lastCheckKey))
            lastCheck = settings->getValue (C::lastCheckKey).getLargeIntValue();
    }

    if (! shouldCheckAutomatically (interval, lastCheck, juce::Time::currentTimeMillis()))
        return;

    automaticThread = std::thread ([this]
    {
        juce::Thread::setCurrentThreadName ("Update check");
        auto outcome = std::make_unique<Outcome> (fetch (C::automaticTimeoutMs));

        // Taken only after fetch has returned, so timerCallback never waits for the network on
        // this lock.
        const std::lock_guard<std::mutex> lock (pendingMutex);
        pendingOutcome = std::move (outcome);
    });

    startTimer (C::automaticResultPollMs);
}

void UpdateCheck::forgetNoticeTarget (juce::Component& document)
{
    JUCE_ASSERT_MESSAGE_THREAD
    removeNoticeTargets (&document);
}

UpdateAnswer UpdateCheck::getLastAnswer() const
{
    const std::lock_guard<std::mutex> lock (answerMutex);
    return answer;
}

std::optional<int> UpdateCheck::getAutomaticResult() const
{
    const std::lock_guard<std::mutex> lock (answerMutex);
    return automaticResult;
}

//==============================================================================
UpdateCheck::Outcome UpdateCheck::fetch (int timeoutMs)
{
    HttpsRequest::Post post;
    post.address = serverBaseAddress + C::requestPath;
    post.fields.set (C::versionField, C::programVersion);
    post.fields.set (C::operatingSystemField, C::operatingSystemCode);
    post.timeoutMs = timeoutMs;
    post.maxBodyBytes = C::maxAnswerBytes;
    // Points at the member the destructor sets, which is how a request already under way learns
    // that it should stop.
    post.cancel = &cancel;

    const auto reply = request->post (post);
    Outcome outcome;

    switch (reply.outcome)
    {
        case HttpsRequest::Outcome::received:
            if (auto read = readUpdateAnswer (reply.status, reply.body))
            {
                outcome.kind = Outcome::Kind::answered;
                outcome.answer = std::move (*read);
            }
            break;

        case HttpsRequest::Outcome::failed:
            outcome.kind = Outcome::Kind::unreachable;
            outcome.networkUp = request->hasWorkingNetwork();
            break;

        case HttpsRequest::Outcome::cancelled:
            outcome.kind = Outcome::Kind::cancelled;
            break;

        case HttpsRequest::Outcome::refused:
        case HttpsRequest::Outcome::tooLarge:
            break;
    }

    return outcome;
}

int UpdateCheck::apply (const Outcome& outcome, bool manual)
{
    switch (outcome.kind)
    {
        case Outcome::Kind::unreachable:
        {
            const std::lock_guard<std::mutex> lock (answerMutex);
            answer.responseType = outcome.networkUp ? C::serverUnavailableResponse : C::noInternetConnectionResponse;
            return -1;
        }

        case Outcome::Kind::unreadable:
        case Outcome::Kind::cancelled:
            return -1;

        case Outcome::Kind::answered:
            break;
    }

    const auto& received = outcome.answer;
    const bool available = received.responseType == C::availableResponse;

    {
        // One lock covers all the fields, so getLastAnswer cannot return a mix of two answers.
        const std::lock_guard<std::mutex> lock (answerMutex);
        answer.responseType = received.responseType;

        if (available)
        {
            answer.link = received.link;
            answer.updateVersion = received.updateVersion;
            answer.changeLog = received.changeLog;
        }
    }

    if (! available)
        return 0;

    // A user who asks is told of the update even when that version was skipped.
    if (manual)
        return 1;

    auto* settings = getSettings();
    // Compares the exact text: skipping "1.2" still announces "1.3". Without the containsKey test,
    // a missing setting would read as empty text and match an answer without a version.
    const bool skipped = settings != nullptr && settings->containsKey (C::skipVersionKey)
                      && settings->getValue (C::skipVersionKey) == received.updateVersion;
    return skipped ? 0 : 1;
}

void UpdateCheck::removeNoticeTargets (const juce::Component* document)
{
    // A SafePointer turns null when its component is deleted, so passing null as the document
    // removes just the dead entries.
    noticeTargets.erase (std::remove_if (noticeTargets.begin(), noticeTargets.end(),
                                         [document] (const NoticeTarget& target)
                                         { return target.document == nullptr || target.document.getComponent() == document; }),
                         noticeTargets.end());
}

void UpdateCheck::showNotice()
{
    removeNoticeTargets (nullptr);

    if (noticeTargets.empty())
        return;

    const auto shown = getLastAnswer();

    UpdateNotice notice;
    notice.title = C::noticeTitle;
    notice.message = getUpdateNoticeMessage (shown.updateVersion);
    notice.changeLog = shown.changeLog;
    // Looks the object up when the button is pressed, because the notice can outlive it.
    notice.download = []
    {
        if (auto* check = UpdateCheck::getInstance())
            check->openUpdateLink();
    };
    // Holds the version that was shown, so a later check that stores another one does not change
    // what gets skipped.
    notice.skipThisVersion = [version = shown.updateVersion]
    {
        if (auto* settings = getSettings())
            settings->setValue (C::skipVersionKey, version);
    };

    // Takes the earliest registered document still alive. The entry is copied so that the
    // presenter may change noticeTargets during the call.
    const auto target = noticeTargets.front();
    target.presenter->showUpdateNotice (*target.document, notice);
}

void UpdateCheck::timerCallback()
{
    std::unique_ptr<Outcome> outcome;

    {
        const std::lock_guard<std::mutex> lock (pendingMutex);
        outcome = std::move (pendingOutcome);
    }

    // The request is still running, so the timer goes on polling.
    if (outcome == nullptr)
        return;

    stopTimer();

    // The outcome is the last thing the thread stores, so this join is short.
    if (automaticThread.joinable())
        automaticThread.join();

    const int result = apply (*outcome, false);

    {
        // Set after apply, so whoever sees a result also finds its answer stored.
        const std::lock_guard<std::mutex> lock (answerMutex);
        automaticResult = result;
    }

    // A failed check leaves the old time in place, so it does not delay the next one. A skipped
    // version gives 0 and counts as a completed check.
    if (result != -1)
        if (auto* settings = getSettings())
            settings->setValue (C::lastCheckKey, juce::Time::currentTimeMillis());

    if (result == 1)
        showNotice();
}

} // namespace kaloret
