#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** What an exclusive creation of a file found. */
enum class ExclusiveCreation
{
    created,       ///< This call made the file; nobody else has it.
    alreadyThere,  ///< A file or folder of that name exists (perhaps made by another process).
    failed         ///< The file could not be made (no such folder, no permission).
};

/** Makes an empty file only when nothing of that name exists, in one step of the file
    system, so that two processes choosing the same name never share one file. */
ExclusiveCreation createFileExclusively (const juce::File& file);

} // namespace kaloret
