/*
 * Passes host audio through a buffer to a WAV writer on a background thread and boils the same
 * samples down to a smoothed level curve. writeBlock writes pending gap silence first, then the
 * block less its skipped start, and measures just what the buffer accepted. Measured samples feed
 * a block peak, finished peaks feed a sliding window, and the window's mean becomes one envelope
 * value. The message thread has to call prepareEnvelope often enough that the audio thread finds a
 * block for each new value.
 */
#include "files/TransferRecorder.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
/** Samples of silence written per step when a host gap is filled. */
constexpr int silenceChunk = 4096;
/** Bits per sample of a transfer file: IEEE float. */
constexpr int transferBits = 32;
/** Copies of the first peak that start the envelope's moving mean. */
constexpr int leadingPeakCopies = 4;
/** How long the writer thread gets to stop. */
constexpr int writerThreadStopMs = 4000;

// Scales the hop so that a level block lasts as long as levelHopBase samples at the document's
// rate: 256 with 48000 against 44100 gives 278.6, so 279. The result is at least 1 because
// addLevelSample divides by it.
int levelBlockSizeFor (const TransferRecorder::Format& format)
{
    const double ratio = format.documentRate > 0.0 ? format.sampleRate / format.documentRate : 1.0;
    return std::max (1, (int) std::lround (format.levelHopBase * ratio));
}
} // namespace

TransferRecorder::TransferRecorder (const juce::File& target, const Format& given)
    : file (target),
      format (given),
      levelBlockSize (levelBlockSizeFor (given)),
      silence (std::max (1, given.numChannels), silenceChunk)
{
    silence.clear();
    skipRemaining = std::max (0, format.samplesToSkip);
    for (auto& entry : envelopeTable)
        entry.store (nullptr, std::memory_order_relaxed);
}

std::unique_ptr<TransferRecorder> TransferRecorder::create (const juce::File& file, const Format& format, juce::String& error)
{
    // The negated comparison refuses a NaN rate too. The channel limit keeps writeToBuffer inside
    // channelPointers.
    if (format.numChannels < 1 || format.numChannels > maxChannels || ! (format.sampleRate > 0.0)
        || format.bufferSamples < 1)
    {
        error = "The recording has no usable format.";
        return nullptr;
    }

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
    {
        error = "Could not open the transfer file \"" + file.getFullPathName() + "\".";
        return nullptr;
    }

    juce::WavAudioFormat wav;
    // A failed createWriterFor leaves the stream to its unique_ptr, so ownership is given up only
    // after the null check.
    std::unique_ptr<juce::AudioFormatWriter> wavWriter (
        wav.createWriterFor (stream.get(), format.sampleRate, (unsigned int) format.numChannels, transferBits, {}, 0));
    if (wavWriter == nullptr)
    {
        error = "Could not write the transfer file \"" + file.getFullPathName() + "\".";
        return nullptr;
    }
    stream.release();   // the writer owns it now

    std::unique_ptr<TransferRecorder> recorder (new TransferRecorder (file, format));
    recorder->writerThread.startThread();
    recorder->writer = std::make_unique<juce::AudioFormatWriter::ThreadedWriter> (
        wavWriter.release(), recorder->writerThread, format.bufferSamples);
    recorder->prepareEnvelope();
    return recorder;
}

TransferRecorder::~TransferRecorder()
{
    // The writer writes the rest of its buffer here, then closes the file.
    writer.reset();
    // The thread goes last because the writer's destructor still has to unregister from it.
    writerThread.stopThread (writerThreadStopMs);
}

//==============================================================================
void TransferRecorder::prepareEnvelope()
{
    // With 5000 values published this is 1 + 1 + 2 = 4 blocks: the full one, the one being filled
    // and two free ones.
    const int needed = std::min (maxEnvelopeBlocks, getEnvelopeSize() / envelopeBlockSize + 1 + envelopeBlocksAhead);

    while ((int) envelopeBlocks.size() < needed)
    {
        // Growing the vector moves only the owning pointers, not the float arrays, so addresses
        // already in the table stay valid.
        envelopeBlocks.push_back (std::make_unique<float[]> ((size_t) envelopeBlockSize));
        envelopeTable[envelopeBlocks.size() - 1].store (envelopeBlocks.back().get(), std::memory_order_release);
    }
}

float TransferRecorder::getEnvelopeValue (int index) const noexcept
{
    if (index < 0 || index >= getEnvelopeSize())
        return 0.0f;

    const auto* block = envelopeTable[(size_t) (index / envelopeBlockSize)].load (std::memory_order_acquire);
    return block != nullptr ? block[index % envelopeBlockSize] : 0.0f;
}

