/*
 * Re-renders the first clip in its own file format and then swaps the result with the source file.
 * The render goes through two stages: the export task writes a temporary file that becomes the
 * "_tmp" file, and the task's completion then moves that file to the source's name. Since the
 * source is touched only in the completion, a render that fails or is stopped leaves it alone.
 * After a first swap the document's slots are pointed at the kept original.
 */
#include "files/AudioFileReplacement.h"

#include "engine/document/DocumentCore.h"
#include "files/AudioFileFormats.h"
#include "platform/ExclusiveFileMove.h"

namespace kaloret
{

namespace
{
    constexpr int renderStreamBuffer = 32768;

    juce::File besideSource (const juce::File& source, const juce::String& suffix)
    {
        return source.getSiblingFile (source.getFileNameWithoutExtension() + suffix + source.getFileExtension());
    }

    void showError (DocumentCore& document, const juce::File& source, const juce::String& reason)
    {
        document.infoWindows->showInfoWindow ("Error", FileReplacement::describeFailure (source, reason), 0);
    }

    // The returned format still belongs to the manager. The name must equal what the reader
    // reports, character by character.
    juce::AudioFormat* findFormatNamed (juce::AudioFormatManager& manager, const juce::String& name)
    {
        for (int i = 0; i < manager.getNumKnownFormats(); ++i)
            if (auto* format = manager.getKnownFormat (i); format->getFormatName() == name)
                return format;
        return nullptr;
    }
} // namespace

juce::File getReplacementRenderFile (const juce::File& source)
{
    return besideSource (source, "_tmp");
}

juce::File findKeptCopyFile (const juce::File& source)
{
    // Even a directory with the candidate name counts as taken, since exists() covers both.
    auto candidate = besideSource (source, ".orig");
    for (int n = 1; candidate.exists(); ++n)
        candidate = besideSource (source, ".orig_" + juce::String (n));
    return candidate;
}

juce::Result keepOriginalAndReplace (const juce::File& source, const juce::File& render, bool alreadyReplaced,
                                     juce::File& keptCopy, const FileMover& givenMover)
{
    // An empty std::function tests false, which selects the default mover.
    const FileMover mover = givenMover ? givenMover : FileMover (moveFileExclusively);
    // Cleared up front so that every failing path hands back an empty file, which callers read as
    // "the original has not moved".
    keptCopy = juce::File();

    if (! render.existsAsFile())
        return juce::Result::fail ("The rendered file has gone.");

    if (alreadyReplaced)
    {
        // The source holds the last render, whose kept copy exists: one rename replaces it.
        if (! render.replaceFileIn (source))
            return juce::Result::fail ("The rendered file could not take the place of the old one.");
        return juce::Result::ok();
    }

    const auto kept = findKeptCopyFile (source);
    if (! mover (source, kept))
        return juce::Result::fail ("The original could not be kept as \"" + kept.getFileName() + "\".");

    // For a moment no file bears the source's name. If this move fails, the original is moved
    // back; if that fails too, the message names where the original now lies.
    if (! mover (render, source))
    {
        if (! mover (kept, source))
            return juce::Result::fail ("The rendered file could not take the place of the original, which is now \""
                                       + kept.getFileName() + "\".");
        return juce::Result::fail ("The rendered file could not take the place of the original.");
    }

    // Set only after both moves, because a non-empty keptCopy makes the caller redirect the
    // document's slots.
    keptCopy = kept;
    return juce::Result::ok();
}

bool replaceAudioFile (DocumentCore& document, ExportTask& task, const juce::File& source, bool alreadyReplaced,
                       AudioFileReplacementDone done, FileMover mover)
{
    auto* placement = document.getFirstClipPlacement();
    auto* slot = document.getFirstClip();
    if (source == juce::File() || placement == nullptr || slot == nullptr || document.editModel.findNoteModel (0) == nullptr
        || task.isExporting())
        return false;

    document.setHostPlaying (false);

    if (document.formatManager.getNumKnownFormats() == 0)
        registerAudioFileFormats (document.formatManager);

    // The slot's reader supplies the format name, rate, channel count and bit depth, so the render
    // matches the file the clip is read from.
    auto* reader = slot->getSourceReader();
    auto* format = reader != nullptr ? findFormatNamed (document.formatManager, reader->getFormatName()) : nullptr;
    if (format == nullptr)
    {
        showError (document, source, "The format of the audio file is not known.");
        return false;
    }

    // A render left over from an interrupted run goes first.
    const auto render = getReplacementRenderFile (source);
    if (render.exists() && ! render.deleteFile())
    {
        showError (document, source, "The old file \"" + render.getFileName() + "\" could not be deleted.");
        return false;
    }

    // The target is the render file, not the source: the task's own replacement step ends at
    // "_tmp", and the swap below does the rest.
    auto target = std::make_unique<FileReplacement> (render);
    auto stream = target->openStream (renderStreamBuffer);
    if (stream == nullptr)
    {
        showError (document, source, target->replaceTarget().getErrorMessage());
        return false;
    }

    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (! format->getPossibleBitDepths().isEmpty()) // formats without a writer offer none
        writer.reset (format->createWriterFor (stream.get(), reader->sampleRate, reader->numChannels,
                                               (int) reader->bitsPerSample, {}, 0));
    if (writer == nullptr)
    {
        // The stream is closed before the target, whose temporary file it holds open.
        stream.reset();
        target.reset();
        showError (document, source, reader->getFormatName() + " files cannot be written.");
        return false;
    }
    stream.release(); // the writer owns it now

    // Runs on the message thread once the render has ended; a failed render was shown by the
    // task and never touches the source.
    auto swap = [&document, source, render, alreadyReplaced, done = std::move (done), mover = std::move (mover)] (const juce::Result& rendered)
    {
        juce::File kept;
        auto result = rendered;
        if (result.wasOk())
        {
            result = keepOriginalAndReplace (source, render, alreadyReplaced, kept, mover);
            if (result.failed())
                showError (document, source, result.getErrorMessage());
        }

        // Empty after a failure and after a repeated replacement; in both cases the slots' paths
        // are still right.
        if (kept != juce::File())
        {
            // The document goes on from the original, under its new name.
            const juce::ScopedLock slots (document.slotLock);
            // Parked slots are included because their clips can come back later and would
            // otherwise name the new render as their source. The paths change under slotLock,
            // which also guards the maps.
            for (auto* map : { &document.renderSlots, &document.parkedSlots })
                for (auto& [id, each] : *map)
                    if (each != nullptr && juce::File (each->sourcePath) == source)
                        each->sourcePath = kept.getFullPathName();
        }

        // Called for failures as well, after the error has been shown, so the receiver must check
        // the result.
        if (done)
            done (result, kept);
    };

    // No background and no cycle: the whole clip is rendered. If the task refuses to start, the
    // swap is dropped and done is not called.
    return task.start (std::move (target), std::move (writer), *placement, *slot, ExportBackground {}, -1.0, -1.0,
                       std::move (swap));
}

} // namespace kaloret
