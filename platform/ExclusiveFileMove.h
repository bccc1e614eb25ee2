#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** Moves a file to a name where no file is, in one step: never over an existing file (the
    framework's move deletes the target first). False, with both names as they were, when
    the target exists, the source is missing or the move failed. Across file systems it
    copies exclusively and then deletes the source. */
bool moveFileExclusively (const juce::File& source, const juce::File& target);

/** Copies a file to a name where no file is: the copy is created exclusively, so a file that
    appears meanwhile is never written over. False, with no partial copy left, when the
    target exists, the source is missing or a write failed. */
bool copyFileExclusively (const juce::File& source, const juce::File& target);

} // namespace kaloret
