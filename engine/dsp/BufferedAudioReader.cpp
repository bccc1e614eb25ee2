/*
 * Serves reads of an audio source from a short list of aligned, fixed-size blocks. readSamples
 * walks the requested range, writes zeros where the source has no data, and copies the rest out of
 * the block that findBlock returns. On a miss it calls loadBlock, which drops the blocks outside
 * the new window and reads one block from the source. The block list has no lock of its own, only
 * the source read does, so calls on one object must not overlap.
 */
#include "engine/dsp/BufferedAudioReader.h"

#include "engine/dsp/SharedSourceLock.h"

#include <algorithm>
#include <cstring>

namespace kaloret
{

namespace
{
    void clearChannels (int* const* destChannels, int numDestChannels, int offset, int count)
    {
        if (count <= 0)
            return;

        for (int ch = 0; ch < numDestChannels; ++ch)
            if (destChannels[ch] != nullptr)
                std::memset (destChannels[ch] + offset, 0, (size_t) count * sizeof (int));
    }
}

BufferedAudioReader::BufferedAudioReader (juce::AudioFormatReader* sourceReader, bool ownsSource, bool isRender)
    : juce::AudioFormatReader (nullptr, sourceReader != nullptr ? sourceReader->getFormatName() : juce::String()),
      source (sourceReader),
      renderView (isRender)
{
    if (ownsSource)
        ownedSource.reset (sourceReader);

    // Blocks hold floats whatever the source's own format is, so the int pointers given to
    // readSamples receive float bits. All-zero bytes mean silence in either type.
    bitsPerSample = 32;
    usesFloatingPointData = true;

    if (source != nullptr)
    {
        sampleRate = source->sampleRate;
        lengthInSamples = std::max<juce::int64> (0, source->lengthInSamples);
        numChannels = source->numChannels;
        metadataValues = source->metadataValues;
        sourceLock = SharedSourceLock::get (*source);
    }
}

BufferedAudioReader::~BufferedAudioReader() = default;

bool BufferedAudioReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                       juce::int64 startSampleInFile, int numSamples)
{
    auto position = startSampleInFile;
    auto offset = startOffsetInDestBuffer;
    auto remaining = std::max (0, numSamples);

    // Before the start there is only silence (the framework never asks for it, but a
    // direct caller may, and no block could ever hold such a position).
    if (position < 0)
    {
        const auto silence = (int) std::min<juce::int64> (-position, remaining);
        clearChannels (destChannels, numDestChannels, offset, silence);
        offset += silence;
        remaining -= silence;
        position = 0;
    }

    if (position + remaining > lengthInSamples)
    {
        // Clears the whole rest first and lets the loop overwrite the part that exists. With
        // length 100, position 90 and 30 samples asked for, 30 are zeroed and then 10 are copied.
        clearChannels (destChannels, numDestChannels, offset, remaining);
        remaining = (int) std::max<juce::int64> (0, lengthInSamples - position);
    }

    while (remaining > 0)
    {
        auto* block = findBlock (position);

        if (block == nullptr)
        {
            loadBlock (position);
            block = findBlock (position);

            if (block == nullptr)
            {
                clearChannels (destChannels, numDestChannels, offset, remaining);
                break;
            }
        }

        // A read may cross blocks: 10 samples from position 16380 take 4 from the first block, and
        // the next turn takes 6 from the block at 16384.
        const auto count = (int) std::min<juce::int64> (block->end - position, remaining);
        const auto from = (int) (position - block->first);

        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            if (destChannels[ch] == nullptr)
                continue;

            if (ch < block->samples.getNumChannels())
                std::memcpy (destChannels[ch] + offset, block->samples.getReadPointer (ch, from), (size_t) count * sizeof (float));
            else
                std::memset (destChannels[ch] + offset, 0, (size_t) count * sizeof (int));
        }

        position += count;
        offset += count;
        remaining -= count;
    }

    return true;
}

bool BufferedAudioReader::loadBlock (juce::int64 position)
{
    if (source == nullptr || position < 0)
        return false;

    // Position 40000 gives blockStart 32768 and a window up to 65536, or to the source's end if
    // that comes first. Cached blocks at 0 and 16384 end at or before 32768 and are dropped.
    const auto blockStart = position - position % blockSize;
    const auto windowEnd = std::min (lengthInSamples, blockStart + (juce::int64) blockSize * maxBlocks);

    std::vector<std::unique_ptr<Block>> kept;

    for (auto& block : blocks)
        if (block->first < windowEnd && block->end > blockStart)
            kept.push_back (std::move (block));

    if ((int) kept.size() >= maxBlocks)
    {
        blocks = std::move (kept);
        return false;
    }

    // Loads at most one block per call. After a miss in readSamples the first uncovered start is
    // the missed block itself; if that block is already cached, the call fetches the following
    // one.
    for (auto start = blockStart; start < windowEnd; start += blockSize)
    {
        const bool covered = std::any_of (kept.begin(), kept.end(), [start] (const auto& b)
                                          { return b->first <= start && start < b->end; });
        if (covered)
            continue;

        auto block = std::make_unique<Block>();
        block->first = start;
        block->end = start + blockSize;
        block->samples.setSize ((int) numChannels, blockSize);

        bool ok = numChannels == 0;

        if (! ok)
        {
            const std::lock_guard<std::mutex> guard (*sourceLock);
            ok = source->read (block->samples.getArrayOfWritePointers(), (int) numChannels, start, blockSize);
        }

        // The zeroed block is cached like a good one, so the source is not asked again while it
        // stays in the list. The flag is never reset.
        if (! ok)
        {
            block->samples.clear();
            failedRead.store (true, std::memory_order_relaxed);
        }

        kept.push_back (std::move (block));
        break;
    }

    blocks = std::move (kept);
    return true;
}

std::vector<juce::int64> BufferedAudioReader::getCachedBlockStarts() const
{
    std::vector<juce::int64> starts;

    // Kept blocks come before the new one, so the order need not rise: stepping back from 32768
    // can give 32768, 16384.
    for (auto& block : blocks)
        starts.push_back (block->first);

    return starts;
}

const BufferedAudioReader::Block* BufferedAudioReader::findBlock (juce::int64 position) const
{
    for (auto& block : blocks)
        if (block->first <= position && position < block->end)
            return block.get();

    return nullptr;
}

} // namespace kaloret
