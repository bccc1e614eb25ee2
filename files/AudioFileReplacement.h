#pragma once

#include "files/ExportTask.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace kaloret
{

class DocumentCore;

/** The file a replacement renders into beside the source: "_tmp" before its extension
    (take.wav gives take_tmp.wav). */
juce::File getReplacementRenderFile (const juce::File& source);

/** The first free name for the kept source: take.orig.wav, else take.orig_1.wav,
    take.orig_2.wav, ... */
juce::File findKeptCopyFile (const juce::File& source);

/** Moves one file to a free name; the default never moves over an existing file. */
using FileMover = std::function<bool (const juce::File& from, const juce::File& to)>;

/** The swap after a complete, successful render, on the message thread. The first time
    the source moves to a free kept-copy name (returned in keptCopy) and the render takes
    its place; when that last move fails the source is moved back. After an earlier
    replacement the source holds that render, and the new one takes its place in one step.
    A failed move leaves the source as it was and says why. */
juce::Result keepOriginalAndReplace (const juce::File& source, const juce::File& render, bool alreadyReplaced,
                                     juce::File& keptCopy, const FileMover& mover = {});

/** What a replacement hands back on the message thread: its outcome, and on a first
    replacement the kept copy the document reads from now on. */
using AudioFileReplacementDone = std::function<void (const juce::Result& result, const juce::File& keptCopy)>;

/** "Replace Audio File": renders the document's first clip through its export task into
    the render file beside source, in the format, rate, channel count and bit depth of the
    clip's file, and once the render is complete swaps the files (keepOriginalAndReplace).
    After a first replacement the slots that read source read the kept copy. A format
    without a writer (MP3), a file that cannot be made, a failed or stopped render and a
    failed move show "Error" through the document's message interface and leave source as
    it was. False when nothing started. Call on the message thread. */
bool replaceAudioFile (DocumentCore& document, ExportTask& task, const juce::File& source, bool alreadyReplaced,
                       AudioFileReplacementDone done, FileMover mover = {});

} // namespace kaloret
