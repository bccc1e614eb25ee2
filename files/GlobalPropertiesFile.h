#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace kaloret
{

/** Fills the options of the settings file shared by the standalone program and both
    plug-ins: "Kaloret.settings" in the folder "Kaloret", XML, saved 3000 ms after a change.
*/
void getSettingsFileOptions (juce::PropertiesFile::Options& options);

//==============================================================================
/** The process-wide settings file: every option that outlives a project.

    Created on first use by createInstance, saved and deleted by the last release of the
    shared singletons through deleteInstance. The file is the user's application data
    folder (~/.config) + "Kaloret/Kaloret.settings"; tests point it elsewhere with
    setFileForTesting before creating the instance. Not copyable.
*/
class GlobalPropertiesFile : public juce::ChangeBroadcaster
{
public:
    /** Creates the object when there is none; otherwise does nothing. */
    static void createInstance();

    /** The object, or null before createInstance and after deleteInstance. */
    static GlobalPropertiesFile* getInstance() noexcept;

    /** Saves the settings unconditionally, then deletes the object and clears the pointer. */
    static void deleteInstance();

    /** The file the settings live in (or will live in). */
    static juce::File getSettingsFile();

    /** Makes later instances use another file; an empty file returns to the user's own. */
    static void setFileForTesting (const juce::File& file);

    ~GlobalPropertiesFile() override;

    //==============================================================================
    /** The settings; keys are read and written through it. */
    juce::PropertiesFile& getProperties() noexcept { return *properties; }

private:
    GlobalPropertiesFile();

    std::unique_ptr<juce::PropertiesFile> properties;

    JUCE_DECLARE_NON_COPYABLE (GlobalPropertiesFile)
};

} // namespace kaloret
