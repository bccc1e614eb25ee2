/*
 * Runs the update check end to end, from the real curl request through TLS to a local server and
 * back to the stored answer, the settings, the notice and the launcher. Each test sets the
 * server's reply, and any settings it needs, before starting a check, then looks at both sides:
 * what the check reports and what the server received. Manual checks return 1 for an update, 0 for
 * none and -1 for a failure. Automatic ones deliver the same numbers later, through the message
 * loop. The update check is a single instance that lives until the fixture's teardown, so tests
 * that lend it a local document withdraw it before returning.
 */
#include "commands/UpdateCheck.h"

#include "commands/UpdateCheckFakes.h"
#include "platform/CurlHttpsRequest.h"
#include "support/LocalTlsServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kaloret
{

namespace
{
    using Reply = test::LocalTlsServer::Reply;

    /** The update check against an HTTPS server on 127.0.0.1 with a throw-away certificate
        that only this client trusts, without any proxy. */
    class UpdateCheckServerTest : public test::UpdateCheckFixture
    {
    protected:
        // The base class comes first, as it points the settings at a temporary folder. A fatal
        // failure here skips the test body, so no test runs against a server that did not start.
        void SetUp() override
        {
            UpdateCheckFixture::SetUp();
            ASSERT_TRUE (certificate.isValid()) << certificate.getProblem();
            ASSERT_TRUE (local.isRunning());
        }

        UpdateCheck& makeLocalCheck()
        {
            // The request must trust the generated certificate, or the TLS handshake would fail.
            // Ignoring the environment's proxy keeps the traffic from being sent to a machine that
            // cannot reach this one's loopback address.
            CurlHttpsRequest::Options options;
            options.trustedCertificates = certificate.getCertificateFile();
            options.useEnvironmentProxy = false;
            return makeCheck (std::make_unique<CurlHttpsRequest> (options), local.getBaseAddress());
        }

        // The link is built from the running server's address because the link rules demand the
        // same host and port.
        juce::String availableAnswer() const
        {
            return "<Answer responseType=\"Available\" link=\"" + local.getBaseAddress() + "Kaloret-1.2.tar.gz\" "
                   "updateVersion=\"1.2\" changeLog=\"Faster drawing\"/>";
        }

        // Must stay declared before the server, which is constructed from it; destruction then
        // runs in reverse and ends the server first.
        test::ThrowAwayCertificate certificate;
        test::LocalTlsServer local { certificate };
    };

    // Uses the steady clock, so a change of the system time cannot distort the measured waits.
    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
}

TEST_F (UpdateCheckServerTest, AnAvailableAnswerBringsLinkVersionAndChangeLog)
{
    auto& check = makeLocalCheck();
    local.setReply (Reply::text (200, availableAnswer()));

    EXPECT_EQ (check.runUpdateCheck (true), 1);
    EXPECT_EQ (check.getLastAnswer(), (UpdateAnswer { "Available", local.getBaseAddress() + "Kaloret-1.2.tar.gz", "1.2",
                                                      "Faster drawing" }));

    const auto requests = local.getRequests();
    // Has to be an ASSERT, since the following lines index the first request.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].target, "/updateCheck");
    // Compares the whole body, so the order of the fields and their spelling are fixed as well.
    EXPECT_EQ (requests[0].body, "version=1.1-beta1&os=l");

    EXPECT_TRUE (check.openUpdateLink());
    // The recording launcher stands in for the browser, so the address is captured and nothing
    // opens.
    EXPECT_EQ (launched(), juce::StringArray (local.getBaseAddress() + "Kaloret-1.2.tar.gz"));
}

TEST_F (UpdateCheckServerTest, RepliesThatAreNotOurAnswersKeepThePreviousOne)
{
    auto& check = makeLocalCheck();
    local.setReply (Reply::text (200, availableAnswer()));
    ASSERT_EQ (check.runUpdateCheck (true), 1);
    // This good answer is the reference: after each bad reply the stored answer must still equal
    // it in all fields.
    const auto stored = check.getLastAnswer();

    // The 70000 filler characters alone exceed the limit of 65536 bytes, whatever the markup adds.
    const auto oversized = "<Answer responseType=\"NoUpdate\" changeLog=\"" + juce::String::repeatedString ("x", 70000) + "\"/>";
    const struct { const char* name; Reply reply; int result; } cases[] = {
        { "not XML", Reply::text (200, "Welcome to the captive portal"), -1 },
        { "an HTML error page", Reply::text (200, "<html><body>502 Bad Gateway</body></html>"), -1 },
        { "status 500 with XML", Reply::text (500, "<Answer responseType=\"NoUpdate\"/>"), -1 },
        { "over 64 KiB", Reply::text (200, oversized), -1 },
        { "a document type", Reply::text (200, "<!DOCTYPE Answer><Answer responseType=\"NoUpdate\"/>"), -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        local.setReply (c.reply);
        EXPECT_EQ (check.runUpdateCheck (true), c.result);
        EXPECT_EQ (check.getLastAnswer(), stored);
    }

    // A valid reply after all those failures still replaces the stored answer, so a rejected reply
    // does not block later checks.
    local.setReply (Reply::text (200, "<Answer responseType=\"NoUpdate\"/>"));
    EXPECT_EQ (check.runUpdateCheck (true), 0);
    EXPECT_EQ (check.getLastAnswer().responseType, "NoUpdate");
}

TEST_F (UpdateCheckServerTest, NoReplyFailsWithinTheTimeOut)
{
    auto& check = makeLocalCheck();
    Reply silent;
    // The server takes the request but sends nothing back, so only the time-out can end the post.
    silent.silent = true;
    local.setReply (silent);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ (check.runUpdateCheck (true), -1);
    const double seconds = secondsSince (start);

    // The bounds bracket a time-out of about three seconds. The lower one proves that the check
    // really waited and did not fail early.
    EXPECT_GE (seconds, 2.9);
    EXPECT_LT (seconds, 4.0);
    // Unlike a rejected reply, a missing one does change the stored answer, which now names the
    // failure. Either name passes, so the result does not depend on the test machine's network.
    EXPECT_TRUE (check.getLastAnswer().responseType == "ServerUnavailable"
                 || check.getLastAnswer().responseType == "NoInternetConnection");
    EXPECT_EQ (local.getRequests().size(), 1u);
}

TEST_F (UpdateCheckServerTest, AFailedAutomaticCheckLeavesTheLastCheck)
{
    // Three days ago with an interval of one day makes the check due, so it does reach the server
    // and fail there.
    const juce::int64 old = juce::Time::currentTimeMillis() - 3 * 86400000LL;
    settings().setValue ("UpdateCheckInterval", 1);
    settings().setValue ("LastUpdateCheck", old);
    // The body announces an update, so the status alone must cause the failure.
    local.setReply (Reply::text (500, "<Answer responseType=\"Available\" updateVersion=\"1.2\"/>"));

    auto& check = makeLocalCheck();
    juce::Component document;
    test::RecordingPresenter presenter;
    check.startAutomaticCheck (document, presenter);
    ASSERT_TRUE (waitForAutomaticResult (check));

    EXPECT_EQ (*check.getAutomaticResult(), -1);
    // Read back as 64 bits, because milliseconds since 1970 do not fit in an int.
    EXPECT_EQ (settings().getValue ("LastUpdateCheck").getLargeIntValue(), old);
    EXPECT_TRUE (presenter.notices.empty());
    EXPECT_EQ (local.getRequests().size(), 1u);
    // The document and presenter are locals, while the check lives on until teardown, so it must
    // let go of the document here.
    check.forgetNoticeTarget (document);
}

TEST_F (UpdateCheckServerTest, AnAutomaticCheckFindingAnUpdateShowsTheNotice)
{
    // Interval 0 makes a check due at any time, so no last check has to be stored. The key's
    // presence at the end therefore comes from this check.
    settings().setValue ("UpdateCheckInterval", 0);
    local.setReply (Reply::text (200, availableAnswer()));

    auto& check = makeLocalCheck();
    juce::Component document;
    test::RecordingPresenter presenter;
    check.startAutomaticCheck (document, presenter);
    ASSERT_TRUE (waitForAutomaticResult (check));

    EXPECT_EQ (*check.getAutomaticResult(), 1);
    ASSERT_EQ (presenter.notices.size(), 1u);
    EXPECT_EQ (presenter.notices[0].message, "There is a Kaloret update available. (New Version: 1.2, Your Version: 1.1-beta1)");
    EXPECT_TRUE (settings().containsKey ("LastUpdateCheck"));
    check.forgetNoticeTarget (document);
}

TEST_F (UpdateCheckServerTest, DeletingTheObjectDuringASlowCheckJoinsItsThreadAtOnce)
{
    settings().setValue ("UpdateCheckInterval", 0);
    Reply silent;
    silent.silent = true;
    local.setReply (silent);

    auto& check = makeLocalCheck();
    juce::Component document;
    test::RecordingPresenter presenter;
    check.startAutomaticCheck (document, presenter);

    // Waits up to 500 times 10 ms for the request to arrive. Deleting the check any earlier could
    // miss the case under test, a post already in progress.
    for (int i = 0; i < 500 && local.getRequests().empty(); ++i)
        juce::Thread::sleep (10);
    ASSERT_EQ (local.getRequests().size(), 1u);

    const auto start = std::chrono::steady_clock::now();
    UpdateCheck::deleteInstance();
    EXPECT_LT (secondsSince (start), 2.0);   // well inside the automatic check's 5 s

    // Gives a message posted before the deletion the chance to arrive, so that a late notice or a
    // late write to the settings would show up below.
    runMessageLoop (200);
    EXPECT_TRUE (presenter.notices.empty());
    EXPECT_FALSE (settings().containsKey ("LastUpdateCheck"));
}

} // namespace kaloret
