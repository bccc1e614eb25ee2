/*
 * Registers the readable formats and opens files with them; callers register before opening, since
 * a manager without formats yields no reader.
 */
#include "files/AudioFileFormats.h"

namespace kaloret
{

void registerAudioFileFormats (juce::AudioFormatManager& manager)
{
    manager.registerBasicFormats();
}

std::unique_ptr<juce::AudioFormatReader> openAudioFile (juce::AudioFormatManager& manager, const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;

    return std::unique_ptr<juce::AudioFormatReader> (manager.createReaderFor (file));
}

} // namespace kaloret
