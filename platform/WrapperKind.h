#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kaloret
{

/** The plug-in wrapper the code runs in, with the numbers our code uses.

    JUCE 7.0.5 numbers its AAX wrapper 5 and its standalone wrapper 6; ours keep AAX at 6.
    Code compares these named kinds and never JUCE's raw numbers.
*/
enum class WrapperKind : int
{
    undefined = 0,
    vst = 1,
    vst3 = 2,
    audioUnit = 3,
    audioUnitV3 = 4,
    rtas = 5,
    aax = 6,
    standalone = 7,
    unity = 8,
    lv2 = 9
};

/** The kind of JUCE's wrapper type, matched by name. */
WrapperKind wrapperKindFromJuce (juce::AudioProcessor::WrapperType type) noexcept;

/** The wrapper kind of this process (undefined outside a plug-in wrapper), unless a test has
    set one. */
WrapperKind getWrapperKind();

/** Makes getWrapperKind return the given kind until clearWrapperKindForTesting. */
void setWrapperKindForTesting (WrapperKind kind);

/** Returns getWrapperKind to the kind JUCE reports. */
void clearWrapperKindForTesting();

} // namespace kaloret
