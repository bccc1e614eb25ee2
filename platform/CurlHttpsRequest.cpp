/*
 * Posts a form over https and turns what happens into one Reply. A post sends the form, waits in
 * short turns so that cancelling and the deadline are noticed, and either returns the answer or
 * checks a redirect and goes round again. All rounds share one deadline, one pair of libcurl
 * handles and the server of the first address, against which each redirect is compared. The
 * constructor sets libcurl up before any of this. The network test is separate and only looks at
 * the machine's own interfaces.
 */
#include "platform/CurlHttpsRequest.h"

#include "platform/HttpsAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <ifaddrs.h>
#include <memory>
#include <mutex>
#include <net/if.h>

namespace kaloret
{

namespace
{
    using Clock = std::chrono::steady_clock;

    // Counting starts at 0, so a fifth redirect is followed and a sixth refused: six posts at
    // most.
    constexpr int maxRedirects = 5;

    /** How long one wait for the network may last before the cancel flag is looked at. */
    constexpr int pollIntervalMs = 50;

    void initialiseCurl()
    {
        static std::once_flag once;
        std::call_once (once, [] { curl_global_init (CURL_GLOBAL_DEFAULT); });
    }

    struct EasyDeleter { void operator() (CURL* curl) const { curl_easy_cleanup (curl); } };
    struct MultiDeleter { void operator() (CURLM* multi) const { curl_multi_cleanup (multi); } };
    using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
    using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

    /** The body as it arrives, never longer than the cap. */
    struct BodyReader
    {
        juce::MemoryBlock body;
        size_t maxBytes = 0;
        bool tooLarge = false;

        // libcurl calls this for each piece of the body. With a cap of 10 and 8 bytes held, 2 more
        // are taken but 3 are refused whole; the flag tells this stop apart from other write
        // errors.
        static size_t write (char* data, size_t size, size_t count, void* user)
        {
            auto& reader = *static_cast<BodyReader*> (user);
            const size_t bytes = size * count;

            if (reader.body.getSize() + bytes > reader.maxBytes)
            {
                reader.tooLarge = true;
                return 0;   // any other count than the one given stops the transfer
            }

            reader.body.append (data, bytes);
            return bytes;
        }
    };

    // Escaping keeps a field's own & and = from being read as separators: the value a&b c becomes
    // a%26b%20c.
    juce::String escape (CURL* curl, const juce::String& text)
    {
        const auto utf8 = text.toStdString();
        char* escaped = curl_easy_escape (curl, utf8.c_str(), (int) utf8.size());
        const auto result = juce::String::fromUTF8 (escaped != nullptr ? escaped : "");
        curl_free (escaped);
        return result;
    }

    juce::String encodeForm (CURL* curl, const juce::StringPairArray& fields)
    {
        juce::StringArray pairs;
        for (int i = 0; i < fields.size(); ++i)
            pairs.add (escape (curl, fields.getAllKeys()[i]) + "=" + escape (curl, fields.getAllValues()[i]));
        return pairs.joinIntoString ("&");
    }

    bool isRedirect (long status) noexcept
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    // Never negative, so callers can test for 0. That matters to post, since libcurl reads a
    // CURLOPT_TIMEOUT_MS of 0 as no limit.
    int millisecondsUntil (Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        return (int) std::max<decltype (left)> (0, left);
    }
}

//==============================================================================
CurlHttpsRequest::CurlHttpsRequest() : CurlHttpsRequest (Options {}) {}

CurlHttpsRequest::CurlHttpsRequest (Options optionsToUse) : options (std::move (optionsToUse))
{
    initialiseCurl();
}

HttpsRequest::Reply CurlHttpsRequest::post (const Post& post)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (std::max (0, post.timeoutMs));
    const auto server = HttpsAddress::parse (post.address);

    if (! server)
        return { Outcome::refused, 0, {} };

    EasyHandle easy (curl_easy_init());
    MultiHandle multi (curl_multi_init());

    if (easy == nullptr || multi == nullptr)
        return {};

    const auto form = encodeForm (easy.get(), post.fields).toStdString();
    auto address = post.address.toStdString();
    const auto trusted = options.trustedCertificates.getFullPathName().toStdString();

