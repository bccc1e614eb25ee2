#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace kaloret
{

/** An absolute https:// address that is safe to hand to another program, split into the
    parts that say which server it names.

    Only a strict form is accepted: "https://" (the scheme in any case), a host name or an
    IPv4 or bracketed IPv6 address, an optional port, then an optional path, query and
    fragment. Every character must be printable ASCII from the address alphabet: quotes,
    spaces, control characters, backslashes, "$", "`", "<", ">", "{", "}", "|" and "^" are
    refused, and so is user information before the host ("https://a@b/"), which would
    make the address name a server other than the one it seems to.
*/
class HttpsAddress
{
public:
    /** The parts of text, or nothing when text is not an address of the strict form. */
    static std::optional<HttpsAddress> parse (const juce::String& text);

    /** The host in lower case, IPv6 addresses without their brackets. */
    const juce::String& getHost() const noexcept { return host; }

    /** The port, 443 when the address names none. */
    int getPort() const noexcept { return port; }

    /** True when both addresses name the same host and port. */
    bool isSameServer (const HttpsAddress& other) const noexcept;

private:
    HttpsAddress (juce::String hostName, int portNumber);

    juce::String host;
    int port = 443;
};

} // namespace kaloret
