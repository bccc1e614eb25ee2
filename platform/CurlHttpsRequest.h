#pragma once

#include "platform/HttpsRequest.h"

namespace kaloret
{

/** HTTPS requests on libcurl, with the checks an answer we act on needs.

    Only https is spoken; the server's certificate and host name are checked against the
    system's certificate store, or against the given file of trusted certificates. Redirects
    are followed (at most five) only to https addresses on the same host and port; any other
    ends the exchange as refused. Bodies are never decompressed and are read up to the cap.
    A server taking longer than the time-out, in total, ends the exchange as failed.
*/
class CurlHttpsRequest final  : public HttpsRequest
{
public:
    /** Where requests go and whom they trust. */
    struct Options
    {
        /** PEM certificates to trust in place of the system's store; none means the store. */
        juce::File trustedCertificates;

        /** Whether the proxy the environment names (https_proxy and the like) is used. */
        bool useEnvironmentProxy = true;
    };

    CurlHttpsRequest();
    explicit CurlHttpsRequest (Options options);

    Reply post (const Post& post) override;
    bool hasWorkingNetwork() override;

private:
    Options options;

    JUCE_DECLARE_NON_COPYABLE (CurlHttpsRequest)
};

} // namespace kaloret
