#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kaloret
{

/** A view over a clip's audio reader that serves every read from at most two cached
    blocks of 16384 samples, so the engine's many small, repeated and slightly backward
    reads cost one source read per block.

    It reports the source's rate, length, channel count and format name as 32-bit float
    data and gives zeros before the start, past the end and for channels the source lacks.
    A view is used by one thread at a time; several views over one source may be used on
    different threads, because their source reads share the source's lock. Not copyable.
*/
class BufferedAudioReader  : public juce::AudioFormatReader
{
public:
    /** A view over the source; with ownsSource the source is deleted with the view. The
        render flag marks the first reader of a render slot. */
    BufferedAudioReader (juce::AudioFormatReader* source, bool ownsSource, bool renderView = false);
    ~BufferedAudioReader() override;

    /** Copies samples from the cached blocks, loading the blocks it needs. */
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** Makes sure the block holding the position is cached, keeping the blocks that lie in
        the window of two blocks from there; true when the block list changed. */
    bool loadBlock (juce::int64 position);

    /** The reader the view reads. */
    juce::AudioFormatReader* getSource() const noexcept   { return source; }

    /** True for the first reader of a render slot. */
    bool isRenderView() const noexcept                    { return renderView; }

    /** True once a read of the source failed; the block it was for holds zeros. */
    bool hasFailedRead() const noexcept                   { return failedRead.load (std::memory_order_relaxed); }

    /** The first samples of the cached blocks, in list order. */
    std::vector<juce::int64> getCachedBlockStarts() const;

    /** Samples per block. */
    static constexpr int blockSize = 16384;

    /** Blocks kept at most. */
    static constexpr int maxBlocks = 2;

private:
    struct Block
    {
        juce::int64 first = 0;
        juce::int64 end = 0;
        juce::AudioBuffer<float> samples;
    };

    const Block* findBlock (juce::int64 position) const;

    juce::AudioFormatReader* source;
    std::unique_ptr<juce::AudioFormatReader> ownedSource;
    const bool renderView;
    std::shared_ptr<std::mutex> sourceLock;
    std::vector<std::unique_ptr<Block>> blocks;
    std::atomic<bool> failedRead { false };

    JUCE_DECLARE_NON_COPYABLE (BufferedAudioReader)
};

} // namespace kaloret
