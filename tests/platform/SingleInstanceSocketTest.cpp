/*
 * Tests the Unix socket by which a second start of the program hands its command line and folder
 * to the one already running. claimOrHandOver returns true when the caller should go on as a
 * running program and false when its message was handed over. Messages reach the first instance
 * through a callback, and the tests gather them in Received and wait there before they look. Each
 * test has its own folder and socket path.
 */
#include "platform/SingleInstanceSocket.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kaloret
{
namespace
{

/** What the first instance received, waited for from the test's thread. */
struct Received
{
    // May be called from another thread than the test's, so the list is changed under the lock
    // that waitFor also takes.
    void add (SingleInstanceSocket::Message message)
    {
        const std::lock_guard<std::mutex> locked (mutex);
        messages.push_back (std::move (message));
        arrived.notify_all();
    }

    bool waitFor (size_t count)
    {
        std::unique_lock<std::mutex> locked (mutex);
        // The condition is tested before waiting, so messages that came earlier count. After five
        // seconds without enough of them the result is false, and a lost message fails the test
        // instead of hanging it.
        return arrived.wait_for (locked, std::chrono::seconds (5), [&] { return messages.size() >= count; });
    }

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<SingleInstanceSocket::Message> messages;
};

class InstanceSocket : public ::testing::Test
{
protected:
    void SetUp() override    { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // The random name keeps test runs at the same time from meeting on one socket. The path below
    // is built from this member, so it has to come second.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kaloret-sock-" + juce::Uuid().toString());
    juce::File path = folder.getChildFile ("Kaloret.socket");
};

TEST_F (InstanceSocket, ALaterStartHandsItsLineAndFolderToTheFirst)
{
    // Declared before the socket so that it is destroyed after it: the callback refers to it for
    // as long as the socket may deliver.
    Received received;
    SingleInstanceSocket first (path);
    ASSERT_TRUE (first.claimOrHandOver ({ "", "/home/a" }, [&] (SingleInstanceSocket::Message m) { received.add (std::move (m)); }));
    EXPECT_TRUE (first.isListening());

    // The empty line is a case of its own: a start without arguments must still reach the first
    // instance as a message.
    for (const auto* line : { "\"my take.wav\"", "b.wav", "" })
    {
        SingleInstanceSocket later (path);
        EXPECT_FALSE (later.claimOrHandOver ({ line, "/home/b folder" }, nullptr)) << line;
        EXPECT_FALSE (later.isListening());
    }

    // All three messages must be in before the list is indexed; their order is the order of the
    // starts.
    ASSERT_TRUE (received.waitFor (3));
    EXPECT_EQ (received.messages[0].commandLine, "\"my take.wav\"");
    EXPECT_EQ (received.messages[0].workingDirectory, "/home/b folder");
    EXPECT_EQ (received.messages[1].commandLine, "b.wav");
    EXPECT_EQ (received.messages[2].commandLine, "");
}

TEST_F (InstanceSocket, ASocketLeftByACrashDoesNotBlockTheNextStart)
{
    // A socket file with nobody listening, as a killed instance leaves it.
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, path.getFullPathName().toRawUTF8());
        // Binding creates the file, and closing the descriptor does not remove it. As listen is
        // never called, a connection to it is refused.
        ASSERT_EQ (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ::close (fd);
    }
    ASSERT_TRUE (path.exists());

    Received received;
    SingleInstanceSocket next (path);
    EXPECT_TRUE (next.claimOrHandOver ({}, [&] (SingleInstanceSocket::Message m) { received.add (std::move (m)); }));
    EXPECT_TRUE (next.isListening());

    // A further start proves that the claim was real: it finds a listener at the same path and its
    // message arrives.
    SingleInstanceSocket later (path);
    EXPECT_FALSE (later.claimOrHandOver ({ "x.wav", "/" }, nullptr));
    EXPECT_TRUE (received.waitFor (1));
}

TEST_F (InstanceSocket, TheFirstInstanceRemovesItsSocketAndAfterItAnotherStartIsFirst)
{
    {
        // The inner block ends the first instance, and its destructor is what has to remove the
        // file.
        SingleInstanceSocket first (path);
        ASSERT_TRUE (first.claimOrHandOver ({}, [] (SingleInstanceSocket::Message) {}));
        EXPECT_TRUE (path.exists());
    }
    EXPECT_FALSE (path.exists());

    SingleInstanceSocket next (path);
    EXPECT_TRUE (next.claimOrHandOver ({}, [] (SingleInstanceSocket::Message) {}));
}

TEST_F (InstanceSocket, APathTheSystemCannotNameStillLetsTheProgramStart)
{
    // A Unix socket address has room for only about a hundred bytes of path, so 200 characters
    // cannot fit. The start is still told to go on, but without listening, so later starts could
    // not reach it.
    SingleInstanceSocket tooLong (folder.getChildFile (juce::String::repeatedString ("x", 200)));
    EXPECT_TRUE (tooLong.claimOrHandOver ({}, [] (SingleInstanceSocket::Message) {}));
    EXPECT_FALSE (tooLong.isListening());
}

TEST_F (InstanceSocket, ABrokenOrEndlessSenderIsIgnoredAndTheNextIsServed)
{
    Received received;
    SingleInstanceSocket first (path);
    ASSERT_TRUE (first.claimOrHandOver ({}, [&] (SingleInstanceSocket::Message m) { received.add (std::move (m)); }));

    // No separating zero byte: not ours.
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, path.getFullPathName().toRawUTF8());
        ASSERT_EQ (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        // Seven bytes without a zero byte, followed by closing, so the receiver sees the end of
        // the data with no separator found.
        ASSERT_EQ (::send (fd, "garbage", 7, 0), 7);
        ::close (fd);
    }

    SingleInstanceSocket later (path);
    EXPECT_FALSE (later.claimOrHandOver ({ "good.wav", "/" }, nullptr));
    ASSERT_TRUE (received.waitFor (1));
    // Exactly one message: the broken one was dropped without a callback, and it did not stop the
    // listener from serving the next sender.
    EXPECT_EQ (received.messages.size(), 1u);
    EXPECT_EQ (received.messages[0].commandLine, "good.wav");
}

} // namespace
} // namespace kaloret
