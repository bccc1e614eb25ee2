#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace kaloret::testsignals
{

/** A number as the tools write it into JSON: nine significant digits (enough to give a
    float back exactly), null where it is not finite. */
inline std::string formatJsonNumber (double value)
{
    if (! std::isfinite (value))
        return "null";

    char text[40];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

} // namespace kaloret::testsignals
