#pragma once

#include "ViewTestSupport.h"

#include "engine/resynthesis/RenderTrackSlot.h"
#include "model/NoteModel.h"
#include "support/MemoryAudioReader.h"

#include <cmath>
#include <functional>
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
    NoteModel& addClip (int clipId, int placementId, double start, int frames, const std::vector<Note>& notes,
                        float fundamentalHz = 220.0f)
    {
        addVoicedClip (*document, clipId, placementId, start, frames, fundamentalHz);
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

/** Synthetic mouse events on one component, at the times the test gives; a press sets the
    mouse-down position and time of the events after it. */
struct Pointer
{
    explicit Pointer (juce::Component& target) : component (target) {}

    static constexpr int left = juce::ModifierKeys::leftButtonModifier;
    static constexpr int right = juce::ModifierKeys::rightButtonModifier;

    juce::MouseEvent event (juce::Point<float> position, juce::int64 ms, int modifiers, int clicks = 1) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys (modifiers),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time (ms), down,
                                 juce::Time (downMs), clicks, position != down);
    }

    void move (juce::Point<float> position, juce::int64 ms = 0)
    {
        component.mouseMove (event (position, ms, 0));
    }

    void press (juce::Point<float> position, juce::int64 ms, int modifiers = left, int clicks = 1)
    {
        down = position;
        downMs = ms;
        component.mouseDown (event (position, ms, modifiers, clicks));
    }

    void drag (juce::Point<float> position, juce::int64 ms, int modifiers = left)
    {
        component.mouseDrag (event (position, ms, modifiers));
    }

    void release (juce::Point<float> position, juce::int64 ms, int modifiers = left, int clicks = 1)
    {
        component.mouseUp (event (position, ms, modifiers, clicks));
    }

    juce::Component& component;
    juce::Point<float> down;
    juce::int64 downMs = 0;
};

/** Three notes at 57 semitones (frames 100-300, 400-600, 700-900) of clip 1, placed as
    placement 3 at 1 s, on a canvas of 35 px per semitone (2100 px high) and 300 px per second. */
struct EditingDocument : NoteDocument
{
    explicit EditingDocument (float pixelsPerSemitone = 35.0f, bool standalone = true) : NoteDocument (standalone)
    {
        addClip (1, 3, 1.0, 2000, { { 100, 300, 57.0f }, { 400, 600, 57.0f }, { 700, 900, 57.0f } });
        panel.pixelsPerSecond = 300.0f;
        panel.pixelsPerSemitone = pixelsPerSemitone;
        panel.setSize (6000, (int) std::lround (60.0f * pixelsPerSemitone));
        panel.rebuildNoteBoxes();
    }

    juce::Point<float> centreOf (int box) const   { return panel.noteBoxes[(size_t) box].toFloat().getCentre(); }

    /** The centre of a handle of the hovered note. */
    juce::Point<float> handleCentre (int code) const { return panel.handleRects[(size_t) code + 1].getCentre(); }

    /** Hovers a box, then one of its handles. */
    void hoverHandle (int box, int code)
    {
        pointer.move (centreOf (box));
        pointer.move (handleCentre (code));
    }

    /** A press on the hovered handle, drag steps to dy at 50 and 60 ms, release at 70 ms. */
    void dragHandle (float dy, int modifiers = Pointer::left, int releaseModifiers = Pointer::left)
    {
        const auto from = pointer.down = lastPosition();
        pointer.press (from, 0, modifiers);
        pointer.drag (from.translated (0.0f, dy), 50, modifiers);
        pointer.drag (from.translated (0.0f, dy), 60, modifiers);
        pointer.release (from.translated (0.0f, dy), 70, releaseModifiers);
    }

    juce::Point<float> lastPosition() const   { return panel.lastMousePosition.toFloat(); }

    const NoteModel& clip() const              { return *model.noteModels.at (1); }

    Pointer pointer { panel };
};

/** Runs the message loop until the condition holds or a few seconds have passed. */
inline bool runUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 300 && ! condition(); ++i)
        runMessageLoop (10);
    return condition();
}

/** Twelve seconds of a 220 Hz tone at 44100 Hz, one channel: the audio previews render from. */
inline std::vector<std::vector<float>> previewTone()
{
    std::vector<float> samples (44100 * 12);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / 44100.0f);
    return { samples };
}

/** The EditingDocument whose placement 3 has a render slot over the preview tone; its previews
    render only when the test asks for a hop. */
struct TonePreviewDocument : EditingDocument
{
    explicit TonePreviewDocument (float pixelsPerSemitone = 35.0f) : EditingDocument (pixelsPerSemitone)
    {
        document->renderSlots[3] = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, &reader, true);
        document->previewRendering.setThreadStartedByPrepare (false);
    }

    ~TonePreviewDocument()   { document->resetPreviewState (false, true); }

    test::MemoryAudioReader reader { previewTone(), 44100.0 };
};

} // namespace kaloret::viewtest
