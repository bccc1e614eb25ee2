#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace kaloret
{

/** Keeps the program to one running instance per user through a local socket: the first
    start listens on it, a later start hands the first its command line and its working
    folder, then ends. A socket file left by a crashed instance, with nobody listening,
    is taken over. Messages arrive on the listener's own thread. Non-copyable.
*/
class SingleInstanceSocket
{
public:
    /** What a later start sends: its command line and the folder it was started in. */
    struct Message
    {
        juce::String commandLine;
        juce::String workingDirectory;
    };

    /** A socket at path; nothing opens until claimOrHandOver. */
    explicit SingleInstanceSocket (juce::File path);

    /** Stops listening and removes the socket file when this instance made it. */
    ~SingleInstanceSocket();

    /** The socket of this user: "Kaloret.socket" in $XDG_RUNTIME_DIR, else ".Kaloret.socket"
        in the home folder. */
    static juce::File getDefaultPath();

    /** Hands the message to a running instance and returns false; when none listens,
        starts listening (received messages go to onMessage, on the listener's thread) and
        returns true. Also true when the socket cannot be made at all, so that the program
        still starts. */
    bool claimOrHandOver (const Message& message, std::function<void (Message)> onMessage);

    /** True while this instance listens. */
    bool isListening() const noexcept   { return listening.load(); }

private:
    class Listener;

    const juce::File path;
    std::unique_ptr<Listener> listener;
    std::atomic<bool> listening { false };

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceSocket)
};

} // namespace kaloret
