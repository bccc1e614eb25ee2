/*
 * Checks the pure rules behind the update check: when an automatic check is due, which server
 * replies count as an answer, how the notice reads and which download links may be opened. No
 * network, settings or message loop is involved; the tests pass plain values in and compare what
 * comes back. Most cases sit in tables whose rows pair an input with its expected verdict, with
 * accepted rows beside the rejected ones so that a rule which refuses everything fails too. Bodies
 * go in as raw bytes, because size and encoding are part of what is judged.
 */
#include "commands/UpdateCheckRules.h"

#include <gtest/gtest.h>

namespace kaloret
{

namespace
{
    // One day in milliseconds. It is 64 bits wide because products such as 400 * day, 34560000000,
    // do not fit in 32.
    constexpr juce::int64 day = 86400000;
    constexpr juce::int64 now = 1767225600000;   // 1 Jan 2026

    // Copies the UTF-8 bytes without the terminating zero. A zero byte makes a body unreadable, so
    // including the terminator would turn every accepted case into a failure. The block owns its
    // copy, which lets a test overwrite single bytes.
    juce::MemoryBlock bytes (const juce::String& text)
    {
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

TEST (UpdateCheckRules, AutomaticChecksFollowTheIntervalAndTheLastCheck)
{
    // An absent interval and a missing last check are separate inputs: the first falls back to one
    // day, the second makes a check due unless the interval is negative.
    const std::optional<int> absent;
    const std::optional<juce::int64> never;

    // A check is due when strictly more than the interval has passed: at 7 days, 604800000 ms is
    // not enough but 604800001 is. Interval 0 has to pass even with a last check at this very
    // moment, when nothing has elapsed. A last check in the future also counts as due; otherwise a
    // clock that was set back would hold checks off until it caught up.
    const struct { const char* name; std::optional<int> interval; std::optional<juce::int64> last; bool checks; } cases[] = {
        { "never", -1, never, false },
        { "never, long ago", -1, now - 400 * day, false },
        { "any negative is never", -7, never, false },
        { "every start", 0, now, true },
        { "every start, never checked", 0, never, true },
        { "absent reads as 1 day: 1.5 days", absent, now - day - day / 2, true },
        { "absent reads as 1 day: half a day", absent, now - day / 2, false },
        { "absent, never checked", absent, never, true },
        { "7 days, 7.5 days ago", 7, now - 7 * day - day / 2, true },
        { "7 days, exactly 7 days ago", 7, now - 7 * day, false },
        { "7 days, a millisecond over", 7, now - 7 * day - 1, true },
        { "7 days, 3 days ago", 7, now - 3 * day, false },
        { "30 days, never checked", 30, never, true },
        { "7 days, last check tomorrow", 7, now + day, true },
        { "30 days, last check a millisecond ahead", 30, now + 1, true },
    };

    for (const auto& c : cases)
    {
        // All rows share one expectation, so the trace is what tells which row failed. EXPECT lets
        // the remaining rows run.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (shouldCheckAutomatically (c.interval, c.last, now), c.checks);
    }
}

TEST (UpdateCheckRules, OnlyAWellFormedAnswerWithStatus200IsRead)
{
    // Only status 200 will do, so 204 fails although it is a success code too. Document type and
    // entity declarations are refused in either letter case, even where the rest is well formed.
    // The last row shows that the root element's name is not checked, only that it carries a
    // responseType.
    const struct { const char* name; int status; juce::String body; bool read; } cases[] = {
        { "plain text", 200, "no update today", false },
        { "empty", 200, "", false },
        { "a proxy's error page", 200, "<html><body>Proxy error</body></html>", false },
        { "root without responseType", 200, "<Answer link=\"https://x/\"/>", false },
        { "cut off", 200, "<Answer responseType=\"Available\"", false },
        { "cut off in an attribute", 200, "<Answer responseType=\"Available\" link=\"https://x/>", false },
        { "an unknown entity", 200, "<Answer responseType=\"Available\" changeLog=\"&bogus;\"/>", false },
        { "unmatched tags", 200, "<Answer responseType=\"NoUpdate\"><a></Answer>", false },
        { "status 500 with XML", 500, "<Answer responseType=\"NoUpdate\"/>", false },
        { "status 204", 204, "<Answer responseType=\"NoUpdate\"/>", false },
        { "document type", 200, "<!DOCTYPE a [<!ENTITY x \"y\">]><Answer responseType=\"&x;\"/>", false },
        { "document type in lower case", 200, "<!doctype a><Answer responseType=\"NoUpdate\"/>", false },
        { "entity without a doctype", 200, "<!ENTITY x \"y\"><Answer responseType=\"NoUpdate\"/>", false },
        { "no update", 200, "<Answer responseType=\"NoUpdate\"/>", true },
        { "trailing blank lines", 200, "<Answer responseType=\"NoUpdate\"/>\r\n\n", true },
        { "with a declaration", 200, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A responseType=\"Available\"/>", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (readUpdateAnswer (c.status, bytes (c.body)).has_value(), c.read);
    }
}

TEST (UpdateCheckRules, BodiesThatAreNotTextOrTooLongAreNoAnswer)
{
    const juce::String head ("<Answer responseType=\"NoUpdate\" changeLog=\"");
    const juce::String tail ("\"/>");
    // Pads the change log so that the whole body has exactly the given length. The text is all
    // ASCII, so characters and bytes agree.
    const auto filler = [&] (int total) { return head + juce::String::repeatedString ("x", total - head.length() - tail.length()) + tail; };

    // The limit is inclusive: 65536 bytes are read, and one more makes the body no answer.
    EXPECT_TRUE (readUpdateAnswer (200, bytes (filler (65536))).has_value());
    EXPECT_FALSE (readUpdateAnswer (200, bytes (filler (65537))).has_value());

    auto withZero = bytes ("<Answer responseType=\"NoUpdate\"/>");
    // Index 3 is the "s" of "Answer", so the zero byte falls inside the markup and not at its end.
    withZero[3] = 0;
    EXPECT_FALSE (readUpdateAnswer (200, withZero).has_value());

    auto notUtf8 = bytes ("<Answer responseType=\"NoUpdate\" changeLog=\"..\"/>");
    // Index 44 is the second dot of the change log. The byte 0xff occurs nowhere in valid UTF-8,
    // while the markup around it stays intact.
    notUtf8[44] = (char) 0xff;
    EXPECT_FALSE (readUpdateAnswer (200, notUtf8).has_value());
}

TEST (UpdateCheckRules, AnAvailableAnswerCarriesLinkVersionAndChangeLog)
{
    // The expected text has a plain ampersand, so entities are decoded while reading.
    const auto available = readUpdateAnswer (200, bytes ("<Answer responseType=\"Available\" link=\"https://h/k.deb\" "
                                                         "updateVersion=\"1.2\" changeLog=\"Faster &amp; fixed\"/>"));
    ASSERT_TRUE (available);
    EXPECT_EQ (*available, (UpdateAnswer { "Available", "https://h/k.deb", "1.2", "Faster & fixed" }));

    // Missing attributes come back empty and do not make the answer unreadable.
    const auto bare = readUpdateAnswer (200, bytes ("<Answer responseType=\"Available\"/>"));
    ASSERT_TRUE (bare);
    EXPECT_EQ (*bare, (UpdateAnswer { "Available", {}, {}, {} }));

    // Only "Available" brings the other attributes.
    const auto none = readUpdateAnswer (200, bytes ("<Answer responseType=\"NoUpdate\" link=\"https://h/\" updateVersion=\"9\"/>"));
    ASSERT_TRUE (none);
    EXPECT_EQ (*none, (UpdateAnswer { "NoUpdate", {}, {}, {} }));
}

TEST (UpdateCheckRules, TheNoticeNamesBothVersionsWhenTheAnswerHasOne)
{
    // Only the offered version is passed in. The running one, 1.1-beta1, is spelled out here and
    // must agree with what the function inserts.
    EXPECT_EQ (getUpdateNoticeMessage ("1.2"),
               "There is a Kaloret update available. (New Version: 1.2, Your Version: 1.1-beta1)");
    EXPECT_EQ (getUpdateNoticeMessage ({}), "There is a Kaloret update available.");
}

TEST (UpdateCheckRules, DownloadLinksMustBeHttpsOnTheServersHost)
{
    const juce::String server ("https://update.kaloret.example/");

    // Scheme, host and port must all match the server's. Host letters compare without case, and
    // :443 equals no port because it is the HTTPS default. A prefix comparison would wrongly pass
    // the row with other.example appended, and in the row with "@" the real host is what follows
    // that sign. Quotes, spaces, line breaks, "$(" and backquotes are refused even on the right
    // host, whereas "?" and "&" stay usable for queries.
    const struct { const char* link; bool accepted; } cases[] = {
        { "https://update.kaloret.example/download/Kaloret-1.2.tar.gz", true },
        { "https://UPDATE.kaloret.example/get?version=1.2&os=l", true },
        { "https://update.kaloret.example:443/x", true },
        { "http://update.kaloret.example/x", false },
        { "file:///home/user/.bashrc", false },
        { "https://other.example/x", false },
        { "https://update.kaloret.example.other.example/x", false },
        { "https://update.kaloret.example@other.example/x", false },
        { "https://update.kaloret.example:8443/x", false },
        { "https://update.kaloret.example/x\"; rm -rf ~; \"", false },
        { "https://update.kaloret.example/x'y", false },
        { "https://update.kaloret.example/a b", false },
        { "https://update.kaloret.example/$(reboot)", false },
        { "https://update.kaloret.example/`reboot`", false },
        { "https://update.kaloret.example/x\ny", false },
        { "/download/Kaloret-1.2.tar.gz", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        EXPECT_EQ (isAcceptedDownloadLink (c.link, server), c.accepted);
    }

    // Without a usable server address there is nothing to match, so no link is accepted.
    EXPECT_FALSE (isAcceptedDownloadLink ("https://update.kaloret.example/x", "not an address"));
}

} // namespace kaloret
