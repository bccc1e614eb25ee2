/*
 * Reports the wrapper kind, either one forced by a test or the one JUCE gives, translated by
 * wrapperKindFromJuce. The override is an atomic integer that getWrapperKind reads on each call,
 * so setting or clearing it takes effect at the next call.
 */
#include "platform/WrapperKind.h"

#include <atomic>

namespace kaloret
{

namespace
{
    // Lies outside the kinds' range of 0 to 9, so a test can force undefined, which is 0.
    constexpr int noWrapperOverride = -1;
    std::atomic<int> wrapperKindOverride { noWrapperOverride };
}

WrapperKind wrapperKindFromJuce (juce::AudioProcessor::WrapperType type) noexcept
{
    using P = juce::AudioProcessor;

    // A plain cast would be wrong: JUCE's AAX value 5 would become rtas. No case yields rtas.
    switch (type)
    {
        case P::wrapperType_Undefined:    return WrapperKind::undefined;
        case P::wrapperType_VST:          return WrapperKind::vst;
        case P::wrapperType_VST3:         return WrapperKind::vst3;
        case P::wrapperType_AudioUnit:    return WrapperKind::audioUnit;
        case P::wrapperType_AudioUnitv3:  return WrapperKind::audioUnitV3;
        case P::wrapperType_AAX:          return WrapperKind::aax;
        case P::wrapperType_Standalone:   return WrapperKind::standalone;
        case P::wrapperType_Unity:        return WrapperKind::unity;
        case P::wrapperType_LV2:          return WrapperKind::lv2;
    }

    // Reached only by a value that matches no case above.
    return WrapperKind::undefined;
}

WrapperKind getWrapperKind()
{
    if (const auto forced = wrapperKindOverride.load(); forced != noWrapperOverride)
        return static_cast<WrapperKind> (forced);

    return wrapperKindFromJuce (juce::PluginHostType::getPluginLoadedAs());
}

void setWrapperKindForTesting (WrapperKind kind)
{
    wrapperKindOverride.store (static_cast<int> (kind));
}

void clearWrapperKindForTesting()
{
    wrapperKindOverride.store (noWrapperOverride);
}

} // namespace kaloret
