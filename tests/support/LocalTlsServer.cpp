/*
 * Answers HTTP requests over TLS on the loopback address from a single serving thread. The
 * constructor loads the certificate, binds the socket and starts the thread, leaving running false
 * if a step fails; serve() accepts connections, and handle() does the handshake, reads one
 * request, records it and sends the next reply. The mutex guards the replies and requests shared
 * with the test's thread, while the stop flag and connection count are atomic. Idle waits go
 * through waitReadable, which polls in short turns so that the destructor can end the thread.
 */
#include "support/LocalTlsServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kaloret::test
{

namespace
{
    constexpr int pollMs = 50;
    constexpr size_t maxRequestBytes = 1 << 20;

    /** Waits until the socket can be read or the server stops; false when it stopped. */
    bool waitReadable (int socket, const std::atomic<bool>& stopping)
    {
        while (! stopping)
        {
            pollfd entry { socket, POLLIN, 0 };
            // A result of 0 is only the 50 ms running out, and leads to another look at the stop
            // flag. A hang-up or socket error also counts as ready, leaving the following accept
            // or read to report it.
            const int ready = ::poll (&entry, 1, pollMs);
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

    juce::String reasonFor (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 307: return "Temporary Redirect";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default:  return "Status";
        }
    }

    struct SslDeleter { void operator() (SSL* ssl) const { SSL_free (ssl); } };
}

LocalTlsServer::Reply LocalTlsServer::Reply::text (int status, const juce::String& body)
{
    Reply reply;
    reply.status = status;
    // The body is kept as UTF-8 bytes, so the Content-Length taken from its size counts bytes, not
    // characters.
    reply.body.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
    return reply;
}

//==============================================================================
LocalTlsServer::LocalTlsServer (const ThrowAwayCertificate& certificate)
{
    std::signal (SIGPIPE, SIG_IGN);
    // Gives takeReply an entry to read before the test has set any replies.
    replies.push_back (Reply::text (200, "<Answer responseType=\"NoUpdate\"/>"));

    if (! certificate.isValid())
        return;

    auto* ssl = SSL_CTX_new (TLS_server_method());
    // Stored before the checks, so the destructor frees the context whichever step below fails.
    context = ssl;
    if (ssl == nullptr
        || SSL_CTX_use_certificate_file (ssl, certificate.getCertificateFile().getFullPathName().toRawUTF8(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_use_PrivateKey_file (ssl, certificate.getKeyFile().getFullPathName().toRawUTF8(), SSL_FILETYPE_PEM) != 1)
        return;

    listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;

    socklen_t length = sizeof (address);
    // Binding to port 0 lets the system choose; getsockname then reads the chosen port back into
    // address. Listening starts before the thread does, so a client can connect as soon as the
    // constructor returns.
    if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (listener, 16) != 0
        || ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return;

    port = ntohs (address.sin_port);
    running = true;
    thread = std::thread ([this] { serve(); });
}

LocalTlsServer::~LocalTlsServer()
{
    // The order matters: the flag ends the thread's waits, the join makes sure it has left, and
    // only then are the listener and context it was using released.
    stopping = true;

    if (thread.joinable())
        thread.join();

    if (listener >= 0)
        ::close (listener);

    SSL_CTX_free (static_cast<SSL_CTX*> (context));
}

juce::String LocalTlsServer::getBaseAddress() const
{
    return "https://127.0.0.1:" + juce::String (port) + "/";
}

void LocalTlsServer::setReplies (std::vector<Reply> newReplies)
{
    // Copied in, never assigned over: JUCE's MemoryBlock assignment of an empty block
    // passes null to memcpy.
    const std::lock_guard<std::mutex> lock (mutex);
    replies.clear();
    for (auto& reply : newReplies)
        replies.push_back (std::move (reply));
}

std::vector<LocalTlsServer::Request> LocalTlsServer::getRequests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return requests;
}

// Needs at least one queued reply. The front is copied and removed only if another follows, so
// replies A and B answer three requests with A, B, B.
LocalTlsServer::Reply LocalTlsServer::takeReply()
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto reply = replies.front();
    if (replies.size() > 1)
        replies.pop_front();
    return reply;
}

//==============================================================================
void LocalTlsServer::serve()
{
    while (waitReadable (listener, stopping))
    {
        const int socket = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
        // The client may have gone between the poll and the accept; serving simply goes on with
        // the next one.
        if (socket < 0)
            continue;

        // Counted before the handshake, so a client that rejects the certificate still shows up in
        // the count.
        ++connections;
        handle (socket);
        ::close (socket);
    }
}

void LocalTlsServer::handle (int socket)
{
    // The handshake does not look at the stop flag, so these five-second limits keep a client that
    // connects and falls quiet from blocking the thread for good.
    timeval timeout { 5, 0 };
    ::setsockopt (socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof (timeout));
    ::setsockopt (socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof (timeout));

    std::unique_ptr<SSL, SslDeleter> ssl (SSL_new (static_cast<SSL_CTX*> (context)));
    if (ssl == nullptr || SSL_set_fd (ssl.get(), socket) != 1 || SSL_accept (ssl.get()) != 1)
    {
        // OpenSSL queues errors per thread; emptying the queue keeps this failure from showing up
        // in a later connection.
        ERR_clear_error();
        return;
    }

    // The request: headers up to the blank line, then Content-Length bytes of body.
    std::string received;
    size_t headerEnd = std::string::npos;
    // Stays 0 without a Content-Length header, and the request then ends at the blank line.
    size_t wanted = 0;

    for (;;)
    {
        // The 4 is the blank line's "\r\n\r\n": with headers ending at 120 and 30 bytes of body,
        // reading stops once 154 bytes are in.
        if (headerEnd != std::string::npos && received.size() >= headerEnd + 4 + wanted)
            break;

        // Bytes already decrypted inside OpenSSL are invisible to poll, so they are asked for
        // first; otherwise this could wait for data that has already arrived.
        if (SSL_pending (ssl.get()) == 0 && ! waitReadable (socket, stopping))
            return;

        char buffer[4096];
        const int got = SSL_read (ssl.get(), buffer, (int) sizeof (buffer));
        // A closed connection, a read timeout or an oversized request ends here, neither recorded
        // nor answered.
        if (got <= 0 || received.size() > maxRequestBytes)
        {
            ERR_clear_error();
            return;
        }

        received.append (buffer, (size_t) got);

        // Searches the whole text again after each read, since the blank line may be split across
        // two of them.
        if (headerEnd == std::string::npos && (headerEnd = received.find ("\r\n\r\n")) != std::string::npos)
        {
            const auto lines = juce::StringArray::fromLines (juce::String (received.substr (0, headerEnd)));
            for (int i = 1; i < lines.size(); ++i)
                if (lines[i].upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase ("Content-Length"))
                    wanted = (size_t) lines[i].fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        }
    }

    Request request;
    const auto lines = juce::StringArray::fromLines (juce::String (received.substr (0, headerEnd)));
    const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
    // JUCE returns an empty string for an index out of range, so a malformed request line gives an
    // empty method or target.
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (int i = 1; i < lines.size(); ++i)
        request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                             lines[i].fromFirstOccurrenceOf (":", false, false).trim());
    request.body = juce::String::fromUTF8 (received.data() + headerEnd + 4, (int) wanted);

    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Recorded before the reply is sent, so a client that has its answer can rely on the
        // request being in getRequests().
        requests.push_back (request);
    }

    const auto reply = takeReply();

    if (reply.silent)
    {
        // Hold the connection open, unanswered, until the client gives up or the server stops.
        char byte;
        // Whatever the client still sends is read and dropped; a read that fails, including by the
        // receive timeout, also ends the hold.
        while (waitReadable (socket, stopping) && SSL_read (ssl.get(), &byte, 1) > 0) {}
        ERR_clear_error();
        return;
    }

    juce::String head;
    head << "HTTP/1.1 " << reply.status << " " << reasonFor (reply.status) << "\r\n";
    for (int i = 0; i < reply.headers.size(); ++i)
        head << reply.headers.getAllKeys()[i] << ": " << reply.headers.getAllValues()[i] << "\r\n";
    head << "Content-Type: text/xml\r\nContent-Length: " << (int) reply.body.getSize()
         << "\r\nConnection: close\r\n\r\n";

    juce::MemoryBlock whole (head.toRawUTF8(), head.getNumBytesAsUTF8());
    whole.append (reply.body.getData(), reply.body.getSize());

    size_t sent = 0;
    while (sent < whole.getSize())
    {
        const int wrote = SSL_write (ssl.get(), static_cast<const char*> (whole.getData()) + sent,
                                     (int) (whole.getSize() - sent));
        if (wrote <= 0)
            break;
        sent += (size_t) wrote;
    }

    // Sends the TLS closing notice without waiting for the client's, which lets the client tell a
    // complete reply from a cut one.
    SSL_shutdown (ssl.get());
    ERR_clear_error();
}

} // namespace kaloret::test
