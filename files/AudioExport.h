#pragma once

#include "files/ExportTask.h"

#include <juce_core/juce_core.h>

namespace kaloret
{

class DocumentCore;

/** What the user chose for an audio export. */
struct AudioExportOptions
{
    /** "Aiff", "Wav" or "Flac" (anything else counts as "Flac"). */
    juce::String formatName = "Aiff";
    double sampleRate = 44100.0;
    int bitsPerSample = 16;
    int channels = 1;
    /** Mix the background file in. */
    bool includeBackground = false;
    /** Export only the document's cycle range. */
    bool cycleAreaOnly = false;
    /** The background file and its mix, used when includeBackground is on. */
    ExportBackground background;
};

/** The file extension of an export format: ".aiff", ".wav", else ".flac". */
juce::String getAudioExportExtension (const juce::String& formatName);

/** The file the "Export..." chooser starts at: "Export" with the format's extension in the
    last export folder, else in the main audio file's folder, else in the home folder. */
juce::File getAudioExportStartFile (const juce::String& formatName, const juce::File& lastExportFolder,
                                    const juce::File& mainAudioFile);

/** Exports the document's first clip to a file with the options, through the document's
    export task: opens a fresh temporary file beside the target and a writer of the chosen
    format on it and starts the task. A document without its first clip, or a cycle range
    that leaves nothing, starts nothing; a file or writer that cannot be made shows "Error"
    through the document's message interface. Returns true when the export started. Call
    on the message thread. */
bool exportAudio (DocumentCore& document, ExportTask& task, const juce::File& file, const AudioExportOptions& options,
                  ExportTask::Completion completion = {});

} // namespace kaloret
