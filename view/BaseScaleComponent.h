#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

/** A container that the user's interface scale applies to: it lays its content out at the
    smaller of the scale the user asked for and the largest scale its own size allows. */
class BaseScaleComponent : public juce::Component
{
public:
    /** Starts at the registry's scale (1.0 without one). */
    BaseScaleComponent();

    /** The largest scale at which the content still fits. */
    virtual float getMaximumFitScale() const = 0;

    /** Takes a new user scale and lays the content out again, marked as coming from the
        registry. */
    void applyUserScale (float s);

    /** The scale the user asked for. */
    float getUserScale() const noexcept        { return userScale; }

    /** The scale the content is drawn at, after the last layout. */
    float getEffectiveScale() const noexcept   { return effectiveScale; }

protected:
    float userScale = 1.0f;
    float effectiveScale = 1.0f;
    /** True only while the registry itself resizes the container. */
    bool resizingFromRegistry = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseScaleComponent)
};

} // namespace kaloret
