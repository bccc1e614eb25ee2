#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace kaloret
{

//==============================================================================
/** The "UI Brightness" setting: how the side bar's slider value (a percentage offset, -50 to
    50) reaches the settings file and the brightness manager.

    The side bar's slider calls apply on every change with save on; the side bar applies a
    stored value (readStoredValue) to its slider and then calls apply with save off.
*/
class BrightnessSetting
{
public:
    /** The factor a slider value gives: v / 100 + 1, limited to 0.5 to 1.5. */
    static float toFactor (double sliderValue) noexcept;

    /** Applies a slider value. With save on it is stored under "GuiBrightness" in the global
        settings file, even when the factor does not change. Then, when a brightness manager
        exists and the value's factor differs from the manager's, the factor is set and every
        registered component repainted (BrightnessManager::refreshAll). A value that is not a
        finite number is ignored: nothing is stored and nothing changes.
    */
    static void apply (double sliderValue, bool save);

    /** The slider value stored under "GuiBrightness", limited to the slider's range; nothing
        when the key is missing or holds no finite number (a stored "nan" would otherwise
        draw every adjusted colour at full brightness). */
    static std::optional<double> readStoredValue (const juce::PropertySet& settings);
};

} // namespace kaloret
