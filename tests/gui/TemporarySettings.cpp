/*
 * Creates XML settings on the temporary file, with a negative delay so that no change starts a
 * timed save.
 */
#include "gui/TemporarySettings.h"

namespace kaloret::gui
{

TemporarySettings::TemporarySettings()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    properties = std::make_unique<juce::PropertiesFile> (file.getFile(), options);
}

} // namespace kaloret::gui
