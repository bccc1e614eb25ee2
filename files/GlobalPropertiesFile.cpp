/*
 * Holds one settings object for the process and works out which file it reads and writes. One
 * mutex guards both the instance pointer and the test file, and the path is chosen when the
 * instance is constructed, so a later change of the test file does not affect an existing
 * instance. Creation happens under the mutex, while deletion takes the pointer out under it and
 * saves afterwards.
 */
#include "files/GlobalPropertiesFile.h"

#include <mutex>

namespace kaloret
{

namespace
{
    std::mutex instanceMutex;
    std::unique_ptr<GlobalPropertiesFile> instance;
    juce::File fileForTesting;

    /** The user's own settings file. The framework's default for these options would be
        ~/Kaloret on Linux; the application data folder (XDG_CONFIG_HOME, else ~/.config) is
        where settings belong.
    */
    juce::File getUsersSettingsFile()
    {
        juce::PropertiesFile::Options options;
        getSettingsFileOptions (options);
        // The suffix option has no dot, so it is added here: "Kaloret" and "settings" give
        // "Kaloret.settings".
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile (options.folderName)
            .getChildFile (options.applicationName + "." + options.filenameSuffix);
    }

    /** The file instances use; the caller holds instanceMutex. */
    juce::File getFileToUse()
    {
        return fileForTesting != juce::File() ? fileForTesting : getUsersSettingsFile();
    }
}

void getSettingsFileOptions (juce::PropertiesFile::Options& options)
{
    options.applicationName = "Kaloret";
    options.filenameSuffix = "settings";
    options.folderName = "Kaloret";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
}

//==============================================================================
void GlobalPropertiesFile::createInstance()
{
    const std::lock_guard<std::mutex> lock (instanceMutex);

    // The constructor is private, so std::make_unique could not call it.
    if (instance == nullptr)
        instance.reset (new GlobalPropertiesFile());
}

GlobalPropertiesFile* GlobalPropertiesFile::getInstance() noexcept
{
    // The mutex covers reading the pointer, not its later use; the object lives only until
    // deleteInstance.
    const std::lock_guard<std::mutex> lock (instanceMutex);
    return instance.get();
}

void GlobalPropertiesFile::deleteInstance()
{
    // Declared outside the locked block, so the save and the destruction run without the mutex,
    // when getInstance already returns null. The explicit save also catches changes still waiting
    // for the 3000 ms delay.
    std::unique_ptr<GlobalPropertiesFile> deleted;

    {
        const std::lock_guard<std::mutex> lock (instanceMutex);
        deleted = std::move (instance);
    }

    if (deleted != nullptr)
        deleted->properties->save();
}

juce::File GlobalPropertiesFile::getSettingsFile()
{
    const std::lock_guard<std::mutex> lock (instanceMutex);
    return getFileToUse();
}

void GlobalPropertiesFile::setFileForTesting (const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (instanceMutex);
    fileForTesting = file;
}

//==============================================================================
GlobalPropertiesFile::GlobalPropertiesFile()
{
    // getFileToUse is called below instead of getSettingsFile, which would lock the non-recursive
    // mutex a second time.
    juce::PropertiesFile::Options options;
    getSettingsFileOptions (options);

    // Only createInstance constructs, holding instanceMutex.
    properties = std::make_unique<juce::PropertiesFile> (getFileToUse(), options);
}

GlobalPropertiesFile::~GlobalPropertiesFile() = default;

} // namespace kaloret
