/*
 * Decides whether a starting program becomes the listening instance or passes its message on.
 * claimOrHandOver tries to connect first; if that works, it writes the encoded message and closes
 * the connection, which marks the message's end. Otherwise it binds the path and gives the
 * descriptor to a Listener, whose thread takes one client at a time, reads until the client
 * closes, decodes the bytes and calls onMessage. The Listener owns the descriptor, while
 * SingleInstanceSocket removes the socket file.
 */
#include "platform/SingleInstanceSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kaloret
{

namespace
{
// Nobody sends more than a path or two; anything longer is not ours.
constexpr size_t maximumMessageBytes = 1 << 16;
// Bounds how long an idle listener takes to notice that it should exit.
constexpr int acceptPollIntervalMs = 100;
// Limits each wait for more bytes, not the whole message.
constexpr int readTimeoutMs = 2000;

bool makeAddress (const juce::File& path, sockaddr_un& address)
{
    const auto text = path.getFullPathName().toStdString();
    // The terminating zero must fit too: with Linux's 108-byte sun_path, a path of 107 bytes
    // passes and one of 108 is refused.
    if (text.size() >= sizeof (address.sun_path))
        return false;

    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool writeAll (int fd, const char* data, size_t size)
{
    // send may take only part of the data, so the loop moves on by what was written until nothing
    // is left.
    while (size > 0)
    {
        // MSG_NOSIGNAL makes a vanished receiver an error return here instead of a SIGPIPE that
        // would end the program.
        const auto written = ::send (fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= (size_t) written;
    }
    return true;
}

std::string encode (const SingleInstanceSocket::Message& message)
{
    // The working folder, a zero byte, then the command line.
    auto folder = message.workingDirectory.toStdString();
    auto line = message.commandLine.toStdString();
    return folder + std::string (1, '\0') + line;
}

bool decode (const std::string& bytes, SingleInstanceSocket::Message& message)
{
    // The first zero splits the parts: "/tmp", a zero and "a.wav" make 10 bytes with the zero at
    // 4, so the command line starts at 5 and is 10 - 4 - 1 = 5 bytes long.
    const auto zero = bytes.find ('\0');
    if (zero == std::string::npos)
        return false;

    message.workingDirectory = juce::String::fromUTF8 (bytes.data(), (int) zero);
    message.commandLine = juce::String::fromUTF8 (bytes.data() + zero + 1, (int) (bytes.size() - zero - 1));
    return true;
}
} // namespace

//==============================================================================
class SingleInstanceSocket::Listener : public juce::Thread
{
public:
    Listener (int socketToUse, std::function<void (Message)> callback)
        : juce::Thread ("Kaloret instance socket"), fd (socketToUse), onMessage (std::move (callback))
    {
    }

    ~Listener() override
    {
        // The thread uses fd in poll and accept, so it is stopped before the descriptor is closed.
        stopThread (2000);
        ::close (fd);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd waiting { fd, POLLIN, 0 };
            if (::poll (&waiting, 1, acceptPollIntervalMs) <= 0)
                continue;

            const int client = ::accept (fd, nullptr, nullptr);
            if (client < 0)
                continue;

            std::string bytes;
            bool complete = false;
            char chunk[4096];
            // A message of exactly 65536 bytes still gets the read that finds its end; one byte
            // more leaves the loop with complete false, and the message is dropped.
            while (bytes.size() <= maximumMessageBytes && ! threadShouldExit())
            {
                pollfd incoming { client, POLLIN, 0 };
                if (::poll (&incoming, 1, readTimeoutMs) <= 0)
                    break;
                const auto got = ::recv (client, chunk, sizeof (chunk), 0);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                {
                    // Zero bytes means the sender closed after its last byte. An error or a
                    // timeout leaves complete false, so a cut-off message is not delivered.
                    complete = got == 0;
                    break;
                }
                bytes.append (chunk, (size_t) got);
            }
            ::close (client);

            Message message;
            if (complete && bytes.size() <= maximumMessageBytes && decode (bytes, message) && onMessage != nullptr)
                onMessage (std::move (message));
        }
    }

private:
    const int fd;
    const std::function<void (Message)> onMessage;
};

//==============================================================================
SingleInstanceSocket::SingleInstanceSocket (juce::File socketPath)
    : path (std::move (socketPath))
{
}

SingleInstanceSocket::~SingleInstanceSocket()
{
    // An instance that handed its message over has no listener, and so leaves the running
    // instance's socket file in place.
    if (listener != nullptr)
    {
        listener.reset();
        ::unlink (path.getFullPathName().toRawUTF8());
    }
    listening = false;
}

juce::File SingleInstanceSocket::getDefaultPath()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    // An unset, relative or missing runtime folder falls through to the home folder.
    if (runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime).getChildFile ("Kaloret.socket");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".Kaloret.socket");
}

bool SingleInstanceSocket::claimOrHandOver (const Message& message, std::function<void (Message)> onMessage)
{
    sockaddr_un address;
    // A path too long for a socket address lets the program start without listening.
    if (! makeAddress (path, address))
        return true;

    // Twice: a start that lost the race to bind finds the winner listening the second time.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const int client = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client < 0)
            return true;

        if (::connect (client, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
        {
            const auto bytes = encode (message);
            const bool sent = writeAll (client, bytes.data(), bytes.size());
            ::close (client);
            // If the receiver went away during the write, the next attempt connects again or takes
            // the path over.
            if (sent)
                return false;
            continue;
        }
        ::close (client);

        // Nobody listens: a socket file left by a crash goes.
        ::unlink (address.sun_path);

        const int server = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server < 0)
            return true;

        if (::bind (server, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0
            && ::listen (server, 8) == 0)
        {
            ::chmod (address.sun_path, 0600);
            // onMessage is moved only here, just before returning, so a second attempt still has
            // it intact.
            listener = std::make_unique<Listener> (server, std::move (onMessage));
            listener->startThread();
            listening = true;
            return true;
        }

        ::close (server);
        if (errno != EADDRINUSE)
            return true;
    }

    // Both attempts failed: the program starts anyway, with isListening false.
    return true;
}

} // namespace kaloret
