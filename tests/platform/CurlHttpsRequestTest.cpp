/*
 * Runs CurlHttpsRequest against a TLS server on the loopback address and checks both ends: the
 * reply the client returns and the requests the server recorded. Each test sets the server's
 * replies first, posts, then compares outcome, status and body with the server's request and
 * connection counts. Those counts tell a request refused before connecting from one that failed on
 * the way. The fixture gives each test its own certificate, server and client, so counts start at
 * zero.
 */
#include "platform/CurlHttpsRequest.h"

#include "support/LocalTlsServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kaloret
{

namespace
{
    using Outcome = HttpsRequest::Outcome;
    using Reply = test::LocalTlsServer::Reply;

    /** A server on 127.0.0.1 with a throw-away certificate, and a client that trusts only it
        and uses no proxy: nothing leaves the machine. */
    class CurlHttpsRequestTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The members are already built when this runs. A failed assertion here keeps the test
            // body from running, so a missing certificate or server shows as its own failure.
            ASSERT_TRUE (certificate.isValid()) << certificate.getProblem();
            ASSERT_TRUE (server.isRunning());
        }

        // Also serves as the starting point for a client that differs in one option, as in the
        // test with a foreign certificate. The proxy is switched off so that a setting in the
        // environment cannot redirect the requests.
        CurlHttpsRequest::Options trustingTheServer() const
        {
            CurlHttpsRequest::Options options;
            options.trustedCertificates = certificate.getCertificateFile();
            options.useEnvironmentProxy = false;
            return options;
        }

        // The path is appended to the base address. The value of "os" holds a space and an
        // ampersand on purpose: unescaped, the ampersand would start a new form field, so the
        // expected body has "l%20x%26y".
        HttpsRequest::Post postTo (const juce::String& path, int timeoutMs = 3000) const
        {
            HttpsRequest::Post post;
            post.address = server.getBaseAddress() + path;
            post.fields.set ("version", "1.1-beta1");
            post.fields.set ("os", "l x&y");
            post.timeoutMs = timeoutMs;
            return post;
        }

        static juce::String text (const juce::MemoryBlock& body) { return body.toString(); }

        // The order of these three members matters: the server is built from the certificate, and
        // the client's options read the certificate's file. Destruction runs in reverse, so the
        // certificate outlives both.
        test::ThrowAwayCertificate certificate;
        test::LocalTlsServer server { certificate };
        CurlHttpsRequest client { trustingTheServer() };
    };

    // The steady clock is used because a change of the system time during a test would distort a
    // measured wait.
    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
}

TEST_F (CurlHttpsRequestTest, PostsTheFormAndBringsBackStatusAndBody)
{
    server.setReplies ({ Reply::text (200, "<A responseType=\"X\"/>"), Reply::text (500, "<Error/>") });

    const auto first = client.post (postTo ("updateCheck"));
    EXPECT_EQ (first.outcome, Outcome::received);
    EXPECT_EQ (first.status, 200);
    EXPECT_EQ (text (first.body), "<A responseType=\"X\"/>");

    // An error status is still a received reply: 500 comes back with its body, and only the status
    // tells it from success.
    const auto second = client.post (postTo ("updateCheck"));
    EXPECT_EQ (second.outcome, Outcome::received);
    EXPECT_EQ (second.status, 500);
    EXPECT_EQ (text (second.body), "<Error/>");

    const auto requests = server.getRequests();
    // The size is asserted before indexing, as reading requests[0] of an empty list would be
    // undefined.
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].target, "/updateCheck");
    EXPECT_EQ (requests[0].body, "version=1.1-beta1&os=l%20x%26y");
    EXPECT_EQ (requests[0].headers["Content-Type"], "application/x-www-form-urlencoded");
}

