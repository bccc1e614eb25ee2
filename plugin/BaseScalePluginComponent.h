#pragma once

#include "plugin/PluginScaleComponent.h"
#include "view/BaseScaleComponent.h"

namespace kaloret
{

//==============================================================================
/** The plug-in editor's scalable container: it draws its content at the user's interface
    scale, but never so large that the content's layout would be smaller than 860 by 360. */
class BaseScalePluginComponent : public BaseScaleComponent
{
public:
    explicit BaseScalePluginComponent (PluginEditor& owner);
    ~BaseScalePluginComponent() override;

    /** max (1, min (height / 360, width / 860)). */
    float getMaximumFitScale() const override;

    void resized() override;

    PluginScaleComponent content;

    static constexpr int minimumWidth = 860, minimumHeight = 360;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseScalePluginComponent)
};

} // namespace kaloret
