#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace kaloret
{

// Where host recordings (transfer files) go and what they are called. A directory is
// handed out as a full path with a trailing separator, as the transfer-files panel shows it.

/** The settings key of the default transfer directory. */
inline constexpr const char* defaultTransferDirectoryKey = "DefaultTransferDirectory";

/** The project property that holds the project's transfer directory. */
inline constexpr const char* projectTransferDirectoryKey = "TransferDirectory";

/** The built-in transfer directory: the user's Music folder + "Kaloret/Transfer/". */
juce::String getBuiltInTransferDirectory();

/** The setting "DefaultTransferDirectory" when it names an existing folder, else the
    built-in directory. Read under the settings file's lock; null settings give the
    built-in directory. */
juce::String getDefaultTransferDirectory (juce::PropertiesFile* settings);

/** The project's transfer directory when it is set and names an existing folder, else
    empty. */
juce::String getValidTransferDirectory (const juce::String& projectDirectory);

/** The project's valid directory, else the default one. */
juce::String getEffectiveTransferDirectory (const juce::String& projectDirectory, juce::PropertiesFile* settings);

/** A new transfer file in the folder, named after the local time ("%Y-%m-%d--%H-%M-%S"
    then ".wav", else "_1.wav", "_2.wav", ...): the first name that was never handed out
    in this process and that this call could create as a new, empty file. The folder must
    exist. Empty when no file could be created. Any thread but the audio thread. */
juce::String makeTransferFileName (const juce::File& directory, juce::Time now);

/** A recording position as "mm:ss.mmm" (with milliseconds) or "mm:ss"; the milliseconds
    are rounded before the seconds are split off, so 59.9996 s gives "01:00.000". */
juce::String formatTransferTime (float seconds, bool withMilliseconds);

} // namespace kaloret
