#pragma once

#include "model/DocumentServices.h"

#include <juce_core/juce_core.h>

namespace kaloret
{

/** The services of a document that is not there: an edit model read only to check its
    stored block, or driven without a window, host or renderer. Every service does nothing
    and reports an empty document. */
struct DetachedDocumentServices : DocumentServices
{
    void triggerAsyncUpdate() override {}
    void notifyHostOfChange (int, bool, bool) override {}
    bool isHostTrackDocument() const override { return false; }
    bool isStandalone() const override { return true; }
    juce::CriticalSection& getRenderLock() override { return renderLock; }
    std::vector<std::pair<float, float>> getProcessingRegions() const override { return {}; }
    void setProcessingRegions (const std::vector<float>&) override {}
    void addProcessingRegion (float, float) override {}
    void subtractProcessingRange (float, float, bool) override {}
    void removeClip (int) override {}
    void updateClipEngine (int) override {}
    MidiReferenceLookup getMidiReference() const override { return {}; }
    float getProjectLength() const override { return 0.0f; }
    void setWorkingProcessingRegions (const std::vector<std::pair<float, float>>&) override {}
    void repaintProcessingRegions() override {}
    void createRenderSlot (int, int) override {}
    void syncParkedSlots() override {}
    std::vector<std::pair<float, float>> getWorkingProcessingRegions() const override { return {}; }
    juce::CriticalSection& getHarmonyLock() override { return harmonyLock; }

    juce::CriticalSection renderLock;
    juce::CriticalSection harmonyLock;
};

} // namespace kaloret
