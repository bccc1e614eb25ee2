/*
 * Tests the parser that admits only a narrow form of https address, and the comparison that
 * decides whether two addresses mean the same server. The first test runs a table of accepted and
 * refused texts; the second builds on accepted ones and compares their host and port.
 */
#include "platform/HttpsAddress.h"

#include <gtest/gtest.h>

namespace kaloret
{

TEST (HttpsAddress, AcceptsOnlyTheStrictHttpsForm)
{
    // Accepted rows carry the host in lower case, without the brackets of an IPv6 address, and
    // port 443 when the text names none. In refused rows the host and port are fillers that are
    // not compared. Ports 0 and 65536 lie just outside the range of 1 to 65535. Text before an "@"
    // would be user data and the real host would follow it, so such addresses are refused whole.
    const struct { const char* text; bool accepted; const char* host; int port; } cases[] = {
        { "https://example.org/", true, "example.org", 443 },
        { "https://Example.ORG", true, "example.org", 443 },
        { "HTTPS://example.org/a", true, "example.org", 443 },
        { "https://127.0.0.1:8443/download/Kaloret-1.2.deb?x=1&y=%20#top", true, "127.0.0.1", 8443 },
        { "https://[::1]:4433/x", true, "::1", 4433 },
        { "https://a-b.example/~user/(1)", true, "a-b.example", 443 },

        { "http://example.org/", false, "", 0 },
        { "file:///etc/passwd", false, "", 0 },
        { "javascript:alert(1)", false, "", 0 },
        { "//example.org/", false, "", 0 },
        { "/download", false, "", 0 },
        { "https://", false, "", 0 },
        { "https:///path", false, "", 0 },
        { "https://example.org:0/", false, "", 0 },
        { "https://example.org:65536/", false, "", 0 },
        { "https://example.org:/", false, "", 0 },
        { "https://example.org:44a/", false, "", 0 },
        { "https://example..org/", false, "", 0 },
        { "https://-example.org/", false, "", 0 },
        { "https://[::1/", false, "", 0 },
        { "https://[::1]x/", false, "", 0 },
        { "https://example.org/[x]", false, "", 0 },
        { "https://example.org@evil.example/", false, "", 0 },
        { "https://user:pw@example.org/", false, "", 0 },
        { "https://example.org/\"", false, "", 0 },
        { "https://example.org/'", false, "", 0 },
        { "https://example.org/`id`", false, "", 0 },
        { "https://example.org/$(id)", false, "", 0 },
        { "https://example.org/${HOME}", false, "", 0 },
        { "https://example.org/a b", false, "", 0 },
        { "https://example.org/a\tb", false, "", 0 },
        { "https://example.org/a\nb", false, "", 0 },
        { "https://example.org/a\\b", false, "", 0 },
        { "https://example.org/a|b", false, "", 0 },
        { "https://example.org/a<b>", false, "", 0 },
        { "https://exa\xc3\xa9mple.org/", false, "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Read as UTF-8 so that the two bytes in the last row arrive as the one letter é, which a
        // host may not contain here.
        const auto address = HttpsAddress::parse (juce::String::fromUTF8 (c.text));
        ASSERT_EQ (address.has_value(), c.accepted);

        if (address)
        {
            EXPECT_EQ (address->getHost(), c.host);
            EXPECT_EQ (address->getPort(), c.port);
        }
    }
}

TEST (HttpsAddress, TheSameServerIsTheSameHostAndPort)
{
    const auto server = *HttpsAddress::parse ("https://Example.org/base/");

    EXPECT_TRUE (server.isSameServer (*HttpsAddress::parse ("https://example.org/other")));
    // A port that is written out as 443 equals one that is left out.
    EXPECT_TRUE (server.isSameServer (*HttpsAddress::parse ("https://example.org:443/")));
    EXPECT_FALSE (server.isSameServer (*HttpsAddress::parse ("https://example.org:8443/")));
    EXPECT_FALSE (server.isSameServer (*HttpsAddress::parse ("https://www.example.org/")));
    // The whole host is compared: this one merely begins with the server's name and belongs to
    // another domain.
    EXPECT_FALSE (server.isSameServer (*HttpsAddress::parse ("https://example.org.evil.example/")));
}

} // namespace kaloret