    for (int redirects = 0;; ++redirects)
    {
        const int remaining = millisecondsUntil (deadline);
        if (remaining <= 0)
            return {};

        BodyReader reader;
        reader.maxBytes = post.maxBodyBytes;

        auto* curl = easy.get();
        // The reset clears the options of the last round but keeps open connections, so a redirect
        // to the same server can reuse one; the options must therefore be set again below.
        curl_easy_reset (curl);
        curl_easy_setopt (curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt (curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // libcurl must not follow redirects by itself, or the check of the new address at the end
        // of the loop would be bypassed.
        curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt (curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt (curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt (curl, CURLOPT_SSLVERSION, (long) CURL_SSLVERSION_TLSv1_2);

        if (options.trustedCertificates != juce::File())
        {
            curl_easy_setopt (curl, CURLOPT_CAINFO, trusted.c_str());
            // Clears the default certificate folder too; otherwise its certificates could count
            // beside the given file.
            curl_easy_setopt (curl, CURLOPT_CAPATH, nullptr);
        }

        if (! options.useEnvironmentProxy)
            curl_easy_setopt (curl, CURLOPT_PROXY, "");

        curl_easy_setopt (curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt (curl, CURLOPT_TIMEOUT_MS, (long) remaining);
        curl_easy_setopt (curl, CURLOPT_CONNECTTIMEOUT_MS, (long) remaining);
        curl_easy_setopt (curl, CURLOPT_POST, 1L);
        // The size is set before the data, because libcurl copies that many bytes when the data is
        // given.
        curl_easy_setopt (curl, CURLOPT_POSTFIELDSIZE, (long) form.size());
        curl_easy_setopt (curl, CURLOPT_COPYPOSTFIELDS, form.c_str());
        // Stops a body whose announced length is over the cap before it is read; BodyReader
        // catches one that announces none.
        curl_easy_setopt (curl, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) post.maxBodyBytes);
        curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, &BodyReader::write);
        curl_easy_setopt (curl, CURLOPT_WRITEDATA, &reader);

        // The multi interface lets the wait end on the cancel flag and on our own deadline.
        curl_multi_add_handle (multi.get(), curl);
        CURLcode result = CURLE_OK;
        bool finished = false, cancelled = false;

        for (;;)
        {
            int running = 0;
            if (curl_multi_perform (multi.get(), &running) != CURLM_OK)
                break;

            if (running == 0)
            {
                int queued = 0;
                while (auto* message = curl_multi_info_read (multi.get(), &queued))
                    if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                    {
                        result = message->data.result;
                        finished = true;
                    }
                break;
            }

            // Looked at after the transfer's own progress, so an answer that is already complete
            // wins over a cancel.
            if (post.cancel != nullptr && post.cancel->load())
            {
                cancelled = true;
                break;
            }

            const int left = millisecondsUntil (deadline);
            if (left <= 0)
                break;

            curl_multi_poll (multi.get(), nullptr, 0, std::min (left, pollIntervalMs), nullptr);
        }

        curl_multi_remove_handle (multi.get(), curl);

        if (cancelled)
            return { Outcome::cancelled, 0, {} };

        // Tested before the general failure, since a body stopped by BodyReader also ends with an
        // error code.
        if (reader.tooLarge || (finished && result == CURLE_FILESIZE_EXCEEDED))
            return { Outcome::tooLarge, 0, {} };

        if (! finished || result != CURLE_OK)
            return {};

        long status = 0;
        curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &status);

        if (! isRedirect (status))
            return { Outcome::received, (int) status, std::move (reader.body) };

        char* location = nullptr;
        // libcurl gives the redirect as a full address, even if the server sent a relative one.
        // The text belongs to the handle, so it is copied into address before the next reset.
        curl_easy_getinfo (curl, CURLINFO_REDIRECT_URL, &location);
        const auto target = location != nullptr ? HttpsAddress::parse (juce::String::fromUTF8 (location))
                                                : std::nullopt;

        if (redirects >= maxRedirects || ! target || ! target->isSameServer (*server))
            return { Outcome::refused, (int) status, {} };

        address = location;
    }
}

bool CurlHttpsRequest::hasWorkingNetwork()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs (&interfaces) != 0)
        return false;

    bool found = false;
    for (auto* i = interfaces; i != nullptr && ! found; i = i->ifa_next)
    {
        const auto flags = i->ifa_flags;
        // An entry can lack an address, so that is tested before the family is read. One interface
        // with IPv4 or IPv6 that is up, running and not the loopback is enough; no server is
        // contacted.
        found = i->ifa_addr != nullptr
             && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6)
             && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    }

    freeifaddrs (interfaces);
    return found;
}

} // namespace kaloret
