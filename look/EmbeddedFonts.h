#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

//==============================================================================
/** Liberation Sans, compiled into the binary from Debian's fonts-liberation2 when the
    program is built, so that text looks the same whatever fonts the machine has.
    Its metrics match Arial's, the face the looks ask for.
*/
class EmbeddedFonts
{
public:
    /** A new typeface of Liberation Sans in the style asked for. */
    static juce::Typeface::Ptr createLiberationSans (bool bold, bool italic);

    /** The font file of one style of Liberation Sans: its bytes and their number. */
    static std::pair<const void*, size_t> getLiberationSansData (bool bold, bool italic) noexcept;
};

} // namespace kaloret
