#include "platform/HttpsAddress.h"

namespace kaloret
{

namespace
{
    // Spelled out as ASCII ranges so that letters such as "é", which a general letter test may
    // accept, are refused.
    bool isAsciiLetterOrDigit (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    /** The characters an address may hold anywhere. Nothing here means anything to a shell
        except "&", ";", "(", ")", "*", which are harmless in a single argument; "$", "`"
        and the quotes, which a script handing the address on could expand, are left out. */
    bool isAddressCharacter (juce::juce_wchar c) noexcept
    {
        return isAsciiLetterOrDigit (c) || juce::String ("-._~:/?#[]@!&()*+,;=%").containsChar (c);
    }

    bool isHostNameCharacter (juce::juce_wchar c) noexcept
    {
        return isAsciiLetterOrDigit (c) || c == '-' || c == '.';
    }

    // Also takes IPv4 addresses, as digits and dots pass. The last test refuses empty labels, as
    // in "a..b".
    bool isValidHostName (const juce::String& name)
    {
        if (name.isEmpty() || name.length() > 253 || name.startsWithChar ('.') || name.startsWithChar ('-'))
            return false;

        for (auto c : name)
            if (! isHostNameCharacter (c))
                return false;

        return ! name.contains ("..");
    }

    bool isValidIPv6 (const juce::String& text)
    {
        if (text.isEmpty() || text.length() > 45)
            return false;

        for (auto c : text)
            if (! (juce::CharacterFunctions::getHexDigitValue (c) >= 0 || c == ':' || c == '.'))
                return false;

        return text.containsChar (':');
    }

    /** The port digits: 1 to 65535, or nothing. */
    std::optional<int> parsePort (const juce::String& digits)
    {
        // Five digits give at most 99999, so getIntValue can't overflow, and the digit test keeps
        // out signs and spaces.
        if (digits.isEmpty() || digits.length() > 5 || ! digits.containsOnly ("0123456789"))
            return std::nullopt;

        const int value = digits.getIntValue();
        if (value < 1 || value > 65535)
            return std::nullopt;

        return value;
    }
}

//==============================================================================
std::optional<HttpsAddress> HttpsAddress::parse (const juce::String& text)
{
    static const juce::String scheme ("https://");

    if (! text.startsWithIgnoreCase (scheme))
        return std::nullopt;

    // Runs over the whole text before it is cut up, so the path and query are covered too.
    for (auto c : text)
        if (! isAddressCharacter (c))
            return std::nullopt;

    const auto rest = text.substring (scheme.length());
    // Whichever delimiter comes first ends the authority: "a.com?x=/b" stops at "?". The search
    // for "@" below therefore leaves one in a path alone.
    const int authorityEnd = [&rest]
    {
        for (int i = 0; i < rest.length(); ++i)
            if (rest[i] == '/' || rest[i] == '?' || rest[i] == '#')
                return i;
        return rest.length();
    }();

    const auto authority = rest.substring (0, authorityEnd);
    if (authority.containsChar ('@'))
        return std::nullopt;

    juce::String hostPart, portPart;
    // Tells "a.com", which gets 443, from "a.com:", whose empty port is refused.
    bool hasPort = false;

    // Brackets are handled apart because IPv6 text has colons of its own. For "[::1]:8443" close
    // is 4, the host "::1" and the port "8443".
    if (authority.startsWithChar ('['))
    {
        const int close = authority.indexOfChar (']');
        if (close < 0)
            return std::nullopt;

        hostPart = authority.substring (1, close);
        if (! isValidIPv6 (hostPart))
            return std::nullopt;

        const auto afterHost = authority.substring (close + 1);
        if (afterHost.isNotEmpty())
        {
            if (! afterHost.startsWithChar (':'))
                return std::nullopt;
            hasPort = true;
            portPart = afterHost.substring (1);
        }
    }
    else
    {
        // Cuts at the first colon, so "a.com:80:90" leaves "80:90" as the port, which parsePort
        // refuses.
        const int colon = authority.indexOfChar (':');
        hostPart = colon < 0 ? authority : authority.substring (0, colon);
        if (colon >= 0)
        {
            hasPort = true;
            portPart = authority.substring (colon + 1);
        }

        if (! isValidHostName (hostPart))
            return std::nullopt;
    }

    int port = 443;
    if (hasPort)
    {
        const auto parsed = parsePort (portPart);
        if (! parsed)
            return std::nullopt;
        port = *parsed;
    }

    // The address alphabet allows these only as delimiters of the authority.
    if (rest.substring (authorityEnd).containsAnyOf ("[]"))
        return std::nullopt;

    // Lower case here is what lets isSameServer compare hosts with a plain ==.
    return HttpsAddress (hostPart.toLowerCase(), port);
}

bool HttpsAddress::isSameServer (const HttpsAddress& other) const noexcept
{
    return host == other.host && port == other.port;
}

HttpsAddress::HttpsAddress (juce::String hostName, int portNumber)
    : host (std::move (hostName)), port (portNumber)
{
}

} // namespace kaloret
