#pragma once

#include "support/ThrowAwayCertificate.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kaloret::test
{

/** An HTTPS server on 127.0.0.1 (and nowhere else), on a port the system picks, for tests
    of clients. It serves one connection at a time with the replies set by the test, in
    order, the last one repeating, and keeps every request it read.

    SIGPIPE is ignored from construction on, so a client leaving during a reply does not end
    the test program.
*/
class LocalTlsServer
{
public:
    /** One reply. */
    struct Reply
    {
        int status = 200;
        juce::StringPairArray headers;      ///< besides Content-Length and Connection
        juce::MemoryBlock body;
        bool silent = false;                ///< read the request and never answer

        /** A reply with a text body. */
        static Reply text (int status, const juce::String& body);
    };

    /** One request as read. */
    struct Request
    {
        juce::String method, target;        ///< "POST", "/updateCheck"
        juce::StringPairArray headers;
        juce::String body;
    };

    /** Starts serving with the certificate and its key; isRunning tells whether it could. */
    explicit LocalTlsServer (const ThrowAwayCertificate& certificate);

    /** Stops serving and waits for the serving thread. */
    ~LocalTlsServer();

    bool isRunning() const noexcept { return running; }
    int getPort() const noexcept { return port; }

    /** "https://127.0.0.1:PORT/". */
    juce::String getBaseAddress() const;

    /** The replies for the next requests, in order; the last one repeats. */
    void setReplies (std::vector<Reply> replies);
    void setReply (Reply reply) { setReplies ({ std::move (reply) }); }

    /** Every request read so far. */
    std::vector<Request> getRequests() const;

    /** How many connections were accepted, whether or not a request was read from them. */
    int getConnectionCount() const noexcept { return connections; }

private:
    void serve();
    void handle (int socket);
    Reply takeReply();

    void* context = nullptr;
    int listener = -1;
    int port = 0;
    bool running = false;
    std::atomic<bool> stopping { false };
    std::atomic<int> connections { 0 };

    mutable std::mutex mutex;
    std::deque<Reply> replies;
    std::vector<Request> requests;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (LocalTlsServer)
};

} // namespace kaloret::test
