#include "engine/document/DocumentCore.h"

#include "files/AudioFileFormats.h"
#include "files/BackgroundMix.h"

#include <cmath>
#include <limits>

// The document's background track: a file played, looped, along with the first clip and
// mixed into its rendered blocks by the processing step.

namespace kaloret
{

bool DocumentCore::openBackgroundFile (const juce::File& file)
{
    if (formatManager.getNumKnownFormats() == 0)
        registerAudioFileFormats (formatManager);

    auto reader = kaloret::openAudioFile (formatManager, file);
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->sampleRate <= 0.0 || reader->numChannels == 0)
        return false;

    const double rate = reader->sampleRate;
    const int channels = (int) reader->numChannels;
    auto source = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    source->setLooping (true);

    std::unique_ptr<juce::AudioFormatReaderSource> old;
    {
        // The processing step pulls the player under slotLock: once the old source is
        // detached here no render reads it, and it can go.
        const juce::ScopedLock slots (slotLock);
        backgroundPlayer.setSource (nullptr);
        old = std::move (backgroundReader);
        backgroundReader = std::move (source);
        backgroundChannels = channels;
        backgroundFile = file;
        backgroundPlayer.setSource (backgroundReader.get(), 0, nullptr, rate, 2);
    }
    old.reset();

    startBackgroundPlayer();
    return true;
}

void DocumentCore::removeBackgroundFile()
{
    std::unique_ptr<juce::AudioFormatReaderSource> old;
    {
        const juce::ScopedLock slots (slotLock);
        backgroundPlayer.setSource (nullptr);
        old = std::move (backgroundReader);
        backgroundChannels = 0;
        backgroundFile = juce::File();
    }
}

void DocumentCore::startBackgroundPlayer()
{
    const juce::ScopedLock slots (slotLock);
    auto* first = getFirstClip();
    if (first == nullptr || backgroundReader == nullptr)
        return;

    backgroundPlayer.prepareToPlay (first->hopSize, first->sampleRate);
    backgroundPlayer.start();
    backgroundPlayer.setNextReadPosition (first->renderPos);
    first->backgroundPos = first->renderPos;
}

void DocumentCore::seekBackgroundPlayer (int slotPosition)
{
    if (backgroundReader != nullptr)
        backgroundPlayer.setNextReadPosition (std::max (0, slotPosition));
}

void DocumentCore::mixBackgroundIntoBlock (RenderTrackSlot& slot, juce::AudioBuffer<float>& block, int start, int count)
{
    if (backgroundReader == nullptr || &slot != getFirstClip())
        return;

    // The file plays looped: its end never ends the mix.
    const auto length = backgroundReader->isLooping() ? std::numeric_limits<juce::int64>::max()
                                                      : backgroundPlayer.getTotalLength();
    juce::int64 mixed = slot.backgroundPos;
    mixBackgroundTrack (block, start, std::min (count, backgroundScratch.getNumSamples()), &backgroundPlayer,
                        backgroundChannels, length, mixed,
                        backgroundMixGains (backgroundCrossFade.load(), backgroundPan.load()), backgroundScratch);
    slot.backgroundPos = (std::int32_t) mixed;
}

} // namespace kaloret
