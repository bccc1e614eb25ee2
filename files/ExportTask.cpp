/*
 * Renders a clip, optionally with a background file, into an audio writer on a background thread.
 * start prepares a private copy of the clip's slot and launches the thread; run then fills chunks
 * from hops, which are mixed and resampled one at a time, and finally closes the writer and puts
 * the file in place. A timer polls for the thread's end and reports the outcome through
 * finishIfDone. The thread owns the render state and result while it runs, so the other side reads
 * result only after the thread has stopped.
 */
#include "files/ExportTask.h"

#include "engine/document/DocumentCore.h"
#include "engine/resynthesis/HopRenderFunctions.h"
#include "files/AudioFileFormats.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    /** Samples handed to the writer at a time; the output equals one block of the whole length. */
    constexpr int chunkSize = 16384;
} // namespace

//==============================================================================
ExportTask::ExportTask (DocumentCore& documentToExport)
    : juce::Thread ("Export Thread"), document (documentToExport)
{
}

ExportTask::~ExportTask()
{
    // With the timer stopped, an export cut off here ends without its completion being called. The
    // wait has no time limit because the thread uses this object's members.
    stopTimer();
    signalThreadShouldExit();
    waitForThreadToExit (-1);
    writer.reset();
}

bool ExportTask::start (std::unique_ptr<FileReplacement> newTarget, std::unique_ptr<juce::AudioFormatWriter> newWriter,
                        const ClipPlacement& placement, RenderTrackSlot& clipSlot, const ExportBackground& background,
                        double cycleStart, double cycleEnd, Completion newCompletion)
{
    // The writer writes into the target's temporary file: it goes first.
    auto refuse = [&newWriter, &newTarget]
    {
        newWriter.reset();
        newTarget.reset();
        return false;
    };

    // A refusal destroys the writer and target passed in, so the caller has nothing to clean up.
    if (exporting || isThreadRunning() || newTarget == nullptr || newWriter == nullptr)
        return refuse();

    placementId = 0;
    for (const auto& [id, entry] : document.editModel.placements)
        if (entry.get() == &placement)
            placementId = id;

    exportRate = newWriter->getSampleRate();
    const double slotRate = clipSlot.sampleRate;

    // The voice with the engines' tail; the slot's reader keeps no phase offset.
    length = std::llround ((double) placement.lengthInSamples() * exportRate / slotRate)
             + std::max (0, clipSlot.frameSize) - clipSlot.hopSize;
    // A one-second clip at 44100 Hz exported at 48000 Hz, with frames of 2048 and hops of 512, has
    // a length of 48000 + 2048 - 512 = 49536.
    if (length < 0)
        return refuse();

    // A background longer than the voice extends the export. One that cannot be opened is left out
    // and the voice is exported alone.
    std::unique_ptr<juce::AudioFormatReader> ownBackground;
    if (background.file != juce::File())
    {
        ownBackground = openAudioFile (document.formatManager, background.file);
        if (ownBackground != nullptr && ownBackground->sampleRate > 0.0)
            length = std::max (length, std::llround ((double) ownBackground->lengthInSamples * exportRate / ownBackground->sampleRate));
    }

    startSample = 0;
    fadeIn = fadeOut = false;
    // A cycle from 2.0 to 3.5 seconds at 44100 Hz gives startSample 88200 and at most 66150
    // samples. Starting at 0 needs no fade-in, as nothing is cut off there.
    if (cycleStart >= 0.0)
    {
        startSample = std::llround (cycleStart * exportRate);
        length = std::min (length, std::llround (cycleEnd * exportRate) - startSample);
        fadeIn = cycleStart > 0.0;
        fadeOut = true;
    }

    // Checked after the cycle limit: a cycle ending before its start leaves nothing.
    if (length <= 0)
        return refuse();

    // The processing step stays paused for the export, both would render through the same
    // engines; the play position stays where it is.
    document.setHostPlaying (false);
    document.resetRenderEngines();

    // A reader of the export's own, so that no other renderer moves its stream.
    clipReader.reset();
    if (clipSlot.sourcePath.isNotEmpty())
        clipReader = openAudioFile (document.formatManager, juce::File (clipSlot.sourcePath));
    // Falls back to the clip slot's reader when there is no path or the file no longer opens.
    auto* reader = clipReader != nullptr ? clipReader.get() : clipSlot.getSourceReader();

    // The export advances the position and resampler of this copy, so the playback slot keeps its
    // own.
    slot = std::make_unique<RenderTrackSlot> (clipSlot.frameSize, clipSlot.hopSize, slotRate, reader, true);
    slot->noteModelId = clipSlot.noteModelId;
    slot->startSample = clipSlot.startSample;
    slot->endSample = clipSlot.endSample;
    slot->sourceStartSample = clipSlot.sourceStartSample;
    slot->sourceEndSample = clipSlot.sourceEndSample;
    slot->leadInSamples = clipSlot.leadInSamples;
    slot->tailPad = clipSlot.tailPad;
    slot->fadeInAtStart = clipSlot.fadeInAtStart;
    slot->fadeOutAtEnd = clipSlot.fadeOutAtEnd;
    slot->sourcePath = clipSlot.sourcePath;
    slot->isAddedFile = clipSlot.isAddedFile;
    // A clip without an engine set uses the first one, or -1 when the document has none.
    slot->engineSetIndex = clipSlot.engineSetIndex >= 0 ? clipSlot.engineSetIndex : (document.engineSets.empty() ? -1 : 0);
    slot->resampler.setRatio ((float) (slotRate / exportRate));
    slot->resampler.reset();
    document.seekClipPlayer (*slot, placement, (int) startSample, exportRate, false, false, false);
    pendingStart = pendingCount = 0;

    closeBackground();
    if (ownBackground != nullptr && ownBackground->sampleRate > 0.0)
    {
        const double backgroundRate = ownBackground->sampleRate;
        backgroundChannels = (int) ownBackground->numChannels;
        // The background is mixed before resampling, so its length and count are in slot-rate
        // samples, while the read position is in the file's own. Starting 2 seconds in, with a
        // 44100 Hz slot and a 48000 Hz file, from is 96000 and backgroundMixed is 88200.
        backgroundLength = std::llround ((double) ownBackground->lengthInSamples * slotRate / backgroundRate);

        // The background plays from the export's start, in step with the voice.
        const auto from = std::llround ((double) startSample / exportRate * backgroundRate);
        backgroundMixed = std::llround ((double) startSample / exportRate * slotRate);

        backgroundReader = std::make_unique<juce::AudioFormatReaderSource> (ownBackground.release(), true);
        backgroundReader->setNextReadPosition (from);
        backgroundSource = std::make_unique<juce::ResamplingAudioSource> (backgroundReader.get(), false, 2);
        backgroundSource->setResamplingRatio (backgroundRate / slotRate);
        backgroundSource->prepareToPlay (clipSlot.hopSize, slotRate);
        backgroundGains = backgroundMixGains (background.crossFade, background.pan);
    }

    // Everything the thread reads is set before startThread.
    target = std::move (newTarget);
    writer = std::move (newWriter);
    completion = std::move (newCompletion);
    result = juce::Result::ok();
    progress = 0.0f;
    exporting = true;

    if (! startThread (juce::Thread::Priority::normal))
    {
        // A thread that will not start still counts as an export: start returns true, and the
        // timer delivers the failure by the usual route.
        writer.reset();
        target->fail ("The export thread could not be started.");
        result = target->replaceTarget();
    }

    startTimer (100);
    return true;
}

