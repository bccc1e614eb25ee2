/*
 * Drives UpdateCheck through whole checks against a fake server and compares what it posts,
 * returns, stores, shows and opens. Each test sets a canned reply on server, gets an object from
 * makeFakeCheck() and either calls runUpdateCheck() directly or goes through startAutomaticCheck()
 * and waits for its result. The results are 1 for an update to announce, 0 for nothing to announce
 * and -1 for a failed check. The object, its once-per-process gate and the settings outlive a
 * single check, so tests that start several automatic checks delete the object and lift the gate
 * in between.
 */
#include "commands/UpdateCheck.h"

#include "commands/UpdateCheckFakes.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    using test::UpdateCheckFixture;

    const juce::String available12 ("<Answer responseType=\"Available\" link=\"https://update.kaloret.example/k-1.2.tar.gz\" "
                                    "updateVersion=\"1.2\" changeLog=\"Faster drawing\"/>");
    // A second version lets a test tell a skipped 1.2 from a newer offer. Its changeLog is present
    // but empty.
    const juce::String available13 ("<Answer responseType=\"Available\" link=\"https://update.kaloret.example/k-1.3.tar.gz\" "
                                    "updateVersion=\"1.3\" changeLog=\"\"/>");
    const juce::String noUpdate ("<Answer responseType=\"NoUpdate\"/>");

    // 24 * 60 * 60 * 1000. The 64-bit type matters: 30 * dayMs is 2592000000, more than a 32-bit
    // int holds.
    constexpr juce::int64 dayMs = 86400000;

    class UpdateCheckTest : public UpdateCheckFixture {};
}

TEST_F (UpdateCheckTest, AManualCheckPostsVersionAndSystemWithItsTimeOut)
{
    auto& check = makeFakeCheck();
    // The reply stays set until it is replaced, so one call serves both checks below.
    server->answer (200, available12);

    EXPECT_EQ (check.runUpdateCheck (true), 1);
    EXPECT_EQ (check.runUpdateCheck (false), 1);

    // An assertion, not an expectation, because the lines below index into posts.
    ASSERT_EQ (server->posts.size(), 2u);
    const auto& post = server->posts[0];
    EXPECT_EQ (post.address, "https://update.kaloret.example/updateCheck");
    // StringArray compares in order, so this pins the order of the fields as well as their names,
    // and rules out extra ones.
    EXPECT_EQ (post.fields.getAllKeys(), juce::StringArray ({ "version", "os" }));
    EXPECT_EQ (post.fields["version"], "1.1-beta1");
    EXPECT_EQ (post.fields["os"], "l");
    EXPECT_EQ (post.timeoutMs, 3000);
    EXPECT_EQ (post.maxBodyBytes, 65536u);
    // The argument of runUpdateCheck() picks the time-out: 3000 ms for the manual check (true),
    // 5000 ms for the automatic one (false).
    EXPECT_EQ (server->posts[1].timeoutMs, 5000);

    EXPECT_EQ (check.getLastAnswer(), (UpdateAnswer { "Available", "https://update.kaloret.example/k-1.2.tar.gz", "1.2",
                                                      "Faster drawing" }));
}

