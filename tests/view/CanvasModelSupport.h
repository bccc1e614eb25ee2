#pragma once

#include "ViewTestSupport.h"

#include "model/NoteModel.h"

#include <memory>
#include <vector>

namespace kaloret::viewtest
{

/** Seconds per analysis frame of the test clips (hop 256 at 44100 Hz). */
inline constexpr double secondsPerFrame = 256.0 / 44100.0;

/** A standalone (or plug-in) document laid out and ready, with a clip of its own. */
struct NoteDocument
{
    explicit NoteDocument (bool standalone = true)
        : document (makeDocument (standalone, nullptr)), panel (document->trackPanel), model (document->editModel)
    {
        runMessageLoop (20);
    }

    /** Clip clipId over frames frames, placed as placementId at start, with these notes
        (start frame, end frame, pitch). */
    NoteModel& addClip (int clipId, int placementId, double start, int frames, const std::vector<Note>& notes)
    {
        addVoicedClip (*document, clipId, placementId, start, frames);
        auto& clip = *model.noteModels[clipId];
        setNotes (clip, notes);
        return clip;
    }

    /** One more placement of an existing clip, from offset seconds into it, of length seconds. */
    ClipPlacement& addPlacement (int clipId, int placementId, double start, double offset, double length)
    {
        model.placements[placementId] = std::make_unique<ClipPlacement> (&model, clipId, start, start + length, offset,
                                                                         offset + length, 1.0, "Clip " + juce::String (placementId + 1));
        return *model.placements[placementId];
    }

    static void setNotes (NoteModel& clip, const std::vector<Note>& notes)
    {
        clip.notes = notes;
        clip.analysedNotes = notes;
        clip.buildNoteBounds();
    }

    std::unique_ptr<MainComponent> document;
    TrackPanel& panel;
    EditModel& model;
};

} // namespace kaloret::viewtest
