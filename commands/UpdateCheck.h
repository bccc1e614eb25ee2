#pragma once

#include "commands/UpdateAnswer.h"
#include "commands/UpdateNoticePresenter.h"
#include "platform/BrowserLauncher.h"
#include "platform/HttpsRequest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kaloret
{

/** The update check: asks our server whether a newer version exists, keeps its last
    answer for the process, and tells the user of an update found by the automatic check.

    One instance lives with the process-wide objects: made by createInstance after the
    settings file, deleted by deleteInstance before it. The automatic check runs once per
    process on its own thread, started by the first document that asks; its result comes
    back to the message thread, where every answer is stored, the settings are written and
    the notice is shown. Deleting the object stops and joins a check still running, and
    nothing of that check is applied after. The settings live in GlobalPropertiesFile:
    "UpdateCheckInterval", "LastUpdateCheck" and "SkipUpdateVersion".

    Everything but getInstance and the two getters runs on the message thread.
*/
class UpdateCheck  : private juce::Timer
{
public:
    /** What the check talks to. Tests put a local server and recording seams here. */
    struct Options
    {
        juce::String serverBaseAddress;             ///< empty: getUpdateServerBaseAddress()
        std::unique_ptr<HttpsRequest> request;      ///< null: CurlHttpsRequest on the system's certificates
        std::unique_ptr<BrowserLauncher> launcher;  ///< null: SystemBrowserLauncher
    };

    /** Creates the object with our server and the system's network and browser, when there
        is none; otherwise does nothing. */
    static void createInstance();

    /** Creates the object with the given seams, when there is none. */
    static void createInstance (Options options);

    /** The object, or null before createInstance and after deleteInstance. Any thread. */
    static UpdateCheck* getInstance() noexcept;

    /** Stops a running automatic check, waits for its thread, deletes the object. */
    static void deleteInstance();

    ~UpdateCheck() override;

    //==============================================================================
    /** Asks the server now and stores its answer. Returns 1 when an update is available
        (for an automatic check, only when it is not the skipped version), 0 when the answer
        reports none, -1 when no answer could be read: no connection (the stored
        responseType then says why), a reply that is not our server's, or the time-out
        (3000 ms manual, 5000 ms automatic) running out. On -1 without a connection only
        responseType changes; otherwise the stored answer is kept. Blocks until then. */
    int runUpdateCheck (bool manual);

    /** Opens the last answer's download link in the browser, when there is one and it is an
        https address on our server. Returns whether the browser was asked. */
    bool openUpdateLink();

    /** Makes the document a place for the update notice and, the first time in the process,
        starts the automatic check when the settings call for one. The presenter must live
        as long as the document; forgetNoticeTarget is called before either goes. */
    void startAutomaticCheck (juce::Component& document, UpdateNoticePresenter& presenter);

    /** Stops showing the notice over the document. */
    void forgetNoticeTarget (juce::Component& document);

    //==============================================================================
    /** The last answer, as stored. Any thread. */
    UpdateAnswer getLastAnswer() const;

    /** The result of the automatic check once it has returned. Any thread. */
    std::optional<int> getAutomaticResult() const;

    /** The base address requests go to, ending with "/". */
    const juce::String& getServerBaseAddress() const noexcept { return serverBaseAddress; }

    /** Lets the next startAutomaticCheck start a check again, as in a new process. */
    static void allowAnotherAutomaticCheckForTesting();

private:
    struct Outcome;
    struct NoticeTarget
    {
        juce::Component::SafePointer<juce::Component> document;
        UpdateNoticePresenter* presenter = nullptr;
    };

    explicit UpdateCheck (Options options);

    Outcome fetch (int timeoutMs);
    int apply (const Outcome& outcome, bool manual);
    /** Drops the targets of the document and of every document already deleted. */
    void removeNoticeTargets (const juce::Component* document);
    void showNotice();
    void timerCallback() override;

    const juce::String serverBaseAddress;
    const std::unique_ptr<HttpsRequest> request;
    const std::unique_ptr<BrowserLauncher> launcher;

    mutable std::mutex answerMutex;
    UpdateAnswer answer;
    std::optional<int> automaticResult;

    std::mutex pendingMutex;
    std::unique_ptr<Outcome> pendingOutcome;

    std::atomic<bool> cancel { false };
    std::thread automaticThread;
    std::vector<NoticeTarget> noticeTargets;

    JUCE_DECLARE_NON_COPYABLE (UpdateCheck)
};

} // namespace kaloret
