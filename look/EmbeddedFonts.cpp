/*
 * Picks one of four font files compiled into the program by style and has the framework build a
 * typeface from its bytes. Nothing is cached here: each createLiberationSans call builds a face
 * anew, so callers should keep the result.
 */
#include "look/EmbeddedFonts.h"

// Written by the build from the font files (cmake/KaloretFonts.cmake).
namespace kaloret::embeddedfontdata
{
    // The arrays are declared without a length, so sizeof cannot measure them and each needs its
    // separate size constant.
    extern const unsigned char liberationSansRegular[];
    extern const size_t liberationSansRegularSize;
    extern const unsigned char liberationSansBold[];
    extern const size_t liberationSansBoldSize;
    extern const unsigned char liberationSansItalic[];
    extern const size_t liberationSansItalicSize;
    extern const unsigned char liberationSansBoldItalic[];
    extern const size_t liberationSansBoldItalicSize;
}

namespace kaloret
{

std::pair<const void*, size_t> EmbeddedFonts::getLiberationSansData (bool bold, bool italic) noexcept
{
    using namespace embeddedfontdata;

    // The combined style must be tested first, or bold italic would be caught by the bold test.
    if (bold && italic)  return { liberationSansBoldItalic, liberationSansBoldItalicSize };
    if (bold)            return { liberationSansBold, liberationSansBoldSize };
    if (italic)          return { liberationSansItalic, liberationSansItalicSize };
    return { liberationSansRegular, liberationSansRegularSize };
}

juce::Typeface::Ptr EmbeddedFonts::createLiberationSans (bool bold, bool italic)
{
    const auto data = getLiberationSansData (bold, italic);
    return juce::Typeface::createSystemTypefaceFor (data.first, data.second);
}

} // namespace kaloret
