#pragma once

#include "files/TransferRecorder.h"

#include <atomic>
#include <memory>

namespace kaloret
{

//==============================================================================
/** A document's host recording as the block processing sees it: the message thread starts
    and stops it, the audio thread feeds it between. The recorder is made and deleted on
    the message thread; the audio thread reaches it through an atomic pointer and a count
    of callers inside, so stopping waits only for a block already being written and never
    deletes the recorder under the audio thread. Non-copyable.
*/
class TransferRecording
{
public:
    TransferRecording() = default;

    /** Stops a running recording. */
    ~TransferRecording();

    /** Message thread: names a new transfer file in the folder (made when missing) and
        starts recording into it; false with the reason in error when the folder or the file
        cannot be made. A running recording is stopped first. */
    bool start (const juce::File& directory, const TransferRecorder::Format& format, juce::String& error);

    /** Audio thread: hands one block to the recording; nothing when none runs. */
    void write (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Audio thread: the host moved on without handing samples (see TransferRecorder). */
    void addHostGap (int samples) noexcept;

    /** Message thread: ends the recording, writes the rest of the file and closes it;
        returns the finished file, or none when nothing was recorded. */
    juce::File stop();

    /** True while a recording runs. */
    bool isRecording() const noexcept   { return recorder != nullptr; }

    /** The running recorder, for the message thread (its envelope and counts); or null. */
    TransferRecorder* getRecorder() const noexcept   { return recorder.get(); }

private:
    std::unique_ptr<TransferRecorder> recorder;
    std::atomic<TransferRecorder*> published { nullptr };
    std::atomic<int> writersInside { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferRecording)
};

} // namespace kaloret
