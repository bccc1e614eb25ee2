#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace kaloret
{

//==============================================================================
/** One host recording on its way into a transfer file: a 32-bit float WAV file written by
    a background thread from a large buffer, and the level envelope the editor draws while
    the recording runs.

    It is made and deleted on the message thread; in between, writeBlock is called from the
    audio thread only. writeBlock never allocates, never locks and never waits: blocks that
    find the buffer full are dropped and counted. The envelope lives in blocks allocated
    ahead on the message thread (prepareEnvelope) and is published through an atomic count,
    so the message thread reads every value below the count without a lock. Deleting the
    recorder writes what is still buffered and closes the file. Non-copyable.
*/
class TransferRecorder
{
public:
    /** What the host hands and how the envelope is measured. */
    struct Format
    {
        double sampleRate = 44100.0;      ///< The host's rate, the file's rate.
        int numChannels = 2;              ///< Channels of the file (1 to maxChannels).
        double documentRate = 44100.0;    ///< The document's rate; the level blocks follow it.
        int levelHopBase = 256;           ///< Document samples per level block.
        int samplesToSkip = 0;            ///< Samples left out at the start of the recording.
        bool fillsHostGaps = false;       ///< Gaps the host reports are written as silence.
        int bufferSamples = 4194304;      ///< Buffered samples per channel.
    };

    /** The most channels a file takes. */
    static constexpr int maxChannels = 16;
    /** Peaks averaged for one envelope value. */
    static constexpr int peakWindowSize = 10;
    /** Envelope values per block, the most blocks, and the free blocks kept ahead. */
    static constexpr int envelopeBlockSize = 4096, maxEnvelopeBlocks = 8192, envelopeBlocksAhead = 2;

    /** Opens the recording into the file, which must exist and be empty (the caller made
        it); null with the reason in error when the file or its writer cannot be opened. */
    static std::unique_ptr<TransferRecorder> create (const juce::File& file, const Format& format, juce::String& error);

    /** Writes what is still buffered and closes the file. Message thread, never while
        writeBlock runs. */
    ~TransferRecorder();

    //==============================================================================
    /** Audio thread: hands one host block (numChannels pointers, numSamples each) to the
        file, leaving out the samples still to be skipped, and measures its level. A block
        the buffer cannot take is dropped whole and counted. */
    void writeBlock (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Audio thread: the host moved on by samples without handing them; with fillsHostGaps
        the next block writes that much silence first. */
    void addHostGap (int samples) noexcept;

    //==============================================================================
    /** Message thread: allocates envelope blocks so that some free ones lie ahead of the
        values written. Call it now and then while the recording runs. */
    void prepareEnvelope();

    /** The number of envelope values published so far. Any thread. */
    int getEnvelopeSize() const noexcept   { return envelopeCount.load (std::memory_order_acquire); }

    /** One published envelope value (index below getEnvelopeSize). */
    float getEnvelopeValue (int index) const noexcept;

    /** Samples taken from the host and written, after the skipped ones. Any thread. */
    juce::int64 getSamplesWritten() const noexcept   { return samplesWritten.load(); }

    /** Host blocks the buffer could not take, and envelope values without a block. */
    int getDroppedBlocks() const noexcept    { return droppedBlocks.load(); }
    int getDroppedLevels() const noexcept    { return droppedLevels.load(); }

    /** The samples one level block measures. */
    int getLevelBlockSize() const noexcept   { return levelBlockSize; }

    /** The file being written. */
    const juce::File& getFile() const noexcept   { return file; }

    /** The format the recording was opened with. */
    const Format& getFormat() const noexcept     { return format; }

private:
    TransferRecorder (const juce::File& file, const Format& format);

    bool writeToBuffer (const float* const* channels, int numChannels, int offset, int numSamples) noexcept;
    void measure (const float* const* channels, int numChannels, int offset, int numSamples) noexcept;
    void measureSilence (int numSamples) noexcept;
    void addLevelSample (float magnitude) noexcept;
    void pushPeak (float peak) noexcept;
    void appendEnvelopeValue (float value) noexcept;

    const juce::File file;
    const Format format;
    const int levelBlockSize;

    juce::TimeSliceThread writerThread { "Transfer Writer" };
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> writer;
    juce::AudioBuffer<float> silence;

    // Audio thread only.
    int skipRemaining = 0;
    juce::int64 levelCounter = 0;
    float blockPeak = 0.0f;
    std::array<float, peakWindowSize> peakWindow {};
    int windowStart = 0, windowCount = 0;
    bool envelopeStarted = false;
    std::array<const float*, maxChannels> channelPointers {};

    std::atomic<int> pendingGap { 0 };
    std::atomic<int> envelopeCount { 0 };
    std::atomic<juce::int64> samplesWritten { 0 };
    std::atomic<int> droppedBlocks { 0 }, droppedLevels { 0 };

    // The envelope's blocks: owned by the message thread, reached by the audio thread
    // through the table.
    std::array<std::atomic<float*>, maxEnvelopeBlocks> envelopeTable {};
    std::vector<std::unique_ptr<float[]>> envelopeBlocks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferRecorder)
};

} // namespace kaloret
