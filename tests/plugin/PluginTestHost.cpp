#include "plugin/PluginTestHost.h"

namespace kaloret::test
{

juce::File getBuiltVst3Bundle()
{
    return juce::File (KALORET_VST3_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                    juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no plug-in in " + bundle.getFullPathName();
        return nullptr;
    }

    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();
    return manager.createPluginInstance (*types[0], sampleRate, blockSize, error);
}

juce::OwnedArray<juce::PluginDescription> scanVst3Folder (const juce::File& folder)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    for (const auto& path : format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true, false))
        format.findAllTypesForFile (found, path);
    return found;
}

//==============================================================================
TestPlayHead::TestPlayHead()
{
    set (0, 44100.0, false);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    return info;
}

void TestPlayHead::set (juce::int64 samples, double sampleRate, bool playing, double tempo, int numerator, int denominator)
{
    rate = sampleRate;
    info.setTimeInSamples (samples);
    info.setTimeInSeconds ((double) samples / sampleRate);
    info.setBpm (tempo);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, denominator });
    info.setPpqPosition ((double) samples / sampleRate * tempo / 60.0);
    info.setIsPlaying (playing);
}

void TestPlayHead::setLoop (double startQuarters, double endQuarters, bool looping)
{
    info.setLoopPoints (juce::AudioPlayHead::LoopPoints { startQuarters, endQuarters });
    info.setIsLooping (looping);
}

void TestPlayHead::advance (int numSamples)
{
    const auto samples = info.getTimeInSamples().orFallback (0) + numSamples;
    set (samples, rate, info.getIsPlaying(), info.getBpm().orFallback (120.0),
         info.getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {}).numerator,
         info.getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {}).denominator);
}

} // namespace kaloret::test