void TransferRecorder::appendEnvelopeValue (float value) noexcept
{
    const int count = envelopeCount.load (std::memory_order_relaxed);
    const int blockIndex = count / envelopeBlockSize;
    float* block = blockIndex < maxEnvelopeBlocks ? envelopeTable[(size_t) blockIndex].load (std::memory_order_acquire)
                                                  : nullptr;
    // The count stays where it is, so the next value tries the same slot again.
    if (block == nullptr)
    {
        droppedLevels.fetch_add (1);
        return;
    }

    block[count % envelopeBlockSize] = value;
    // Stored after the value, so a reader that sees the new count also sees the value.
    envelopeCount.store (count + 1, std::memory_order_release);
}

// Keeps the latest peaks in a ring and emits their mean whenever it is full. The first call pushes
// five entries, so the sixth peak brings the first value, in which the first peak counts five
// times. After that the window keeps nine entries and each further peak gives one value.
void TransferRecorder::pushPeak (float peak) noexcept
{
    const auto push = [this] (float p) {
        peakWindow[(size_t) ((windowStart + windowCount) % peakWindowSize)] = p;
        ++windowCount;
    };

    // The moving mean starts from the first peak, not from silence.
    if (! envelopeStarted)
    {
        envelopeStarted = true;
        for (int i = 0; i < leadingPeakCopies; ++i)
            push (peak);
    }
    push (peak);

    if (windowCount == peakWindowSize)
    {
        float sum = 0.0f;
        for (const auto p : peakWindow)
            sum += p;
        appendEnvelopeValue (sum / (float) peakWindowSize);
        windowStart = (windowStart + 1) % peakWindowSize;
        --windowCount;
    }
}

void TransferRecorder::addLevelSample (float magnitude) noexcept
{
    blockPeak = std::max (blockPeak, magnitude);
    // The counter runs on across host blocks, so their size does not matter. The sample on the
    // boundary belongs to the block it closes: with a size of 256 the first peak covers samples 0
    // to 256, the next 257 to 512.
    if (levelCounter > 0 && levelCounter % levelBlockSize == 0)
    {
        pushPeak (blockPeak);
        blockPeak = 0.0f;
    }
    ++levelCounter;
}

// The level is taken from the mean of the first two channels, so opposite signals cancel out;
// further channels do not count.
void TransferRecorder::measure (const float* const* channels, int numChannels, int offset, int numSamples) noexcept
{
    const float* first = channels[0] + offset;
    const float* second = numChannels > 1 ? channels[1] + offset : nullptr;

    for (int i = 0; i < numSamples; ++i)
        addLevelSample (std::abs (second != nullptr ? (first[i] + second[i]) * 0.5f : first[i]));
}

void TransferRecorder::measureSilence (int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        addLevelSample (0.0f);
}

bool TransferRecorder::writeToBuffer (const float* const* channels, int numChannels, int offset, int numSamples) noexcept
{
    // The file has its own channel count: missing channels repeat the last one given.
    for (int i = 0; i < format.numChannels; ++i)
        channelPointers[(size_t) i] = channels[std::min (i, numChannels - 1)] + offset;

    return writer->write (channelPointers.data(), numSamples);
}

//==============================================================================
void TransferRecorder::addHostGap (int samples) noexcept
{
    if (samples > 0)
        pendingGap.fetch_add (samples);
}

void TransferRecorder::writeBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (writer == nullptr || channels == nullptr || numChannels < 1 || numSamples < 1)
        return;

    if (format.fillsHostGaps)
    {
        // The exchange takes the gap and zeroes it in one step, so a gap added meanwhile waits for
        // the next block. A gap of 10000 is written as 4096, 4096 and 1808 samples.
        for (int gap = pendingGap.exchange (0); gap > 0;)
        {
            const int n = std::min (gap, silenceChunk);
            if (writeToBuffer (silence.getArrayOfReadPointers(), silence.getNumChannels(), 0, n))
            {
                samplesWritten.fetch_add (n);
                measureSilence (n);
            }
            else
            {
                droppedBlocks.fetch_add (1);
            }
            gap -= n;
        }
    }

    // With 300 samples to skip and blocks of 256, the first block is left out whole and the second
    // is written from offset 44.
    const int skipped = std::min (skipRemaining, numSamples);
    skipRemaining -= skipped;
    const int count = numSamples - skipped;
    if (count == 0)
        return;

    // Returning before measure keeps the envelope in step with what the file holds.
    if (! writeToBuffer (channels, numChannels, skipped, count))
    {
        droppedBlocks.fetch_add (1);
        return;
    }

    samplesWritten.fetch_add (count);
    measure (channels, numChannels, skipped, count);
}

} // namespace kaloret
