/*
 * Turns the slider's percentage into a brightness factor, stores the percentage when asked and
 * passes the factor to the brightness manager. Reading back yields the slider value, not the
 * factor, so a restored setting goes through the same conversion as a moved slider.
 */
#include "look/BrightnessSetting.h"

#include "files/GlobalPropertiesFile.h"
#include "look/BrightnessManager.h"
#include "look/LookConstants.h"

#include <cmath>

namespace kaloret
{

float BrightnessSetting::toFactor (double sliderValue) noexcept
{
    // A value of 20 gives 1.2, while 70 would give 1.7 and is held at 1.5.
    return juce::jlimit (lookconstants::minimumBrightnessFactor, lookconstants::maximumBrightnessFactor,
                         (float) (sliderValue / 100.0 + 1.0));
}

void BrightnessSetting::apply (double sliderValue, bool save)
{
    if (! std::isfinite (sliderValue))
        return;

    if (save)
        if (auto* settings = GlobalPropertiesFile::getInstance())
            settings->getProperties().setValue (lookconstants::guiBrightnessKey, sliderValue);

    auto* manager = BrightnessManager::getInstance();

    if (manager == nullptr)
        return;

    const auto factor = toFactor (sliderValue);

    // Exact comparison works because the manager keeps an already limited factor unchanged. It
    // spares a full repaint when the same value is applied again.
    if (factor == manager->getFactor())
        return;

    manager->setFactor (factor);
    BrightnessManager::refreshAll();
}

std::optional<double> BrightnessSetting::readStoredValue (const juce::PropertySet& settings)
{
    if (! settings.containsKey (lookconstants::guiBrightnessKey))
        return std::nullopt;

    const auto value = settings.getDoubleValue (lookconstants::guiBrightnessKey);

    if (! std::isfinite (value))
        return std::nullopt;

    return juce::jlimit (lookconstants::brightnessSliderMinimum, lookconstants::brightnessSliderMaximum, value);
}

} // namespace kaloret
