/*
 * Chooses the folder for a document's transfer files, creates uniquely named files in it and
 * formats times as minutes and seconds. A usable project folder comes first, then the one from the
 * settings, then the built-in one. Folders are returned with a trailing slash, and an unusable
 * project folder as an empty string. File names are unique through a process-wide set of names
 * together with exclusive creation on disk.
 */
#include "files/TransferFiles.h"

#include "platform/ExclusiveFile.h"

#include <cmath>
#include <set>

namespace kaloret
{

namespace
{
/** Names tried before giving up: a folder that cannot take any of them is broken. */
constexpr int maxNameAttempts = 100000;

juce::String withTrailingSeparator (const juce::File& folder)
{
    // The root folder already ends in a slash and must not get a second one.
    return folder.getFullPathName() + (folder.getFullPathName().endsWith ("/") ? "" : "/");
}

/** Names handed out during this process, with the lock that guards them. */
struct HandedOutNames
{
    juce::CriticalSection lock;
    std::set<juce::String> names;
};

HandedOutNames& getHandedOutNames()
{
    static HandedOutNames names;
    return names;
}
} // namespace

juce::String getBuiltInTransferDirectory()
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    // Only the path is built; the folder is neither created nor checked here.
    return withTrailingSeparator (music.getChildFile ("Kaloret").getChildFile ("Transfer"));
}

juce::String getDefaultTransferDirectory (juce::PropertiesFile* settings)
{
    if (settings != nullptr)
    {
        juce::String chosen;
        {
            // The lock covers just the copying of the setting, so the disk is checked without
            // holding it.
            const juce::ScopedLock locked (settings->getLock());
            if (settings->containsKey (defaultTransferDirectoryKey))
                chosen = settings->getValue (defaultTransferDirectoryKey);
        }

        if (juce::File::isAbsolutePath (chosen) && juce::File (chosen).isDirectory())
            return withTrailingSeparator (juce::File (chosen));
    }

    return getBuiltInTransferDirectory();
}

juce::String getValidTransferDirectory (const juce::String& projectDirectory)
{
    // juce::File expects an absolute path, so other text is turned away before one is built.
    if (projectDirectory.isEmpty() || ! juce::File::isAbsolutePath (projectDirectory))
        return {};

    const juce::File folder (projectDirectory);
    return folder.isDirectory() ? withTrailingSeparator (folder) : juce::String();
}

juce::String getEffectiveTransferDirectory (const juce::String& projectDirectory, juce::PropertiesFile* settings)
{
    const auto valid = getValidTransferDirectory (projectDirectory);
    return valid.isNotEmpty() ? valid : getDefaultTransferDirectory (settings);
}

juce::String makeTransferFileName (const juce::File& directory, juce::Time now)
{
    const auto stamp = now.formatted ("%Y-%m-%d--%H-%M-%S");
    auto& handedOut = getHandedOutNames();
    // Held through the whole search, so two threads cannot settle on the same name.
    const juce::ScopedLock locked (handedOut.lock);

    for (int n = 0; n < maxNameAttempts; ++n)
    {
        const auto name = n == 0 ? stamp + ".wav" : stamp + "_" + juce::String (n) + ".wav";
        // The set holds names without their folder, so a name used in one folder is skipped in the
        // others too, even after its file is deleted.
        if (handedOut.names.count (name) != 0)
            continue;

        // Another process may name its file in the same second: only the one that creates
        // the file owns the name.
        const auto created = createFileExclusively (directory.getChildFile (name));
        // A failure other than a taken name ends the search at once, and the caller gets an empty
        // string.
        if (created == ExclusiveCreation::failed)
            return {};
        if (created == ExclusiveCreation::alreadyThere)
            continue;

        // By now the file exists on disk, so whoever records into it must expect to find it there.
        handedOut.names.insert (name);
        return name;
    }

    return {};
}

juce::String formatTransferTime (float seconds, bool withMilliseconds)
{
    // Negative, infinite and NaN times are shown as zero.
    const double t = std::isfinite (seconds) ? std::max (0.0, (double) seconds) : 0.0;

    if (! withMilliseconds)
    {
        // Part seconds are dropped and minutes run on past 59: 3725.9 gives 62:05.
        const auto s = (long long) std::floor (t);
        return juce::String::formatted ("%02lld:%02lld", s / 60, s % 60);
    }

    // Rounding to whole milliseconds before splitting lets the carry reach the minutes: 59.9996
    // becomes 60000 and gives 01:00.000.
    const auto total = (long long) std::llround (t * 1000.0);
    const auto s = total / 1000;
    return juce::String::formatted ("%02lld:%02lld.%03lld", s / 60, s % 60, total % 1000);
}

} // namespace kaloret
