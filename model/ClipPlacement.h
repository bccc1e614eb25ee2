#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace kaloret
{

class EditModel;
class NoteModel;

/** An inclusive range of clip frames {first, last}. */
using FrameRange = std::pair<int, int>;

//==============================================================================
/** A clip's place on the document's time line: where it starts, which stretch of the clip it
    shows and which of its frames a higher-priority overlapping placement hides.

    Time-line time t and clip frame time ft meet as t = (ft + T - offset) * scale + start,
    T being the clip's time offset. Every conversion gives 0 when the clip has no note model.
*/
class ClipPlacement
{
public:
    /** Places clip clipId from start to end on the time line, showing the clip from offset on;
        then finds the first and last shown frame and the length. */
    ClipPlacement (EditModel* owner, int clipId, double start, double end, double offset,
                   double sourceEnd, double scale, const juce::String& name);

    //==============================================================================
    /** Time-line time of clip frame i (clamped to the clip's frames); 0 for a clip without frames. */
    float frameToTime (int frame) const;

    /** Time-line time of clip frame i before any timing edit: its place on the plain hop
        grid, without the clip's time offset, the division in single precision and the rest
        in double; 0 for a clip without frames. */
    double frameGridTime (int frame) const;

    /** The placement's length in samples at the clip's rate: the clip's time offset in
        samples plus its committed frame steps, scaled; 0 for a missing clip. */
    juce::int64 lengthInSamples() const;

    /** The clip frame nearest to time-line time t (ties go to the later frame). */
    int timeToNearestFrame (float time) const;

    /** The clip frame at time-line time t by the clip's rate and hop, rounded half away from
        zero and capped at the last pitch frame; negative before the clip's first frame. */
    int timeToFrameIndex (float time) const;

    /** The clip's time offset on the time line's scale; 0 for a clip without frames. */
    float getScaledOffset() const;

    /** Time-line end of the shown frames when startFrame and endFrame are both frames of the
        clip, else 0. */
    float frameSpanToTime() const;

    /** Last shown frame: by the host end in a host-track document, else endFrame. */
    int getEndFrame() const;

    //==============================================================================
    /** Sets startFrame to the clip frame nearest to offset. */
    void updateFrameOffset();

    /** Sets endFrame to the last frame not after the end; returns the time of the nearest frame. */
    float updateFramePosition();

    /** Recomputes end from the shown frames and sourceEnd from it; returns sourceEnd. */
    double updateLength();

    //==============================================================================
    /** The model that holds the placement. */
    EditModel* owner = nullptr;
    /** The clip shown (key of the model's note models). */
    int clipId = 0;
    /** Time-line position of the first shown frame, seconds. */
    double start = 0.0;
    /** Time-line end computed from the shown frames, seconds. */
    double end = 0.0;
    /** Time-line end as set by the creator or the host, seconds. */
    double hostEnd = 0.0;
    /** Clip-local time at which the placement begins, seconds. */
    double offset = 0.0;
    /** Clip-local time at which the placement ends, seconds. */
    double sourceEnd = 0.0;
    /** Time scale from clip time to time-line time. */
    double scale = 1.0;
    /** First shown clip frame. */
    int startFrame = 0;
    /** Last shown clip frame. */
    int endFrame = 0;
    /** Display name, "Clip " followed by a number. */
    juce::String name;
    /** Frame ranges hidden by a higher-priority overlapping placement. */
    std::vector<FrameRange> coveredFrames;
    /** The copy of coveredFrames that the playback side reads. */
    std::vector<FrameRange> publishedCoveredFrames;

private:
    const NoteModel* findClip() const;
    bool endsAtHostEnd() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipPlacement)
};

} // namespace kaloret
