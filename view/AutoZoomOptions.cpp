/*
 * Converts between the on/off array and its stored text, using the array position as the number in
 * both directions.
 */
#include "view/AutoZoomOptions.h"

namespace kaloret
{

juce::String AutoZoomOptions::toText (const States& states)
{
    juce::StringArray on;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i])
            on.add (juce::String ((int) i));

    return on.joinIntoString (",");
}

AutoZoomOptions::States AutoZoomOptions::fromText (const juce::String& text)
{
    // The braces start every option at off, so a piece can switch one on but repeats and order
    // don't matter.
    States states {};
    if (text.isEmpty())
        return states;

    for (const auto& piece : juce::StringArray::fromTokens (text, ",", ""))
    {
        const int index = piece.getIntValue();
        if (index >= 0 && index < (int) states.size())
            states[(size_t) index] = true;
    }

    return states;
}

} // namespace kaloret
