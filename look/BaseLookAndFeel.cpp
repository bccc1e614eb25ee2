/*
 * Every font request is answered from a small table of lazily made embedded faces or passed on to
 * the framework's V4 look. A single process-wide instance is installed as the default look, and
 * the typeface cache is cleared whenever that instance comes or goes, so that no earlier
 * resolution outlives the switch.
 */
#include "look/BaseLookAndFeel.h"

#include "look/EmbeddedFonts.h"

#include <memory>

namespace kaloret
{

namespace
{
    std::unique_ptr<BaseLookAndFeel> defaultInstance;
}

BaseLookAndFeel::BaseLookAndFeel() = default;
BaseLookAndFeel::~BaseLookAndFeel() = default;

juce::Typeface::Ptr BaseLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (isMappedToLiberationSans (font.getTypefaceName()))
        return getLiberationSans (font.isBold(), font.isItalic());

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Typeface::Ptr BaseLookAndFeel::getLiberationSans (bool bold, bool italic)
{
    // The framework may resolve fonts from more than one thread.
    const std::lock_guard<std::mutex> lock (facesLock);
    // The style is a two-bit index: regular 0, bold 1, italic 2, bold italic 1 + 2 = 3, which
    // fills the four slots exactly.
    auto& face = faces[(bold ? 1 : 0) + (italic ? 2 : 0)];

    if (face == nullptr)
        face = EmbeddedFonts::createLiberationSans (bold, italic);

    return face;
}

bool BaseLookAndFeel::isMappedToLiberationSans (const juce::String& typefaceName)
{
    return typefaceName.equalsIgnoreCase ("Arial")
        || typefaceName.equalsIgnoreCase ("Helvetica")
        || typefaceName == juce::Font::getDefaultSansSerifFontName();
}

//==============================================================================
void BaseLookAndFeel::createDefaultInstance()
{
    if (defaultInstance != nullptr)
        return;

    defaultInstance = std::make_unique<BaseLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (defaultInstance.get());
    juce::Typeface::clearTypefaceCache();
}

BaseLookAndFeel* BaseLookAndFeel::getDefaultInstance() noexcept
{
    return defaultInstance.get();
}

void BaseLookAndFeel::deleteDefaultInstance()
{
    if (defaultInstance == nullptr)
        return;

    // Another look may have become the default since; it is then left in place. Either way the
    // framework must stop using the instance before reset destroys it.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == defaultInstance.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    juce::Typeface::clearTypefaceCache();
    defaultInstance.reset();
}

} // namespace kaloret
