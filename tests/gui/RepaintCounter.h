#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kaloret::gui
{

//==============================================================================
/** Counts the repaints asked of a component, without a window: it attaches itself as the
    component's cached image, which the framework tells about every repaint. The component
    must be visible, must not use a cached image of its own meanwhile, and paints nothing
    while it is counted.
*/
class RepaintCounter
{
public:
    /** Starts counting the repaints of the component. */
    explicit RepaintCounter (juce::Component& component);

    /** Stops counting; the component gets no cached image. */
    ~RepaintCounter();

    /** Repaints of the whole component since counting began. */
    int getWholeRepaints() const noexcept   { return counts->whole; }

    /** Repaints of a part of the component since counting began. */
    int getPartialRepaints() const noexcept   { return counts->partial; }

    /** The union of the parts repainted since counting began (empty when none was). */
    juce::Rectangle<int> getPartialArea() const noexcept   { return counts->partialArea; }

private:
    struct Counts
    {
        int whole = 0, partial = 0;
        juce::Rectangle<int> partialArea;
    };

    class CountingImage;

    juce::Component::SafePointer<juce::Component> component;
    std::shared_ptr<Counts> counts;

    JUCE_DECLARE_NON_COPYABLE (RepaintCounter)
};

} // namespace kaloret::gui
