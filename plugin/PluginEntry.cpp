// The framework's wrapper asks this for the instance's processor.

#include "plugin/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kaloret::PluginProcessor();
}
