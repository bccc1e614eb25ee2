#pragma once

#include "commands/UpdateCheck.h"
#include "commands/UpdateCheckConstants.h"
#include "files/GlobalPropertiesFile.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace kaloret::test
{

/** A server in the process: answers posts from a list (the last one repeating), records
    them, and can hold a post until it is cancelled, as a slow network would. Shared with
    the test through a shared_ptr, so it outlives the update check that owns its front. */
struct FakeServer
{
    struct Post
    {
        juce::String address;
        juce::StringPairArray fields;
        int timeoutMs = 0;
        size_t maxBodyBytes = 0;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<HttpsRequest::Reply> replies;
    std::vector<Post> posts;
    bool networkUp = true;
    bool holdPosts = false;         ///< posts wait until cancelled
    bool holding = false;           ///< a post is waiting now
    bool lastPostReturned = true;

    void answer (int status, const juce::String& body)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        replies.clear();   // never assigned over: see LocalTlsServer::setReplies
        replies.push_back ({ HttpsRequest::Outcome::received, status, { body.toRawUTF8(), body.getNumBytesAsUTF8() } });
    }

    void fail (HttpsRequest::Outcome outcome)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        replies.clear();
        replies.push_back ({ outcome, 0, {} });
    }

    size_t postCount()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return posts.size();
    }

    HttpsRequest::Reply handle (const HttpsRequest::Post& post)
    {
        std::unique_lock<std::mutex> lock (mutex);
        posts.push_back ({ post.address, post.fields, post.timeoutMs, post.maxBodyBytes });
        lastPostReturned = false;

        if (holdPosts)
        {
            holding = true;
            changed.notify_all();
            while (! (post.cancel != nullptr && post.cancel->load()))
                changed.wait_for (lock, std::chrono::milliseconds (5));
            holding = false;
            lastPostReturned = true;
            return { HttpsRequest::Outcome::cancelled, 0, {} };
        }

        auto reply = replies.empty() ? HttpsRequest::Reply {} : replies.front();
        if (replies.size() > 1)
            replies.pop_front();
        lastPostReturned = true;
        return reply;
    }
};

/** The request seam in front of a FakeServer. */
class FakeRequest final  : public HttpsRequest
{
public:
    explicit FakeRequest (std::shared_ptr<FakeServer> s) : server (std::move (s)) {}

    Reply post (const Post& post) override { return server->handle (post); }

    bool hasWorkingNetwork() override
    {
        const std::lock_guard<std::mutex> lock (server->mutex);
        return server->networkUp;
    }

private:
    std::shared_ptr<FakeServer> server;
};

/** Records the addresses handed to the browser. */
struct LaunchRecord
{
    std::mutex mutex;
    juce::StringArray addresses;
};

class RecordingLauncher final  : public BrowserLauncher
{
public:
    explicit RecordingLauncher (std::shared_ptr<LaunchRecord> r) : launches (std::move (r)) {}

    bool openAddress (const juce::String& address) override
    {
        const std::lock_guard<std::mutex> lock (launches->mutex);
        launches->addresses.add (address);
        return true;
    }

private:
    std::shared_ptr<LaunchRecord> launches;
};

/** Keeps every notice it was asked to show, with the document it was to cover. */
class RecordingPresenter final  : public UpdateNoticePresenter
{
public:
    void showUpdateNotice (juce::Component& document, const UpdateNotice& notice) override
    {
        documents.push_back (&document);
        notices.push_back (notice);
    }

    std::vector<juce::Component*> documents;
    std::vector<UpdateNotice> notices;
};

/** Settings in a temporary folder and no update check yet; both are deleted after the test,
    and the automatic check is allowed again, as in a new process. */
class UpdateCheckFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        GlobalPropertiesFile::setFileForTesting (folder.getChildFile ("Kaloret.settings"));
        GlobalPropertiesFile::createInstance();
        UpdateCheck::allowAnotherAutomaticCheckForTesting();
    }

    void TearDown() override
    {
        UpdateCheck::deleteInstance();
        UpdateCheck::allowAnotherAutomaticCheckForTesting();
        GlobalPropertiesFile::deleteInstance();
        GlobalPropertiesFile::setFileForTesting ({});
        folder.deleteRecursively();
    }

    juce::PropertiesFile& settings() { return GlobalPropertiesFile::getInstance()->getProperties(); }

    /** An update check with the given request and a recording launcher. */
    UpdateCheck& makeCheck (std::unique_ptr<HttpsRequest> request, const juce::String& base = "https://update.kaloret.example/")
    {
        UpdateCheck::Options options;
        options.serverBaseAddress = base;
        options.request = std::move (request);
        options.launcher = std::make_unique<RecordingLauncher> (launches);
        UpdateCheck::createInstance (std::move (options));
        return *UpdateCheck::getInstance();
    }

    UpdateCheck& makeFakeCheck() { return makeCheck (std::make_unique<FakeRequest> (server)); }

    /** Runs the message loop until the automatic check has a result, at most timeoutMs. */
    static bool waitForAutomaticResult (UpdateCheck& check, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! check.getAutomaticResult().has_value() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return check.getAutomaticResult().has_value();
    }

    static void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::StringArray launched()
    {
        const std::lock_guard<std::mutex> lock (launches->mutex);
        return launches->addresses;
    }

    juce::File folder { juce::File::createTempFile ("kaloret-update-check") };
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    std::shared_ptr<LaunchRecord> launches = std::make_shared<LaunchRecord>();
};

} // namespace kaloret::test
