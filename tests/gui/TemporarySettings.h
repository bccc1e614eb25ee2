#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace kaloret::gui
{

/** A settings file of its own in a temporary file that is never saved by itself. */
struct TemporarySettings
{
    TemporarySettings();

    juce::TemporaryFile file { ".settings" };
    std::unique_ptr<juce::PropertiesFile> properties;
};

} // namespace kaloret::gui