// Waits for the thread alone; the message and the completion still come from finishIfDone.
bool ExportTask::waitForRender (int timeoutMs)
{
    return waitForThreadToExit (timeoutMs);
}

bool ExportTask::finishIfDone()
{
    if (! exporting || isThreadRunning())
        return false;

    // The timer stops and exporting clears before anything is shown or called, so this cannot run
    // twice for one export.
    stopTimer();
    exporting = false;

    if (result.failed() && target != nullptr)
        document.infoWindows->showInfoWindow ("Error", FileReplacement::describeFailure (target->getTarget(), result.getErrorMessage()), 0);

    target.reset();
    // Moved to a local first, so a completion that starts another export can store a new one
    // without destroying the function being run.
    auto done = std::move (completion);
    completion = nullptr;
    if (done)
        done (result);
    return true;
}

void ExportTask::stop()
{
    if (! exporting)
        return;

    // Blocks until the thread ends, then runs the completion inside this call. A render that had
    // already finished still reports its own result.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
    finishIfDone();
}

void ExportTask::timerCallback()
{
    finishIfDone();
}

//==============================================================================
void ExportTask::run()
{
    const int channels = (int) writer->getNumChannels();
    juce::AudioBuffer<float> output (channels, chunkSize);
    juce::int64 produced = 0;

    while (produced < length)
    {
        if (threadShouldExit())
        {
            target->fail ("The export was stopped.");
            break;
        }

        // The last block keeps at least a whole fade.
        int count = (int) std::min<juce::int64> (chunkSize, length - produced);
        // If fadeLength were 1000 with 17000 samples left, a full chunk would leave 616. The count
        // drops to 16000, so the final 1000 fit the fade in one chunk.
        const auto rest = length - produced - count;
        if (rest > 0 && rest < fadeLength)
            count -= (int) (fadeLength - rest);

        // render fills at most two channels, so further ones stay silent.
        output.clear();
        render (output, count);

        if (length > fadeLength)
        {
            if (fadeIn && produced == 0)
                applyHannFade (output, 0, fadeLength, true, channels);
            if (fadeOut && produced + count == length)
                applyHannFade (output, count - fadeLength, fadeLength, false, channels);
        }

        if (! writer->writeFromAudioSampleBuffer (output, 0, count))
        {
            target->fail ("The audio data could not be written.");
            break;
        }

        produced += count;
        progress = (float) std::min (1.0, (double) produced / (double) length);
    }

    // Closing the writer writes the header and closes the file; only then may it move.
    writer.reset();
    closeBackground();
    // The slot goes before clipReader, as it holds a plain pointer to that reader.
    slot.reset();
    clipReader.reset();
    result = target->replaceTarget();
}

