#pragma once

#include <functional>

namespace kaloret
{

/** The menu commands whose actions belong to the panels and files of the document that
    build them: each fills its hook in; an empty hook does nothing. */
struct MenuCommandHooks
{
    /** "Audio Export": the export dialog. */
    std::function<void()> showExportDialog;
    /** "Replace Audio File". */
    std::function<void()> replaceAudioFile;
    /** "Midi Export...": asks for a path and writes the notes. */
    std::function<void()> exportMidi;
};

} // namespace kaloret
