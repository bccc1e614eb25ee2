#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kaloret
{

/** Registers the formats the program reads: WAV, AIFF (aif, aiff), FLAC, Ogg Vorbis and
    MP3. There is no reader for caf and m4a on this platform; such files get the normal
    "could not read" handling of their caller. */
void registerAudioFileFormats (juce::AudioFormatManager& manager);

/** A reader for the file from the manager's formats, or null when none reads it. */
std::unique_ptr<juce::AudioFormatReader> openAudioFile (juce::AudioFormatManager& manager, const juce::File& file);

} // namespace kaloret
