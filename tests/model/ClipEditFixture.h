#pragma once

#include "RecordingDocumentServices.h"
#include "model/TimeRanges.h"

namespace kaloret
{

/** A plug-in document without a host track, where the processing regions follow the clips,
    with clips of 1000 frames at 100 frames per second. */
struct ClipEditFixture : ModelFixture
{
    ClipEditFixture() { document.standalone = false; }

    /** A clip with four notes and a time offset. */
    NoteModel& addClipWithNotes (int clipId, float timeOffset = 0.0f)
    {
        auto& clip = addClip (clipId, 1000);
        clip.timeOffset = timeOffset;
        clip.committedTimeOffset = timeOffset;
        clip.notes = { { 0, 60 }, { 80, 120 }, { 140, 180 }, { 200, 240 } };
        return clip;
    }

    /** An arriving clip shown from its start; returns the new placement id. */
    int transfer (int clipId, double start, double end, bool record)
    {
        juce::String name;
        return transferNamed (clipId, start, end, record, name);
    }

    int transferNamed (int clipId, double start, double end, bool record, juce::String& name)
    {
        return model.addTransferredClip (clipId, start, end, 0.0, end - start, 1.0, name, record);
    }

    /** Sets both region lists, as a stored state does. */
    void setRegions (const std::vector<TimeRange>& regions)
    {
        const juce::ScopedLock lock (document.renderLock);
        document.setProcessingRegions (TimeRanges::flatten (regions));
    }

    ClipPlacement& placement (int id) { return *model.placements.at (id); }

    const EditRecord& lastRecord() { return model.undoSteps.back().records.front(); }
};

} // namespace kaloret
