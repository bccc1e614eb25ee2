/*
 * Turns the user's export choices into a running export task. The checks come first, then playback
 * is paused, a stream is opened on a temporary file and handed to a format writer, and both go to
 * the task together with the clip's placement and slot. From there the render runs on the task's
 * thread, so a true result means started, not finished, and the outcome arrives through the
 * completion.
 */
#include "files/AudioExport.h"

#include "engine/document/DocumentCore.h"

namespace kaloret
{

namespace
{
    constexpr int exportStreamBuffer = 32768;

    // The names tested here must match those in getAudioExportExtension, otherwise the file's
    // content and its extension disagree.
    std::unique_ptr<juce::AudioFormat> makeExportFormat (const juce::String& formatName)
    {
        if (formatName == "Aiff")
            return std::make_unique<juce::AiffAudioFormat>();
        if (formatName == "Wav")
            return std::make_unique<juce::WavAudioFormat>();
        return std::make_unique<juce::FlacAudioFormat>();
    }
} // namespace

juce::String getAudioExportExtension (const juce::String& formatName)
{
    if (formatName == "Aiff")
        return ".aiff";
    if (formatName == "Wav")
        return ".wav";
    return ".flac";
}

juce::File getAudioExportStartFile (const juce::String& formatName, const juce::File& lastExportFolder,
                                    const juce::File& mainAudioFile)
{
    auto folder = lastExportFolder;
    // A default-constructed File stands for "not set", so each fallback applies while the folder
    // is still empty.
    if (folder == juce::File() && mainAudioFile != juce::File())
        folder = mainAudioFile.getParentDirectory();
    if (folder == juce::File())
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return folder.getChildFile ("Export" + getAudioExportExtension (formatName));
}

bool exportAudio (DocumentCore& document, ExportTask& task, const juce::File& file, const AudioExportOptions& options,
                  ExportTask::Completion completion)
{
    auto* placement = document.getFirstClipPlacement();
    const auto slot = document.renderSlots.find (0);
    if (document.editModel.findNoteModel (0) == nullptr || placement == nullptr
        || slot == document.renderSlots.end() || slot->second == nullptr || task.isExporting())
        return false;

    document.setHostPlaying (false);
    document.resetRenderEngines();

    auto reportFailure = [&document, &file] (const juce::String& reason)
    {
        document.infoWindows->showInfoWindow ("Error", FileReplacement::describeFailure (file, reason), 0);
        return false;
    };

    auto target = std::make_unique<FileReplacement> (file);
    auto stream = target->openStream (exportStreamBuffer);
    if (stream == nullptr)
    {
        // replaceTarget is asked for its error text here; without a stream there is nothing to
        // move.
        const auto reason = target->replaceTarget().getErrorMessage();
        return reportFailure (reason);
    }

    const auto format = makeExportFormat (options.formatName);
    // createWriterFor takes over the stream only when it succeeds. Until then the unique_ptr keeps
    // it, so a refused bit depth or rate does not leak it.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), options.sampleRate,
                                                                              (unsigned int) std::max (1, options.channels),
                                                                              options.bitsPerSample, {}, 0));
    if (writer == nullptr)
    {
        // The stream has the temporary file open, so it closes before the target lets go of that
        // file.
        stream.reset();
        target.reset();
        return reportFailure (options.formatName + " files cannot be written with " + juce::String (options.bitsPerSample)
                              + " bits at " + juce::String (options.sampleRate, 0) + " Hz.");
    }
    stream.release(); // the writer owns it now

    // The cycle limits are in seconds, and -1 tells the task to export the whole length.
    const bool cycle = options.cycleAreaOnly;
    const double cycleStart = cycle ? (double) document.cycleStart : -1.0;
    const double cycleEnd = cycle ? (double) document.cycleEnd : -1.0;

    return task.start (std::move (target), std::move (writer), *placement, *slot->second,
                       options.includeBackground ? options.background : ExportBackground {},
                       cycleStart, cycleEnd, std::move (completion));
}

} // namespace kaloret
