#pragma once

#include "files/BackgroundMix.h"
#include "files/FileReplacement.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace kaloret
{

class ClipPlacement;
class DocumentCore;
class RenderTrackSlot;

/** The background file of an export and how it is mixed. */
struct ExportBackground
{
    /** The background file; none leaves the voice alone. */
    juce::File file;
    /** The cross-fader, -100 (voice) .. 100 (background). */
    float crossFade = 0.0f;
    /** The background's pan, -100 .. 100. */
    float pan = 0.0f;
};

//==============================================================================
/** Renders a document's first clip through its engines into an audio writer on the
    "Export Thread", optionally mixed with the background and limited to a cycle range.

    The file is written beside its target and moved over it only after every sample was
    written and the file closed; a failure leaves the target as it was and shows "Error"
    through the document's message interface. The export reads the clip and the background
    through readers of its own and keeps the document's processing step paused, so the two
    never share a reader or an engine. One export at a time; non-copyable.
*/
class ExportTask  : private juce::Thread,
                    private juce::Timer
{
public:
    /** What runs on the message thread when an export ended, with its outcome. */
    using Completion = std::function<void (const juce::Result&)>;

    explicit ExportTask (DocumentCore& document);

    /** Stops a running export and waits for it; its file never replaces the target. */
    ~ExportTask() override;

    /** Prepares and starts an export of the slot's clip into the writer, whose stream is the
        target's temporary file. The length follows the placement, grows to the background's
        and is limited to the cycle range (start not negative); an export that would be empty
        does not start and returns false. Call on the message thread. */
    bool start (std::unique_ptr<FileReplacement> target, std::unique_ptr<juce::AudioFormatWriter> writer,
                const ClipPlacement& placement, RenderTrackSlot& slot, const ExportBackground& background,
                double cycleStart, double cycleEnd, Completion completion);

    /** True from start until the ended export was finished on the message thread. */
    bool isExporting() const noexcept { return exporting; }

    /** The share of the samples written, 0..1. */
    float getProgress() const noexcept { return progress.load(); }

    /** Once the thread has ended: reports a failure, calls the completion and returns true.
        The timer calls it every 100 ms; tests call it directly. */
    bool finishIfDone();

    /** Waits until the thread has ended (a negative time waits as long as it takes). */
    bool waitForRender (int timeoutMs);

    /** Asks a running export to stop and waits until its thread has ended; its file never
        replaces the target, and the stopped export is finished at once. Call on the message
        thread. */
    void stop();

    /** The first sample and the number of samples of the range, export rate. */
    juce::int64 getStartSample() const noexcept { return startSample; }
    juce::int64 getLength() const noexcept { return length; }

    /** Whether the range fades in and out over its first and last 128 samples. */
    bool fadesIn() const noexcept { return fadeIn; }
    bool fadesOut() const noexcept { return fadeOut; }

    /** The fades at the edges of a cycle export, samples. */
    static constexpr int fadeLength = 128;

private:
    void run() override;
    void timerCallback() override;

    void render (juce::AudioBuffer<float>& output, int count);
    void renderNextHop();
    void closeBackground();

    DocumentCore& document;
    std::unique_ptr<FileReplacement> target;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    Completion completion;
    juce::Result result { juce::Result::ok() };

    int placementId = 0;
    double exportRate = 44100.0;
    juce::int64 startSample = 0, length = 0;
    bool fadeIn = false, fadeOut = false;
    bool exporting = false;
    std::atomic<float> progress { 0.0f };

    // The render: a slot of the export's own over a reader of its own.
    std::unique_ptr<juce::AudioFormatReader> clipReader;
    std::unique_ptr<RenderTrackSlot> slot;
    juce::AudioBuffer<float> hopBuffer { 2, 32768 };
    juce::AudioBuffer<float> resampled { 2, 32768 };
    juce::AudioBuffer<float> pending { 2, 32768 };
    int pendingStart = 0, pendingCount = 0;

    // The background, read through its own reader at the slot's rate.
    std::unique_ptr<juce::AudioFormatReaderSource> backgroundReader;
    std::unique_ptr<juce::ResamplingAudioSource> backgroundSource;
    juce::AudioBuffer<float> backgroundScratch { 2, 32768 };
    int backgroundChannels = 0;
    juce::int64 backgroundLength = 0, backgroundMixed = 0;
    BackgroundMixGains backgroundGains;

    JUCE_DECLARE_NON_COPYABLE (ExportTask)
};

} // namespace kaloret
