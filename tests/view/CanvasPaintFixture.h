#pragma once

#include "ViewTestSupport.h"

#include "gui/RecordingGraphicsContext.h"

#include <functional>
#include <memory>
#include <vector>

namespace kaloret::viewtest
{

/** A canvas at fixed scales (100 px/s, 10 px per semitone, 600 high, so pitch 60 lies at
    y = 295) holding hand-made clips and note boxes filled by hand. */
struct PaintCanvas
{
    explicit PaintCanvas (bool standalone = true);

    /** A clip of frames frames at one pitch and loudness, voiced throughout, with the notes
        given as (start, end) frame pairs at the clip's pitch. */
    NoteModel& addClip (int clipId, int frames, float pitch, float loudness,
                        const std::vector<std::pair<int, int>>& notes);

    /** Places a clip from start for its whole length. */
    ClipPlacement& place (int placementId, int clipId, double start);

    /** Appends a note box row for a note of a placement's clip; returns its index. */
    int addBox (int placementId, int noteIndex, bool covered = false);

    /** Paints the area of the canvas (what f draws, the whole paint by default) into an
        image of the area's size, over transparent black. */
    juce::Image paint (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& f = {});

    /** Records what f draws (the whole paint by default) over the area. */
    std::unique_ptr<gui::RecordingGraphicsContext> record (juce::Rectangle<int> area,
                                                           const std::function<void (juce::Graphics&)>& f = {});

    std::unique_ptr<MainComponent> document;
    TrackPanel& panel;
};

/** The y of a pitch's row centre on a PaintCanvas. */
inline float pitchY (float pitch)   { return 600.0f - (pitch - 30.0f + 0.5f) * 10.0f; }

} // namespace kaloret::viewtest
