#include "engine/document/HostTrackName.h"

namespace kaloret
{

namespace
{
    // The "]" of Logic's bracketed track identifier follows its "[" by the identifier's 36
    // characters plus one.
    constexpr int identifierBracketDistance = 37;
}

juce::String cleanLogicTrackName (const juce::String& name)
{
    auto cleaned = name;

    for (int open = cleaned.indexOfChar ('['); open >= 0; open = cleaned.indexOfChar (open + 1, '['))
        if (open + identifierBracketDistance < cleaned.length() && cleaned[open + identifierBracketDistance] == ']')
        {
            cleaned = cleaned.substring (0, open) + cleaned.substring (open + identifierBracketDistance + 1);
            break;
        }

    const auto close = cleaned.indexOfChar ('>');
    if (cleaned.startsWithChar ('<') && close >= 0)
        cleaned = cleaned.substring (close + 1);

    return cleaned;
}

} // namespace kaloret
