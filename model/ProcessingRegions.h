#pragma once

#include "model/TimeRanges.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret
{

class DocumentServices;
class EditModel;

//==============================================================================
/** The document's processing regions: the time ranges in which a plug-in without a host
    track plays the processed voice.

    The working list is what the audio thread reads, holding the document's render lock;
    every write of it here takes that lock. The committed copy is the message thread's, which
    the undo records and the stored state describe; each change ends by copying the working
    list into it. Used on the message thread. Non-copyable: it belongs to one document.
*/
class ProcessingRegions
{
public:
    /** Empty lists for the document whose render lock and views they use. */
    explicit ProcessingRegions (DocumentServices& document);

    /** The committed regions as flat values start0, end0, start1, end1, ... */
    std::vector<float> getProcessingRegions() const;

    /** The committed regions. */
    const std::vector<TimeRange>& getCommittedRegions() const noexcept { return committed; }

    /** The working regions; the caller holds the render lock (or is the only writer). */
    const std::vector<TimeRange>& getWorkingRegions() const noexcept { return working; }

    /** Merges overlapping neighbours of the working list and sorts it by start. */
    void mergeProcessingRegions();

    /** Adds a range to the working list, sorts and merges it, commits it and repaints the
        region views; what an arriving clip does in a plug-in without a host track. */
    void addProcessingRegion (float start, float end);

    /** Sets both lists from flat (start, end) values, as undo and the state reader do. */
    void setProcessingRegions (const std::vector<float>& flatRegions);

    /** Cuts [start, end] out of the working list, drops pieces shorter than 0.05 s, sorts
        and commits it; with commit the change becomes one "Processing Region" undo step of
        the model. The region views are repainted either way. */
    void subtractProcessingRange (EditModel& model, float start, float end, bool commit);

    /** Pieces shorter than this, in seconds, are dropped by a subtraction. */
    static constexpr float minimumRegionLength = 0.05f;

private:
    void commitWorkingRegions();

    DocumentServices& document;
    std::vector<TimeRange> working;
    std::vector<TimeRange> committed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessingRegions)
};

} // namespace kaloret
