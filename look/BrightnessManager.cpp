/*
 * Holds one brightness factor in a single process-wide object and derives from it the multipliers
 * that painting code asks for through static calls. A change takes two steps: setFactor stores the
 * value, then refreshAll repaints the registered components and notifies the listeners. Nothing
 * here caches an adjusted colour, so a repaint is enough to show a new factor.
 */
#include "look/BrightnessManager.h"

#include "look/LookConstants.h"

#include <cmath>
#include <memory>

namespace kaloret
{

namespace
{
    std::unique_ptr<BrightnessManager> instance;
}

//==============================================================================
void BrightnessManager::createInstance()
{
    if (instance == nullptr)
        instance.reset (new BrightnessManager());
}

BrightnessManager* BrightnessManager::getInstance() noexcept
{
    return instance.get();
}

void BrightnessManager::deleteInstance()
{
    instance.reset();
}

//==============================================================================
float BrightnessManager::getMultiplier() noexcept
{
    if (instance == nullptr)
        return lookconstants::multiplierWithoutManager;

    return instance->factor + lookconstants::brightnessMultiplierOffset;
}

juce::Colour BrightnessManager::adjust (juce::Colour colour) noexcept
{
    return adjustWith (colour, getMultiplier());
}

juce::Colour BrightnessManager::adjustWith (juce::Colour colour, float multiplier) noexcept
{
    // The framework's operation rounds channels halves to even, as the looks were drawn with.
    return colour.withMultipliedBrightness (multiplier);
}

float BrightnessManager::getTogglePlateMultiplier() noexcept
{
    const auto factor = instance != nullptr ? instance->factor : lookconstants::defaultBrightnessFactor;
    const auto m = juce::jmax (1.0f, factor);

    // The power makes the plate brighten slowly at first: with the exponent 2.5, a factor of 1.5
    // gives 1 + 0.5^2.5, about 1.18, where getMultiplier gives 1.75.
    if (m > 1.0f)
        return 1.0f + std::pow (m - 1.0f, lookconstants::togglePlateExponent);

    return m;
}

float BrightnessManager::getCanvasLayerMultiplier (float exponent) noexcept
{
    const auto k = getMultiplier();
    // The test is on the multiplier, not the factor, so layers brighten from factor 0.75 upwards.
    // At factor 1.5 an exponent of 0.5 gives the square root of 1.75, about 1.32.
    return k > 1.0f ? std::pow (k, exponent) : 1.0f;
}

//==============================================================================
void BrightnessManager::registerComponent (juce::Component* component)
{
    // The set keeps one entry per pointer, so registering twice still needs only one
    // unregisterComponent.
    if (instance != nullptr && component != nullptr)
        instance->components.insert (component);
}

void BrightnessManager::unregisterComponent (juce::Component* component)
{
    if (instance != nullptr)
        instance->components.erase (component);
}

void BrightnessManager::refreshAll()
{
    if (instance == nullptr)
        return;

    // A copy: a repaint must not be able to change the set being walked.
    const auto toRepaint = instance->components;

    for (auto* component : toRepaint)
        component->repaint();

    // The synchronous message has called every listener by the time refreshAll returns, whereas
    // repaint only marks areas to be painted later.
    instance->sendSynchronousChangeMessage();
}

//==============================================================================
void BrightnessManager::setFactor (float newFactor) noexcept
{
    // The check must come before jlimit, whose comparisons are all false for NaN and would let it
    // through. Infinities are ignored too, not limited to an end of the range.
    if (std::isfinite (newFactor))
        factor = juce::jlimit (lookconstants::minimumBrightnessFactor,
                               lookconstants::maximumBrightnessFactor, newFactor);
}

BrightnessManager::BrightnessManager()
    : factor (lookconstants::defaultBrightnessFactor)
{
}

BrightnessManager::~BrightnessManager()
{
    removeAllChangeListeners();
}

} // namespace kaloret
