#include "gui/RepaintCounter.h"

namespace kaloret::gui
{

/** A cached image that holds nothing and counts the invalidations. */
class RepaintCounter::CountingImage : public juce::CachedComponentImage
{
public:
    explicit CountingImage (std::shared_ptr<Counts> countsToUse)
        : counts (std::move (countsToUse))
    {
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                           { ++counts->whole; return true; }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        ++counts->partial;
        counts->partialArea = counts->partialArea.isEmpty() ? area : counts->partialArea.getUnion (area);
        return true;
    }

    void releaseResources() override {}

private:
    std::shared_ptr<Counts> counts;
};

RepaintCounter::RepaintCounter (juce::Component& componentToWatch)
    : component (&componentToWatch),
      counts (std::make_shared<Counts>())
{
    componentToWatch.setCachedComponentImage (new CountingImage (counts));

    // Attaching the image repaints the component once; that one is not the caller's.
    *counts = {};
}

RepaintCounter::~RepaintCounter()
{
    if (component != nullptr)
        component->setCachedComponentImage (nullptr);
}

} // namespace kaloret::gui
