#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace kaloret::testsignals
{

/** Appends a number as the tools write it into JSON: nine significant digits (enough to
    give a float back exactly), in printf's "%.9g" form, null where it is not finite. */
inline void appendJsonNumber (std::string& json, double value)
{
    if (! std::isfinite (value))
    {
        json += "null";
        return;
    }

    // to_chars gives printf's text in the C locale, without printf's cost per call.
    char text[40];
    const auto written = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9);
    json.append (text, written.ptr);
}

/** The number as appendJsonNumber writes it. */
inline std::string formatJsonNumber (double value)
{
    std::string text;
    appendJsonNumber (text, value);
    return text;
}

} // namespace kaloret::testsignals
