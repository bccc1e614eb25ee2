#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>

namespace kaloret
{

/** Sends a form to a server over HTTPS and brings back its reply: the seam between the
    update check and the network, so tests can answer in its place.

    Implementations may be used from any thread, one request at a time per call.
*/
class HttpsRequest
{
public:
    /** What to send. */
    struct Post
    {
        juce::String address;                       ///< an absolute https:// address
        juce::StringPairArray fields;               ///< form fields, sent in this order
        int timeoutMs = 3000;                       ///< bounds the whole exchange, redirects included
        size_t maxBodyBytes = 65536;                ///< a longer body is not read
        const std::atomic<bool>* cancel = nullptr;  ///< when set and true, the exchange stops
    };

    /** How an exchange ended. */
    enum class Outcome
    {
        received,       ///< a whole reply came back: see status and body
        failed,         ///< no reply: no connection, no trusted server, or the time-out ran out
        refused,        ///< the server answered with something not followed (a redirect elsewhere)
        tooLarge,       ///< the body was longer than maxBodyBytes
        cancelled       ///< the cancel flag stopped it
    };

    /** What came back. Status and body are only meaningful for Outcome::received. */
    struct Reply
    {
        Outcome outcome = Outcome::failed;
        int status = 0;
        juce::MemoryBlock body;
    };

    virtual ~HttpsRequest() = default;

    /** Sends the form as an HTTP POST and waits for the reply, at most post.timeoutMs. */
    virtual Reply post (const Post& post) = 0;

    /** True when the machine has a network interface up other than loopback: a failed
        exchange then means the server, not the machine, is out of reach. */
    virtual bool hasWorkingNetwork() = 0;
};

} // namespace kaloret