TEST_F (UpdateCheckTest, ResultsOfEachKindOfReply)
{
    auto& check = makeFakeCheck();
    using O = HttpsRequest::Outcome;

    server->answer (200, available12);
    // Fills the stored answer first, so that the rows below can show which parts of it a failure
    // leaves alone.
    ASSERT_EQ (check.runUpdateCheck (true), 1);
    const auto stored = check.getLastAnswer();

    // The rows share one object, so their order matters: the four that expect "Available" must run
    // before the connection failures, which overwrite responseType. The status 500 row carries a
    // well-formed NoUpdate body; were that body used, the result would be 0 and the type
    // "NoUpdate", so the status has to decide first.
    const struct { const char* name; std::function<void()> serve; int result; const char* responseType; } cases[] = {
        { "not XML", [&] { server->answer (200, "Service temporarily unavailable"); }, -1, "Available" },
        { "status 500 with XML", [&] { server->answer (500, noUpdate); }, -1, "Available" },
        { "too large", [&] { server->fail (O::tooLarge); }, -1, "Available" },
        { "a redirect elsewhere", [&] { server->fail (O::refused); }, -1, "Available" },
        { "no connection, network up", [&] { server->fail (O::failed); server->networkUp = true; }, -1, "ServerUnavailable" },
        { "no connection, no network", [&] { server->fail (O::failed); server->networkUp = false; }, -1, "NoInternetConnection" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.serve();
        EXPECT_EQ (check.runUpdateCheck (true), c.result);

        // Built from the first answer on every turn, so link, version and change log must come
        // through all the failures so far, not just the latest.
        auto expected = stored;
        expected.responseType = c.responseType;
        EXPECT_EQ (check.getLastAnswer(), expected);
    }

    // Another responseType replaces only responseType: the offer it does not repeat stays.
    server->answer (200, noUpdate);
    // The failures before leave nothing behind that blocks a later good reply.
    EXPECT_EQ (check.runUpdateCheck (true), 0);
    auto expected = stored;
    expected.responseType = "NoUpdate";
    EXPECT_EQ (check.getLastAnswer(), expected);
}

TEST_F (UpdateCheckTest, TheSkippedVersionIsSilentOnlyAutomatically)
{
    auto& check = makeFakeCheck();
    settings().setValue ("SkipUpdateVersion", "1.2");

    server->answer (200, available12);
    // The same reply gives 0 here and 1 on the next line: the skipped version is weighed only when
    // the argument is false.
    EXPECT_EQ (check.runUpdateCheck (false), 0);
    EXPECT_EQ (check.runUpdateCheck (true), 1);

    server->answer (200, available13);
    // A skip covers just the stored version, so 1.3 is announced while "1.2" is still in the
    // settings.
    EXPECT_EQ (check.runUpdateCheck (false), 1);
}

TEST_F (UpdateCheckTest, AnAnswerWithoutAVersionIsAnnouncedWhenNothingWasSkipped)
{
    auto& check = makeFakeCheck();
    server->answer (200, "<Answer responseType=\"Available\" link=\"https://update.kaloret.example/k\"/>");
    // A missing updateVersion and a missing skip setting may both read as empty text. Treating
    // those as a match would silence the update, so the expected result is 1.
    EXPECT_EQ (check.runUpdateCheck (false), 1);
}

TEST_F (UpdateCheckTest, TheLinkIsOpenedOnlyWhenItIsHttpsOnOurServer)
{
    auto& check = makeFakeCheck();
    // Before the first answer there is no link, and the call reports false.
    EXPECT_FALSE (check.openUpdateLink());

    // The links are pasted into XML, so special characters are written as entities: &amp;amp;
    // reaches the check as an ampersand and &amp;quot; as a quotation mark. The ampersand is
    // accepted, whereas a quotation mark, a space or a dollar sign with brackets is refused even
    // with the right scheme and host.
    const struct { const char* link; bool opened; } cases[] = {
        { "https://update.kaloret.example/k-1.2.tar.gz", true },
        { "https://update.kaloret.example/get?v=1.2&amp;os=l", true },
        { "http://update.kaloret.example/k-1.2.tar.gz", false },
        { "file:///etc/passwd", false },
        { "https://other.example/k-1.2.tar.gz", false },
        { "https://update.kaloret.example/k&quot;;reboot;&quot;", false },
        { "https://update.kaloret.example/a b", false },
        { "https://update.kaloret.example/$(reboot)", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        // The list of launched links grows over the rows, so each row compares against its size
        // beforehand. In the second row before is 1, after has 2 entries and the new one is
        // after[1].
        const auto before = launched().size();
        server->answer (200, "<Answer responseType=\"Available\" updateVersion=\"1.2\" link=\"" + juce::String (c.link) + "\"/>");
        // The check itself returns 1 for refused links too; the link is judged only when it is
        // about to be opened.
        ASSERT_EQ (check.runUpdateCheck (true), 1);

        EXPECT_EQ (check.openUpdateLink(), c.opened);
        const auto after = launched();
        ASSERT_EQ (after.size(), before + (c.opened ? 1 : 0));
        if (c.opened)
            EXPECT_EQ (after[before], check.getLastAnswer().link);
    }
}

//==============================================================================
TEST_F (UpdateCheckTest, TheAutomaticCheckAsksOnlyWhenTheSettingsSaySo)
{
    // Read once, so that all the ages in the table are measured from the same moment.
    const auto now = juce::Time::currentTimeMillis();
    // The interval counts days, with -1 for never and 0 for every start; without a value, an hour
    // is too soon and two days are enough. The ages are offsets from now: -7 * dayMs + dayMs / 10
    // is 6.9 days ago, just short of the interval. A last check in the future counts as due,
    // otherwise a clock that once ran ahead would keep the check quiet until that time came.
    const struct { const char* name; std::optional<int> interval; std::optional<juce::int64> last; bool asks; } cases[] = {
        { "never", -1, std::nullopt, false },
        { "every start", 0, now, true },
        { "absent interval, checked an hour ago", std::nullopt, now - dayMs / 24, false },
        { "absent interval, checked two days ago", std::nullopt, now - 2 * dayMs, true },
        { "7 days, 7.5 days ago", 7, now - 7 * dayMs - dayMs / 2, true },
        { "7 days, 6.9 days ago", 7, now - 7 * dayMs + dayMs / 10, false },
        { "7 days, last check in the future", 7, now + 30 * dayMs, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each row has to look like a fresh start: no object, the gate open and both keys gone, so
        // that an absent value in the table is really absent and not left from the row before.
        UpdateCheck::deleteInstance();
        UpdateCheck::allowAnotherAutomaticCheckForTesting();
        settings().removeValue ("UpdateCheckInterval");
        settings().removeValue ("LastUpdateCheck");
        if (c.interval) settings().setValue ("UpdateCheckInterval", *c.interval);
        if (c.last) settings().setValue ("LastUpdateCheck", *c.last);

        // A new server for each row starts postCount() at 0.
        server = std::make_shared<test::FakeServer>();
        server->answer (200, noUpdate);
        auto& check = makeFakeCheck();
        juce::Component document;
        test::RecordingPresenter presenter;
        check.startAutomaticCheck (document, presenter);

        if (c.asks)
        {
            ASSERT_TRUE (waitForAutomaticResult (check));
            EXPECT_EQ (*check.getAutomaticResult(), 0);
            EXPECT_EQ (server->postCount(), 1u);
        }
        else
        {
            // Nothing signals that a check did not start, so the loop runs for a while to give a
            // wrongly started one time to show up.
            runMessageLoop (100);
            EXPECT_FALSE (check.getAutomaticResult().has_value());
            EXPECT_EQ (server->postCount(), 0u);
        }

        // The check outlives this turn of the loop, while the document and the presenter do not,
        // so the document is withdrawn first.
        check.forgetNoticeTarget (document);
    }
}

TEST_F (UpdateCheckTest, TheAutomaticCheckRunsOncePerProcess)
{
    settings().setValue ("UpdateCheckInterval", 0);
    server->answer (200, noUpdate);
    auto& check = makeFakeCheck();

    juce::Component first, second;
    test::RecordingPresenter presenter;
    check.startAutomaticCheck (first, presenter);
    ASSERT_TRUE (waitForAutomaticResult (check));
    // The first check has already finished, so this shows that the gate stays closed afterwards
    // and not merely while a check is running.
    check.startAutomaticCheck (second, presenter);
    runMessageLoop (100);

    // A new object in the same process, as after the plug-ins' shared objects come again.
    UpdateCheck::deleteInstance();
    auto& again = makeFakeCheck();
    // The gate is deliberately not lifted here: it must belong to the process, since a new object
    // has no memory of the first check.
    again.startAutomaticCheck (first, presenter);
    runMessageLoop (100);

    EXPECT_EQ (server->postCount(), 1u);
    EXPECT_FALSE (again.getAutomaticResult().has_value());
    again.forgetNoticeTarget (first);
}

TEST_F (UpdateCheckTest, TheAutomaticCheckStampsTheLastCheckUnlessItFailed)
{
    // Ten days is past the 7-day interval set below, so every row is due and does ask.
    const juce::int64 old = juce::Time::currentTimeMillis() - 10 * dayMs;
    using O = HttpsRequest::Outcome;

    const struct { const char* name; std::function<void()> serve; int result; bool stamped; } cases[] = {
        { "an update", [&] { server->answer (200, available12); }, 1, true },
        { "no update", [&] { server->answer (200, noUpdate); }, 0, true },
        { "not XML", [&] { server->answer (200, "<html>"); }, -1, false },
        { "no connection", [&] { server->fail (O::failed); }, -1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateCheck::deleteInstance();
        UpdateCheck::allowAnotherAutomaticCheckForTesting();
        settings().setValue ("UpdateCheckInterval", 7);
        settings().setValue ("LastUpdateCheck", old);
        c.serve();

        auto& check = makeFakeCheck();
        juce::Component document;
        test::RecordingPresenter presenter;
        // The times taken before and after bracket the stamp, whose exact value can't be known.
        const auto before = juce::Time::currentTimeMillis();
        check.startAutomaticCheck (document, presenter);
        ASSERT_TRUE (waitForAutomaticResult (check));
        const auto after = juce::Time::currentTimeMillis();

        EXPECT_EQ (*check.getAutomaticResult(), c.result);
        const auto last = settings().getValue ("LastUpdateCheck").getLargeIntValue();
        if (c.stamped)
        {
            EXPECT_GE (last, before);
            EXPECT_LE (last, after);
        }
        else
        {
            // A failed check keeps the old stamp, so the next start is still due and tries again.
            EXPECT_EQ (last, old);
        }

        EXPECT_EQ (presenter.notices.size(), c.result == 1 ? 1u : 0u);
        check.forgetNoticeTarget (document);
    }
}

//==============================================================================
TEST_F (UpdateCheckTest, TheNoticeShowsTheVersionsAndTheChangeLog)
{
    settings().setValue ("UpdateCheckInterval", 0);
    server->answer (200, available12);
    auto& check = makeFakeCheck();

    juce::Component document;
    test::RecordingPresenter presenter;
    check.startAutomaticCheck (document, presenter);
    ASSERT_TRUE (waitForAutomaticResult (check));

    ASSERT_EQ (presenter.notices.size(), 1u);
    EXPECT_EQ (presenter.documents[0], &document);
    const auto& notice = presenter.notices[0];
    EXPECT_EQ (notice.title, "Update Available");
    // The bracketed part needs the version from the answer; without one it is left out entirely,
    // as the next test shows.
    EXPECT_EQ (notice.message, "There is a Kaloret update available. (New Version: 1.2, Your Version: 1.1-beta1)");
    EXPECT_EQ (notice.changeLog, "Faster drawing");
    check.forgetNoticeTarget (document);
}

TEST_F (UpdateCheckTest, ANoticeWithoutVersionOrChangeLogSaysOnlyTheSentence)
{
    settings().setValue ("UpdateCheckInterval", 0);
    server->answer (200, "<Answer responseType=\"Available\" link=\"https://update.kaloret.example/k\"/>");
    auto& check = makeFakeCheck();

    juce::Component document;
    test::RecordingPresenter presenter;
    check.startAutomaticCheck (document, presenter);
    ASSERT_TRUE (waitForAutomaticResult (check));

    ASSERT_EQ (presenter.notices.size(), 1u);
    EXPECT_EQ (presenter.notices[0].message, "There is a Kaloret update available.");
    EXPECT_TRUE (presenter.notices[0].changeLog.isEmpty());
    check.forgetNoticeTarget (document);
}

TEST_F (UpdateCheckTest, TheNoticesButtonsDownloadOrSkipThatVersion)
{
    settings().setValue ("UpdateCheckInterval", 0);
    server->answer (200, available12);
    auto& check = makeFakeCheck();

    juce::Component document;
    test::RecordingPresenter presenter;
    check.startAutomaticCheck (document, presenter);
    ASSERT_TRUE (waitForAutomaticResult (check));
    ASSERT_EQ (presenter.notices.size(), 1u);
    // The notice's buttons must work without the document it was shown for, so the document is
    // withdrawn before they are pressed.
    check.forgetNoticeTarget (document);

    presenter.notices[0].download();
    EXPECT_EQ (launched(), juce::StringArray ("https://update.kaloret.example/k-1.2.tar.gz"));

    // Downloading does not count as skipping: the key appears only after the other button.
    EXPECT_FALSE (settings().containsKey ("SkipUpdateVersion"));
    presenter.notices[0].skipThisVersion();
    EXPECT_EQ (settings().getValue ("SkipUpdateVersion"), "1.2");

    // The next start stays silent about 1.2 and announces 1.3.
    for (const auto& [body, expected] : { std::pair { available12, 0 }, std::pair { available13, 1 } })
    {
        // The settings are kept this time: interval 0 makes both starts ask, and the stored "1.2"
        // turns the first reply into 0 with no notice, while 1.3 gives 1 and one notice.
        UpdateCheck::deleteInstance();
        UpdateCheck::allowAnotherAutomaticCheckForTesting();
        server->answer (200, body);
        auto& next = makeFakeCheck();
        test::RecordingPresenter nextPresenter;
        next.startAutomaticCheck (document, nextPresenter);
        ASSERT_TRUE (waitForAutomaticResult (next));
        EXPECT_EQ (*next.getAutomaticResult(), expected);
        EXPECT_EQ (nextPresenter.notices.size(), (size_t) expected);
        next.forgetNoticeTarget (document);
    }

    // Without the object the button does nothing.
    UpdateCheck::deleteInstance();
    presenter.notices[0].download();
    // The one entry is from the first press. The callback outlives the object it was made by, so
    // it has to find out for itself that the object is gone.
    EXPECT_EQ (launched().size(), 1);
}

TEST_F (UpdateCheckTest, TheNoticeGoesOverADocumentStillOpenOrNowhere)
{
    settings().setValue ("UpdateCheckInterval", 0);
    server->answer (200, available12);

    {
        auto& check = makeFakeCheck();
        // On the heap, so that it can be destroyed while the check is still under way.
        auto first = std::make_unique<juce::Component>();
        juce::Component second;
        test::RecordingPresenter presenter;
        check.startAutomaticCheck (*first, presenter);
        // A later start still adds its document as a place for the notice, even though the check
        // was started by the first.
        check.startAutomaticCheck (second, presenter);
        first.reset();  // closed without a word: the safe pointer sees it

        ASSERT_TRUE (waitForAutomaticResult (check));
        ASSERT_EQ (presenter.documents.size(), 1u);
        EXPECT_EQ (presenter.documents[0], &second);
        check.forgetNoticeTarget (second);
    }

    UpdateCheck::deleteInstance();
    UpdateCheck::allowAnotherAutomaticCheckForTesting();

    auto& check = makeFakeCheck();
    test::RecordingPresenter presenter;
    {
        // Two ways for a document to drop out: closed is simply destroyed at the end of this
        // block, forgotten is withdrawn by name beforehand.
        juce::Component closed, forgotten;
        check.startAutomaticCheck (closed, presenter);
        check.startAutomaticCheck (forgotten, presenter);
        check.forgetNoticeTarget (forgotten);
    }

    ASSERT_TRUE (waitForAutomaticResult (check));
    // The result is recorded even when no document is left to show the notice over.
    EXPECT_EQ (*check.getAutomaticResult(), 1);
    EXPECT_TRUE (presenter.notices.empty());
}

//==============================================================================
TEST_F (UpdateCheckTest, DeletingTheObjectDuringASlowCheckJoinsItsThread)
{
    settings().setValue ("UpdateCheckInterval", 0);
    // Keeps the post from returning, and nothing in this test lets it go again: the deletion below
    // has to end it.
    server->holdPosts = true;
    auto& check = makeFakeCheck();

    juce::Component document;
    test::RecordingPresenter presenter;
    check.startAutomaticCheck (document, presenter);

    {
        std::unique_lock<std::mutex> lock (server->mutex);
        // Waits until the post is really in flight, or the deletion might come before the thread
        // reaches it. The predicate also covers a signal sent before the wait began.
        ASSERT_TRUE (server->changed.wait_for (lock, std::chrono::seconds (10), [this] { return server->holding; }));
    }

    UpdateCheck::deleteInstance();

    {
        // Looked at straight after the deletion, with no waiting: deleteInstance() may return only
        // once the post has returned. The lock is needed because the other thread writes these
        // flags.
        const std::lock_guard<std::mutex> lock (server->mutex);
        EXPECT_TRUE (server->lastPostReturned);
        EXPECT_FALSE (server->holding);
    }

    // Gives a message still queued by the dead check the chance to arrive; it must neither bring
    // up a notice nor stamp the last check.
    runMessageLoop (200);
    EXPECT_EQ (UpdateCheck::getInstance(), nullptr);
    EXPECT_TRUE (presenter.notices.empty());
    EXPECT_FALSE (settings().containsKey ("LastUpdateCheck"));
    EXPECT_EQ (server->postCount(), 1u);
}

} // namespace kaloret