TEST_F (CurlHttpsRequestTest, AServerWithoutATrustedCertificateGetsNoRequest)
{
    // A second certificate, valid in itself but not the server's. The client trusts only this one,
    // so it must turn the server down.
    const test::ThrowAwayCertificate other;
    ASSERT_TRUE (other.isValid());

    auto options = trustingTheServer();
    options.trustedCertificates = other.getCertificateFile();
    CurlHttpsRequest distrusting (options);

    EXPECT_EQ (distrusting.post (postTo ("updateCheck")).outcome, Outcome::failed);
    // The client did connect, yet no request was recorded: the check of the certificate comes
    // before the form is sent, so no field reaches an untrusted server.
    EXPECT_GE (server.getConnectionCount(), 1);
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (CurlHttpsRequestTest, OnlyHttpsAddressesAreAsked)
{
    for (const auto& address : { "http://127.0.0.1:" + juce::String (server.getPort()) + "/updateCheck",
                                 "ftp://127.0.0.1:" + juce::String (server.getPort()) + "/updateCheck",
                                 juce::String ("127.0.0.1/updateCheck") })
    {
        SCOPED_TRACE (address);
        // The empty path is only a filler, since the whole address is replaced on the next line.
        auto post = postTo ({});
        post.address = address;
        EXPECT_EQ (client.post (post).outcome, Outcome::refused);
    }

    // Zero connections show that the address is judged before any network traffic, not after a
    // failed attempt.
    EXPECT_EQ (server.getConnectionCount(), 0);
}

TEST_F (CurlHttpsRequestTest, RedirectsAreFollowedOnlyToHttpsOnTheSameServer)
{
    const auto port = juce::String (server.getPort());
    // "localhost" usually reaches the same machine, but the comparison is by host name as written,
    // so it counts as another server. The relative location takes its scheme, host and port from
    // the first address.
    const struct { const char* name; juce::String location; bool followed; } cases[] = {
        { "same server, absolute", "https://127.0.0.1:" + port + "/moved", true },
        { "same server, relative", "/moved", true },
        { "plain http", "http://127.0.0.1:" + port + "/moved", false },
        { "another host", "https://localhost:" + port + "/moved", false },
        { "another port", "https://127.0.0.1:1/moved", false },
        { "another scheme", "file:///etc/passwd", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto redirect = Reply::text (302, {});
        redirect.headers.set ("Location", c.location);
        server.setReplies ({ redirect, Reply::text (200, "<Moved responseType=\"X\"/>") });
        // The server keeps its requests across the cases, so each round counts from here: two more
        // when the redirect is followed, one more when it is refused.
        const auto before = server.getRequests().size();

        const auto reply = client.post (postTo ("updateCheck"));
        const auto requests = server.getRequests();

        if (c.followed)
        {
            EXPECT_EQ (reply.outcome, Outcome::received);
            EXPECT_EQ (text (reply.body), "<Moved responseType=\"X\"/>");
            ASSERT_EQ (requests.size(), before + 2);
            EXPECT_EQ (requests.back().target, "/moved");
            // The form goes out again to the new address. Clients commonly turn a POST into a GET
            // after a 302, which would lose the fields.
            EXPECT_EQ (requests.back().body, "version=1.1-beta1&os=l%20x%26y");
        }
        else
        {
            EXPECT_EQ (reply.outcome, Outcome::refused);
            EXPECT_EQ (requests.size(), before + 1);
        }
    }
}

TEST_F (CurlHttpsRequestTest, ARedirectLoopEndsRefused)
{
    auto redirect = Reply::text (307, {});
    redirect.headers.set ("Location", "/again");
    server.setReply (redirect);

    EXPECT_EQ (client.post (postTo ("updateCheck")).outcome, Outcome::refused);
    // Six requests are the first one plus five followed redirects. The next redirect ends the call
    // as refused instead of going round until the time-out.
    EXPECT_EQ (server.getRequests().size(), 6u);
}

TEST_F (CurlHttpsRequestTest, ABodyOverTheCapIsNotRead)
{

    // The cap is inclusive: 1000 bytes pass a cap of 1000, 1001 is the smallest body that fails,
    // and 70000 is far beyond it.
    for (const size_t size : { (size_t) 1000, (size_t) 1001, (size_t) 70000 })
    {
        SCOPED_TRACE ((int) size);
        Reply reply;
        reply.body.setSize (size, true);
        server.setReply (reply);

        auto post = postTo ("updateCheck");
        post.maxBodyBytes = 1000;
        const auto result = client.post (post);

        EXPECT_EQ (result.outcome, size <= 1000 ? Outcome::received : Outcome::tooLarge);
        // A body over the cap is returned empty, not cut to the first 1000 bytes.
        EXPECT_EQ (result.body.getSize(), size <= 1000 ? size : 0u);
    }
}

TEST_F (CurlHttpsRequestTest, ASilentServerFailsWithinTheTimeOut)
{
    Reply silent;
    silent.silent = true;
    server.setReply (silent);

    const auto start = std::chrono::steady_clock::now();
    const auto reply = client.post (postTo ("updateCheck", 600));
    const double seconds = secondsSince (start);

    EXPECT_EQ (reply.outcome, Outcome::failed);
    // The lower bound shows that the client really waited for the 600 ms time-out; the upper one
    // leaves a second of slack for a busy machine.
    EXPECT_GE (seconds, 0.5);
    EXPECT_LT (seconds, 1.6);
    EXPECT_EQ (server.getRequests().size(), 1u);
}

TEST_F (CurlHttpsRequestTest, TheCancelFlagStopsAWaitingRequest)
{
    Reply silent;
    silent.silent = true;
    server.setReply (silent);

    // The post holds only a pointer to this flag, so the flag must live until the post has
    // returned and the thread is joined.
    std::atomic<bool> cancel { false };
    auto post = postTo ("updateCheck", 20000);
    post.cancel = &cancel;

    std::thread canceller ([&cancel]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        cancel = true;
    });

    const auto start = std::chrono::steady_clock::now();
    const auto reply = client.post (post);
    const double seconds = secondsSince (start);
    // Joined before any check, because destroying a thread that is still joinable ends the whole
    // program.
    canceller.join();

    EXPECT_EQ (reply.outcome, Outcome::cancelled);
    // The time-out is 20 s and the flag is set after 0.2 s, so ending within 5 s can only come
    // from the flag.
    EXPECT_LT (seconds, 5.0);
}

TEST_F (CurlHttpsRequestTest, NobodyListeningFails)
{
    // The port comes from a server that is gone at the end of the inner block, which gives a
    // number that was free to use a moment ago and now has no listener.
    int closedPort = 0;
    {
        test::LocalTlsServer gone (certificate);
        closedPort = gone.getPort();
    }

    auto post = postTo ({});
    post.address = "https://127.0.0.1:" + juce::String (closedPort) + "/updateCheck";
    EXPECT_EQ (client.post (post).outcome, Outcome::failed);
}

} // namespace kaloret