void ExportTask::render (juce::AudioBuffer<float>& output, int count)
{
    int filled = 0;
    // A hop's surplus stays in pending between calls: after 16000 samples from hops of 512, the
    // remaining 384 open the next chunk. A hop may also yield nothing, in which case another is
    // rendered.
    while (filled < count && ! threadShouldExit())
    {
        if (pendingCount == 0)
        {
            renderNextHop();
            continue;
        }

        const int take = std::min (pendingCount, count - filled);
        output.copyFrom (0, filled, pending, 0, pendingStart, take);
        if (output.getNumChannels() > 1)
            output.copyFrom (1, filled, pending, 1, pendingStart, take);

        pendingStart += take;
        pendingCount -= take;
        filled += take;
    }
}

void ExportTask::renderNextHop()
{
    auto& s = *slot;
    const int hop = s.hopSize;
    int count = hop, offset = 0;
    hopBuffer.clear();

    if (s.renderPos < s.startSample)
    {
        // Silence up to the clip's start.
        count = std::min (hop, s.startSample - s.renderPos);
    }
    else
    {
        // Everything the hop render gives, up to the export's length: the take's last
        // samples after the placement's end and the engines' tail are the file's end.
        {
            const juce::ScopedLock slots (document.slotLock);
            document.renderTrackBlock (s, placementId, false, hopBuffer, count);
        }

        // Leading samples are dropped by moving the offset: skipping 200 of 512 leaves 312 from
        // offset 200. The skip is used up by one hop, even if it was longer.
        if (s.skipSamples > 0)
        {
            offset = std::min (s.skipSamples, count);
            count = std::max (0, count - s.skipSamples);
        }
        s.skipSamples = 0;
    }

    // Runs for the silent lead-in too, so the background is heard before the clip starts.
    if (backgroundSource != nullptr)
        mixBackgroundTrack (hopBuffer, offset, count, backgroundSource.get(), backgroundChannels, backgroundLength,
                            backgroundMixed, backgroundGains, backgroundScratch);

    s.renderPos += count;

    if (s.sampleRate != exportRate)
    {
        // The resampler may return a different number of samples than it was given, so
        // pendingCount takes its result.
        const int n = s.resampler.process (hopBuffer, resampled, offset, count);
        for (int ch = 0; ch < 2; ++ch)
            pending.copyFrom (ch, 0, resampled, ch, 0, n);
        pendingCount = n;
    }
    else
    {
        for (int ch = 0; ch < 2; ++ch)
            pending.copyFrom (ch, 0, hopBuffer, ch, offset, count);
        pendingCount = count;
    }
    pendingStart = 0;
}

void ExportTask::closeBackground()
{
    if (backgroundSource != nullptr)
        backgroundSource->releaseResources();
    // The resampling source does not own the reader source it pulls from, so it is destroyed
    // first.
    backgroundSource.reset();
    backgroundReader.reset();
    backgroundChannels = 0;
    backgroundLength = backgroundMixed = 0;
}

} // namespace kaloret
